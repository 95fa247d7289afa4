/*
 * Plays the wheel war for the test role: two teams against an opponent's two, with a rank, a stock
 * of attacks and a record list. Each request enters through answer, which picks the operation by
 * its "msgtype". Opponents and ranks are read from the fixture, while teams, rank, attacks and
 * records are copied out at construction and change in memory. Cards and money stay with the card
 * service, so a purchase goes through its spend, whose role push lands in front of the answer.
 */
#include "WheelWarService.h"

#include <algorithm>
#include <array>

#include "CardService.h"
#include "FightService.h"
#include "Fixture.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using json = nlohmann::json;
constexpr std::array<int, 1> kRequests = {MSG_TYPE::WHEEL_WAR_REQ};
constexpr int kBadRequest = 2;     // "参数错误"
constexpr int kMaterialShort = 8;  // "材料不足"
constexpr size_t kTeamSize = 6;
// Dictionary rows: the diamond price of one extra attack, and the most that may be bought.
constexpr int64_t kPriceRow = 143, kBuyLimitRow = 144;

// Returns copies, so a fight can change hit points without touching the fixture. Anything but an
// array gives an empty list.
std::vector<json> listOf(const json& j) {
    std::vector<json> out;
    if (j.is_array())
        for (const auto& e : j) out.push_back(e);
    return out;
}
bool has(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

// Takes the amount and queues the role push in one step. On false nothing was taken and nothing
// queued, so the caller can refuse with its output unchanged.
bool CardService::spend(const char* money, int64_t amount, std::vector<Answer>& out) {
    if (baseInfo_.empty() || plat::jsonInt(baseInfo_, money) < amount) return false;
    baseInfo_[money] = plat::jsonInt(baseInfo_, money) - amount;
    pushRole(out);
    return true;
}

WheelWarService::WheelWarService(json fixture, CardService* cards)
    : fx_(fixture.is_object() ? std::move(fixture) : json::object()), cards_(cards),
      fights_(std::make_unique<FightService>(FightService::teamsOf(cards))) {
    // The fixture counts teams from 1: index 2 is teams()[1], and 0 or an index past the end gives
    // an empty team. The result is a copy, so later changes to the card service's teams do not
    // reach it.
    auto teamOf = [this](const char* key) -> std::vector<int64_t> {
        const int64_t index = plat::jsonInt(fx_, key);
        if (!cards_ || index < 1 || static_cast<size_t>(index) > cards_->teams().size()) return {};
        return cards_->teams()[static_cast<size_t>(index) - 1];
    };
    team0_ = teamOf("vanguard");
    team1_ = teamOf("middle");
    rank_ = plat::jsonInt(fx_, "rank");
    count_ = plat::jsonInt(fx_, "attk_count");
    bought_ = plat::jsonInt(fx_, "attk_bought");
    for (const auto& r : listOf(plat::jsonArray(fx_, "rescue_team")))
        if (r.is_number_integer()) rescue_.push_back(r.get<int64_t>());
    records_ = listOf(plat::jsonArray(fx_, "records"));
}

WheelWarService::~WheelWarService() = default;

std::unique_ptr<WheelWarService> WheelWarService::fromFile(const std::string& path, CardService* cards) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<WheelWarService>(std::move(*fx), cards);
}

std::span<const int> WheelWarService::requestIds() { return kRequests; }

// WID 0 stands for no card. The pointer leads into the card service's list, so use it before that
// list changes.
const json* WheelWarService::card(int64_t wid) const {
    if (!cards_ || wid == 0) return nullptr;
    for (const auto& c : cards_->cards())
        if (plat::jsonInt(c, "WID") == wid) return &c;
    return nullptr;
}

// Teams enter a fight as copies at full hit points, so the role's own cards keep their state. A
// WID without a card is skipped, which makes the team smaller.
std::vector<json> WheelWarService::fullHp(const std::vector<int64_t>& wids) const {
    std::vector<json> out;
    for (int64_t w : wids)
        if (const json* c = card(w)) {
            json copy = *c;
            copy["Hp"] = copy.value("MaxHp", 1);
            out.push_back(std::move(copy));
        }
    return out;
}

