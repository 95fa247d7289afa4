#pragma once
// The campaign fight view: replays one stage's fight from the line-up answer, offers the night
// chase as a choice, asks for the stage's award and hands it to the result screens. Pushed as
// "AttackView" over the stage map; it has no back key.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/effect/atkEffect.h"
#include "app/effect/skillLayer.h"
#include "app/views/baseAtkView.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
}
class monsterCard;
class baseRoleLayer;

// A card object as a fight sees it.
class fightCard : public BattleCard {
public:
    explicit fightCard(std::shared_ptr<monsterCard> card);
    int64_t getId() const override;
    int64_t getIconId() const override;
    int64_t getHp() const override;
    int64_t getMaxHp() const override;
    std::string getState() const override;
    void setAtkStateHp(int64_t hp, int64_t maxHp) override;
    int64_t getGroupId() const override;
    int64_t getQuality() const override;
    int64_t getBorder() const override;
    int64_t getGrade() const override;
    int64_t getCareer() const override;
    std::string getName() const override;
    const std::shared_ptr<monsterCard>& card() const { return card_; }

private:
    std::shared_ptr<monsterCard> card_;
};

class attackScene : public eng::Scene, public AtkStage, public baseAtkView {
public:
    static constexpr int kFirstFightSection = 7011;
    static constexpr const char* kBattleLayout = "Json/Velmire_Role_Show/Velmire_Role_Show.json";
    static constexpr const char* kHeroLayout = "Json/cardTemplate/Hero.json";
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
    fw::ui::Widget* battleLayout() const { return layout_.get(); }
    fw::ui::Widget* catchLayout() const { return catchLayout_.get(); }
    eng::Node* dayBackground() const { return dayBg_; }
    atkEffect& effectPlayer() { return effects_; }
    baseRoleLayer* cardView(int index) const;

    // AtkStage
    void playLayoutAnimation(const std::string& name, std::function<void()> done) override;
    void playSound(const std::string& path) override;
    void startSpotlight() override;
    void endSpotlight(int spy) override;
    void removeSpotlight() override;
    void showSpyBanner(int spy) override;

protected:
    std::vector<BattleCard*> ownTeam() override;
    void playFightMusic() override;
    void formationStep() override;
    std::vector<BattleCard*> enemyTeam() override;
    void chaseStep() override { onEvent("catchselect"); }
    void finishStep() override { getAward(); }
    bool hasChaseChoice() const override { return true; }
    void showCatchLayout() override;
    AtkCardView* createCardView(BattleCard* card, int index, int svrIndex) override;

private:
    bool isBossStage() const;
    void sendTollgate(const nlohmann::json& body);
    void failAndLeave(int64_t code);
    void showResult(const nlohmann::json& award);

    atkEffect effects_;
    skillLayer cutIns_;
    eng::Ptr<fw::ui::Widget> layout_;
    eng::Ptr<fw::ui::Widget> heroTemplate_, enemyTemplate_;
    eng::Ptr<fw::ui::Widget> catchLayout_;
    eng::Node* nightBg_ = nullptr;
    eng::Node* dayBg_ = nullptr;
    eng::Node* spotlight_ = nullptr;
    eng::Node* spotCircle_ = nullptr;
    std::vector<std::unique_ptr<fightCard>> ownCards_, enemyCards_;
    std::vector<std::unique_ptr<baseRoleLayer>> views_;
    fw::Subscription answerSub_;
    bool entered_ = false;
};

// Registers the campaign fight view under "AttackView".
void installBattleSubsystem();
