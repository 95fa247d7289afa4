/*
 * Chooses between paired tables and works out the time windows of the altar and the wheel war. The
 * table pickers depend on their argument alone, so a caller decides once, with useIosPrices or
 * altarConfigAt, and passes the result on.
 */
#include "app/data/db/Twins.h"

#include <ctime>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"

namespace db {

bool useIosPrices(const ChargePlatform& p) {
    if (p.windows && p.showChargeIos) return true;
    return p.ios && p.jxChannel && p.gameChannel == *p.jxChannel;
}

Table& shopTable(bool iosPrices) { return iosPrices ? shopIosDef() : shopDef(); }
Table& webEventChargeTable(bool iosPrices) { return iosPrices ? webEventChargeIosDef() : webEventChargeDef(); }

std::optional<int> altarConfigAt(int64_t t) {
    // The first window wins if the two overlap.
    if (TimeWindow::ofDict(135, 137).holds(t)) return 0;
    if (TimeWindow::ofDict(138, 140).holds(t)) return 1;
    return std::nullopt;
}

Table& altarTopTable(int configIndex) { return configIndex == 1 ? altarTopDef2() : altarTopDef(); }
Table& altarTurntableTable(int configIndex) { return configIndex == 1 ? altarTurntableDef2() : altarTurntableDef(); }

bool wheelWarOpen(int64_t secondsFromMonday) {
    auto start = centerVal(14), length = centerVal(15);
    // Both constants are needed; without either one the war counts as closed.
    if (!start || !length) return false;
    return *start < secondsFromMonday && secondsFromMonday < *start + *length;
}

int64_t secondsIntoLocalWeek(int64_t unixTime) {
    std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    int day = tm.tm_wday == 0 ? 6 : tm.tm_wday - 1;  // Monday 0 … Sunday 6
    // Built from wall-clock fields: Wednesday 01:00:05 gives 2 × 86400 + 3605 = 176405. A
    // daylight-saving change earlier in the week does not shift the result.
    return static_cast<int64_t>(day) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

}  // namespace db
