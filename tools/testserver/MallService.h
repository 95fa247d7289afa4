#pragma once
// The test role's mall, month card and super value card, as a server keeps them: the goods bought
// once and the pack counts, the two cards' expiry and claim times, the super card's diamonds and
// daily packages. The desktop build's direct purchases are settled here: a tool takes its price in
// diamonds, a voucher grants its diamonds and the charge (VIP level from the VIP table), a card
// purchase starts or extends the card (the super card's diamonds of its buy page come at once).
// Role pushes before the answer. Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <vector>

#include "LoginService.h"

namespace testserver {

class MallService {
public:
    using Answer = LoginService::Answer;

    static constexpr int64_t kCardDays = 30;

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Takes the role's values from the login answer and the other services' role pushes.
    void adopt(const std::vector<Answer>& answers);

    std::function<int64_t()> now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    const nlohmann::json& role() const { return baseInfo_; }
    bool monthCardHeld() const { return expire_ > now(); }
    const std::vector<int64_t>& boughtGoods() const { return bought_; }

private:
    std::vector<Answer> shopReq(const nlohmann::json& body);
    std::vector<Answer> cardReq(const nlohmann::json& body);
    nlohmann::json shopRes(int64_t succ, int64_t type) const;
    nlohmann::json cardRes(int64_t succ, int64_t type) const;
    // Adds `amount` of a money id to the role; false for a money the role record does not hold.
    bool grant(int64_t moneyId, int64_t amount);
    void pushRole(std::vector<Answer>& out) const;
    int64_t nextMidnight() const;
    void newDay();

    nlohmann::json baseInfo_;
    std::vector<int64_t> bought_;
    std::vector<std::pair<int64_t, int64_t>> packCounts_;  // pack id, purchases
    int64_t expire_ = 0, next_ = 0;                         // month card
    int64_t newExpire_ = 0, newNext_ = 0, rmbVaild_ = 0, rmbTotal_ = 0, chargeCnt_ = 0, chargeDay_ = 0;
};

}  // namespace testserver
