#pragma once
// Every timer, action and countdown reads time through this clock, so tests can run the real
// loop on a manual clock. Monotonic seconds drive timers; wall seconds are the device's UNIX time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double monotonic() const = 0;   // seconds since an arbitrary start
    virtual double wallSeconds() const = 0; // UNIX seconds, with fraction
    int64_t unixTime() const { return static_cast<int64_t>(wallSeconds()); }
};

class RealClock final : public Clock {
public:
    double monotonic() const override;
    double wallSeconds() const override;
};

// Advanced only by advance(); both readings move together.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1'700'000'000.0) : wall_(wallStart) {}
    double monotonic() const override { return mono_; }
    double wallSeconds() const override { return wall_; }
    void advance(double dt) {
        mono_ += dt;
        wall_ += dt;
    }
    void setWall(double unixSeconds) { wall_ = unixSeconds; }

private:
    double mono_ = 0.0;
    double wall_;
};

// The process clock; RealClock until a test installs another. Returns the previous one.
Clock& clock();
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> c);

// Local time of the device (honours TZ). strftime-style pattern; "" on a bad time.
std::string formatLocalTime(int64_t unixSeconds, const char* pattern);
// Parses "YYYY-MM-DD hh:mm:ss" (month to second of one or two digits) as local time. False on
// anything malformed: another separator, a blank, a field out of range, a date that does not exist.
bool parseLocalTime(const std::string& text, int64_t& unixSecondsOut);
// The local time of those fields (month 1 to 12); nullopt for a field out of range or a date
// that does not exist.
std::optional<int64_t> localTimeOf(int year, int month, int day, int hour, int minute, int second);

}  // namespace plat
