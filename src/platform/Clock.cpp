/*
 * Supplies monotonic and wall time through a replaceable process-wide clock, and converts between
 * Unix seconds and local calendar text. Parsing splits the text into numbers, then hands them to
 * localTimeOf, which does the range and calendar checks.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace plat {

double RealClock::monotonic() const {
    using namespace std::chrono;
    // The steady clock's epoch is unspecified, so only differences between two readings mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<RealClock>();
    return c;
}
}  // namespace

Clock& clock() { return *current(); }

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c) {
    auto old = current();
    // Null installs a fresh RealClock, so the slot is not left empty and clock() can dereference
    // it unchecked.
    current() = c ? std::move(c) : std::make_shared<RealClock>();
    return old;
}

std::string formatLocalTime(int64_t unixSeconds, const char* pattern) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "";
    char buf[128];
    // strftime returns 0 when the result and its terminator exceed the buffer, which gives an
    // empty string.
    size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

bool parseLocalTime(const std::string& text, int64_t& out) {
    // Fields are found by their separators, not by fixed columns: a one-digit day or hour
    // ("2018-03-1 0:00:01") reads as written. The year takes four digits, the others one or two.
    size_t pos = 0;
    // Reads up to maxLen digits, then requires the separator, or the end of the text for '\0'. A
    // day of "123" takes 12 and fails on the 3.
    auto field = [&](size_t minLen, size_t maxLen, char sep, int& value) {
        size_t n = 0;
        value = 0;
        while (pos < text.size() && n < maxLen && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++n;
        }
        if (n < minLen) return false;
        if (sep == '\0') return pos == text.size();
        if (pos >= text.size() || text[pos] != sep) return false;
        ++pos;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!field(4, 4, '-', year) || !field(1, 2, '-', month) || !field(1, 2, ' ', day) || !field(1, 2, ':', hour) ||
        !field(1, 2, ':', minute) || !field(1, 2, '\0', second))
        return false;
    const auto t = localTimeOf(year, month, day, hour, minute, second);
    if (!t) return false;
    // Written only on success; a failed parse leaves the caller's value untouched.
    out = *t;
    return true;
}

std::optional<int64_t> localTimeOf(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    if (year < 1 || year > 9999 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || hour < 0 ||
        tm.tm_hour > 23 || minute < 0 || tm.tm_min > 59 || second < 0 || tm.tm_sec > 60)
        return std::nullopt;
    // mktime rewrites tm in place, so the requested fields are kept for comparison. Second 60
    // passes as 12:30:60, which becomes 12:31:00, but 23:59:60 rolls into the next day and is
    // rejected.
    const std::tm asked = tm;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime normalises 31 Feb into March: such a date is malformed, not a later day.
    if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon) return std::nullopt;
    return static_cast<int64_t>(t);
}

}  // namespace plat
