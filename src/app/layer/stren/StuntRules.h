#pragma once
// Stunt training's rules that need no screen: where a stunt sits on the board, the prices of the
// cost row for a card's stunt count and locks, and the order in which a training press is
// checked. Stunt ids run from 1 to 63, three tiers of 21 positions.
#include <cstdint>
#include <map>

namespace stunt {

inline constexpr int kPositions = 21;
inline constexpr int64_t kMaxId = 63;
inline constexpr int kMaxCountKey = 5;  // the cost table's last row
inline constexpr int64_t kLevelGateDict = 95;

enum CostType { NORMAL = 0, POWER = 1 };
enum Op { STUNT_OP_LEARN = 1, STUNT_OP_LOCK = 2, STUNT_OP_UNLOCK = 3 };

bool validId(int64_t id);
// 1 to 21 and 1 to 3 for a valid id.
int position(int64_t id);
int tier(int64_t id);

// The cost row for a card holding `held` stunts, every price times 1 + 0.5 × `locked`. A count
// above the table's last row reads that row; a missing row reads as no prices (found false).
struct Prices {
    bool found = false;
    double pebble = 0, diamond = 0, powerPebble = 0, powerDiamond = 0, trainCoin = 0;
    int64_t maxLockNum = 0;
    double crystal(int kind) const { return kind == POWER ? powerPebble : pebble; }
    double diamonds(int kind) const { return kind == POWER ? powerDiamond : diamond; }
};
Prices prices(int held, int locked);

struct Purse {
    int64_t crystal = 0, diamonds = 0, coins = 0;
};
enum class Check { NoCard, NoPrice, CoinShort, PayCrystal, PayDiamond, DiamondShort };
// A training press of `kind`: card first, then (power only) the coins, then crystal, then
// diamonds. The unrounded prices are compared with what the role owns.
Check checkTrain(int kind, const Prices& p, const Purse& purse, bool haveCard);

// What the board shows: position -> {slot, stunt id}. Of two stunts at one position the later
// slot's is shown; ids outside 1 to 63 and slots past the board's 21 are left out.
struct Held {
    int slot = 0;
    int64_t id = 0;
};
std::map<int, Held> board(const std::map<int, int64_t>& slots);

}  // namespace stunt
