#pragma once
// The wheel-war fight view: replays every round of a wheel-war challenge from the rounds the
// wheel-war manager holds. Between rounds the loser's side leaves and its middle team enters,
// while the winner's cards stay with the HP they kept; the round results close themselves and the
// last one waits for a tap. Opened as "BattleAmongAttackView"; it sends nothing and has no back key.
#include <cstdint>
#include <vector>

#include "app/views/pvpAtkView.h"

class battleAmongManager;
class missionFiniRankLayer;

class battleAmongAtkView : public pvpAtkView {
public:
    static constexpr int SELF_TEAM = 1, ENEMY_TEAM = 2;
    static constexpr const char* kOwnBanner = "Json/BattleAmongScene/tx_wfzjzy.png";
    static constexpr const char* kEnemyBanner = "Json/BattleAmongScene/tx_dfzjlx.png";
    static constexpr double kResultWait = 0.5;

    battleAmongAtkView();

    int fightRound = 1;
    int enterSide = ENEMY_TEAM;
    int curTeamListID(int side) const { return side == SELF_TEAM ? ownSlot_ : enemySlot_; }
    size_t roundCount() const { return rounds_.size(); }
    int roundStar(int round) const;
    int roundSpy(int round) const;
    missionFiniRankLayer* resultPanel() const { return resultPanel_; }

protected:
    void onViewEnter() override;
    void onViewExit() override {}
    std::vector<BattleCard*> ownTeam() override { return {}; }
    void startStep() override;
    void formationStep() override;
    void finishStep() override { checkGame(); }
    std::vector<fw::StateMachine::Transition> modeTransitions() const override;
    void onModeEvent(const std::string& event) override;

private:
    struct Round {
        FightRecord fight;
        int star = 0, spy = 0;
    };
    battleAmongManager* manager() const;
    void initTeamUI();
    void resetTeamPlayer(int team, const std::vector<CardHp>& selfInfo);
    void resetEnemyTeamPlayer(int team, const std::vector<CardHp>& enemyInfo);
    void placeSide(bool own, std::vector<std::shared_ptr<playerCard>> cards, const std::vector<CardHp>& info);
    void initData();
    bool isAllGameOver() const { return static_cast<size_t>(fightRound) >= rounds_.size(); }
    void checkGame();
    void showRoundResult(bool selfClosing);
    void showExeunt();
    void showEntrance();
    const Round& current() const { return rounds_[static_cast<size_t>(fightRound) - 1]; }

    std::vector<Round> rounds_;
    int ownSlot_ = 0, enemySlot_ = 0;
    missionFiniRankLayer* resultPanel_ = nullptr;
};

void installBattleAmongFightView();