json WheelWarService::self() const {
    return {{"rank", rank_}, {"attk_count", count_}, {"attk_bought", bought_},
            {"team0_wid", team0_}, {"team1_wid", team1_}, {"rescue_team", rescue_}};
}

// An unknown uin falls back to the first opponent, so a caller that needs the right identity must
// set it itself. The static empty object keeps the returned reference valid when the list is
// empty.
const json& WheelWarService::opponent(int64_t uin) const {
    static const json none = json::object();
    const auto& list = plat::jsonArray(fx_, "opponents");
    for (const auto& o : list)
        if (plat::jsonInt(o, "uin") == uin) return o;
    return list.empty() ? none : list.front();
}

// The answer's key is "worlidid" while the fixture's is "worldid"; the two spellings must stay as
// they are.
json WheelWarService::enemyOf(const json& o) const {
    return {{"rank", plat::jsonInt(o, "rank")}, {"name", plat::jsonText(o, "name")}, {"uin", plat::jsonInt(o, "uin")},
            {"worlidid", plat::jsonInt(o, "worldid")}, {"clan_name", plat::jsonText(o, "clan_name")},
            {"rescue_team", plat::jsonArray(o, "rescue_team")}, {"team_cards_1", plat::jsonArray(o, "team_cards_1")},
            {"team_cards_2", plat::jsonArray(o, "team_cards_2")}};
}

