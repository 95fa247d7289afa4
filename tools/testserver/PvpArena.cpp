// The test role's arena ladder: its record and two teams, the held opponent and its changes,
// fights that the server gives back an hour apart and sells for diamonds, the top list of the
// robots with their teams, the glory shop with its day limits and grade locks, and the fight of
// the attack team against the held opponent.
#include <algorithm>

#include "CardService.h"
#include "FightService.h"
#include "PvpService.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using json = nlohmann::json;
// Sent to the client inside answers. kLimit covers both an exhausted count and a team rule,
// kLocked only a shop grade that is too low.
constexpr int kBadRequest = 2, kShort = 8, kLimit = 9, kLocked = 10;
// kDay is in seconds, like the clock that it divides.
constexpr int64_t kMaxFights = 5, kTeamSize = 6, kTopSize = 20, kDay = 86400;

int64_t num(const json& o, const char* k) { return plat::jsonInt(o, k); }

// The grade of a number of wins: the first whose end lies beyond them.
int64_t gradeOf(int64_t wins) {
    // The end is exclusive and the rows are tried in table order: with ends of 10 and 20, exactly
    // 10 wins already give the second row. A vnum of 0 marks a grade without an end, so it takes
    // whatever number of wins gets that far.
    for (const auto& row : db::JjcLvlDef().rows())
        if (row.intOr("vnum") == 0 || wins < row.intOr("vnum")) return row.key();
    // Reached only when no row matched, for instance with an empty table.
    return 1;
}

// The one shape for a ladder record, shared by the role's own info and the held opponent.
json jjcBase(int64_t top, int64_t wins, int64_t losses, int64_t grade) {
    return {{"Top", top}, {"VNum", wins}, {"FNum", losses}, {"Lvl", grade}};
}

// A robot's team as card records from its table row.
json robotCards(const db::Row& robot) {
    json cards = json::array();
    // Slots are numbered from 1 in the column names; an empty one is skipped, so a robot may field
    // fewer than six cards.
    for (int k = 1; k <= 6; ++k) {
        const int64_t id = robot.intOr(db::FieldName::numbered("cardId", k));
        if (id == 0) continue;
        const db::Row* c = db::cardDef().row(id);
        // Health comes from the card's own row whatever the robot's card level is; a card unknown
        // to the table gets 100.
        const int64_t hp = c ? c->intOr("hp", 100) : 100;
        // The made-up WID keeps robots and slots apart because a slot stays below 10: robot 12,
        // slot 3 gives 800123.
        cards.push_back({{"ID", id}, {"WID", 800000 + robot.key() * 10 + k}, {"Lvl", robot.intOr(db::FieldName::numbered("cardLv", k))},
                         {"Hp", hp}, {"MaxHp", hp}});
    }
    return cards;
}
}  // namespace

