#pragma once
// The campaign fights of the test role: the line-up, chase and award answers of TOLLGATE_REQ,
// with fight records made from the two line-ups by a small seeded rule of this server's own
// (the team's HP and attack from its card records, the stage's monsters from the client's
// tables, which the program points at before the first answer). The same request always gets
// the same fight.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <vector>

#include "LoginService.h"

namespace testserver {

class FightService {
public:
    // The own team's card records (ID, Hp, MaxHp, Wuli, Zhili) for a team index.
    using TeamSource = std::function<std::vector<nlohmann::json>(int team)>;
    explicit FightService(TeamSource team);
    // The team's card records as the card service holds them (none for a missing service).
    static TeamSource teamsOf(const class CardService* cards);

    nlohmann::json answer(const nlohmann::json& request);
    // One stage request: the fight codes (chase 4, line-up 5, award 6) answered here, the others
    // by `campaign` (entering, ranking, buying); an accepted section entry names the team that
    // fights there.
    using Route = std::function<std::vector<LoginService::Answer>(const nlohmann::json&)>;
    std::vector<LoginService::Answer> route(const nlohmann::json& request, const Route& campaign);
    int team() const { return team_idx_; }
    // A campaign award among `answers` gives the team its card experience: the cards' pushes go in
    // before the award answer.
    static void settleAward(class CardService& cards, int team, std::vector<LoginService::Answer>& answers);
    // The fight of a line-up, as the answer carries it (tests read it directly).
    nlohmann::json lineUpFight(int section, int tollgate, int formation);
    nlohmann::json chaseFight(int section, int tollgate);
    // A fight between two lists of card records ({ID, Hp, MaxHp, Wuli, Zhili}; an enemy record may
    // spell its kind `Id`), as the arena, legion and wheel-war answers carry it: the stratagem
    // round, both melee rounds and the night chase in one record. `remaining` then tells each
    // side's HP after it, in list order.
    nlohmann::json duel(const std::vector<nlohmann::json>& own, const std::vector<nlohmann::json>& enemy, uint64_t seed);
    std::vector<int64_t> remaining(bool own) const;

private:
    struct Fighter {
        int64_t id, hp, maxHp, phy, plot;
        int64_t dealt = 0;
    };
    void build(int section, int tollgate, int formation);
    static Fighter fighter(const nlohmann::json& record);
    nlohmann::json fightRecord(uint64_t& seed);
    nlohmann::json chaseRecords(uint64_t& seed);
    nlohmann::json record(int phase, int side, size_t attacker, int skill, nlohmann::json list) const;
    nlohmann::json meleeRound(int phase, uint64_t& seed);
    int star() const;

    TeamSource team_;
    int team_idx_ = 1;
    std::vector<Fighter> own_, enemy_;
    int section_ = 0, tollgate_ = 0;
};

}  // namespace testserver
