/*
 * Computes bar percentages, rounded down, and finds the top role level from the level table.
 */
#include "app/data/RoleBars.h"

#include <cmath>

#include "app/data/db/Tables.h"

int barPercent(int64_t value, int64_t max, bool atTopLevel) {
    if (max <= 0) return atTopLevel ? 100 : 0;
    if (value <= 0) return 0;
    const double p = std::floor(static_cast<double>(value) * 100.0 / static_cast<double>(max));
    // Capped before the cast, because a double beyond int's range cannot be converted.
    return p >= 1e9 ? 1000000000 : static_cast<int>(p);
}

bool isTopRoleLevel(int64_t level) { return level > 0 && !db::rolelvlDef().has(level + 1); }
