/*
 * Turns date-time text into epoch seconds and tests whether a moment lies in a window. The text
 * first gets its date padded to fixed width, is then cut at fixed offsets, and the pieces go to
 * the platform clock for conversion. A failure at any step travels on as nullopt, which `between`
 * treats as a closed window. Nothing is cached: each test reads both strings again.
 */
#include "app/data/db/TimeWindow.h"

#include <algorithm>
#include <cctype>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "platform/Clock.h"

namespace db {

namespace {

// The decimal number in text[from, from + len) with blanks around it; nullopt otherwise.
std::optional<int> piece(std::string_view text, size_t from, size_t len) {
    // substr throws when it starts past the end, so text that is too short must be caught here; it
    // counts as a missing piece.
    if (from >= text.size()) return std::nullopt;
    std::string_view s = text.substr(from, len);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    for (char c : s) {
        // Signs are refused too. Callers ask for at most four characters, so v stays within 9999
        // and cannot overflow.
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool digits(std::string_view s, size_t lo, size_t hi) {
    return s.size() >= lo && s.size() <= hi && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2018-3-1 …" as "2018-03-01 …": a date of one-digit pieces would push the time off its places.
std::string padDate(std::string_view text) {
    // Without a blank, find gives npos and the whole text is taken as the date.
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view date = text.substr(0, end);
    const size_t a = date.find('-'), b = a == std::string_view::npos ? a : date.find('-', a + 1);
    if (b == std::string_view::npos) return std::string(text);
    const auto year = date.substr(0, a), month = date.substr(a + 1, b - a - 1), day = date.substr(b + 1);
    // Anything but a 4-digit year and 1 or 2 digits for month and day goes back unchanged, and the
    // fixed cuts then decide whether it reads.
    if (!digits(year, 4, 4) || !digits(month, 1, 2) || !digits(day, 1, 2)) return std::string(text);
    auto two = [](std::string_view p) { return p.size() == 1 ? "0" + std::string(p) : std::string(p); };
    // "2018-3-1 08:00:00" splits at dashes 4 and 6 and becomes "2018-03-01 08:00:00", which puts
    // the hour at offset 11, where readDateTime looks for it.
    return std::string(year) + "-" + two(month) + "-" + two(day) + std::string(text.substr(end));
}

}  // namespace

std::optional<DateTime> readDateTime(std::string_view raw) {
    const std::string text = padDate(raw);
    const auto year = piece(text, 0, 4), month = piece(text, 5, 2), day = piece(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    // A date with no time behind it therefore reads as noon: "2018-03-01" gives 12:00:00.
    return DateTime{*year, *month, *day, piece(text, 11, 2).value_or(12), piece(text, 14, 2).value_or(0),
                    piece(text, 17, 2).value_or(0)};
}

std::optional<int64_t> timeCycle(std::string_view text) {
    const auto d = readDateTime(text);
    if (!d) return std::nullopt;
    return plat::localTimeOf(d->year, d->month, d->day, d->hour, d->min, d->sec);
}

TimeWindow TimeWindow::ofRow(const Row& row) {
    return TimeWindow{std::string(row.strOr("start")), std::string(row.strOr("over"))};
}

TimeWindow TimeWindow::ofDict(int64_t startId, int64_t overId) {
    return TimeWindow{std::string(dictStrValue(startId).value_or("")), std::string(dictStrValue(overId).value_or(""))};
}

namespace {
// The end is excluded, so windows that meet at one second never both hold, and a window whose
// start equals its end holds at no time.
bool between(std::optional<int64_t> from, std::optional<int64_t> to, int64_t t) {
    return from && to && *from <= t && t < *to;
}
}  // namespace

bool TimeWindow::holds(int64_t t) const { return between(timeCycle(start), timeCycle(over), t); }

bool TimeWindow::holdsFromDayStart(int64_t t) const {
    const auto d = readDateTime(start);
    if (!d) return false;
    // A start of "2018-03-01 10:00:00" opens the window at 00:00:01 that day; midnight itself is
    // still outside.
    return between(plat::localTimeOf(d->year, d->month, d->day, 0, 0, 1), timeCycle(over), t);
}

}  // namespace db
