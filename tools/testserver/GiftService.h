#pragma once
// The test role's gift centre, level gifts and sign-in, from a fixture file: the first-charge
// state, claimable and claimed boss-kill gifts, diamond recruits and claimed recruit tiers, the
// claimed level gifts, and the sign-in count of this month with the last sign-in's date (days
// before the server's today). Claims and sign-ins are checked as a server would (earned, not yet
// claimed, the due slot of a day not signed yet) and money rewards come as a role push before
// the answer. Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class GiftService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kRefused = 2, kNotEarned = 3, kClaimed = 4, kSignedToday = 5;

    // The fixture (see fixtures/gift.json); `now` is the server clock in seconds.
    GiftService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<GiftService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login answer and every role push.
    void adopt(const std::vector<Answer>& answers);

    int64_t daysSigned() const { return daysSigned_; }
    int64_t lastSignTime() const { return lastSign_; }

private:
    std::vector<Answer> activity(const nlohmann::json& body);
    std::vector<Answer> levelGift(const nlohmann::json& body);
    std::vector<Answer> signIn(const nlohmann::json& body);
    nlohmann::json activityState() const;
    // Adds a reward triple to the role's values; true when the role push must follow.
    bool grant(int64_t type, int64_t id, int64_t num);
    void pushRole(std::vector<Answer>& out) const;

    std::function<int64_t()> now_;
    int64_t firstCharge_ = 0, recruits_ = 0, daysSigned_ = 0, lastSign_ = 0;
    std::vector<int64_t> bossNew_, bossOld_, recruitClaimed_, levelClaimed_;
    nlohmann::json baseInfo_ = nlohmann::json::object();
};

}  // namespace testserver
