#pragma once
// The test role's arena and legion-war fights: the arena's data, its held opponent, enter and
// line-up answers; the legion war's map of one enemy legion, its enter and line-up answers
// (the wheel war is WheelWarService's). Opponents come from a fixture file (fixtures/pvp.json); the fights are
// made by the fight service's rule from the role's cards (its card service) at full HP.
#include <nlohmann/json.hpp>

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

    PvpService(nlohmann::json fixture, const CardService* cards);
    ~PvpService();
    static std::unique_ptr<PvpService> fromFile(const std::string& path, const CardService* cards);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);

private:
    Answer arena(const nlohmann::json& body);
    Answer legion(const nlohmann::json& body);
    // The role's cards of a team (from 1) at full HP.
    std::vector<nlohmann::json> team(int index) const;

    nlohmann::json fx_;
    const CardService* cards_;
    std::unique_ptr<FightService> fights_;
};

}  // namespace testserver
