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
constexpr std::array<int, 3> kRequests = {MSG_TYPE::JJC_REQ, MSG_TYPE::CLAN_WAR_REQ, MSG_TYPE::WHEEL_WAR_REQ};

std::vector<json> listOf(const json& j) {
    std::vector<json> out;
    if (j.is_array())
        for (const auto& e : j) out.push_back(e);
    return out;
}
}  // namespace

PvpService::PvpService(json fixture, CardService* cards)
    : fx_(fixture.is_object() ? std::move(fixture) : json::object()), cards_(cards),
      fights_(std::make_unique<FightService>(FightService::teamsOf(cards))) {}

PvpService::~PvpService() = default;

std::unique_ptr<PvpService> PvpService::fromFile(const std::string& path, CardService* cards) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<PvpService>(std::move(*fx), cards);
}

std::span<const int> PvpService::requestIds() { return kRequests; }

std::vector<int64_t> PvpService::teamWids(int index) const {
    if (!cards_ || index < 1 || static_cast<size_t>(index) > cards_->teams().size()) return {};
    return cards_->teams()[static_cast<size_t>(index) - 1];
}

std::vector<json> PvpService::team(int index) const {
    std::vector<json> out;
    for (auto c : FightService::teamsOf(cards_)(index)) {
        c["Hp"] = c.value("MaxHp", 1);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<PvpService::Answer> PvpService::answer(int id, const json& body) {
    if (id == MSG_TYPE::JJC_REQ) return arena(body);
    if (id == MSG_TYPE::CLAN_WAR_REQ) return {legion(body)};
    if (id == MSG_TYPE::WHEEL_WAR_REQ) return {wheel(body)};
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

// ---- wheel war: vanguard and middle teams of the role; two opponents ----
const json& PvpService::opponent(int64_t uin) const {
    static const json none = json::object();
    const auto& list = plat::jsonArray(plat::jsonObject(fx_, "wheel"), "opponents");
    for (const auto& o : list)
        if (plat::jsonInt(o, "uin") == uin) return o;
    return list.empty() ? none : list.front();
}

// Round by round: the loser of a round brings its middle team, the winner keeps its HP; the
// fight ends when a middle team loses.
json PvpService::wheelFight(int64_t uin) {
    const json& wheel = plat::jsonObject(fx_, "wheel");
    const json& enemy = opponent(uin);
    std::array<std::vector<json>, 2> own = {team(static_cast<int>(plat::jsonInt(wheel, "vanguard"))),
                                            team(static_cast<int>(plat::jsonInt(wheel, "middle")))};
    std::array<std::vector<json>, 2> foe = {listOf(plat::jsonArray(enemy, "team_cards_1")),
                                            listOf(plat::jsonArray(enemy, "team_cards_2"))};
    size_t o = 0, e = 0;
    json rounds = json::array();
    auto keep = [](std::vector<json>& side, const std::vector<int64_t>& hp) {
        for (size_t i = 0; i < side.size() && i < hp.size(); ++i) side[i]["Hp"] = hp[i];
    };
    for (uint64_t r = 0; o < 2 && e < 2 && r < 3; ++r) {
        json fight = fights_->duel(own[o], foe[e], 9000 + r + static_cast<uint64_t>(uin) * 17);
        rounds.push_back({{"spy", r % 2 == 0 ? 1 : 0}, {"fight", fight}});
        if (plat::jsonInt(fight, "Star") > 3) {
            keep(foe[e], fights_->remaining(false));
            ++o;
        } else {
            keep(own[o], fights_->remaining(true));
            ++e;
        }
    }
    return rounds;
}

PvpService::Answer PvpService::wheel(const json& body) {
    const int64_t type = plat::jsonInt(body, "msgtype");
    const json& wheel = plat::jsonObject(fx_, "wheel");
    if (type == 1 || type == 2) {
        json self = {{"rank", 88},
                     {"attk_count", 5},
                     {"team0_wid", teamWids(static_cast<int>(plat::jsonInt(wheel, "vanguard")))},
                     {"team1_wid", teamWids(static_cast<int>(plat::jsonInt(wheel, "middle")))}};
        return {MSG_TYPE::WHEEL_WAR_RSP, {{"succ", 0}, {"msgtype", type}, {"self", self}}};
    }
    if (type == 3) {
        const json& o = opponent(plat::jsonInt(plat::jsonObject(body, "searchinfo"), "enemyuin"));
        json enemy = {{"rank", 87},
                      {"name", plat::jsonText(o, "name")},
                      {"uin", plat::jsonInt(o, "uin")},
                      {"worlidid", 1},
                      {"team_cards_1", plat::jsonArray(o, "team_cards_1")},
                      {"team_cards_2", plat::jsonArray(o, "team_cards_2")}};
        return {MSG_TYPE::WHEEL_WAR_RSP, {{"succ", 0}, {"msgtype", 3}, {"enemy", enemy}}};
    }
    if (type == 7)
        return {MSG_TYPE::WHEEL_WAR_RSP,
                {{"succ", 0}, {"msgtype", 7}, {"wheelFight", wheelFight(plat::jsonInt(plat::jsonObject(body, "fightinfo"), "enemyuin"))}}};
    return {MSG_TYPE::WHEEL_WAR_RSP, {{"succ", 0}, {"msgtype", type}}};
}

}  // namespace testserver