// Answers one arena request. The MsgType of the answer is mostly not that of the request: 3 is
// answered as 2, 4 as 3 and 7 as 4, for example, so check both numbers when adding a case.
std::vector<PvpService::Answer> PvpService::arena(const json& body) {
    const json& fx = plat::jsonObject(fx_, "arena");
    // The state is built from the fixture on the first request and kept from then on; later
    // requests change only arena_.
    if (arena_.is_null()) {
        const json& self = plat::jsonObject(fx, "self");
        const int64_t wins = num(self, "wins");
        // Both teams start as the role's first team, cut to six cards.
        auto wids = teamWids(1);
        if (static_cast<int64_t>(wids.size()) > kTeamSize) wids.resize(kTeamSize);
        // A nextAdd of 0 means that no refill timer is running. "held" is the index that
        // heldOpponent() reads, and "day" is the day number that refillFights() compares.
        arena_ = {{"top", std::max<int64_t>(1, num(self, "top"))}, {"wins", wins}, {"losses", num(self, "losses")},
                  {"grade", gradeOf(wins)}, {"fights", std::clamp<int64_t>(num(self, "fights"), 0, kMaxFights)},
                  {"changes", num(self, "changes")}, {"nextAdd", 0}, {"lineup", 0}, {"atk", wids}, {"def", wids},
                  {"held", 0}, {"day", now() / kDay}, {"bought", json::object()}, {"fightBuys", 0}, {"spy", 0}};
    }
    // Must come before the dispatch, so that each case sees fights that have come back and day
    // counts that have been reset.
    refillFights();
    const int64_t type = num(body, "MsgType");
    auto one = [](json b) { return std::vector<Answer>{{MSG_TYPE::JJC_RES, std::move(b)}}; };
    switch (type) {
        case 1: return one({{"Succ", 0}, {"MsgType", 1}, {"Info", arenaInfo()}});
        case 2: {
            const json& chg = plat::jsonObject(body, "Chg");
            // With no card named on either side the request is a formation change. A value outside
            // 1 to 5 is ignored, and the full info goes back in both cases.
            if (num(chg, "JjcCardWid") == 0 && num(chg, "PkgCardWid") == 0) {
                const int64_t lineup = num(chg, "Lineup");
                if (lineup >= 1 && lineup <= 5) arena_["lineup"] = lineup;
                return one({{"Succ", 0}, {"MsgType", 1}, {"Info", arenaInfo()}});
            }
            // A refusal is only logged. The client gets Succ 0 with the team as it stands, which
            // shows it that nothing moved.
            if (const int code = changeTeam("def", chg)) PLOG_INFO("testserver") << "arena defence change refused: " << code;
            return one({{"Succ", 0}, {"MsgType", 7}, {"Team", {{"TeamCards", teamCards("def")}}}});
        }
        case 11:
            if (const int code = changeTeam("atk", plat::jsonObject(body, "AttkChg")))
                PLOG_INFO("testserver") << "arena attack change refused: " << code;
            return one({{"Succ", 0}, {"MsgType", 11}, {"AttkTeam", {{"TeamCards", teamCards("atk")}}}});
        case 3: {
            // One more than the list, as index 0 is the opponent written in the arena object
            // itself.
            const size_t count = 1 + plat::jsonArray(fx, "opponents").size();
            if (num(arena_, "changes") > 0) {
                arena_["changes"] = num(arena_, "changes") - 1;
                // Wraps round: with two listed opponents count is 3, and index 2 is followed by 0.
                // Without changes left the same opponent is sent again.
                arena_["held"] = (static_cast<size_t>(num(arena_, "held")) + 1) % count;
            }
            return one({{"Succ", 0}, {"MsgType", 2}, {"Enemy", heldOpponent()}});
        }
        // Shows the held opponent without using up a change.
        case 8: return one({{"Succ", 0}, {"MsgType", 5}, {"SelfEnemy", heldOpponent()}});
        case 4: {
            // The refusal sits in the inner Succ; the outer one stays 0.
            if (num(arena_, "fights") <= 0 || arena_["atk"].empty())
                return one({{"Succ", 0}, {"MsgType", 3}, {"Enter", {{"Succ", kLimit}, {"Spy", 0}}}});
            // Only leaving the full count starts the timer, so this has to run before the count
            // goes down. Later fights leave a running timer alone, and an interval below 60
            // seconds is raised to 60.
            if (num(arena_, "fights") == kMaxFights) arena_["nextAdd"] = now() + std::max<int64_t>(60, num(fx, "refillSeconds"));
            arena_["fights"] = num(arena_, "fights") - 1;
            arena_["spy"] = num(arena_, "spy") + 1;
            // Spy alternates from fight to fight: 1 for the first, 0 for the second.
            return one({{"Succ", 0}, {"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", num(arena_, "spy") % 2}}}});
        }
        // Plays the fight without touching the fight count, which case 4 lowers.
        case 7: return {fightAnswer(num(plat::jsonObject(body, "Lineup"), "Lineup"))};
        case 5: {
            json list = json::array();
            // The rank is simply the row's position in the table. The win figure falls by 15 a
            // place, from 400 for the first to 115 for the twentieth.
            for (const auto& robot : db::JjcRobotDef().rows()) {
                if (static_cast<int64_t>(list.size()) >= kTopSize) break;
                const json cards = robotCards(robot);
                list.push_back({{"Npc", robot.key()}, {"Name", ""}, {"RoleLvl", robot.intOr("roleLv")}, {"JjcLvl", robot.intOr("jjcLv")},
                                {"CardID", cards.empty() ? 0 : num(cards[0], "ID")},
                                {"CardLvl", cards.empty() ? 0 : num(cards[0], "Lvl")},
                                {"Top", static_cast<int64_t>(list.size()) + 1}, {"win", 400 - 15 * static_cast<int64_t>(list.size())}});
            }
            return one({{"Succ", 0}, {"MsgType", 6}, {"Top", {{"One", list}}}});
        }
        case 6: {
            const int64_t top = num(plat::jsonObject(body, "View"), "Top");
            const auto rows = db::JjcRobotDef().rows();
            // Top is the rank handed out by case 5, so it must lie within the rows and the first
            // twenty. Anything else gets an empty card list, not an error.
            const json cards = top >= 1 && top <= static_cast<int64_t>(rows.size()) && top <= kTopSize
                                   ? robotCards(rows[static_cast<size_t>(top - 1)])
                                   : json::array();
            return one({{"Succ", 0}, {"MsgType", 8}, {"Cards", cards}});
        }
        case 9: {
            json list = json::array();
            for (const auto& row : db::JjcShopDef().rows())
                list.push_back({{"ID", row.key()}, {"BuyNum", num(arena_["bought"], std::to_string(row.key()).c_str())}});
            return one({{"Succ", 0}, {"MsgType", 9}, {"ShopInfo", {{"One", list}}}});
        }
        case 10: return buyGood(num(plat::jsonObject(body, "Buy"), "ID"));
        case 12: return buyFight();
        default: return one({{"Succ", kBadRequest}, {"MsgType", type}});
    }
}

