/*
 * Places stunts on the board, prices a training and picks how it is paid. The result of prices
 * goes to checkTrain, which compares it with the purse.
 */
#include "app/layer/stren/StuntRules.h"

#include <algorithm>

#include "app/data/db/Row.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"

namespace stunt {

bool validId(int64_t id) { return id >= 1 && id <= kMaxId; }
int position(int64_t id) { return validId(id) ? static_cast<int>(db::stuntPosition(id)) : 0; }
int tier(int64_t id) { return validId(id) ? static_cast<int>(db::stuntTier(id)) : 0; }

Prices prices(int held, int locked) {
    Prices p;
    const db::Row* row = db::stuntNumDef().row(std::clamp(held, 0, kMaxCountKey));
    if (!row) return p;
    // Two locks give a factor of 2, so a price of 30 becomes 60; negative locks count as none.
    // maxLockNum is not scaled.
    const double m = 1 + 0.5 * std::max(0, locked);
    auto price = [&](const char* f) { return static_cast<double>(row->intOr(f)) * m; };
    p.found = true;
    p.pebble = price("pebble");
    p.diamond = price("diamond");
    p.powerPebble = price("powerPebble");
    p.powerDiamond = price("powerDiamond");
    p.trainCoin = price("trainCoin");
    p.maxLockNum = row->intOr("maxLockNum");
    return p;
}

Check checkTrain(int kind, const Prices& p, const Purse& purse, bool haveCard) {
    if (!haveCard) return Check::NoCard;
    // Must precede the price checks: a missing row leaves every price at 0, which would pass as
    // payable.
    if (!p.found) return Check::NoPrice;
    if (kind == POWER && p.trainCoin > static_cast<double>(purse.coins)) return Check::CoinShort;
    if (p.crystal(kind) <= static_cast<double>(purse.crystal)) return Check::PayCrystal;
    if (p.diamonds(kind) <= static_cast<double>(purse.diamonds)) return Check::PayDiamond;
    return Check::DiamondShort;
}

std::map<int, Held> board(const std::map<int, int64_t>& slots) {
    std::map<int, Held> out;
    // The map runs in ascending slot order, so slot 7 overwrites slot 2 at a shared position.
    for (const auto& [slot, id] : slots)
        if (slot >= 0 && slot < kPositions && validId(id)) out[position(id)] = {slot, id};
    return out;
}

}  // namespace stunt
