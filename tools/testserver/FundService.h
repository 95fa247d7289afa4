#pragma once
// The test role's growth fund, month fund and holiday web event, from a fixture file, as a server
// keeps them: the fund's bought flag, the all-server count and the claimed rows; the month fund's
// claimed days (its month card and bought tiers are the mall's); the web event's task progress
// and purchase counts. Purchases and claims are checked as a server would (price, VIP level,
// counts, levels, windows against the server clock, limits, currencies), money rewards come as a
// role push before the answer. Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class MallService;

class FundService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kRefused = 2, kDiamondShort = 8, kNotNow = 9, kNoCard = 10, kClaimed = 4, kVipShort = 11,
                         kSoldOut = 12, kShort = 13;

    // The fixture (see fixtures/fund.json); `now` is the server clock; `mall` holds the month
    // card and the bought charge goods (the fund's tiers), nullptr for none.
    FundService(nlohmann::json fixture, std::function<int64_t()> now, const MallService* mall);
    static std::unique_ptr<FundService> fromFile(const std::string& path, std::function<int64_t()> now,
                                                 const MallService* mall);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // The role's values from the login answer (and its registration time) and every role push.
    void adopt(const std::vector<Answer>& answers);
    // After a mall answer: the month fund's state pushed, as the server does when the card or a
    // tier may have changed.
    void afterMall(int requestId, std::vector<Answer>& answers) const;

    nlohmann::json monthFundState(int64_t succ) const;

private:
    std::vector<Answer> fundReq(const nlohmann::json& body);
    std::vector<Answer> monthFundReq(const nlohmann::json& body);
    std::vector<Answer> webEventReq(const nlohmann::json& body);
    nlohmann::json fundState(int64_t succ, int64_t type) const;
    nlohmann::json webState(int64_t succ, int64_t type, int64_t id) const;
    bool open(const nlohmann::json& start, const nlohmann::json& over) const;
    int64_t activityDay() const;
    bool grant(const std::vector<std::array<int64_t, 3>>& rewards);
    int64_t role(const char* field) const;
    void pushRole(std::vector<Answer>& out) const;

    std::function<int64_t()> now_;
    const MallService* mall_;
    nlohmann::json baseInfo_ = nlohmann::json::object();
    int64_t registered_ = 0;
    // growth fund
    int64_t bought_ = 0, worldBought_ = 0;
    std::vector<int64_t> fundClaimed_, wealClaimed_;
    // month fund: claimed days per tier
    std::array<std::vector<int64_t>, 3> monthClaimed_;
    // web event: task id -> {reached, bought}; row or pack id -> {type, self, total}
    std::map<int64_t, std::pair<int64_t, int64_t>> tasks_;
    struct Bought {
        int64_t type = 0, self = 0, total = 0;
    };
    std::map<int64_t, Bought> infos_;
};

}  // namespace testserver
