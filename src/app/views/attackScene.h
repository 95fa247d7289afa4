#pragma once
// The campaign fight view: replays one stage's fight from the line-up answer, offers the night
// chase as a choice, asks for the stage's award and hands it to the result screens. Pushed as
// "AttackView" over the stage map; it has no back key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/views/fightView.h"
#include "framework/EventComponent.h"

class attackScene : public fightView {
public:
    static constexpr int kFirstFightSection = 7011;
    static constexpr const char* kEnemyLayout = "Json/cardTemplate/Enemy.json";
    static constexpr const char* kCatchLayout = "Json/Velmire_RoundNignt/Velmire_RoundNignt.json";
    static constexpr int SVR_TG_FIGTH_SELECT = 4, SVR_TG_LINEUP = 5, SVR_TG_SECTION_AWARD = 7;
    static constexpr int kChaseGuideStep = 99;

    attackScene(int sectionid, int levelid, int spy, int teamIdx, int secType);
    ~attackScene() override;

    void onEnter() override;
    void onExit() override;

    // Requests.
    void selectedLineUp(int formation);
    void fastFight();
    void catchUpReq();
    void getAward();
    void onFightRes(const nlohmann::json& answer);
    void chaseBtnResponse();

    bool bFastFight = false;
    int sectionid, levelid, teamIdx, secType;
    fw::ui::Widget* catchLayout() const { return catchLayout_.get(); }

protected:
    std::vector<BattleCard*> ownTeam() override;
    void playFightMusic() override;
    void formationStep() override;
    std::vector<BattleCard*> enemyTeam() override;
    void chaseStep() override { onEvent("catchselect"); }
    void finishStep() override { getAward(); }
    bool hasChaseChoice() const override { return true; }
    void showCatchLayout() override;

private:
    bool isBossStage() const;
    void sendTollgate(const nlohmann::json& body);
    void failAndLeave(int64_t code);
    void showResult(const nlohmann::json& award);

    eng::Ptr<fw::ui::Widget> catchLayout_;
    std::vector<std::unique_ptr<fightCard>> ownCards_, enemyCards_;
    fw::Subscription answerSub_;
    bool entered_ = false;
    bool lineUpAnswered_ = false;
};

// Registers the campaign fight view under "AttackView".
void installBattleSubsystem();
