/*
 * Works out fights between own_ and enemy_ and records the attacks as JSON. The two lists keep HP
 * and dealt damage between requests: MsgType 5 builds them and fights the stratagem and melee
 * rounds, 4 runs the chase with what is left, and 6 grades the result and names the award, so they
 * belong in that order. route() sends these three here, passes other requests to the campaign and
 * notes the team of a successful section entry. duel() fights all rounds in one call on the same
 * lists and so replaces a stage fight in progress.
 */
#include "FightService.h"

#include <algorithm>

#include "CardService.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using json = nlohmann::json;

// A small seeded generator of this server's own: the same seed gives the same fight.
int64_t draw(uint64_t& s, int64_t lo, int64_t hi) {
    // Unsigned arithmetic wraps by definition, which the generator relies on. The result uses the
    // high bits because the low bits of such a sequence repeat quickly. hi must not be below lo:
    // hi = lo - 1 would divide by zero.
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + static_cast<int64_t>((s >> 33) % static_cast<uint64_t>(hi - lo + 1));
}

// The stratagem skill plays a stratagem effect (20001), not a melee sweep; the leader's is a
// combination stratagem (20004 after the banner of 30001).
constexpr int kPlotSkill = 6, kLeaderPlotSkill = 51, kPhySkill = 2;  // skillDef keys 61, 511 and 21
// Entries of type 99 carry a buff: a positive BuffID starts it and the same number negated ends
// it.
json target(int type, int side, size_t idx, int64_t buff, int64_t hp) {
    return {{"AttkType", type}, {"Side", side}, {"Idx", idx}, {"BuffID", buff}, {"Hp", hp}};
}
}  // namespace

FightService::FightService(TeamSource team) : team_(std::move(team)) {}

// The returned function keeps the pointer, so the cards must outlive it. Teams count from 1; a
// null pointer or a number out of range gives an empty team.
FightService::TeamSource FightService::teamsOf(const CardService* cards) {
    return [cards](int team) {
        std::vector<json> out;
        if (!cards || team < 1 || static_cast<size_t>(team) > cards->teams().size()) return out;
        // The outer loop runs over the team, so the result has the team's order and not the
        // collection's. A WID without a card is left out and the next card moves up.
        for (int64_t wid : cards->teams()[static_cast<size_t>(team) - 1])
            for (const auto& c : cards->cards())
                if (c.value("WID", int64_t{0}) == wid) out.push_back(c);
        return out;
    };
}

FightService::Fighter FightService::fighter(const json& c) {
    // At least 1, because clamp below needs its upper bound not to be under its lower one. A card
    // with 0 HP thus enters the fight with 1.
    const int64_t max = std::max<int64_t>(1, plat::jsonInt(c, "MaxHp"));
    const int64_t id = c.contains("ID") ? plat::jsonInt(c, "ID") : plat::jsonInt(c, "Id");
    return {id, std::clamp<int64_t>(plat::jsonInt(c, "Hp"), 1, max), max, std::max<int64_t>(10, plat::jsonInt(c, "Wuli")),
            std::max<int64_t>(10, plat::jsonInt(c, "Zhili"))};
}

// Starts both sides afresh. An unknown tollgate leaves the enemy side empty, and a missing team
// source leaves the own side empty.
void FightService::build(int section, int tollgate, int formation) {
    section_ = section;
    tollgate_ = tollgate;
    own_.clear();
    enemy_.clear();
    for (const auto& c : team_ ? team_(team_idx_) : std::vector<json>{}) {
        own_.push_back(fighter(c));
        // Formation 2 adds 6 to the physical attack of each own card.
        own_.back().phy += formation * 3;
    }
    if (const db::Row* stage = db::tollgateDef().row(tollgate)) {
        for (int i = 1; i <= 6; ++i) {
            const int64_t id = stage->intOr(db::FieldName::numbered("monsterid", i));
            // Empty places are skipped, so an enemy's index is its position among the monsters
            // present and not its column number.
            if (id == 0) continue;
            const int64_t lv = stage->intOr(db::FieldName::numbered("monsterlv", i));
            const db::Row* m = db::monDef().row(id);
            const int64_t hp = std::max<int64_t>(1, db::monsterMaxHp(m ? m->intOr("hp") : 100, m ? m->intOr("hpXiu") : 0, lv));
            // A third of the table's attack, but at least 8: 60 gives 20, while the fallback 20
            // gives 6 and is raised to 8.
            enemy_.push_back({id, hp, hp, std::max<int64_t>(8, (m ? m->intOr("phy") : 20) / 3), 15});
        }
    }
}

