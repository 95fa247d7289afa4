#pragma once
// The test role's exploration and venture teams, from a fixture file, as a server keeps them:
// explore actions spend a point and draw the next event of the fixture's list, deepen the
// exploration and raise its level; resource events run on the server clock and can be sped up
// with quick reels; boss events enter their section on the campaign's stage map and plunder
// events open an arena fight; finished events are claimed for money; resets (free every 36 h,
// else for diamonds), library slots, quick reels, points and the point cap are sold at their
// prices; venture teams are bought, sent and claimed. Every price and limit is checked here and
// role values come as a role push before the answer. Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CampaignService;

class ExploreService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kBadRequest = 2, kDiamondShort = 4, kShort = 8, kLimit = 9, kNotDone = 15;
    static constexpr int64_t kResetCoolDown = 129600, kMaxSlots = 30, kSlotPrice = 100, kReelPrice = 20,
                             kPointPackPrice = 5, kCapPackPrice = 100, kPackAmount = 5, kMaxPacks = 9999,
                             kTeamSlots = 5, kTeamPriceStep = 50, kActionCost = 1, kDepthPerAction = 5;

    // The fixture (see fixtures/explore.json); `now` is the server clock in seconds. The campaign
    // (may be null) enters a boss event's section.
    ExploreService(nlohmann::json fixture, std::function<int64_t()> now, CampaignService* campaign);
    static std::unique_ptr<ExploreService> fromFile(const std::string& path, std::function<int64_t()> now,
                                                    CampaignService* campaign);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login answer and every role push.
    void adopt(const std::vector<Answer>& answers);

    // The level of a depth: level l spans 35·l·(l − 1) to 35·l·(l + 1), at most 6.
    static int64_t levelOfDepth(int64_t depth);

    // State for tests (read from the fixture at the first request).
    const nlohmann::json& events() const { return events_; }
    int64_t depth() const { return depth_; }
    const nlohmann::json& role() const { return baseInfo_; }

private:
    struct Team {
        int64_t type = 0, subType = 0, start = 0, end = 0;
    };
    void load();
    std::vector<Answer> seek(const nlohmann::json& body);
    std::vector<Answer> risk(const nlohmann::json& body);
    std::vector<Answer> explore(int64_t action);
    std::vector<Answer> start(int64_t idx);
    std::vector<Answer> speed(int64_t idx);
    std::vector<Answer> claim(int64_t idx);
    std::vector<Answer> reset();
    std::vector<Answer> buy(int type, int64_t packs);
    std::vector<Answer> claimTeam(int64_t idx);
    std::vector<Answer> sendTeam(const nlohmann::json& order);
    nlohmann::json info() const;
    nlohmann::json teamInfo() const;
    static nlohmann::json teamOne(int64_t idx, const Team& t);
    nlohmann::json seekRes(int type, int succ = 0, nlohmann::json award = nullptr) const;
    // Finished resource events turn claimable, fights come back won (the stage's end reached) or
    // failed.
    void settle();
    int64_t role(const char* field) const;
    void spend(const char* field, int64_t amount);
    void pushRole(std::vector<Answer>& out) const;

    nlohmann::json fx_;
    bool loaded_ = false;
    std::function<int64_t()> now_;
    CampaignService* campaign_;
    nlohmann::json baseInfo_ = nlohmann::json::object();
    nlohmann::json events_ = nlohmann::json::array();
    int64_t depth_ = 0, maxLib_ = 10, resetTime_ = 0, robNum_ = 0, draw_ = 0, teamNum_ = 1;
    std::array<Team, kTeamSlots> teams_{};
};

}  // namespace testserver
