#pragma once
// The evolve and fly-up tab's rules that need no screen: the step costs by card quality, the
// ten-segment bar of a level and its experience, the fly-up button's state of a card, and the
// countdown's text and speed-up price. A table row the data lacks gives no cost instead of a guess.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Row;
}

namespace evolve {

inline constexpr int kSegments = 10;
inline constexpr int kTopLevel = 10;
inline constexpr float kSegmentWidth = 52;

struct Cost {
    int64_t gold = 0, crystal = 0;
    bool operator==(const Cost&) const = default;
};
// One evolve step of a card of `quality` (qualities 1 to 5 have a row).
std::optional<Cost> evolveStepCost(int64_t quality);
// One fly-up evolve step: the row is the quality minus one (qualities 2 to 6).
std::optional<Cost> flyUpStepCost(int64_t quality);

enum class Levels { EVOLVE, REBORN };
// The level table's row of `level` (row level + 1), or none.
const db::Row* levelRow(Levels table, int64_t level);

struct Bar {
    std::array<int, kSegments> percent{};        // segment i + 1
    std::array<float, kSegments> stepWidth{};   // pixels of one step in segment i + 1, 0 without a row
};
Bar barOf(Levels table, int64_t level, int64_t exp);

// The fly-up button's states; the value also names its pictures.
enum FlyState { FLYUP = 1, SPEEDUP = 2, CHOOSE = 3, END = 4, EVOLVE = 5 };
// A card's state from its fly-up end time, its fly-up count and whether a fly-up milestone is due.
FlyState flyState(int64_t endTime, int64_t reborn, bool milestoneDue, int64_t now);
// "Json/GameBaseLayer/StrenChg/btn_<face>_nor.png" and "_pre.png" of a state.
std::string flyFace(int state, bool pressed);

// The remaining time until `endTime` in the countdown's text.
std::string timeFormat(int64_t endTime, int64_t now);
// Diamonds to end the countdown now: one for every started 30 seconds.
int64_t cutCDCost(int64_t endTime, int64_t now);

}  // namespace evolve
