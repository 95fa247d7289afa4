#pragma once
// The legion-war fight view: the arena's fight against a gate's defenders, fought by the card
// bag's own first team at full HP (their HP given back on exit), with a 10 s limit of server
// time on the formation choice. Pushed as "LegionAttackView"; it has no back key.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/views/pvpAtkView.h"
#include "engine/Scheduler.h"

class legionMgr;
class cardManager;

class legionAtkView : public pvpAtkView {
public:
    static constexpr int64_t kChooseSeconds = 10;  // of server time
    static constexpr double kTickSeconds = 1.0;

    explicit legionAtkView(int spy);
    ~legionAtkView() override;

    void reqLineUp(int formation) override;
    void onWarFight(const nlohmann::json& answer);
    int teamIdx = 1;
    bool timeLimitRunning() const { return timetickHandler_.active(); }

protected:
    void onViewEnter() override;
    void onViewExit() override;
    std::vector<BattleCard*> ownTeam() override;
    std::vector<BattleCard*> enemyTeam() override;
    void formationStep() override;
    void onChosen(int formation) override;

private:
    legionMgr* manager() const;
    void onLineUpRes(const nlohmann::json& answer);
    void startTimeLimit();
    void tick();
    void resumeOwnHp();

    // The bag's own cards of the fighting team, their HP recorded on entry.
    std::vector<std::shared_ptr<playerCard>> fighters_;
    fw::Subscription warFightSub_, lineUpSub_;
    eng::ScopedTimer timetickHandler_;
    int64_t shownAt_ = 0;
    bool chosen_ = false;
};

void installLegionFightView();
