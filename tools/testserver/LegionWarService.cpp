/*
 * Plays the legion war against a clock that runs through the fixture's phases over and over, each
 * full cycle being a new war. Requests go through answer() to war() or award(); war() first brings
 * the clock up to date with phaseAt(), which drops the old war's state when a new cycle has begun,
 * and then works on the legion's War and the role's Fighter. An attack takes two requests: type 9
 * picks the enemy and gate, and type 10 fights there and changes the enemy's town, the score and
 * the records. award() then reads the score gathered in those fights. Membership and offices come
 * from the legion service, cards and diamonds from the card service.
 */
#include "LegionWarService.h"

#include <algorithm>
#include <array>

#include "CardService.h"
#include "FightService.h"
#include "Fixture.h"
#include "LegionService.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using json = nlohmann::json;
constexpr std::array<int, 2> kRequests = {MSG_TYPE::CLAN_WAR_REQ, MSG_TYPE::CLAN_WAR_AWARD_REQ};
// The order matters: teamChange() closes the line-up for each phase from WAITING on. Phase 0
// stands for no phase.
constexpr int SIGNUP = 1, PREPARE = 2, WAITING = 3, FIGHTING = 4, ENDING = 5;
// The lowest office that may sign up and arrange the towns, and the most cards one town holds.
constexpr int kVice = 2, kTownSize = 6;
}  // namespace

// A fixture that is not an object becomes an empty one, so the lookups below can rely on an
// object. The legion pointer is used without a check and must not be null, while cards is checked
// before its calls in this class.
LegionWarService::LegionWarService(json fixture, LegionService* legion, CardService* cards, std::function<int64_t()> now)
    : fx_(fixture.is_object() ? std::move(fixture) : json::object()), legion_(legion), cards_(cards), now_(std::move(now)),
      fights_(std::make_unique<FightService>(FightService::teamsOf(cards))) {}

// Defined here, where FightService is a complete type, since destroying fights_ needs it.
LegionWarService::~LegionWarService() = default;

// Returns null when the fixture can't be read.
std::unique_ptr<LegionWarService> LegionWarService::fromFile(const std::string& path, LegionService* legion, CardService* cards,
                                                             std::function<int64_t()> now) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<LegionWarService>(std::move(*fx), legion, cards, std::move(now));
}

std::span<const int> LegionWarService::requestIds() { return kRequests; }

// Returns the phase at t and the time it ends. The first call sets the start of the first cycle.
// With phases of 60 and 30 seconds, a t of start + 100 lies in cycle 1, which began at start + 90,
// so the answer is the first phase, ending at start + 150.
std::pair<int, int64_t> LegionWarService::phaseAt(int64_t t) {
    if (start_ == 0) start_ = t;
    const json& phases = plat::jsonArray(fx_, "phases");
    int64_t total = 0;
    // A phase lasts at least one second, so the total is 0 only when the fixture has no phases.
    for (const auto& p : phases) total += std::max<int64_t>(1, plat::jsonInt(p, "seconds"));
    if (total == 0) return {0, t + 86400};
    const int64_t elapsed = std::max<int64_t>(0, t - start_);
    const int64_t cycle = elapsed / total;
    // A new cycle clears wars_ and fighters_, so a War or Fighter reference taken before this call
    // may dangle. A second call with the same t changes nothing.
    if (cycle != cycle_) {
        cycle_ = cycle;
        newWar();
    }
    int64_t at = start_ + cycle * total;
    for (const auto& p : phases) {
        at += std::max<int64_t>(1, plat::jsonInt(p, "seconds"));
        if (t < at) return {static_cast<int>(plat::jsonInt(p, "Type")), at};
    }
    return {0, at};
}

void LegionWarService::newWar() {
    wars_.clear();
    fighters_.clear();
    // A fresh copy of the fixture's enemies, which undoes the damage fight() did to their towns.
    enemies_ = plat::jsonArray(fx_, "enemies");
}

// Gives the legion's war, made on first use with four full towns and the fixture's records. Town n
// sits at index n - 1. The reference holds until newWar().
LegionWarService::War& LegionWarService::warOf(int64_t id) {
    auto [it, made] = wars_.try_emplace(id);
    if (made)
        for (int t = 1; t <= 4; ++t)
            it->second.towns.push_back({{"Type", t}, {"Hp", 1000}, {"MaxHp", 1000}, {"DefenCnt", 0}, {"Score", 0}, {"LineUp", 1}});
    if (made) it->second.records = plat::jsonArray(fx_, "records");
    return it->second;
}

