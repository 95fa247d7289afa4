#pragma once
// The test role's legion side: the legions of a fixture (fixtures/legion.json) with their members
// and applications, creation, applications with the join cool-down, the offices' operations, the
// inner chat of each legion and the public bulletin, and the war phase and award state the legion
// scene asks for. It enforces the server's side of each rule (levels, prices, offices, limits), so
// that a client check never stands in for a server one. One role plays at a time; it is learnt
// from the login request and answer, and its diamonds from every role push.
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

class LegionService {
public:
    using Answer = LoginService::Answer;
    // Answer codes (the client's error table names them).
    static constexpr int kLevelLow = 1301, kNoMoney = 1302, kBadName = 1303, kNameTaken = 1304, kInLegion = 1305,
                         kJoinCd = 1306, kNoRight = 1307, kNoTarget = 1308, kFull = 1309, kNoLegion = 1310;

    LegionService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<LegionService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Learns the role from the login request and the role values from the answers passing by.
    void adoptRequest(int id, const nlohmann::json& body);
    void adopt(const std::vector<Answer>& answers);

    // State, for tests and the second client of the chat tests.
    struct Player {
        int64_t uin = 0, world = 0, level = 0, diamonds = 0, clan = 0, nextJoin = 0;
        std::string name;
        std::set<int64_t> applied;
        nlohmann::json baseInfo = nlohmann::json::object();
    };
    Player& player() { return players_[current_]; }
    void setPlayer(int64_t uin, int64_t world) { current_ = {uin, world}; }
    nlohmann::json* legion(int64_t id);
    const std::vector<nlohmann::json>& outer() const { return outer_; }

private:
    std::vector<Answer> query(const nlohmann::json& body);
    std::vector<Answer> create(const nlohmann::json& body);
    std::vector<Answer> join(const nlohmann::json& body);
    std::vector<Answer> operate(const nlohmann::json& body);
    std::vector<Answer> chat(const nlohmann::json& body);
    std::vector<Answer> war(const nlohmann::json& body);
    std::vector<Answer> award(const nlohmann::json& body);
    nlohmann::json memberOf(const Player& p, int position) const;
    nlohmann::json* memberRecord(nlohmann::json& clan, int64_t uin, int64_t world);
    nlohmann::json view(const nlohmann::json& clan) const;
    Answer basePush(const nlohmann::json& clan) const;
    Answer rolePush();
    nlohmann::json chatRecord(const Player& p, nlohmann::json& clan, int kind, const std::string& msg, int64_t id);
    static bool validName(const std::string& name);

    nlohmann::json fx_;
    std::function<int64_t()> now_;
    std::vector<nlohmann::json> legions_;
    std::map<int64_t, std::vector<nlohmann::json>> inner_;
    std::vector<nlohmann::json> outer_;
    int64_t nextInnerId_ = 1, nextOuterId_ = 1, nextClanId_ = 1;
    std::map<std::pair<int64_t, int64_t>, Player> players_;
    std::pair<int64_t, int64_t> current_{0, 0};
};

}  // namespace testserver