json FightService::record(int phase, int side, size_t attacker, int skill, json list) const {
    return {{"Phase", phase}, {"AttkSide", side}, {"Attkidx", attacker}, {"SkillID", skill},
            {"SkillLvl", 1},  {"List", std::move(list)}};
}

// Every standing card attacks the first standing card of the other side, sides taking turns.
json FightService::meleeRound(int phase, uint64_t& seed) {
    json out = json::array();
    const size_t n = std::max(own_.size(), enemy_.size());
    auto alive = [](const std::vector<Fighter>& s) {
        return std::any_of(s.begin(), s.end(), [](const Fighter& f) { return f.hp > 0; });
    };
    // The order is own 0, enemy 0, own 1, enemy 1 and so on. Damage counts at once, so a card
    // felled earlier in the round no longer strikes.
    for (size_t i = 0; i < n; ++i) {
        for (int side : {0, 1}) {
            auto& atk = side == 0 ? own_ : enemy_;
            auto& def = side == 0 ? enemy_ : own_;
            // alive(def) also guards the search below, which would run past the end if no defender
            // stood.
            if (i >= atk.size() || atk[i].hp <= 0 || !alive(def)) continue;
            size_t t = 0;
            while (def[t].hp <= 0) ++t;
            const int64_t roll = draw(seed, 1, 100);
            int type = 1;
            // Attack 20 gives 20 to 30. Both draws happen before the roll is judged, so an attack
            // uses two numbers whatever its outcome.
            int64_t dmg = atk[i].phy + draw(seed, 0, atk[i].phy / 2);
            // Of 100 rolls, 1 to 8 do no damage, 9 to 14 triple it, 15 to 30 double it and the
            // rest leave it plain.
            if (roll <= 8) {
                type = 4;
                dmg = 0;
            } else if (roll <= 14) {
                type = 3;
                dmg *= 3;
            } else if (roll <= 30) {
                type = 2;
                dmg *= 2;
            }
            // Capped at the HP left, so that dealt counts damage really done.
            dmg = std::min(dmg, def[t].hp);
            // The enemy's last standing card flees the melee with 1 HP: the night chase decides.
            const auto standing = std::count_if(def.begin(), def.end(), [](const Fighter& f) { return f.hp > 0; });
            // A hit of 55 on a last enemy with 40 HP is cut to 39. A further hit finds 1 HP, comes
            // to 0 and is recorded as type 4. Own cards have no such protection.
            if (side == 0 && standing == 1 && dmg >= def[t].hp) dmg = def[t].hp - 1;
            if (dmg == 0) type = 4;
            def[t].hp -= dmg;
            atk[i].dealt += dmg;
            out.push_back(record(phase, side, i, kPhySkill, json::array({target(type, 0, t, 0, dmg)})));
        }
    }
    return out;
}

json FightService::lineUpFight(int section, int tollgate, int formation) {
    build(section, tollgate, formation);
    // The seed comes from the request alone, so the same stage, formation and cards repeat the
    // same fight.
    uint64_t seed = static_cast<uint64_t>(section) * 1000003ULL + static_cast<uint64_t>(tollgate) * 31ULL +
                    static_cast<uint64_t>(formation);
    return fightRecord(seed);
}

