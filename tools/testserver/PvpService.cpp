/*
 * Answers the arena and legion-war requests of the test role. answer() sends arena messages to
 * arena(), which keeps its state in arena_, and legion-war messages to legion(), which answers
 * from the fixture alone and remembers nothing between requests. Both take the role's cards from
 * the card service, which may be null, and have their fights made by the fight service.
 */
#include "PvpService.h"

#include <array>

#include "CardService.h"
#include "FightService.h"
#include "Fixture.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using json = nlohmann::json;
constexpr std::array<int, 2> kRequests = {MSG_TYPE::JJC_REQ, MSG_TYPE::CLAN_WAR_REQ};

// Copies an array into the vector form that duel() is given; anything but an array becomes an
// empty list.
std::vector<json> listOf(const json& j) {
    std::vector<json> out;
    if (j.is_array())
        for (const auto& e : j) out.push_back(e);
    return out;
}
}  // namespace

// A fixture that is not an object is replaced by an empty one. arena_ stays null, which tells
// arena() to build it.
PvpService::PvpService(json fixture, CardService* cards)
    : fx_(fixture.is_object() ? std::move(fixture) : json::object()), cards_(cards),
      fights_(std::make_unique<FightService>(FightService::teamsOf(cards))) {}

// Defined here because the header only declares FightService, and destroying the unique_ptr needs
// the full type.
PvpService::~PvpService() = default;

std::unique_ptr<PvpService> PvpService::fromFile(const std::string& path, CardService* cards) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<PvpService>(std::move(*fx), cards);
}

std::span<const int> PvpService::requestIds() { return kRequests; }

std::vector<int64_t> PvpService::teamWids(int index) const {
    // Teams count from 1; an index out of range gives an empty team.
    if (!cards_ || index < 1 || static_cast<size_t>(index) > cards_->teams().size()) return {};
    return cards_->teams()[static_cast<size_t>(index) - 1];
}

std::vector<json> PvpService::team(int index) const {
    std::vector<json> out;
    // Each card is taken by value, so full HP is set on the copy only.
    for (auto c : FightService::teamsOf(cards_)(index)) {
        c["Hp"] = c.value("MaxHp", 1);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<PvpService::Answer> PvpService::answer(int id, const json& body) {
    if (id == MSG_TYPE::JJC_REQ) return arena(body);
    if (id == MSG_TYPE::CLAN_WAR_REQ) return {legion(body)};
    return {};
}

// ---- legion war: one enemy legion of four gates; team 1 attacks ----
PvpService::Answer PvpService::legion(const json& body) {
    const int64_t type = plat::jsonInt(body, "Type");
    const json& fx = plat::jsonObject(fx_, "legion");
    const auto gates = listOf(plat::jsonArray(fx, "gates"));
    if (type == 3) {
        json towns = json::array();
        for (size_t g = 0; g < gates.size(); ++g)
            towns.push_back({{"Type", g + 1}, {"HP", 1000}, {"MaxHP", 1000}, {"cards", gates[g]}});
        json enemy = {{"Info", {{"Id", plat::jsonInt(fx, "id")}, {"Name", plat::jsonText(fx, "name")}}}, {"Towns", towns}};
        return {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 3}, {"Info", {{"Enemys", json::array({enemy})}}}}};
    }
    if (type == 9) {
        const int64_t gate = plat::jsonInt(plat::jsonObject(body, "Enter"), "Pos");
        // Gates count from 1, and a number out of range is reported as empty. The range tests must
        // stay ahead of the indexing.
        const bool empty = gate < 1 || static_cast<size_t>(gate) > gates.size() || gates[static_cast<size_t>(gate) - 1].empty();
        return {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 9}, {"Enter", {{"IsEmpty", empty ? 1 : 0}, {"Spy", 0}}}}};
    }
    if (type == 10) {
        std::vector<json> defenders = gates.empty() ? std::vector<json>{} : listOf(gates.front());
        json fight = fights_->duel(team(1), defenders, 1717 + static_cast<uint64_t>(plat::jsonInt(body, "LineUp")));
        fight["Succ"] = 0;
        return {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 10}, {"Fight", fight}}};
    }
    return {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", type}}};
}

}  // namespace testserver
