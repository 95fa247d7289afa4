#pragma once
// The test role's campaign, from a fixture file: the progress record of the role detail answer,
// the passed elite and daily sections with the daily entries, the enter, go, ranking and buy codes
// of the campaign request (go walks the entered section's node graph from the tables), the daily
// progress query and the stamina refills, applied to that state as a server would (role pushes
// before the answer). Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CampaignService {
public:
    using Answer = LoginService::Answer;

    // The fixture (see fixtures/campaign.json); `now` is the server clock in seconds.
    CampaignService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<CampaignService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login side's answers and from every role push, and puts the
    // progress record into the role detail answer.
    void adopt(std::vector<Answer>& answers);

    // Another feature's section (an explore boss), entered whatever the campaign's progress: its
    // walk starts, or resumes where the team stood.
    std::vector<Answer> enterOutside(int64_t sectionId);
    // Whether the walk of that section stands on its end node.
    bool walkEnded(int64_t sectionId) const;

    const nlohmann::json& baseInfo() const { return baseInfo_; }
    int64_t walkNode() const { return walkNode_; }
    int64_t entriesLeft() const { return left_; }

private:
    std::vector<Answer> tollgate(const nlohmann::json& body);
    std::vector<Answer> enter(const nlohmann::json& body);
    void startWalk(int64_t sectionId);
    std::vector<Answer> go(const nlohmann::json& body);
    std::vector<Answer> buyEntry();
    std::vector<Answer> stamina(const nlohmann::json& body);
    nlohmann::json ploySections() const;
    bool open(int64_t sectionId, bool extreme) const;

    nlohmann::json fx_;
    std::function<int64_t()> now_;
    nlohmann::json progress_;
    std::set<int64_t> passed_;  // elite and daily
    int64_t left_ = 0, bought_ = 0;
    // The walk on the stage map of the section last entered; each section's walk is kept, so an
    // entry resumes where the team stood (the map learns it from the first refused step).
    int64_t walkSection_ = 0, walkNode_ = 0;
    std::map<int64_t, int64_t> walks_;
    uint64_t walkSeed_ = 0x5eed;
    nlohmann::json baseInfo_ = nlohmann::json::object();
};

}  // namespace testserver
