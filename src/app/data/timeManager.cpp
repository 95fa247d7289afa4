/*
 * Estimates the server's time from the device clock plus a fixed offset, and uses a repeating tick
 * to send heartbeats and watch for silence. Heartbeat answers feed update, while tick decides
 * between carrying on, reconnecting and returning to login. stopTick also drops the answer
 * handler, which startTick does not restore; createTimeManager makes a fresh instance that listens
 * again.
 */
#include "app/data/timeManager.h"

#include <nlohmann/json.hpp>

#include "app/data/reconnectManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

timeManager::timeManager() {
    heartRes_ = net().addEvent(MSG_TYPE::HEART_RES, [this](const fw::EventRecord& ev) {
        const auto& t = ev["data"]["SvrTime"];
        if (t.is_number_integer()) update(t.get<int64_t>());
    });
}

timeManager::~timeManager() = default;

void timeManager::update(int64_t serverTime) {
    // This value and the texts below stand still between server times, whereas getSvrTime moves on
    // with the device clock.
    svrTime_ = serverTime;
    month_ = plat::formatLocalTime(serverTime, "%m");
    hour_ = plat::formatLocalTime(serverTime, "%H");
    minute_ = plat::formatLocalTime(serverTime, "%M");
    second_ = plat::formatLocalTime(serverTime, "%S");
    date_ = plat::formatLocalTime(serverTime, "%x");
    // Fixed at the first server time of this clock's life, also when that offset happens to be 0.
    if (!offsetTaken_) {
        offsetTaken_ = true;
        // With server time 1000 and device time 940 the offset is 60, so at device time 950
        // getSvrTime returns 1010.
        offset_ = plat::satSub(serverTime, plat::clock().unixTime());
    }
}

int64_t timeManager::getSvrTime() const { return plat::satAdd(plat::clock().unixTime(), offset_); }

// The month is 0 until a server time has arrived; the check also keeps std::stoi from throwing on
// an empty text.
int timeManager::getSvrMonth() const { return month_.empty() ? 0 : std::stoi(month_); }

void timeManager::startTick() {
    // A repeated call keeps the running timer and its phase.
    if (tick_.active()) return;
    tick_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { tick(); }, kTickPeriod));
}

void timeManager::stopTick() {
    tick_.reset();
    net().removeEvent(MSG_TYPE::HEART_RES);
    heartRes_.reset();  // also when the session was replaced since
}

void timeManager::heartReq() { net().send(MSG_TYPE::HEART_REQ, {{"SvrTime", svrTime_}}); }

void timeManager::tick() {
    // Sent before the silence is examined, so even a tick that ends in a reconnect has tried a
    // heartbeat.
    heartReq();
    const int silence = net().getNetOutTenths();
    if (silence == netManager::kPeerClosedTenths) {
        PLOG_INFO("clock") << "the server closed the session";
        stopTick();
        returnToLoginScene();
        return;
    }
    // Counted in tenths of a second: 40 is 4 s, the length of two tick periods.
    if (silence >= kReconnectSilenceTenths) {
        net().disconnect();
        // An existing reconnect manager is reused, so repeated silent ticks do not replace it.
        auto* r = currentReconnectManager();
        if (!r) r = &createReconnectManager();
        r->reconnect();
    }
}

namespace {
std::unique_ptr<timeManager>& slot() {
    static std::unique_ptr<timeManager> t;
    return t;
}
}  // namespace

timeManager* currentTimeManager() { return slot().get(); }

timeManager& createTimeManager() {
    // The old clock is destroyed before the new one is built, so two never handle heartbeat
    // answers at once.
    slot().reset();
    slot() = std::make_unique<timeManager>();
    return *slot();
}

void resetTimeManager() { slot().reset(); }
