#include "app/data/db/TimeWindow.h"

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "platform/Clock.h"

namespace db {

std::optional<int64_t> timeCycle(std::string_view text) {
    int64_t out = 0;
    if (!plat::parseLocalTime(std::string(text), out)) return std::nullopt;
    return out;
}

TimeWindow TimeWindow::ofRow(const Row& row) {
    return TimeWindow{std::string(row.strOr("start")), std::string(row.strOr("over"))};
}

TimeWindow TimeWindow::ofDict(int64_t startId, int64_t overId) {
    return TimeWindow{std::string(dictStrValue(startId).value_or("")), std::string(dictStrValue(overId).value_or(""))};
}

namespace {
bool between(std::optional<int64_t> from, std::optional<int64_t> to, int64_t t) {
    return from && to && *from <= t && t < *to;
}
}  // namespace

bool TimeWindow::holds(int64_t t) const { return between(timeCycle(start), timeCycle(over), t); }

bool TimeWindow::holdsFromDayStart(int64_t t) const {
    const auto space = start.find(' ');
    if (space == std::string::npos || !timeCycle(start)) return false;
    return between(timeCycle(start.substr(0, space + 1) + "00:00:01"), timeCycle(over), t);
}

}  // namespace db
