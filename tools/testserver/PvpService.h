#pragma once
// The test role's arena and legion-war fights: the arena's ladder (PvpArena.cpp: the role's record
// and two teams, the held opponent and its changes, fights that come back over time and can be
// bought, the top list with its teams, the glory shop with its day limits and grade locks, and the
// fight records); the legion war's map of one enemy legion, its enter and line-up answers (the
// wheel war is WheelWarService's). Opponents come from a fixture file (fixtures/pvp.json); the fights are
// made by the fight service's rule from the role's cards (its card service) at full HP.
#include <nlohmann/json.hpp>

#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CardService;
class FightService;

class PvpService {
public:
    using Answer = LoginService::Answer;

    PvpService(nlohmann::json fixture, CardService* cards);
    ~PvpService();
    static std::unique_ptr<PvpService> fromFile(const std::string& path, CardService* cards);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

    // The server's clock (seconds) for the arena's fight refills and day limits.
    std::function<int64_t()> now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    // The arena's state, for tests.
    const nlohmann::json& arenaState() const { return arena_; }

private:
    std::vector<Answer> arena(const nlohmann::json& body);
    // PvpArena.cpp
    void refillFights();
    nlohmann::json arenaInfo() const;
    nlohmann::json heldOpponent() const;
    nlohmann::json teamCards(const char* team) const;
    // A team change of sub-code 2 or 11; 0 when it was made, else the refusal's code.
    int changeTeam(const char* team, const nlohmann::json& change);
    std::vector<Answer> buyGood(int64_t id);
    std::vector<Answer> buyFight();
    Answer fightAnswer(int64_t formation);
    Answer legion(const nlohmann::json& body);
    // The role's cards of a team (from 1) at full HP.
    std::vector<nlohmann::json> team(int index) const;
    std::vector<int64_t> teamWids(int index) const;

    nlohmann::json fx_;
    CardService* cards_;
    nlohmann::json arena_;
    std::unique_ptr<FightService> fights_;
};

}  // namespace testserver