// The role's own attacks, purchases left and score, set from the fixture at its first use in each
// war.
LegionWarService::Fighter& LegionWarService::fighter() {
    auto& p = legion_->player();
    auto [it, made] = fighters_.try_emplace({p.uin, p.world});
    if (made) {
        it->second.attacks = plat::jsonInt(fx_, "attackMax");
        it->second.buys = plat::jsonInt(fx_, "buyTimes");
        it->second.score = plat::jsonInt(fx_, "scoreBase");
    }
    return it->second;
}

// The role's position in its legion, or 0 without a legion or a member record, which is below
// kVice and so gives no right.
int LegionWarService::office() {
    auto& p = legion_->player();
    json* clan = legion_->legion(p.clan);
    if (!clan) return 0;
    for (const auto& m : plat::jsonArray(*clan, "Members"))
        if (plat::jsonInt(m, "Uin") == p.uin && plat::jsonInt(m, "WorldId") == p.world) return static_cast<int>(plat::jsonInt(m, "Position"));
    return 0;
}

std::string LegionWarService::legionName() {
    json* clan = legion_->legion(legion_->player().clan);
    return clan ? plat::jsonText(plat::jsonObject(*clan, "Info"), "Name") : std::string();
}

// Points into enemies_, so what fight() writes through it lasts until the next war.
json* LegionWarService::enemy(int64_t id) {
    for (auto& e : enemies_)
        if (plat::jsonInt(plat::jsonObject(e, "Info"), "Id") == id) return &e;
    return nullptr;
}

