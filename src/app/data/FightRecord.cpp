/*
 * Turns the server's fight JSON into plain structs and back, and resolves a skill to the timings a
 * replay needs. fromJson passes Hurt to hurtListFromJson, which calls hurtFromJson for each
 * object, and reads both HP lists through hpList. toJson writes the same keys, so fromJson can
 * read its output back. SkillInfo::lookup stands apart and reads only the skill and effect tables.
 */
#include "app/data/FightRecord.h"

#include <nlohmann/json.hpp>

#include "app/data/db/Tables.h"
#include "platform/Json.h"

// A buff names the side it lands on; other kinds ignore Side and land opposite the attacker. A
// CRIT from the monster side thus hits the player's cards whatever Side says.
bool HurtTarget::targetsOwn(int attackerSide) const {
    if (AttkType == ATTK_TYPE::BUFF) return Side == PLAYER_SIDE;
    return attackerSide != PLAYER_SIDE;
}

bool HurtRecord::hasCut() const {
    for (const auto& t : List)
        if (t.AttkType == ATTK_TYPE::CUT) return true;
    return false;
}

namespace {
// A value outside int reads as 0 instead of being cut down by the cast: 4294967297 would otherwise
// become 1.
int small(const nlohmann::json& j, const char* key) {
    const int64_t v = plat::jsonInt(j, key);
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    return static_cast<int>(v);
}

std::vector<CardHp> hpList(const nlohmann::json& list) {
    std::vector<CardHp> out;
    if (!list.is_array()) return out;
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        out.push_back({plat::jsonInt(e, "Id"), plat::jsonInt(e, "Hp"), plat::jsonInt(e, "MaxHp")});
    }
    return out;
}

nlohmann::json hpJson(const std::vector<CardHp>& list) {
    auto out = nlohmann::json::array();
    for (const auto& e : list) out.push_back({{"Id", e.Id}, {"Hp", e.Hp}, {"MaxHp", e.MaxHp}});
    return out;
}
}  // namespace

HurtRecord FightRecord::hurtFromJson(const nlohmann::json& j) {
    HurtRecord r;
    r.Phase = small(j, "Phase");
    r.AttkSide = small(j, "AttkSide");
    r.Attkidx = small(j, "Attkidx");
    r.SkillID = plat::jsonInt(j, "SkillID");
    r.SkillLvl = plat::jsonInt(j, "SkillLvl");
    // The const operator[] needs an existing key, so contains comes first. A missing or non-array
    // List leaves the record without targets.
    if (j.is_object() && j.contains("List") && j["List"].is_array()) {
        for (const auto& t : j["List"]) {
            if (!t.is_object()) continue;
            r.List.push_back({small(t, "AttkType"), small(t, "Side"), small(t, "Idx"), plat::jsonInt(t, "BuffID"),
                              plat::jsonInt(t, "Hp")});
        }
    }
    return r;
}

std::vector<HurtRecord> FightRecord::hurtListFromJson(const nlohmann::json& list) {
    std::vector<HurtRecord> out;
    if (!list.is_array()) return out;
    for (const auto& e : list)
        if (e.is_object()) out.push_back(hurtFromJson(e));
    return out;
}

FightRecord FightRecord::fromJson(const nlohmann::json& j) {
    FightRecord f;
    if (!j.is_object()) return f;
    f.Star = small(j, "Star");
    if (j.contains("Hurt")) f.Hurt = hurtListFromJson(j["Hurt"]);
    if (j.contains("SelfInfo")) f.SelfInfo = hpList(j["SelfInfo"]);
    if (j.contains("EnemyInfo")) f.EnemyInfo = hpList(j["EnemyInfo"]);
    return f;
}

nlohmann::json toJson(const HurtRecord& r) {
    auto list = nlohmann::json::array();
    for (const auto& t : r.List)
        list.push_back({{"AttkType", t.AttkType}, {"Side", t.Side}, {"Idx", t.Idx}, {"BuffID", t.BuffID}, {"Hp", t.Hp}});
    return {{"Phase", r.Phase}, {"AttkSide", r.AttkSide}, {"Attkidx", r.Attkidx}, {"SkillID", r.SkillID},
            {"SkillLvl", r.SkillLvl}, {"List", list}};
}

nlohmann::json FightRecord::toJson() const {
    auto hurt = nlohmann::json::array();
    // The :: is needed because the member toJson hides the free function here.
    for (const auto& r : Hurt) hurt.push_back(::toJson(r));
    return {{"Star", Star}, {"Hurt", hurt}, {"SelfInfo", hpJson(SelfInfo)}, {"EnemyInfo", hpJson(EnemyInfo)}};
}

// Each skill has ten key slots, hence the limit of 9: skill 12 at level 3 has key 123, and level
// 13 of skill 11 would name the same row.
std::optional<SkillInfo> SkillInfo::lookup(int64_t skillId, int64_t level) {
    // Keys come from the server: keep the arithmetic inside the key range.
    if (skillId < 0 || skillId > INT32_MAX || level < 0 || level > 9) return std::nullopt;
    const db::Row* row = db::skillDef().row(skillId * 10 + level);
    if (!row) return std::nullopt;
    SkillInfo s;
    s.effectid = row->intOr("effectid");
    s.hittime = row->intOr("hittime");
    s.combSkillId = row->intOr("combSkillId");
    s.combSkillTime = row->intOr("combSkillTime");
    s.append = row->intOr("append");
    s.isShake = row->intOr("isShake");
    // A skill without an effect row is still returned, with these three fields at 0. hitTime is
    // separate from hittime, which comes from skillDef.
    if (const db::Row* eff = db::effectDef().row(s.effectid)) {
        s.plottime = eff->intOr("plottime");
        s.hitTime = eff->intOr("hitTime");
        s.random = eff->intOr("random");
    }
    return s;
}