json FightService::fightRecord(uint64_t& seed) {
    json fight = {{"Star", 0}, {"Hurt", json::array()}, {"SelfInfo", json::array()}, {"EnemyInfo", json::array()}};
    // Written before the first blow, so both infos show the HP the sides start with.
    for (const auto& f : own_) fight["SelfInfo"].push_back({{"Id", f.id}, {"Hp", f.hp}, {"MaxHp", f.maxHp}});
    for (const auto& f : enemy_) fight["EnemyInfo"].push_back({{"Id", f.id}, {"Hp", f.hp}, {"MaxHp", f.maxHp}});
    // Stratagem round: the first two own cards, then the first enemy, each hitting the whole other
    // side; the first own card also burns the first enemy, the enemy's attack freezes the leader.
    for (size_t i = 0; i < own_.size() && i < 2; ++i) {
        json list = json::array();
        for (size_t t = 0; t < enemy_.size(); ++t) {
            // Leaves at least 1 HP, so stratagems fell nobody. A target already at 1 HP comes to 0
            // and gets no entry.
            const int64_t dmg = std::min(enemy_[t].hp - 1, own_[i].plot + draw(seed, 0, own_[i].plot));
            if (dmg <= 0) continue;
            enemy_[t].hp -= dmg;
            own_[i].dealt += dmg;
            list.push_back(target(1, 0, t, 0, dmg));
        }
        if (i == 0 && !enemy_.empty()) {
            // The entry is written even when the burn is 0, since it also starts buff 101. Burn
            // damage is not added to dealt.
            const int64_t burn = std::min<int64_t>(10, enemy_[0].hp - 1);
            enemy_[0].hp -= std::max<int64_t>(0, burn);
            list.push_back(target(99, 1, 0, 101, std::max<int64_t>(0, burn)));
        }
        fight["Hurt"].push_back(record(2, 0, i, i == 0 ? kLeaderPlotSkill : kPlotSkill, list));
    }
    if (!enemy_.empty() && !own_.empty()) {
        json list = json::array();
        for (size_t t = 0; t < own_.size(); ++t) {
            const int64_t dmg = std::min(own_[t].hp - 1, enemy_[0].plot + draw(seed, 0, enemy_[0].plot));
            if (dmg <= 0) continue;
            own_[t].hp -= dmg;
            list.push_back(target(1, 0, t, 0, dmg));
        }
        // The freeze is a record entry alone: meleeRound() does not read buffs, so the leader
        // still strikes.
        list.push_back(target(99, 0, 0, 102, 0));
        fight["Hurt"].push_back(record(2, 1, 0, kPlotSkill, list));
    }
    for (const auto& r : meleeRound(3, seed)) fight["Hurt"].push_back(r);
    // The buffs end with the first melee round.
    if (!fight["Hurt"].empty() && !enemy_.empty() && !own_.empty()) {
        // back() is the last record of phase 3 only until those of phase 4 are added, so this must
        // stay between the two rounds.
        fight["Hurt"].back()["List"].push_back(target(99, 1, 0, -101, 0));
        fight["Hurt"].back()["List"].push_back(target(99, 0, 0, -102, 0));
    }
    for (const auto& r : meleeRound(4, seed)) fight["Hurt"].push_back(r);
    fight["Star"] = star();
    return fight;
}

json FightService::duel(const std::vector<json>& own, const std::vector<json>& enemy, uint64_t seed) {
    own_.clear();
    enemy_.clear();
    for (const auto& c : own) own_.push_back(fighter(c));
    for (const auto& c : enemy) enemy_.push_back(fighter(c));
    // seed is passed by reference, so the chase below continues the sequence instead of repeating
    // its numbers.
    json fight = fightRecord(seed);
    const bool standing = std::any_of(own_.begin(), own_.end(), [](const Fighter& f) { return f.hp > 0; }) &&
                          std::any_of(enemy_.begin(), enemy_.end(), [](const Fighter& f) { return f.hp > 0; });
    if (standing)
        for (const auto& r : chaseRecords(seed)) fight["Hurt"].push_back(r);
    // Graded again, because the chase may have felled the enemies left at the first grading.
    fight["Star"] = star();
    return fight;
}

