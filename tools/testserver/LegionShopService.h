#pragma once
// The test role's legion shop: the three donations a day (paid in gold, crystal or diamonds, each
// giving contribution to the role and experience to its legion up to the legion's daily limit),
// the daily chests of the day's donation total, the legion's goods (unlocked by the legion's
// level) and the time-limited goods with their limits, all paid in contribution. Counts, the
// day's total and the claimed chests start afresh each day. The role's values are the card
// service's (its role push carries what was paid and given); the legion is the legion service's.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CardService;
class LegionService;

class LegionShopService {
public:
    using Answer = LoginService::Answer;
    // Answer codes: the client's error table and the donation's own -109.
    static constexpr int kBadRequest = 2, kNoGold = 3, kNoDiamond = 4, kLevelLow = 6, kShort = 8, kUsedUp = 9, kClaimed = 15,
                         kDonationsFull = -109;

    LegionShopService(LegionService& legion, CardService& cards, std::function<int64_t()> now);
    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    // The role's day, for tests.
    struct Day {
        int64_t day = -1, donated = 0;
        std::set<int64_t> claimed;
        std::map<int64_t, int64_t> shop, limit;  // bought counts by id, per wire shop type
    };
    const Day& today();

private:
    Day& day();
    // The legion's experience of the day, by legion id.
    int64_t& legionDayExp(int64_t clan);
    std::vector<Answer> donate(const nlohmann::json& clan, int64_t id, const nlohmann::json& body);
    nlohmann::json result(int code, const nlohmann::json& body);

    LegionService& legion_;
    CardService& cards_;
    std::function<int64_t()> now_;
    std::map<std::pair<int64_t, int64_t>, Day> days_;
    std::map<int64_t, std::pair<int64_t, int64_t>> legionExp_;  // legion id -> (day, experience)
    std::map<std::pair<int64_t, int64_t>, std::map<int64_t, int64_t>> forever_;  // limits without a daily reset
};

}  // namespace testserver
