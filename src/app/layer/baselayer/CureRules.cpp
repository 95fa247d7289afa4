/*
 * Pure arithmetic on the values passed in, with no state kept between calls.
 */
#include "app/layer/baselayer/CureRules.h"

#include <algorithm>
#include <cmath>

#include "message.h"

namespace cure {

SlotState slotState(int slot, bool hasRecord, int64_t openCount) {
    // A record wins over the open count, so a running cure shows even in a slot not counted as
    // open.
    if (hasRecord) return SlotState::Going;
    return slot <= openCount ? SlotState::Empty : SlotState::Closed;
}

std::optional<int64_t> openPrice(int64_t openCount) {
    if (openCount < 2 || openCount > kSlots - 1) return std::nullopt;
    // Two open slots make the third cost 100, five make the sixth 400.
    return 100 * (openCount - 1);
}

std::string clockText(double ms) {
    const double v = std::max(0.0, ms);
    const auto h = static_cast<int64_t>(std::floor(v / 3600000));
    const auto m = static_cast<int64_t>(std::floor(v / 60000)) % 60;
    const auto s = static_cast<int64_t>(v / 1000) % 60;
    return formatText("%02d:%02d:%02d", {h, m, s});
}

int percent(double remainingMs, double wholeSeconds) {
    if (wholeSeconds <= 0) return 100;
    const double p = std::ceil((1 - remainingMs / (wholeSeconds * 1000)) * 100);
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

}  // namespace cure
