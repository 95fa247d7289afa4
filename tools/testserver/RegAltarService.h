#pragma once
// The test role's registration activities and dimension altar, from a fixture file. Registration:
// the role's first login falls on its registration day N (fixture, or TESTSERVER_REG_DAY);
// task states follow the day, the role's level, the section reached and the diamonds spent;
// claims, discount items, half-price goods and rebate packs are checked as a server would (the
// day reached, the window open, not claimed or bought, the limit, the price) and paid or granted
// money comes as a role push before the answer. Altar: lines, draws (the columns of the fixture in
// turn), points, ups and resets, the spending ranking with the role in it and the rank reward,
// inside the altar's windows by the server clock. Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace db {
class Row;
}

namespace testserver {

class RegAltarService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kParam = 2, kDiamonds = 4, kMaterial = 8, kLimit = 9, kClaimed = 15, kOver = 16;

    RegAltarService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<RegAltarService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login answer and every role push.
    void adopt(const std::vector<Answer>& answers);
    // The login request names the world the role plays in (its ranking entry's world).
    void adoptRequest(int id, const nlohmann::json& body);

    int64_t registrationTime() const { return regTime_; }
    int64_t altarLine() const { return line_; }

private:
    std::vector<Answer> regTask(const nlohmann::json& body);
    std::vector<Answer> altar(const nlohmann::json& body);
    nlohmann::json regState() const;
    nlohmann::json altarInfo() const;
    nlohmann::json ranking() const;
    int64_t curDay() const;
    double days() const;
    // Whether the activity of a registration day is still open.
    bool dayOpen(int64_t day) const;
    int64_t taskState(const db::Row& row, int64_t& value) const;
    int64_t money(int64_t id) const;
    bool pay(int64_t id, int64_t amount);
    bool grant(int64_t type, int64_t id, int64_t num);
    void pushRole(std::vector<Answer>& out) const;

    std::function<int64_t()> now_;
    int64_t regDay_ = 1, regTime_ = 0, section_ = 0, spent_ = 0;
    std::set<int64_t> claimed_, discountBought_;
    std::map<int64_t, int64_t> halfBought_, chargeBought_;
    // Altar.
    int64_t line_ = 1, score_ = 0, totalCost_ = 0, currId_ = 0, draws_ = 0, trapDrops_ = 1, world_ = 1, cardId_ = 0;
    bool rewardClaimed_ = false;
    std::vector<int64_t> columns_;
    nlohmann::json others_ = nlohmann::json::array();
    nlohmann::json baseInfo_ = nlohmann::json::object();
    std::string name_;
    int64_t uin_ = 0;
};

}  // namespace testserver