LegionWarService::Answer LegionWarService::refuse(int type, int code) const {
    return {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", code}, {"Type", type}}};
}

json LegionWarService::phaseRecord(int64_t now) {
    const auto [type, end] = phaseAt(now);
    const json& phases = plat::jsonArray(fx_, "phases");
    int next = 0;
    // The phase after the last one is the first again, as the cycle repeats.
    for (size_t i = 0; i < phases.size(); ++i)
        if (plat::jsonInt(phases[i], "Type") == type) next = static_cast<int>(plat::jsonInt(phases[(i + 1) % phases.size()], "Type"));
    auto& p = legion_->player();
    const War* w = p.clan ? &warOf(p.clan) : nullptr;
    bool sub = false;
    // HasSubCard tells whether the role already has a card in the pool, which is what makes
    // teamChange() refuse another.
    if (w)
        for (const auto& c : w->pool) sub = sub || (plat::jsonInt(c, "Uin") == p.uin && plat::jsonInt(c, "WorldId") == p.world);
    int64_t joined = plat::jsonInt(fx_, "otherLegions");
    // Legions known only from the fixture count as a fixed number, and those that signed up here
    // come on top.
    for (const auto& [id, war] : wars_) joined += war.joined ? 1 : 0;
    return {{"Type", type},          {"NextPhase", next},           {"NextPhaseTime", end}, {"DayCount", plat::jsonInt(fx_, "dayCount")},
            {"HasJoin", w && w->joined ? 1 : 0}, {"JoinTotal", joined}, {"SelfPos", office()}, {"HasSubCard", sub ? 1 : 0}};
}

json LegionWarService::situation(int64_t now) {
    Fighter& f = fighter();
    return {{"IsLost", 0},
            {"LastKiller", ""},
            {"AttkNum", f.attacks},
            {"AttkMax", plat::jsonInt(fx_, "attackMax")},
            {"BuyTime", f.buys},
            {"AttkPrice", plat::jsonInt(fx_, "attackPrice")},
            {"LastFight", now - plat::jsonInt(fx_, "ownFightAgo")},
            {"FreeTime", 0},
            {"Enemys", enemies_}};
}

json LegionWarService::teams(const War& w) const { return {{"Cards", w.pool}, {"Teams", w.towns}}; }

std::vector<LegionWarService::Answer> LegionWarService::answer(int id, const json& body) {
    if (id == MSG_TYPE::CLAN_WAR_REQ) return war(body);
    if (id == MSG_TYPE::CLAN_WAR_AWARD_REQ) return award(body);
    return {};
}

std::vector<LegionWarService::Answer> LegionWarService::war(const json& body) {
    const int type = static_cast<int>(plat::jsonInt(body, "Type"));
    const int64_t now = now_();
    auto& p = legion_->player();
    // Must come before warOf() and fighter(), because it may throw away what they return.
    const int phase = phaseAt(now).first;
    // Answered ahead of the legion check, so a role without a legion can still see the phase.
    if (type == 1) return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 1}, {"Phase", phaseRecord(now)}}}};
    if (p.clan == 0 || !legion_->legion(p.clan)) return {refuse(type, kNoLegion)};
    War& w = warOf(p.clan);
    const int pos = office();
    switch (type) {
        case 2:
            if (pos < kVice) return {refuse(type, kNoRight)};
            // Signing up stays open through PREPARE.
            if (phase != SIGNUP && phase != PREPARE) return {refuse(type, kWrongPhase)};
            if (w.joined) return {refuse(type, kJoined)};
            w.joined = true;
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 2}}}};
        case 4:
            if (!w.joined) return {refuse(type, kNotJoined)};
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 4}, {"Teams", teams(w)}}}};
        case 5: return teamChange(body, w, phase, pos);
        case 7: {
            if (!w.joined) return {refuse(type, kNotJoined)};
            json list = json::array();
            // A missing or negative Num still gives one record.
            const int64_t num = std::max<int64_t>(1, plat::jsonInt(body, "Num"));
            // New records are appended, so walking backwards lists the latest first.
            for (auto it = w.records.rbegin(); it != w.records.rend() && static_cast<int64_t>(list.size()) < num; ++it) {
                json r = *it;
                // The fixture gives an age instead of a time: an Ago of 3600 becomes now - 3600.
                // Only the copy is changed, so the stored record keeps its age for the next
                // request.
                if (r.contains("Ago")) r["Time"] = now - plat::jsonInt(r, "Ago"), r.erase("Ago");
                list.push_back(std::move(r));
            }
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 7}, {"Records", list}}}};
        }
        case 8: {
            json tops = plat::jsonObject(fx_, "tops");
            // The role's score is added to a copy, so asking again doesn't add it twice.
            tops["ClanScore"] = plat::jsonInt(tops, "ClanScore") + fighter().score;
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 8}, {"Tops", tops}}}};
        }
        case 3:
            if (!w.joined) return {refuse(type, kNotJoined)};
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 3}, {"Info", situation(now)}}}};
        case 9: {
            if (!w.joined) return {refuse(type, kNotJoined)};
            if (phase != FIGHTING) return {refuse(type, kWrongPhase)};
            Fighter& f = fighter();
            // Only checked here; fight() is what uses up the attack.
            if (f.attacks <= 0) return {refuse(type, kNoAttack)};
            const json& enter = plat::jsonObject(body, "Enter");
            const int64_t gate = plat::jsonInt(enter, "Pos");
            json* e = enemy(plat::jsonInt(enter, "Target"));
            if (!e || gate < 1 || gate > 4) return {refuse(type, kBadTarget)};
            const json& town = (*e)["Towns"][static_cast<size_t>(gate - 1)];
            // A town that has already fallen can't be entered.
            if (plat::jsonInt(town, "HP") <= 0) return {refuse(type, kBadTarget)};
            const bool empty = plat::jsonArray(town, "cards").empty();
            // The choice is kept for the type 10 request, and only when the town has cards to
            // fight.
            if (!empty) f.target = plat::jsonInt(enter, "Target"), f.gate = gate;
            return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 9}, {"Enter", {{"IsEmpty", empty ? 1 : 0}, {"Spy", 1}}}}}};
        }
        case 10: return fight(body, w);
        case 11: {
            if (!w.joined) return {refuse(type, kNotJoined)};
            if (phase != FIGHTING) return {refuse(type, kWrongPhase)};
            Fighter& f = fighter();
            if (f.buys <= 0) return {refuse(type, kNoBuy)};
            std::vector<Answer> out;
            // The payment is the last check, so a refusal for any other reason costs nothing.
            // Without a card service nothing can be paid, which counts as no money.
            if (!cards_ || !cards_->spend("RMB", plat::jsonInt(fx_, "attackPrice"), out)) return {refuse(type, kNoMoney)};
            --f.buys;
            ++f.attacks;
            out.push_back({MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 11}}});
            return out;
        }
        default: return {refuse(type, kWrongPhase)};
    }
}

