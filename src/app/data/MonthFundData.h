#pragma once
// The month fund: a 20-day fund in three tiers that opens 16 days after the role's registration.
// The client never asks for its state; it keeps what each MONTH_FUND_RSP says (the month-card
// flag and the claimed days even from a refused one) and sends only the day's claim.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "framework/EventComponent.h"

namespace db {
class Row;
}

class MonthFundData : public fw::EventComponent {
public:
    static constexpr int MONTH_FUND_QUERY = 1, MONTH_FUND_REWARD = 2;
    static constexpr int kTiers = 3, kDays = 20;
    static constexpr int64_t kDay = 86400, kStartDelay = 16 * kDay;

    // The server's fund state; claimed lists absent in an answer count as empty.
    struct Msg {
        int64_t succ = -1;
        int64_t monthcard = 0;
        std::array<int64_t, kTiers> charged_shopid{0, 0, 0};  // 3, 4, 5 once the tier is bought
        std::array<std::vector<int64_t>, kTiers> rewards;      // claimed days of tiers 1 to 3
    };

    MonthFundData();

    void setRegisterTime(int64_t t) { registerTime_ = t; }
    int64_t getRegisterTime() const { return registerTime_; }
    int64_t startTime() const { return registerTime_ + kStartDelay; }
    // ceil((now - start) / day): the start instant is day 0, the 24 hours after it day 1.
    int64_t getActivityDay() const;
    static int64_t activityDay(int64_t now, int64_t start);
    bool isShown() const;
    // Today can be claimed in no tier yet (the hub button's red dot).
    bool isTodayReceive() const;
    const Msg& getMsg() const { return msg_; }
    // Tier 1 to 3: day -> its monthFundDef row.
    const std::map<int64_t, const db::Row*>& getMonthFundPayTepy(int tier) const;
    void sendReward(int code);
    bool claimPending() const { return pending_; }

    // Tier 1 to 3: bought, and today's day not in its claimed list.
    bool canClaimToday(int tier, int64_t day) const;
    bool tierBought(int tier) const;
    static bool contains(const std::vector<int64_t>& list, int64_t day);

private:
    void onRes(const nlohmann::json& res);

    int64_t registerTime_ = 0;
    Msg msg_;
    bool pending_ = false;
    std::array<std::map<int64_t, const db::Row*>, kTiers> grid_;
    fw::Subscription answer_;
};
