#pragma once
// Date-time windows of table rows: "YYYY-MM-DD hh:mm:ss" strings read as local time of the
// device. A window holds at t when start <= t < over; a malformed string never holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

class Row;

// A date-time string in, epoch seconds out (nullopt when malformed).
std::optional<int64_t> timeCycle(std::string_view text);

struct TimeWindow {
    std::string start;
    std::string over;

    // The `start` and `over` fields of a row.
    static TimeWindow ofRow(const Row& row);
    // Two strValue constants of commDictDef.
    static TimeWindow ofDict(int64_t startId, int64_t overId);

    bool holds(int64_t t) const;
    // The start read from 00:00:01 of its day, the end in full (the holiday event's day test).
    bool holdsFromDayStart(int64_t t) const;
};

}  // namespace db