// Changes the line-up before the fighting starts. Kind 1 puts one of the role's own cards in the
// legion's pool and is open to each member; kind 2 moves pool cards in and out of towns and kind 3
// sets a town's formation, both for offices from kVice up. In the pool a Pos of 0 means unplaced,
// and 1 to 4 is the town.
std::vector<LegionWarService::Answer> LegionWarService::teamChange(const json& body, War& w, int phase, int pos) {
    const json& chg = plat::jsonObject(body, "TeamChg");
    if (!w.joined) return {refuse(5, kNotJoined)};
    if (phase >= WAITING || phase == 0) return {refuse(5, kWrongPhase)};
    auto& p = legion_->player();
    auto find = [&](int64_t idx) -> json* {
        for (auto& c : w.pool)
            if (plat::jsonInt(c, "Idx") == idx) return &c;
        return nullptr;
    };
    auto inTown = [&](int64_t town) {
        return std::count_if(w.pool.begin(), w.pool.end(), [&](const json& c) { return plat::jsonInt(c, "Pos") == town; });
    };
    const int64_t kind = plat::jsonInt(chg, "Type");
    if (kind == 1) {
        // One card for each role, known by Uin and WorldId together.
        for (const auto& c : w.pool)
            if (plat::jsonInt(c, "Uin") == p.uin && plat::jsonInt(c, "WorldId") == p.world) return {refuse(5, kHasCard)};
        const json& add = plat::jsonObject(chg, "Add");
        const json* card = nullptr;
        // Both WID and ID must match a card the role has, so the request can't name one it lacks.
        if (cards_)
            for (const auto& c : cards_->cards())
                if (plat::jsonInt(c, "WID") == plat::jsonInt(add, "WID") && plat::jsonInt(c, "ID") == plat::jsonInt(add, "ID")) card = &c;
        if (!card) return {refuse(5, kNoCard)};
        const int64_t max = std::max<int64_t>(1, plat::jsonInt(*card, "MaxHp"));
        // The values are copied at full health, so later changes to the role's card don't reach
        // the pool.
        w.pool.push_back({{"Idx", w.nextIdx++}, {"Pos", 0}, {"Uin", p.uin}, {"WorldId", p.world},
                          {"Card", {{"Id", plat::jsonInt(*card, "ID")}, {"WID", plat::jsonInt(*card, "WID")}, {"Lvl", plat::jsonInt(*card, "Lvl")},
                                    {"Hp", max}, {"MaxHp", max}}}});
    } else if (pos < kVice) {
        // Kind 1 has been handled, so an unknown kind from a plain member also ends here.
        return {refuse(5, kNoRight)};
    } else if (kind == 2) {
        const json& set = plat::jsonObject(chg, "Set");
        const int64_t op = plat::jsonInt(set, "Op"), town = plat::jsonInt(set, "Pos");
        json* team = find(plat::jsonInt(set, "TeamIdx"));
        json* pack = find(plat::jsonInt(set, "PackIdx"));
        if (town < 1 || town > 4) return {refuse(5, kBadTarget)};
        if (op == 1) {
            if (!pack || plat::jsonInt(*pack, "Pos") != 0) return {refuse(5, kNoCard)};
            // A town with six cards takes no seventh. The exchange of op 3 needs no such check, as
            // one card leaves for the one that comes.
            if (inTown(town) >= kTownSize) return {refuse(5, kTownFull)};
            (*pack)["Pos"] = town;
        } else if (op == 2) {
            if (!team || plat::jsonInt(*team, "Pos") != town) return {refuse(5, kNoCard)};
            (*team)["Pos"] = 0;
        } else if (op == 3) {
            if (!team || plat::jsonInt(*team, "Pos") != town || !pack || plat::jsonInt(*pack, "Pos") != 0) return {refuse(5, kNoCard)};
            (*team)["Pos"] = 0;
            (*pack)["Pos"] = town;
        } else {
            return {refuse(5, kBadTarget)};
        }
    } else if (kind == 3) {
        const json& line = plat::jsonObject(chg, "Lineup");
        const int64_t town = plat::jsonInt(line, "Pos"), formation = plat::jsonInt(line, "LineUp");
        if (town < 1 || town > 4 || formation < 1 || formation > 5) return {refuse(5, kBadTarget)};
        w.towns[static_cast<size_t>(town - 1)]["LineUp"] = formation;
    } else {
        return {refuse(5, kBadTarget)};
    }
    return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 5}, {"Teams", {{"Cards", w.pool}}}}}};
}

