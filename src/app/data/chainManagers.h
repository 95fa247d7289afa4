#pragma once
// Stand-ins for the feature managers of later features: each sends its queries, moves the loading
// chain on its answers exactly as the chain needs, places its purchases through the role object,
// and answers the getters other screens call with empty data. The full managers replace them one
// by one.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class mainPlayer;
class playerCard;

// Base of the stand-ins: owner and answer handlers.
class chainManager : public fw::EventComponent {
protected:
    explicit chainManager(mainPlayer& owner) : owner_(owner) {}
    void handle(int msgType, std::function<void(const nlohmann::json&)> fn);
    mainPlayer& owner_;
    fw::SubscriptionBag handlers_;
};

// ---- Managers no step of the login uses; what other screens read of them. ----

class commentManager : public chainManager {
public:
    explicit commentManager(mainPlayer& owner) : chainManager(owner) {}
};

class fundMgr : public chainManager {
public:
    explicit fundMgr(mainPlayer& owner) : chainManager(owner) {}
};

class MonthFundData : public chainManager {
public:
    explicit MonthFundData(mainPlayer& owner) : chainManager(owner) {}
    void setRegisterTime(int64_t day) { registerDay_ = day; }
    int64_t registerDay() const { return registerDay_; }
    bool isShown() const { return false; }
    bool isTodayReceive() const { return false; }

private:
    int64_t registerDay_ = 0;
};

class DoubleElevenMgr : public chainManager {
public:
    explicit DoubleElevenMgr(mainPlayer& owner) : chainManager(owner) {}
    bool isHalloween() const { return false; }  // no event entry
    int getCurIdx() const { return 0; }
};

class WebEventData : public chainManager {
public:
    explicit WebEventData(mainPlayer& owner) : chainManager(owner) {}
    void holidayShopReq(int64_t id, int64_t price, int64_t count);
    // The mall's holiday-pack query and desktop purchase (WEB_EVENT_REQ 1 and 5), tagged 3.
    void shopInfoReq(int tag);
    void timeShopBuyReq(int64_t packId, int tag);
};