void PvpService::refillFights() {
    const int64_t refill = std::max<int64_t>(60, plat::jsonInt(plat::jsonObject(fx_, "arena"), "refillSeconds"));
    // A loop, since several fights may be due at once. With a refill of 3600, two fights, nextAdd
    // 1000 and the clock at 5000, it adds one for 1000 and one for 4600, then waits for 8200.
    while (num(arena_, "fights") < kMaxFights && num(arena_, "nextAdd") > 0 && now() >= num(arena_, "nextAdd")) {
        arena_["fights"] = num(arena_, "fights") + 1;
        // Counts on from the due time, not from now, so a late request loses no waiting time. The
        // count was raised just above, and reaching five sets 0, which stops the timer.
        arena_["nextAdd"] = num(arena_, "fights") < kMaxFights ? num(arena_, "nextAdd") + refill : 0;
    }
    // Days are whole multiples of 86400 on the clock, so with the default clock they turn at
    // midnight UTC.
    if (now() / kDay != num(arena_, "day")) {  // the day limits start again
        arena_["day"] = now() / kDay;
        arena_["bought"] = json::object();
        arena_["fightBuys"] = 0;
    }
}

// Keeps the team's order. A WID that the card service doesn't hold, or a missing card service,
// still yields an entry, with ID 0.
json PvpService::teamCards(const char* team) const {
    json out = json::array();
    for (const auto& w : arena_[team]) {
        const int64_t wid = w.get<int64_t>();
        int64_t id = 0;
        if (cards_)
            for (const auto& c : cards_->cards())
                if (num(c, "WID") == wid) id = num(c, "ID");
        out.push_back({{"WID", wid}, {"ID", id}});
    }
    return out;
}

