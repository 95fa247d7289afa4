#pragma once
// The month card: its expiry and the time of the next daily claim, from every successful
// MONTH_CARD_RES (the super value card's answers too); the info, buy and claim requests. Off the
// desktop build the purchase is a charge order of the role object; the server grants the card.
#include <nlohmann/json.hpp>

#include <cstdint>

#include "framework/EventComponent.h"

class mainPlayer;

class monthCardData : public fw::EventComponent {
public:
    // Sub-codes of MONTH_CARD_REQ; 4 to 7 belong to the super value card.
    static constexpr int INFO = 1, BUY = 2, REWARD = 3, NEWBUY = 4, NEWREWARD = 5, DAILYREWARD = 6,
                         DAILYLIMITCHARGE = 7;

    explicit monthCardData(mainPlayer& owner);

    void onInfoReq();
    // Off the desktop build: false when the role object refuses the order.
    bool onBuyReq(int64_t price);
    void onRewardReq();

    int64_t getExpireTime() const { return expireTime_; }
    int64_t getNextRewardTime() const { return nextRewardTime_; }
    bool UnAableToGet() const;
    int64_t getValidDay() const;

    // MONTH_CARD_REQ with a sub-code.
    static void sendReq(int msgType);

private:
    void onRes(const nlohmann::json& res);

    mainPlayer& owner_;
    int64_t expireTime_ = 0, nextRewardTime_ = 0;
    fw::Subscription answer_;
};
