#pragma once
// The growth tabs' rules that need no screen: the strengthen preview, the training cost, which
// cards a material list may offer, and which card a break-through eats. Cards and tables are
// read as they stand; a missing table row stops a rise instead of guessing a value.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class playerCard;
class cardManager;

namespace stren {

// Strengthen tracks in display order: force, intellect, defence.
enum Track { WULI = 0, ZHILI = 1, FANGYU = 2 };
inline constexpr int kTracks = 3;
inline constexpr int kTopLevel = 100;
inline constexpr int kMaxStuff = 20;

struct TrackPreview {
    int64_t level = 0;    // the preview level
    int64_t total = 0;    // current experience plus every material's
    int64_t percent = 0;  // floor(total / requirement(current level) * 100)
};
using Preview = std::array<TrackPreview, kTracks>;

// Experience needed at `level` to reach the next one; 0 at the top level or without a row.
int64_t requirement(int64_t level);
// The track's current level, experience and cap for `card`.
struct TrackState {
    int64_t level = 0, exp = 0, cap = 0, value = 0;
};
TrackState trackOf(const playerCard& card, Track t);
// The experience a card of `kindId` gives to track t as a material.
int64_t materialExp(int64_t kindId, Track t);
// One track's preview: level from `level`, paying with `exp` plus each of `gains` in order, never
// past `cap` or the top level.
TrackPreview previewTrack(int64_t level, int64_t exp, int64_t cap, const std::vector<int64_t>& gains);
// The whole preview of `target` with the materials of kinds `stuffKinds`, in list order.
Preview getStrenAddData(const playerCard& target, const std::vector<int64_t>& stuffKinds);
// floor(exp / requirement(level) * 100), 100 when the requirement is 0.
int64_t basePercent(int64_t level, int64_t exp);

// Training: mode 1 normal, 2 expert.
enum TrainType { NORMAL = 1, EXPERT = 2 };
// The gold a training of a card of `cardLevel` costs at VIP level `vip` (no card: level 0).
int64_t trainCost(int trainType, int64_t cardLevel, int64_t vip);

// Whether `card` may be offered as a strengthen material of `targetWid`: not the target, on no
// team, in no arena line-up, no guard, guarding nobody, in no wheel-war team.
bool isFreeMaterial(const playerCard& card, int64_t targetWid);

// The break-through slot k (1 to 3) of the kind of `chosen`: the first card in the bag's
// level-ascending order that may be eaten, or nullptr. A locked card, a guard and a card with
// guards are never offered, beside the cards on teams, in line-ups, on cure or in wheel wars.
std::shared_ptr<playerCard> breakStuff(cardManager& bag, const playerCard& chosen, int slot);

// The `Succ` code of a growth answer; an answer without a whole-number code is no success (-1).
int64_t answerCode(const nlohmann::json& answer);

}  // namespace stren
