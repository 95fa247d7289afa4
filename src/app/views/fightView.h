#pragma once
// What every fight view on the window shares: the night and day backgrounds, the battle layout
// with its twelve board positions, the card layouts and the card views made from them, the
// effect and cut-in players, and the view's own drawing of the scouting (spotlight, banner). The
// modes add their teams, requests and endings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/effect/atkEffect.h"
#include "app/effect/skillLayer.h"
#include "app/views/baseAtkView.h"
#include "engine/Scene.h"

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

class fightView : public eng::Scene, public AtkStage, public baseAtkView {
public:
    static constexpr const char* kBattleLayout = "Json/Velmire_Role_Show/Velmire_Role_Show.json";
    static constexpr const char* kHeroLayout = "Json/cardTemplate/Hero.json";

    struct Look {
        std::string nightBg, dayBg;
        int64_t weather = 0;
        const char* enemyLayout = nullptr;
    };
    fightView(const std::string& name, int spy, const Look& look);
    ~fightView() override;

    fw::ui::Widget* battleLayout() const { return layout_.get(); }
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
    AtkCardView* createCardView(BattleCard* card, int index, int svrIndex) override;
    // The enemy's card view on its layout copy; the campaign's by default.
    virtual std::unique_ptr<baseRoleLayer> makeEnemyView(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index,
                                                         int svrIndex);
    // Takes a card view off the board and out of the fight (the wheel war's leaving teams).
    void dropCardView(AtkCardView* view);
    // The cut-in player and the effect player for the card views.
    skillLayer& cutInPlayer() { return cutIns_; }
    // Runs the mode's end of the pictures: drops the two backgrounds from the texture cache.
    void releaseBackgrounds();

    atkEffect effects_;
    skillLayer cutIns_;
    eng::Ptr<fw::ui::Widget> layout_;

private:
    eng::Ptr<fw::ui::Widget> heroTemplate_, enemyTemplate_;
    eng::Node* nightBg_ = nullptr;
    eng::Node* dayBg_ = nullptr;
    eng::Node* spotlight_ = nullptr;
    eng::Node* spotCircle_ = nullptr;
    std::vector<std::string> pictures_;
    std::vector<std::unique_ptr<baseRoleLayer>> views_;
};
