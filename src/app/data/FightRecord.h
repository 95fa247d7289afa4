#pragma once
// The fight as the server computed it: per-phase attack records and both sides' starting HP.
// Read from untrusted answers: a field of the wrong kind reads as 0, a record that is not an
// object is dropped, so a bad answer never stops a replay.
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "config.h"  // PLAYER_SIDE, MONSTER_SIDE

// Phases of a record.
namespace FIGHT_PHASE {
constexpr int PLOT = 2, PHY = 3, PHYAGAIN = 4, CATCH = 5, CATCH2 = 6;
}
// Kinds of one effect on a card.
namespace ATTK_TYPE {
constexpr int NORMAL = 1, CRIT = 2, CUT = 3, MISS = 4, BUFF = 99;
}


struct HurtTarget {
    int AttkType = 0;
    int Side = 0;
    int Idx = 0;
    int64_t BuffID = 0;
    int64_t Hp = 0;
    bool targetsOwn(int attackerSide) const;  // which side the entry lands on
};

struct HurtRecord {
    int Phase = 0;
    int AttkSide = 0;
    int Attkidx = 0;
    int64_t SkillID = 0;
    int64_t SkillLvl = 0;
    std::vector<HurtTarget> List;
    bool ownAttacker() const { return AttkSide == PLAYER_SIDE; }
    bool hasCut() const;
};

struct CardHp {
    int64_t Id = 0;
    int64_t Hp = 0;
    int64_t MaxHp = 0;
};

struct FightRecord {
    int Star = 0;
    std::vector<HurtRecord> Hurt;
    std::vector<CardHp> SelfInfo;
    std::vector<CardHp> EnemyInfo;

    static FightRecord fromJson(const nlohmann::json& j);
    static HurtRecord hurtFromJson(const nlohmann::json& j);
    static std::vector<HurtRecord> hurtListFromJson(const nlohmann::json& list);
    nlohmann::json toJson() const;
};

nlohmann::json toJson(const HurtRecord& r);

// What a replay reads of a skill: its skillDef row and the effectDef row of its effect (times in
// milliseconds, as the tables hold them).
struct SkillInfo {
    int64_t effectid = 0;
    int64_t hittime = 0;
    int64_t combSkillId = 0;
    int64_t combSkillTime = 0;
    int64_t append = 0;
    int64_t isShake = 0;
    int64_t plottime = 0;  // of the effect row
    int64_t hitTime = 0;   // of the effect row
    int64_t random = 0;    // of the effect row
    // The skillDef row of key skillId × 10 + level; nothing when the table has none.
    static std::optional<SkillInfo> lookup(int64_t skillId, int64_t level);
};
