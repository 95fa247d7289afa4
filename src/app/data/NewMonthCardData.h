#pragma once
// The super value card: expiry, next daily-gift time, the diamonds ready and accumulated, and the
// daily limited packages bought, from every successful MONTH_CARD_RES. Rides on the month card's
// messages (sub-codes 4 to 7); off the desktop build both purchases are charge orders.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

#include "framework/EventComponent.h"

class mainPlayer;

class NewMonthCardData : public fw::EventComponent {
public:
    // The day digits shown for a card valid 999 days or more.
    static constexpr int64_t kMaxShownDays = 999;

    explicit NewMonthCardData(mainPlayer& owner);

    void onInfoReq();
    bool onNewBuyReq(int64_t price);
    void onNewRewardReq();
    void onDailyRewardReq();
    bool onLimitChargeReq(int64_t price);

    int64_t getNewExpireTime() const { return expireTime_; }
    int64_t getNewNextRewardTime() const { return nextRewardTime_; }
    int64_t getNextRewardTime() const { return nextRewardTime_; }
    int64_t getNewRmbVaild() const { return rmbVaild_; }
    int64_t getNewRmbTotal() const { return rmbTotal_; }
    int64_t getNewChargeCnt() const { return chargeCnt_; }
    bool UnAableToGet() const;
    int64_t getValidDay() const;
    std::array<std::string, 3> getVDay() const;

private:
    void onRes(const nlohmann::json& res);

    mainPlayer& owner_;
    int64_t expireTime_ = 0, nextRewardTime_ = 0, rmbVaild_ = 0, rmbTotal_ = 0, chargeCnt_ = 0;
    fw::Subscription answer_;
};