json PvpService::arenaInfo() const {
    return {{"JjcBase", jjcBase(num(arena_, "top"), num(arena_, "wins"), num(arena_, "losses"), num(arena_, "grade"))},
            {"NextAttackNumAddTime", num(arena_, "nextAdd")},
            {"DefendLineup", num(arena_, "lineup")},
            {"FightNum", num(arena_, "fights")},
            {"ChgNum", num(arena_, "changes")},
            {"Team", {{"TeamCards", teamCards("def")}}},
            {"AttkTeam", {{"TeamCards", teamCards("atk")}}}};
}

// Opponent 0 is the fixture's own; the others follow in the fixture's list.
json PvpService::heldOpponent() const {
    const json& fx = plat::jsonObject(fx_, "arena");
    const auto& more = plat::jsonArray(fx, "opponents");
    const auto held = static_cast<size_t>(num(arena_, "held"));
    // Listed opponents are shifted by one: held 1 is more[0]. An index beyond the list falls back
    // to the fixture's own opponent.
    const json& o = held == 0 || held > more.size() ? fx : more[held - 1];
    return {{"Npc", num(o, "npc")},
            {"Name", plat::jsonText(o, "name")},
            {"RoleLvl", num(o, "roleLvl")},
            {"JjcBase", jjcBase(num(o, "top"), num(o, "wins"), num(o, "losses"), std::max<int64_t>(1, num(o, "grade")))},
            {"Cards", plat::jsonArray(o, "cards")},
            {"ChgNum", num(arena_, "changes")},
            {"Flag", num(o, "flag")}};
}

// Out (Jjc*) and in (Pkg*): a bag card that exists, never twice, never a second card of a kind
// that stays on the team, at most six.
int PvpService::changeTeam(const char* team, const json& change) {
    // A WID of 0 means no card on that side: out alone removes, in alone adds, both together swap.
    const int64_t out = num(change, "JjcCardWid"), in = num(change, "PkgCardWid");
    // Works on a copy that is stored only at the end, so a refusal leaves the team as it was.
    std::vector<int64_t> wids = arena_[team].get<std::vector<int64_t>>();
    auto groupOf = [this](int64_t wid) -> int64_t {
        if (cards_)
            for (const auto& c : cards_->cards())
                if (num(c, "WID") == wid) {
                    const db::Row* row = db::cardDef().row(num(c, "ID"));
                    return row ? row->intOr("groupid", num(c, "ID")) : num(c, "ID");
                }
        // Marks a card that is not in the bag; without a card service that is every card, so
        // nothing can be added.
        return -1;
    };
    const auto at = std::find(wids.begin(), wids.end(), out);
    if (out != 0 && at == wids.end()) return kBadRequest;
    if (in != 0) {
        const int64_t group = groupOf(in);
        if (group < 0 || std::find(wids.begin(), wids.end(), in) != wids.end()) return kBadRequest;
        // The card going out is passed over, so one card can replace another of the same group.
        for (int64_t w : wids)
            if (w != out && groupOf(w) == group) return kLimit;
        // Only a plain addition can overfill the team; a swap keeps its size.
        if (out == 0 && static_cast<int64_t>(wids.size()) >= kTeamSize) return kLimit;
    }
    // The swap keeps the card's position. The iterator is still valid, as wids has not changed
    // since the search.
    if (out != 0 && in != 0) *at = in;
    else if (out != 0) wids.erase(at);
    else if (in != 0) wids.push_back(in);
    arena_[team] = wids;
    return 0;
}

