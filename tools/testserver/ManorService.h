#pragma once
// The test role's manor, from a fixture file (fixtures/manor.json): its buildings by buildingDef
// id with their running level-ups, the five line-up levels, the studio's production, the levy and
// collection counts and the salary time, on the server clock. Every request is checked as a
// server would (the building named is the role's, levels below the castle's and the command
// hall's, costs and diamond prices paid from the role's values, free counts, the next rank only
// with its exploit) and answered with the full state; money moves as a role push first.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class ManorService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kBusy = 1, kBadRequest = 2, kDiamondShort = 4, kLevelLow = 6, kMaterialShort = 8, kUsedUp = 9;

    ManorService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<ManorService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login answer and every role push.
    void adopt(const std::vector<Answer>& answers);

    // The state answer's info record, as the next answer would carry it.
    nlohmann::json info();

private:
    struct Building {
        int64_t id = 0, levelUpEnd = 0;
        bool upgrading = false;
    };
    std::vector<Answer> request(const nlohmann::json& body);
    // Level-ups whose time has come are finished: the building takes its next row.
    void settle();
    Building* building(int64_t id);
    Building* ofType(int type);
    int64_t level(int type);
    int levelUp(int64_t id);
    int buyRank(int64_t rank);
    int levy(bool gold);
    int forge(int64_t studioId, int64_t row);
    int finishForge(int64_t studioId);
    int promote(int64_t commandId, int64_t lineUp);
    int speedUp(int64_t id);
    int salary(int64_t rank);
    // Takes the costs (money id, amount) from the role; false, taking nothing, when one is short.
    bool pay(const std::vector<std::pair<int64_t, int64_t>>& costs);
    void give(int64_t moneyId, int64_t amount);
    int64_t owned(int64_t moneyId) const;

    std::function<int64_t()> now_;
    std::vector<Building> buildings_;
    std::array<int64_t, 5> lineUps_{};
    int64_t forgeId_ = 0, forgeTime_ = 0;
    int64_t goldFree_ = 0, goldRmb_ = 0, pebbleFree_ = 0, pebbleRmb_ = 0, salaryTime_ = 0;
    nlohmann::json baseInfo_ = nlohmann::json::object();
    bool rolePush_ = false;
};

}  // namespace testserver
