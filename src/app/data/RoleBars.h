#pragma once
// Percentages of the role's bars (experience, stamina), safe against a zero maximum.
#include <cstdint>

// floor(value / max × 100); with no maximum, full at the top role level and empty otherwise.
int barPercent(int64_t value, int64_t max, bool atTopLevel);
// The level has no next row in the role level table.
bool isTopRoleLevel(int64_t level);
