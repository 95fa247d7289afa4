#pragma once
// The server clock: server seconds as the device's clock plus the offset measured at the first
// server time; the 2 s heartbeat; and the watchdog over the session's silence (peer closed: back
// to the login scene; 4 s or more: drop the session and reconnect).
#include <cstdint>
#include <string>

#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class timeManager : public fw::EventComponent {
public:
    static constexpr double kTickPeriod = 2.0;
    static constexpr int kReconnectSilenceTenths = 40;

    // Registers the heartbeat-answer handler on the current session.
    timeManager();
    ~timeManager();

    // A server time (UNIX seconds): kept as the last one; the first one fixes the offset.
    void update(int64_t serverTime);
    int64_t getSvrTime() const;     // device time + offset: the game's current time
    int64_t getCurSvrTime() const { return svrTime_; }
    int getSvrMonth() const;
    const std::string& getSvrHour() const { return hour_; }
    const std::string& getSvrMin() const { return minute_; }
    const std::string& getSvrSecond() const { return second_; }
    const std::string& getSvrDate() const { return date_; }
    int64_t offset() const { return offset_; }

    void startTick();
    // Stops the tick and stops handling heartbeat answers.
    void stopTick();
    bool isTicking() const { return tick_.active(); }
    void heartReq();

private:
    void tick();

    int64_t offset_ = 0;
    bool offsetTaken_ = false;
    int64_t svrTime_ = 0;
    std::string month_, hour_, minute_, second_, date_;
    eng::ScopedTimer tick_;
    fw::Subscription heartRes_;
};

// The clock of the current login; none until the first accepted login answer.
timeManager* currentTimeManager();
timeManager& createTimeManager();  // replaces the previous one
void resetTimeManager();
