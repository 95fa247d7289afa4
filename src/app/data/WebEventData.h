#pragma once
// The holiday web event's traffic: every WEB_EVENT_REQ, the pack charges through the role
// object's charge order, the last answer, and the routing of each answer to the web-event screen
// (DOUBLEELEVEN) or the mall's holiday packs (HOLIDAYGIFT). Answers are routed by what they
// say, not by who asked last: a query answer reaches both, a pack's outcome the screen that
// sells that pack.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

#include "framework/EventComponent.h"

class mainPlayer;

namespace WEB_EVENT_REQ_TYPE {
inline constexpr int WEB_EVENT_QUERY = 1, LOGIN_REWARD = 2, CONSUME_SHOP = 3, RMB_SHOP = 4, CHARGE = 5, TASK = 6,
                     TIME_LIMIT_SHOP = 7, CHARGE_IOS = 8;
}

class WebEventData : public fw::EventComponent {
public:
    static constexpr int64_t kWebEventPack = 4;  // giftType of the web event's own packs
    static constexpr int kMallTag = 3;

    explicit WebEventData(mainPlayer& owner);

    void shopInfoReq(std::optional<int> tag = std::nullopt);
    void getAward(int64_t taskId) { send(WEB_EVENT_REQ_TYPE::TASK, taskId); }
    void getGift(int64_t rowId) { send(WEB_EVENT_REQ_TYPE::TIME_LIMIT_SHOP, rowId); }
    void shopBuyReq(int64_t packId);
    void timeShopBuyReq(int64_t packId, int tag);
    // A phone's pack charge; its outcome comes later as a WEB_EVENT_RSP of sub-code 5 or 8.
    // False when the charge order is refused (another one waits).
    bool holidayShopReq(int64_t packId, int64_t count, int64_t price);
    const nlohmann::json& getWebmsg() const { return curmsg; }
    int giftType() const { return giftType_.value_or(0); }

    // Which events an answer goes to.
    struct Route {
        bool doubleEleven = false, holidayGift = false;
    };
    static Route routeOf(const nlohmann::json& answer);

private:
    void send(int msgType, int64_t id);
    void onWebEventRes(const nlohmann::json& res);

    mainPlayer& owner_;
    nlohmann::json curmsg = nlohmann::json::object();
    std::optional<int> giftType_;
    fw::Subscription answer_;
};
