#pragma once
// The legion war of the test role (fixtures/legionwar.json): the phases on the server clock from
// the first war request on (sign-up, preparation, waiting, fighting, ending, then a new war), the
// sign-up of a legion by its officers, one pool card per member, the four towns with their
// formations set by the officers before the waiting phase, three enemy legions with four gates
// each, attacks with the role's first team (counted, bought for diamonds), their results, records,
// the ranking and the score and rank rewards. Each refusal carries its answer code.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CardService;
class FightService;
class LegionService;

class LegionWarService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kNoMoney = 1302, kNoRight = 1307, kNoLegion = 1310, kNotJoined = 1311, kWrongPhase = 1312,
                         kHasCard = 1313, kNoCard = 1314, kNoAttack = 1315, kNoBuy = 1316, kBadTarget = 1317,
                         kTownFull = 1318, kNoAward = 1319, kClaimed = 1320, kJoined = 1321;

    LegionWarService(nlohmann::json fixture, LegionService* legion, CardService* cards, std::function<int64_t()> now);
    ~LegionWarService();
    static std::unique_ptr<LegionWarService> fromFile(const std::string& path, LegionService* legion, CardService* cards,
                                                      std::function<int64_t()> now);
    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    // The phase at server time `t` and the time it ends (the war starts at the first request).
    std::pair<int, int64_t> phaseAt(int64_t t);

private:
    struct War {
        bool joined = false;
        nlohmann::json pool = nlohmann::json::array();
        nlohmann::json towns = nlohmann::json::array();
        nlohmann::json records = nlohmann::json::array();
        int64_t nextIdx = 1;
    };
    struct Fighter {
        int64_t attacks = 0, buys = 0, score = 0;
        std::set<int64_t> scoreAwarded;
        bool topAwarded = false;
        int64_t target = 0, gate = 0;  // the gate entered last
    };
    std::vector<Answer> war(const nlohmann::json& body);
    std::vector<Answer> award(const nlohmann::json& body);
    std::vector<Answer> teamChange(const nlohmann::json& body, War& w, int phase, int office);
    std::vector<Answer> fight(const nlohmann::json& body, War& w);
    Answer refuse(int type, int code) const;
    nlohmann::json phaseRecord(int64_t now);
    nlohmann::json situation(int64_t now);
    nlohmann::json teams(const War& w) const;
    nlohmann::json* enemy(int64_t id);
    War& warOf(int64_t legion);
    Fighter& fighter();
    int office();
    std::string legionName();
    void newWar();

    nlohmann::json fx_;
    LegionService* legion_;
    CardService* cards_;
    std::function<int64_t()> now_;
    std::unique_ptr<FightService> fights_;
    int64_t start_ = 0;
    int64_t cycle_ = -1;
    nlohmann::json enemies_ = nlohmann::json::array();
    std::map<int64_t, War> wars_;
    std::map<std::pair<int64_t, int64_t>, Fighter> fighters_;
};

}  // namespace testserver