std::vector<int64_t> FightService::remaining(bool own) const {
    std::vector<int64_t> out;
    for (const auto& f : own ? own_ : enemy_) out.push_back(f.hp);
    return out;
}

json FightService::chaseFight(int section, int tollgate) {
    // Section and tollgate only feed the seed; the fighters are those the last fight left in own_
    // and enemy_.
    uint64_t seed = static_cast<uint64_t>(section) * 7919ULL + static_cast<uint64_t>(tollgate);
    json hurt = chaseRecords(seed);
    return {{"Star", star()}, {"Hurt", hurt}, {"SelfInfo", json::array()}, {"EnemyInfo", json::array()}};
}

// Every standing own card strikes the first standing enemy; the first record is of phase 5, the
// others of phase 6.
json FightService::chaseRecords(uint64_t& seed) {
    json hurt = json::array();
    int phase = 5;
    for (size_t i = 0; i < own_.size(); ++i) {
        if (own_[i].hp <= 0) continue;
        auto t = std::find_if(enemy_.begin(), enemy_.end(), [](const Fighter& f) { return f.hp > 0; });
        if (t == enemy_.end()) break;
        // Attack 20 gives 40 to 60, capped at the HP left. The enemy does not strike back.
        const int64_t dmg = std::min(t->hp, own_[i].phy * 2 + draw(seed, 0, own_[i].phy));
        t->hp -= dmg;
        own_[i].dealt += dmg;
        hurt.push_back(record(phase, 0, i, kPhySkill,
                              json::array({target(2, 0, static_cast<size_t>(t - enemy_.begin()), 0, dmg)})));
        // Set after a record is written, so fallen cards at the front do not use up phase 5.
        phase = 6;
    }
    return hurt;
}

int FightService::star() const {
    int64_t hp = 0, max = 0;
    for (const auto& f : own_) {
        hp += f.hp;
        max += f.maxHp;
    }
    // An empty enemy side counts as won. Grades 1 to 3 are wins and 4 to 6 are not: with 750 of
    // 1000 HP left a win is 1 and anything else 4, and with no HP left the grades are 3 and 6.
    const bool won = std::none_of(enemy_.begin(), enemy_.end(), [](const Fighter& f) { return f.hp > 0; });
    const double share = max > 0 ? static_cast<double>(hp) / static_cast<double>(max) : 0;
    if (won) return share >= 0.7 ? 1 : share >= 0.4 ? 2 : 3;
    return share >= 0.4 ? 4 : share > 0 ? 5 : 6;
}

void FightService::settleAward(CardService& cards, int team, std::vector<LoginService::Answer>& answers) {
    for (size_t i = 0; i < answers.size(); ++i) {
        const auto& a = answers[i];
        // MsgType 7 is what answer() gives to an award request, whose own type is 6.
        if (a.id != MSG_TYPE::TOLLGATE_RES || plat::jsonInt(a.body, "MsgType") != 7) continue;
        const json& award = plat::jsonObject(plat::jsonObject(a.body, "Award"), "Award");
        if (!award.contains("CardExps")) continue;
        std::vector<LoginService::Answer> pushes;
        cards.awardExps(team, award["CardExps"], pushes);
        // The pushes go ahead of the award answer. Inserting invalidates a and award, so the
        // function returns at once, having settled the first award found.
        answers.insert(answers.begin() + static_cast<std::ptrdiff_t>(i), pushes.begin(), pushes.end());
        return;
    }
}

