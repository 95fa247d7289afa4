#pragma once
// The rules the campaign choosers share, apart from their screens: the team checks before a
// fight, the extreme challenge of a slot with its panel lines and its state, the ranking rows,
// and the price of one more daily entry.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class cardManager;
class levelManager;
namespace db {
class Row;
}

namespace campaign {

// The MESSAGE_TIPS key of the first failed check of team t (bag full, a dead card, a healing
// card), or "" when the team may fight.
std::string teamCheck(const cardManager& bag, int team);

// The extreme challenge of a normal or elite section, and its chapter.
inline int64_t challengeSectionId(int64_t sectionId) { return sectionId % 5000 + 5000; }
inline int64_t challengeChapterId(int64_t chapterId) { return chapterId % 500 + 500; }

// The seven lines of the extreme panel from the challenge's row; the name of a card kind is
// looked up for the second condition.
std::array<std::string, 7> challengeLines(const db::Row& row);

struct ChallengeState {
    bool enabled = false;  // the challenge button is bright and takes touches
    bool passed = false;   // the pass picture shows
};
ChallengeState challengeState(const levelManager& levels, int64_t sectionId);

// The failed extreme condition's text, or "" when both hold (or are absent).
std::string challengeCheck(const levelManager& levels, const db::Row& row, int team);

struct RankRow {
    std::string name, section, time, officer;
};
// The rows of a ranking answer, up to the first entry whose SectionId is 0.
std::vector<RankRow> rankRows(const nlohmann::json& rankInfos);

// Diamonds for one more daily entry after `bought` today.
inline int64_t dailyEntryPrice(int64_t bought) { return 50 + 50 * bought; }

}  // namespace campaign
