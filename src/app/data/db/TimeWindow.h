#pragma once
// Date-time windows of table rows: "YYYY-MM-DD hh:mm:ss" strings read as local time of the
// device. A window holds at t when start <= t < over; a string that does not read never holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

class Row;

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0;
    bool operator==(const DateTime&) const = default;
};

// "YYYY-MM-DD hh:mm:ss" cut at fixed places (year 1-4, month 6-7, day 9-10, hour 12-13, minute
// 15-16, second 18-19), each piece a decimal number with blanks around it allowed. A time piece
// that is no number takes 12, 0 and 0; nullopt when a date piece is no number. A one-digit day or
// month before the blank ("2018-03-1 00:00:01") is read by its separators, so the time behind it
// keeps its places.
std::optional<DateTime> readDateTime(std::string_view text);
// The text's date and time as local time of the device, in epoch seconds; nullopt when it does
// not read or names no real date and time.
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