std::vector<LoginService::Answer> FightService::route(const json& req, const Route& campaign) {
    const int64_t code = plat::jsonInt(req, "MsgType");
    // Without a campaign all requests are handled here, and those that are not fights get a plain
    // success.
    if (code == 4 || code == 5 || code == 6 || !campaign) return {{MSG_TYPE::TOLLGATE_RES, answer(req)}};
    auto out = campaign(req);
    // The team changes only if the campaign let the role in. TeamIdx counts from 0 and the team
    // source from 1, hence the + 1.
    if (code == 1)
        for (const auto& a : out)
            if (a.id == MSG_TYPE::TOLLGATE_RES && plat::jsonInt(plat::jsonObject(a.body, "Enter"), "Succ") == 0)
                team_idx_ = static_cast<int>(plat::jsonInt(plat::jsonObject(req, "EnterSection"), "TeamIdx")) + 1;
    return out;
}

json FightService::answer(const json& req) {
    const int64_t type = plat::jsonInt(req, "MsgType");
    if (type == 5) {
        const json& l = req.contains("LineUp") ? req["LineUp"] : json::object();
        const int s = static_cast<int>(plat::jsonInt(l, "SectionID")), t = static_cast<int>(plat::jsonInt(l, "TollgateID"));
        json fight = lineUpFight(s, t, static_cast<int>(plat::jsonInt(l, "LineUp")));
        // A fast fight has no night chase to finish the fleeing enemy: the server settles it as the
        // win a passed stage's replay is, with the HP the team kept, and grades the award so.
        if (plat::jsonInt(l, "FastFight") == 1) {
            // Zeroing the stored HP, and not just the grade, makes the later award request see the
            // same win.
            for (auto& f : enemy_) f.hp = 0;
            fight["Star"] = star();
        }
        return {{"Succ", 0}, {"MsgType", 5}, {"LineUp", {{"Succ", 0}, {"FightInfo", fight}}}};
    }
    if (type == 4) {
        const json& s = req.contains("Select") ? req["Select"] : json::object();
        json fight = chaseFight(static_cast<int>(plat::jsonInt(s, "SectionID")), static_cast<int>(plat::jsonInt(s, "TollgateID")));
        return {{"Succ", 0}, {"MsgType", 4}, {"FightSelect", {{"Succ", 0}, {"FightInfo", fight}}}};
    }
    if (type == 6) {
        const json& a = req.contains("Award") ? req["Award"] : json::object();
        const db::Row* stage = db::tollgateDef().row(plat::jsonInt(a, "TollgateID"));
        size_t mvp = 0;
        // A tie goes to the card placed first.
        for (size_t i = 1; i < own_.size(); ++i)
            if (own_[i].dealt > own_[mvp].dealt) mvp = i;
        json exps = json::array();
        // Without a stage row the cards get 50 and the best one 70.
        for (size_t i = 0; i < own_.size(); ++i) exps.push_back((stage ? stage->intOr("cardExp") : 50) + (i == mvp ? 20 : 0));
        const int st = star();
        // Gold is 500, 400 or 300 for grades 1, 2 and 3, and 50 for the others.
        json award = {{"Star", st},
                      {"MvpIdx", own_.empty() ? -1 : static_cast<int>(mvp)},
                      {"RoleExp", stage ? stage->intOr("roleExp") : 100},
                      {"Gold", st <= 3 ? 300 + 100 * (3 - st) : 50},
                      {"CardExps", exps},
                      {"CardID", 0},
                      {"CardWID", 0},
                      {"ArmID", 0},
                      {"one", {{"Id", st == 1 ? 2 : 0}, {"Num", st == 1 ? 5 : 0}}}};
        // settleAward() looks for this type and for CardExps inside the nested Award.
        return {{"Succ", 0},
                {"MsgType", 7},
                {"Award", {{"Succ", 0}, {"IsEnd", stage ? stage->intOr("isEnd") : 0}, {"Award", award}}}};
    }
    return {{"Succ", 0}, {"MsgType", type}};
}

}  // namespace testserver
