#include "FightService.h"

#include <algorithm>

#include "app/data/db/Tables.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using json = nlohmann::json;

// A small seeded generator of this server's own: the same seed gives the same fight.
int64_t draw(uint64_t& s, int64_t lo, int64_t hi) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + static_cast<int64_t>((s >> 33) % static_cast<uint64_t>(hi - lo + 1));
}

constexpr int kPlotSkill = 1, kPhySkill = 2;  // skillDef keys 11 and 21
json target(int type, int side, size_t idx, int64_t buff, int64_t hp) {
    return {{"AttkType", type}, {"Side", side}, {"Idx", idx}, {"BuffID", buff}, {"Hp", hp}};
}
}  // namespace

FightService::FightService(TeamSource team) : team_(std::move(team)) {}

void FightService::build(int section, int tollgate, int formation) {
    section_ = section;
    tollgate_ = tollgate;
    own_.clear();
    enemy_.clear();
    for (const auto& c : team_ ? team_(team_idx_) : std::vector<json>{}) {
        const int64_t max = std::max<int64_t>(1, plat::jsonInt(c, "MaxHp"));
        own_.push_back({plat::jsonInt(c, "ID"), std::clamp<int64_t>(plat::jsonInt(c, "Hp"), 1, max), max,
                        std::max<int64_t>(10, plat::jsonInt(c, "Wuli")) + formation * 3,
                        std::max<int64_t>(10, plat::jsonInt(c, "Zhili"))});
    }
    if (const db::Row* stage = db::tollgateDef().row(tollgate)) {
        for (int i = 1; i <= 6; ++i) {
            const int64_t id = stage->intOr(db::FieldName::numbered("monsterid", i));
            if (id == 0) continue;
            const int64_t lv = stage->intOr(db::FieldName::numbered("monsterlv", i));
            const db::Row* m = db::monDef().row(id);
            const int64_t hp = std::max<int64_t>(1, (m ? m->intOr("hp") : 100) + lv * (m ? m->intOr("hpXiu") : 0) / 10);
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
    for (size_t i = 0; i < n; ++i) {
        for (int side : {0, 1}) {
            auto& atk = side == 0 ? own_ : enemy_;
            auto& def = side == 0 ? enemy_ : own_;
            if (i >= atk.size() || atk[i].hp <= 0 || !alive(def)) continue;
            size_t t = 0;
            while (def[t].hp <= 0) ++t;
            const int64_t roll = draw(seed, 1, 100);
            int type = 1;
            int64_t dmg = atk[i].phy + draw(seed, 0, atk[i].phy / 2);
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
            dmg = std::min(dmg, def[t].hp);
            def[t].hp -= dmg;
            atk[i].dealt += dmg;
            out.push_back(record(phase, side, i, kPhySkill, json::array({target(type, 0, t, 0, dmg)})));
        }
    }
    return out;
}

json FightService::lineUpFight(int section, int tollgate, int formation) {
    build(section, tollgate, formation);
    uint64_t seed = static_cast<uint64_t>(section) * 1000003ULL + static_cast<uint64_t>(tollgate) * 31ULL +
                    static_cast<uint64_t>(formation);
    json fight = {{"Star", 0}, {"Hurt", json::array()}, {"SelfInfo", json::array()}, {"EnemyInfo", json::array()}};
    for (const auto& f : own_) fight["SelfInfo"].push_back({{"Id", f.id}, {"Hp", f.hp}, {"MaxHp", f.maxHp}});
    for (const auto& f : enemy_) fight["EnemyInfo"].push_back({{"Id", f.id}, {"Hp", f.hp}, {"MaxHp", f.maxHp}});
    // Stratagem round: the first two own cards, then the first enemy, each hitting the whole other
    // side; the first own card also burns the first enemy, the enemy's attack freezes the leader.
    for (size_t i = 0; i < own_.size() && i < 2; ++i) {
        json list = json::array();
        for (size_t t = 0; t < enemy_.size(); ++t) {
            const int64_t dmg = std::min(enemy_[t].hp - 1, own_[i].plot + draw(seed, 0, own_[i].plot));
            if (dmg <= 0) continue;
            enemy_[t].hp -= dmg;
            own_[i].dealt += dmg;
            list.push_back(target(1, 0, t, 0, dmg));
        }
        if (i == 0 && !enemy_.empty()) {
            const int64_t burn = std::min<int64_t>(10, enemy_[0].hp - 1);
            enemy_[0].hp -= std::max<int64_t>(0, burn);
            list.push_back(target(99, 1, 0, 101, std::max<int64_t>(0, burn)));
        }
        fight["Hurt"].push_back(record(2, 0, i, kPlotSkill, list));
    }
    if (!enemy_.empty() && !own_.empty()) {
        json list = json::array();
        for (size_t t = 0; t < own_.size(); ++t) {
            const int64_t dmg = std::min(own_[t].hp - 1, enemy_[0].plot + draw(seed, 0, enemy_[0].plot));
            if (dmg <= 0) continue;
            own_[t].hp -= dmg;
            list.push_back(target(1, 0, t, 0, dmg));
        }
        list.push_back(target(99, 0, 0, 102, 0));
        fight["Hurt"].push_back(record(2, 1, 0, kPlotSkill, list));
    }
    for (const auto& r : meleeRound(3, seed)) fight["Hurt"].push_back(r);
    // The buffs end with the first melee round.
    if (!fight["Hurt"].empty() && !enemy_.empty() && !own_.empty()) {
        fight["Hurt"].back()["List"].push_back(target(99, 1, 0, -101, 0));
        fight["Hurt"].back()["List"].push_back(target(99, 0, 0, -102, 0));
    }
    for (const auto& r : meleeRound(4, seed)) fight["Hurt"].push_back(r);
    fight["Star"] = star();
    return fight;
}

json FightService::chaseFight(int section, int tollgate) {
    uint64_t seed = static_cast<uint64_t>(section) * 7919ULL + static_cast<uint64_t>(tollgate);
    json hurt = json::array();
    int phase = 5;
    for (size_t i = 0; i < own_.size(); ++i) {
        if (own_[i].hp <= 0) continue;
        auto t = std::find_if(enemy_.begin(), enemy_.end(), [](const Fighter& f) { return f.hp > 0; });
        if (t == enemy_.end()) break;
        const int64_t dmg = std::min(t->hp, own_[i].phy * 2 + draw(seed, 0, own_[i].phy));
        t->hp -= dmg;
        own_[i].dealt += dmg;
        hurt.push_back(record(phase, 0, i, kPhySkill,
                              json::array({target(2, 0, static_cast<size_t>(t - enemy_.begin()), 0, dmg)})));
        phase = 6;
    }
    return {{"Star", star()}, {"Hurt", hurt}, {"SelfInfo", json::array()}, {"EnemyInfo", json::array()}};
}

int FightService::star() const {
    int64_t hp = 0, max = 0;
    for (const auto& f : own_) {
        hp += f.hp;
        max += f.maxHp;
    }
    const bool won = std::none_of(enemy_.begin(), enemy_.end(), [](const Fighter& f) { return f.hp > 0; });
    const double share = max > 0 ? static_cast<double>(hp) / static_cast<double>(max) : 0;
    if (won) return share >= 0.7 ? 1 : share >= 0.4 ? 2 : 3;
    return share >= 0.4 ? 4 : share > 0 ? 5 : 6;
}

json FightService::answer(const json& req) {
    const int64_t type = plat::jsonInt(req, "MsgType");
    if (type == 5) {
        const json& l = req.contains("LineUp") ? req["LineUp"] : json::object();
        const int s = static_cast<int>(plat::jsonInt(l, "SectionID")), t = static_cast<int>(plat::jsonInt(l, "TollgateID"));
        json fight = lineUpFight(s, t, static_cast<int>(plat::jsonInt(l, "LineUp")));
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
        for (size_t i = 1; i < own_.size(); ++i)
            if (own_[i].dealt > own_[mvp].dealt) mvp = i;
        json exps = json::array();
        for (size_t i = 0; i < own_.size(); ++i) exps.push_back((stage ? stage->intOr("cardExp") : 50) + (i == mvp ? 20 : 0));
        const int st = star();
        json award = {{"Star", st},
                      {"MvpIdx", own_.empty() ? -1 : static_cast<int>(mvp)},
                      {"RoleExp", stage ? stage->intOr("roleExp") : 100},
                      {"Gold", st <= 3 ? 300 + 100 * (3 - st) : 50},
                      {"CardExps", exps},
                      {"CardID", 0},
                      {"CardWID", 0},
                      {"ArmID", 0},
                      {"one", {{"Id", st == 1 ? 2 : 0}, {"Num", st == 1 ? 5 : 0}}}};
        return {{"Succ", 0},
                {"MsgType", 7},
                {"Award", {{"Succ", 0}, {"IsEnd", stage ? stage->intOr("isEnd") : 0}, {"Award", award}}}};
    }
    return {{"Succ", 0}, {"MsgType", type}};
}

}  // namespace testserver
