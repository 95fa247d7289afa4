#pragma once
// Keys that the tables build from several numbers, and the numbers read back from them.
#include <cstdint>

namespace db {

// skillDef: skill id × 10 + level.
constexpr int64_t skillKey(int64_t skillId, int64_t level) { return skillId * 10 + level; }

// riskcltDef: venture kind (1 to 4) × 10 + duration index (1 to 3 for 60, 120, 240).
constexpr int64_t ventureKey(int64_t kind, int64_t durationIndex) { return kind * 10 + durationIndex; }
// The duration index of a venture's duration in minutes, 0 for any other value.
constexpr int64_t ventureDurationIndex(int64_t duration) {
    return duration == 60 ? 1 : duration == 120 ? 2 : duration == 240 ? 3 : 0;
}

// buildingLineupDef: formation (1 to 5) × 100 + level (0 to 10).
constexpr int64_t lineupKey(int64_t formation, int64_t level) { return formation * 100 + level; }

// storyDef: tutorial episode × 100 + step.
constexpr int64_t storyKey(int64_t episode, int64_t step) { return episode * 100 + step; }

// signinDef: (month − 1) × 31 + day of the month, and back.
constexpr int64_t signinKey(int64_t month, int64_t day) { return (month - 1) * 31 + day; }
constexpr int64_t signinMonth(int64_t key) { return (key - 1) / 31 + 1; }
constexpr int64_t signinSlot(int64_t key) { return (key - 1) % 31 + 1; }

// Section ids: normal chapter × 10 + slot, elite 5000 + that, daily 3000 + slot.
constexpr int64_t normalSectionId(int64_t chapter, int64_t slot) { return chapter * 10 + slot; }
constexpr int64_t eliteSectionId(int64_t chapter, int64_t slot) { return 5000 + chapter * 10 + slot; }
constexpr int64_t dailySectionId(int64_t slot) { return 3000 + slot; }
constexpr int64_t sectionChapter(int64_t sectionId) { return sectionId / 10; }
// The section that carries the extreme challenge of normal section s or elite section 5000 + s.
constexpr int64_t extremeSectionOf(int64_t sectionId) { return sectionId % 5000 + 5000; }

// tollgateDef: a section's start node is floor(branchid1 / 100) × 100; node n is start + n.
constexpr int64_t sectionStartNode(int64_t branchId1) { return branchId1 / 100 * 100; }
constexpr int64_t normalSectionStartNode(int64_t sectionId) { return (9000 + sectionId) * 100; }
constexpr int64_t otherSectionStartNode(int64_t sectionId) { return sectionId * 100; }
// The 3rd, 4th and 6th digits of a six-digit node id: chapter, slot and node.
struct TollgateDigits {
    int chapter, slot, node;
    bool operator==(const TollgateDigits&) const = default;
};
constexpr TollgateDigits tollgateDigits(int64_t nodeId) {
    return TollgateDigits{static_cast<int>(nodeId / 1000 % 10), static_cast<int>(nodeId / 100 % 10),
                          static_cast<int>(nodeId % 10)};
}

// cardEvolveLevelDef, cardRebornLevelDef: level + 1.
constexpr int64_t growthLevelKey(int64_t level) { return level + 1; }

// monthFundDef: 20 × (payType − 3) + day.
constexpr int64_t monthFundKey(int64_t payType, int64_t day) { return 20 * (payType - 3) + day; }

// stuntDef: (tier − 1) × 21 + position, and back.
constexpr int64_t stuntId(int64_t tier, int64_t position) { return (tier - 1) * 21 + position; }
constexpr int64_t stuntTier(int64_t id) { return (id + 20) / 21; }
constexpr int64_t stuntPosition(int64_t id) { return id - 21 * (stuntTier(id) - 1); }

// bossKillRewardDef: chapter c gives keys 2c − 1 (slot 3) and 2c (slot 4).
constexpr int64_t bossKillSection(int64_t key) { return 5000 + (key + 1) / 2 * 10 + (key % 2 == 1 ? 3 : 4); }

// monDef: the maximum HP of a monster at a level, floor(hp + hpXiu × (level − 1) / 100).
constexpr int64_t monsterMaxHp(int64_t hp, int64_t hpXiu, int64_t level) { return hp + hpXiu * (level - 1) / 100; }

}  // namespace db
