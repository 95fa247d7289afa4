#pragma once
// The test role's wheel war, from a fixture file (fixtures/wheelwar.json): the role's vanguard
// and middle teams (changed by the team requests under the server's rules), its rank, attacks and
// bought attacks, the activated rescue relations, opponents, the rank list and the fight records.
// Fights of two and three rounds are made by the fight service's rule from the role's cards at full
// HP; attacks run out and are bought for diamonds up to the limit. Pushes before answers.
#include <nlohmann/json.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CardService;
class FightService;

class WheelWarService {
public:
    using Answer = LoginService::Answer;

    WheelWarService(nlohmann::json fixture, CardService* cards);
    ~WheelWarService();
    static std::unique_ptr<WheelWarService> fromFile(const std::string& path, CardService* cards);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    // The rounds of a fight against that opponent (tests read them directly).
    nlohmann::json wheelFight(int64_t uin);
    const std::vector<int64_t>& team(int index) const { return index == 0 ? team0_ : team1_; }

private:
    nlohmann::json self() const;
    const nlohmann::json& opponent(int64_t uin) const;
    nlohmann::json enemyOf(const nlohmann::json& o) const;
    const nlohmann::json* card(int64_t wid) const;
    int teamCard(const nlohmann::json& op, std::vector<Answer>& out);
    std::vector<nlohmann::json> fullHp(const std::vector<int64_t>& wids) const;

    nlohmann::json fx_;
    CardService* cards_;
    std::unique_ptr<FightService> fights_;
    std::vector<int64_t> team0_, team1_, rescue_;
    int64_t rank_ = 0, count_ = 0, bought_ = 0, held_ = 0;
    std::vector<nlohmann::json> records_;
};

}  // namespace testserver