// Round by round: the loser of a round brings its middle team, the winner keeps its HP; the
// fight ends when a middle team loses.
json WheelWarService::wheelFight(int64_t uin) {
    const json& enemy = opponent(uin);
    // Index 0 is the team that starts, index 1 the middle team; o and e below say which one each
    // side has in the field.
    std::array<std::vector<json>, 2> own = {fullHp(team0_), fullHp(team1_)};
    std::array<std::vector<json>, 2> foe = {listOf(plat::jsonArray(enemy, "team_cards_1")), listOf(plat::jsonArray(enemy, "team_cards_2"))};
    size_t o = 0, e = 0;
    json rounds = json::array();
    // Hit points are matched to cards by position, so a side must keep its order between rounds.
    auto keep = [](std::vector<json>& side, const std::vector<int64_t>& hp) {
        for (size_t i = 0; i < side.size() && i < hp.size(); ++i) side[i]["Hp"] = hp[i];
    };
    // Two teams a side allow three rounds at most: after one loss each, the third round decides.
    for (uint64_t r = 0; o < 2 && e < 2 && r < 3; ++r) {
        // The last argument depends on the round and the uin alone: for uin 2 it is 9034 in the
        // first round and 9035 in the second.
        json fight = fights_->duel(own[o], foe[e], 9000 + r + static_cast<uint64_t>(uin) * 17);
        rounds.push_back({{"spy", r % 2 == 0 ? 1 : 0}, {"fight", fight}});
        // A grade above 3 is a loss for the own side: its index moves on and the foe's survivors
        // keep their hit points. They must be read before the next duel replaces the result.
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

// A team change under the server's rules: six cards a team, one card of a kind in a team, a card
// in one wheel-war team only; rescue relations take a free card of their kind once.
int WheelWarService::teamCard(const json& op, std::vector<Answer>& out) {
    const int64_t kind = plat::jsonInt(op, "op"), teamId = plat::jsonInt(op, "WheelTeamID");
    // For an addition or removal the first WID is the card meant; in an exchange it comes in for
    // the second.
    const int64_t inWid = plat::jsonInt(op, "WheelCardWID"), outWid = plat::jsonInt(op, "ChkWID");
    if (kind == 4) {
        const int64_t relation = plat::jsonInt(op, "WheelCardID");
        const db::Row* row = db::rescueRelationDef().row(relation);
        // A relation already in the list is refused, so it cannot be paid for twice.
        if (!row || has(rescue_, relation)) return kBadRequest;
        if (row->intOr("rescueType") == 1) {
            const json* c = card(inWid);
            // Looks through the card service's own teams as well, since a card that fights there
            // is not free for a rescue.
            const bool onTeam = std::any_of(cards_->teams().begin(), cards_->teams().end(), [&](const auto& t) { return has(t, inWid); });
            if (!c || plat::jsonInt(*c, "ID") != row->intOr("rescueId") || has(team0_, inWid) || has(team1_, inWid) || onTeam)
                return kBadRequest;
        } else if (row->intOr("rescueType") == 3) {
            // For this type the WID field carries a money code instead of a card: 1 is Gold, 3 is
            // RMB.
            const char* money = inWid == 1 ? "Gold" : inWid == 3 ? "RMB" : nullptr;
            // Spending is tested last, so a wrong code costs nothing. After it the relation is
            // always added.
            if (!money || inWid != row->intOr("rescueId") || !cards_->spend(money, row->intOr("rescueNum"), out)) return kMaterialShort;
        }
        rescue_.push_back(relation);
        return 0;
    }
    if (teamId != 0 && teamId != 1) return kBadRequest;
    auto& team = teamId == 0 ? team0_ : team1_;
    // True if another card of the same kind is in the team. The card given as except is passed
    // over, so an exchange may bring in a second card of the kind that leaves.
    auto sameKind = [&](int64_t wid, int64_t except) {
        const json* c = card(wid);
        return c && std::any_of(team.begin(), team.end(), [&](int64_t w) {
                   const json* t = card(w);
                   return w != except && t && plat::jsonInt(*t, "ID") == plat::jsonInt(*c, "ID");
               });
    };
    // Removal is handled before the free test below, which a card in a team would fail.
    if (kind == 2) {
        if (!has(team, inWid)) return kBadRequest;
        team.erase(std::find(team.begin(), team.end(), inWid));
        return 0;
    }
    const bool free = card(inWid) && !has(team0_, inWid) && !has(team1_, inWid);
    if (kind == 1) {
        // 0 excludes nobody here, because no card is looked up under WID 0.
        if (!free || team.size() >= kTeamSize || sameKind(inWid, 0)) return kBadRequest;
        team.push_back(inWid);
        return 0;
    }
    if (kind == 3) {
        auto it = std::find(team.begin(), team.end(), outWid);
        if (it == team.end()) return kBadRequest;
        // Exchanging a card for itself succeeds without a change; it has to be tested first, as a
        // card in the team is not free.
        if (inWid == outWid) return 0;
        if (!free || sameKind(inWid, outWid)) return kBadRequest;
        *it = inWid;
        return 0;
    }
    return kBadRequest;
}

std::vector<WheelWarService::Answer> WheelWarService::answer(int id, const json& body) {
    if (id != MSG_TYPE::WHEEL_WAR_REQ) return {};
    const int64_t type = plat::jsonInt(body, "msgtype");
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::WHEEL_WAR_RSP, {{"succ", code}, {"msgtype", type}}}}; };
    // Adds the success code and the request's type to the fields given, so each operation names
    // only its own data.
    auto ok = [type](json extra) {
        extra["succ"] = 0;
        extra["msgtype"] = type;
        return Answer{MSG_TYPE::WHEEL_WAR_RSP, std::move(extra)};
    };
    std::vector<Answer> out;
    switch (type) {
        case 1: return {ok({{"self", self()}})};
        case 2: {
            // The list may already hold a role push from a paid rescue, so the answer is appended
            // behind it.
            if (int code = teamCard(plat::jsonObject(body, "wheelcard"), out)) return refuse(code);
            out.push_back(ok({{"self", self()}}));
            return out;
        }
        case 3: {
            // The next opponent after the one held, the first when none is.
            const auto& list = plat::jsonArray(fx_, "opponents");
            if (list.empty()) return refuse(kBadRequest);
            const int64_t held = plat::jsonInt(plat::jsonObject(body, "searchinfo"), "enemyuin");
            size_t next = 0;
            // With opponents 11, 12, 13, holding 12 leads to 13 and holding 13 wraps to 11. An
            // unknown uin leaves the index at 0.
            for (size_t i = 0; i < list.size(); ++i)
                if (plat::jsonInt(list[i], "uin") == held) next = (i + 1) % list.size();
            held_ = plat::jsonInt(list[next], "uin");
            return {ok({{"enemy", enemyOf(list[next])}})};
        }
        case 4: return {ok({{"record", records_}})};
        case 5: return {ok({{"rank", plat::jsonArray(fx_, "ranks")}})};
        case 6: {
            const int64_t uin = plat::jsonInt(plat::jsonObject(body, "oneinfo"), "uin");
            for (const auto& r : listOf(plat::jsonArray(fx_, "ranks")))
                if (plat::jsonInt(r, "uin") == uin) {
                    // The teams come from the opponent list, which may have fallen back to another
                    // player, so name, rank and the rest are overwritten from the rank entry.
                    json one = enemyOf(opponent(uin));
                    one["rank"] = plat::jsonInt(r, "rankid");
                    one["name"] = plat::jsonText(r, "rolename");
                    one["uin"] = uin;
                    one["worlidid"] = plat::jsonInt(r, "worldid");
                    one["clan_name"] = plat::jsonText(r, "clan_name");
                    return {ok({{"enemy", one}})};
                }
            return refuse(kBadRequest);
        }
        case 7: {
            const json& target = plat::jsonObject(body, "fightinfo");
            const int64_t uin = plat::jsonInt(target, "enemyuin");
            if (count_ <= 0 || team0_.empty() || uin == 0) return refuse(kBadRequest);
            // The attack is used up before the fight, whether it is won or lost.
            --count_;
            json rounds = wheelFight(uin);
            // The last round decides: grades 1 to 3 are the attacker's victories.
            const int64_t star = rounds.empty() ? 0 : plat::jsonInt(plat::jsonObject(rounds.back(), "fight"), "Star");
            const bool won = star >= 1 && star <= 3;
            const json& o = opponent(uin);
            // Rank 1 is the best, so the role takes the opponent's rank only when it is the
            // smaller number: at 50, beating 20 gives 20, and beating 80 changes nothing. An
            // opponent without a rank reads as 0 and is passed over.
            if (won && plat::jsonInt(o, "rank") > 0 && plat::jsonInt(o, "rank") < rank_) {
                rank_ = plat::jsonInt(o, "rank");
                out.push_back({MSG_TYPE::WHEEL_WAR_RANK_CHG, {{"rank", rank_}}});
            }
            // Times come from the fixture, one hour apart, not from a clock: with two records
            // held, the new one gets recordTime + 7200. Repeated runs therefore give the same
            // records.
            records_.push_back({{"attackside", 1}, {"result", won ? 1 : 0}, {"rankid", plat::jsonInt(o, "rank")},
                                {"worldid", plat::jsonInt(o, "worldid")}, {"rolename", plat::jsonText(o, "name")},
                                {"fighttime", plat::jsonInt(fx_, "recordTime") + static_cast<int64_t>(records_.size()) * 3600},
                                {"clan_name", plat::jsonText(o, "clan_name")}});
            out.push_back(ok({{"wheelFight", rounds}}));
            return out;
        }
        case 8: {
            // A missing, zero or negative number buys one attack.
            const int64_t n = std::max<int64_t>(1, plat::jsonInt(body, "attk_count"));
            const auto price = db::dictVal(kPriceRow), limit = db::dictVal(kBuyLimitRow);
            // The purchase is whole or refused: with 3 bought and a limit of 5, asking for 3 more
            // gets none. Tested before spending, so a refusal takes no diamonds.
            if (!price || !limit || bought_ + n > *limit) return refuse(kBadRequest);
            if (!cards_ || !cards_->spend("RMB", *price * n, out)) return refuse(kMaterialShort);
            // bought_ only grows and is held against the limit; count_ is what fights use up.
            bought_ += n;
            count_ += n;
            out.push_back(ok({{"self", self()}}));
            return out;
        }
        default: return refuse(kBadRequest);
    }
}

}  // namespace testserver