// The checks come first and the sale last, so a refused good costs nothing. Refusals put their
// code inside Buy and keep the outer Succ at 0.
std::vector<PvpService::Answer> PvpService::buyGood(int64_t id) {
    auto refuse = [id](int code) {
        return std::vector<Answer>{{MSG_TYPE::JJC_RES, {{"Succ", 0}, {"MsgType", 10}, {"Buy", {{"Succ", code}, {"One", {{"ID", id}}}}}}}};
    };
    const db::Row* row = db::JjcShopDef().row(id);
    if (!row || !cards_) return refuse(kBadRequest);
    if (num(arena_, "grade") < row->intOr("lvLimit")) return refuse(kLocked);
    const std::string key = std::to_string(id);
    const int64_t bought = num(arena_["bought"], key.c_str());
    if (bought >= row->intOr("dayLimit")) return refuse(kLimit);
    const auto good = db::jjcShopGoods(*row);
    std::vector<Answer> out;
    // sell() is given the answer list first, so whatever it adds goes ahead of the shop answer.
    if (!good || !cards_->sell("JjcGlory", row->intOr("glory"), *good, out)) return refuse(kShort);
    arena_["bought"][key] = bought + 1;
    out.push_back({MSG_TYPE::JJC_RES, {{"Succ", 0}, {"MsgType", 10}, {"Buy", {{"Succ", 0}, {"One", {{"ID", id}, {"BuyNum", bought + 1}}}}}}});
    return out;
}

// One fight for diamonds, a few times a day, only when the fights are not full; the new count
// comes in an all-data answer.
std::vector<PvpService::Answer> PvpService::buyFight() {
    const json& fx = plat::jsonObject(fx_, "arena");
    std::vector<Answer> out;
    // The sale stands last in the chain, so diamonds are asked for only once the other conditions
    // hold. An empty reward is passed because the fight is added here. A refusal shows only as an
    // unchanged count.
    const bool allowed = num(arena_, "fights") < kMaxFights && num(arena_, "fightBuys") < num(fx, "fightBuys") && cards_ &&
                         cards_->sell("RMB", num(fx, "fightPrice"), db::RewardItem{}, out);
    if (allowed) {
        arena_["fights"] = num(arena_, "fights") + 1;
        arena_["fightBuys"] = num(arena_, "fightBuys") + 1;
        // A full count needs no timer; below it the running one goes on.
        if (num(arena_, "fights") >= kMaxFights) arena_["nextAdd"] = 0;
    }
    out.push_back({MSG_TYPE::JJC_RES, {{"Succ", 0}, {"MsgType", 1}, {"Info", arenaInfo()}}});
    return out;
}

// The attack team at full HP against the held opponent; a win (grades 1 to 3) takes the opponent's
// rank when it is the better one.
PvpService::Answer PvpService::fightAnswer(int64_t formation) {
    std::vector<json> own;
    if (cards_)
        for (const auto& w : arena_["atk"])
            for (const auto& c : cards_->cards())
                if (num(c, "WID") == w.get<int64_t>()) {
                    // A copy, so filling up the HP does not alter the card service's record.
                    json full = c;
                    full["Hp"] = full.value("MaxHp", 1);
                    own.push_back(std::move(full));
                }
    const json enemy = heldOpponent();
    std::vector<json> foe;
    for (const auto& c : plat::jsonArray(enemy, "Cards")) foe.push_back(c);
    json fight = fights_->duel(own, foe, 4242 + static_cast<uint64_t>(formation));
    fight["Succ"] = 0;
    const int64_t star = num(fight, "Star");
    if (star >= 1 && star <= 3) {
        arena_["wins"] = num(arena_, "wins") + 1;
        arena_["grade"] = gradeOf(num(arena_, "wins"));
        const int64_t theirs = num(plat::jsonObject(enemy, "JjcBase"), "Top");
        // A smaller number is the better rank: from 50, beating rank 30 gives 30, while beating
        // rank 80 changes nothing. An opponent without a rank, 0, is passed over.
        if (theirs > 0 && theirs < num(arena_, "top")) arena_["top"] = theirs;
    } else {
        arena_["losses"] = num(arena_, "losses") + 1;
    }
    return {MSG_TYPE::JJC_RES, {{"Succ", 0}, {"MsgType", 4}, {"Fight", fight}}};
}

}  // namespace testserver