// Fights at the gate chosen by the type 9 request and answers twice: the duel itself as type 10,
// then its outcome as type 12.
std::vector<LegionWarService::Answer> LegionWarService::fight(const json& body, War& w) {
    Fighter& f = fighter();
    json* e = enemy(f.target);
    // A gate of 0 means nothing is chosen, which is also the state after each fight.
    if (!e || f.gate < 1 || f.attacks <= 0) return {refuse(10, kBadTarget)};
    json& town = (*e)["Towns"][static_cast<size_t>(f.gate - 1)];
    std::vector<json> own;
    for (auto c : FightService::teamsOf(cards_)(1)) {
        // The role's cards enter each fight at full health, whatever the last one cost them.
        c["Hp"] = c.value("MaxHp", 1);
        own.push_back(std::move(c));
    }
    std::vector<json> defenders;
    // Copies, so the town's cards keep their health and only the town's HP goes down.
    for (const auto& c : plat::jsonArray(town, "cards")) defenders.push_back(c);
    // The number comes from the request and the attacks left, not from the clock, so the same
    // state gives the same one: LineUp 2 with 5 attacks left makes 4249, and the next fight 4248.
    json record = fights_->duel(own, defenders, 4242 + static_cast<uint64_t>(plat::jsonInt(body, "LineUp")) + static_cast<uint64_t>(f.attacks));
    record["Succ"] = 0;
    int64_t lost = 0;
    const auto left = fights_->remaining(false);
    // Health lost by each defender, matched by position: 300 before and 120 left adds 180. A gain
    // counts as 0.
    for (size_t i = 0; i < defenders.size() && i < left.size(); ++i) lost += std::max<int64_t>(0, plat::jsonInt(defenders[i], "Hp") - left[i]);
    const int64_t hp = plat::jsonInt(town, "HP");
    // The town loses at least minHurt but never more than it has. With a loss of 30 and a minHurt
    // of 50, a town at 100 loses 50 and a town at 40 loses 40.
    const int64_t hurt = std::min(hp, std::max<int64_t>(lost, plat::jsonInt(fx_, "minHurt")));
    // Half the damage, rounded down, so 75 gives 37; bringing the town down adds breakScore.
    const int64_t score = hurt / 2 + (hurt == hp ? plat::jsonInt(fx_, "breakScore") : 0);
    town["HP"] = hp - hurt;
    town["LastFight"] = now_();
    // Only the fall of gate 1 names the legion as the enemy's LastKiller, which situation() sends
    // along with the enemies.
    if (f.gate == 1 && hp - hurt <= 0) (*e)["LastKiller"] = legionName();
    --f.attacks;
    f.score += score;
    // Built before the gate is cleared below, as it reports which gate was fought.
    const json result = {{"Hurt", hurt}, {"Score", score}, {"Pos", f.gate}, {"Target", f.target}};
    w.records.push_back({{"Time", now_()}, {"Type", hp - hurt <= 0 ? 2 : 1}, {"RoleName", legion_->player().name},
                         {"ClanName", plat::jsonText(plat::jsonObject(*e, "Info"), "Name")}, {"Pos", f.gate}, {"TownHurt", hurt},
                         {"GetScore", score}});
    // The next fight needs a new type 9 request.
    f.gate = 0;
    return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 10}, {"Fight", record}}},
            {MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 12}, {"Result", result}}}};
}

// Type 1 asks for the state, type 2 claims an award for score and type 3 the award for the last
// ranking. Each answer, refusals included, carries the whole award state.
std::vector<LegionWarService::Answer> LegionWarService::award(const json& body) {
    const int64_t type = plat::jsonInt(body, "Type"), id = plat::jsonInt(body, "ID");
    Fighter& f = fighter();
    const int64_t lastTop = plat::jsonInt(fx_, "lastTop");
    // Reads the fighter when it is called, so a claim must be marked before it for the answer to
    // show it.
    auto state = [&](int code) {
        json done = json::array();
        for (int64_t a : f.scoreAwarded) done.push_back(a);
        json top = json::array();
        if (f.topAwarded) top.push_back(lastTop);
        return std::vector<Answer>{{MSG_TYPE::CLAN_WAR_AWARD_RSP, {{"Succ", code}, {"Type", type}, {"ID", id}, {"Score", f.score},
                                                                   {"ScoreAwarded", done}, {"LastTop", lastTop},
                                                                   {"CanTopAward", lastTop > 0 && !f.topAwarded ? 1 : 0},
                                                                   {"TopAwarded", top}}}};
    };
    if (type == 1) return state(0);
    if (type == 2) {
        const auto* row = db::clanWarAwardDef().row(id);
        if (!row) return state(kNoAward);
        if (f.score < row->intOr("score")) return state(kNoAward);
        // The insertion both marks the claim and detects a repeat, so it has to follow the score
        // check, or a refused claim would be marked as taken.
        if (!f.scoreAwarded.insert(id).second) return state(kClaimed);
        return state(0);
    }
    if (type == 3) {
        const auto* row = db::clanWarTopAwardDef().row(id);
        // The row must cover the last rank: a lastTop of 3 fits a row from 2 to 5, but not one
        // from 4 to 10.
        if (!row || lastTop < row->intOr("topMin") || lastTop > row->intOr("topMax")) return state(kNoAward);
        // One ranking award in all, whichever row it came from.
        if (f.topAwarded) return state(kClaimed);
        f.topAwarded = true;
        return state(0);
    }
    return state(kNoAward);
}

}  // namespace testserver
