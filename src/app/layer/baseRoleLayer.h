#pragma once
// One card on the fight board: a fresh copy of the side's card layout on its board position,
// showing HP, wounds, damage numbers, buffs and the card's attack moves, and writing every HP
// change into its card object. `playerLayer` (own, positions 1-6) and `monsterLayer` (enemy,
// 7-12) differ only in the few points their overrides name.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/views/baseAtkView.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "framework/EventComponent.h"

namespace eng {
class Node;
}
namespace fw::ui {
class Widget;
}
class skillLayer;
class atkEffect;
class SceneShake;

class baseRoleLayer : public AtkCardView {
public:
    // A damage number's kinds; 0 for none (stratagem hits and buff damage).
    static constexpr int KIND_NONE = 0, KIND_NORMAL = 1, KIND_CRIT = 2, KIND_KILL = 3, KIND_MISS = 4;

    baseRoleLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex, skillLayer* cutIns,
                  atkEffect* effects, std::string type);
    ~baseRoleLayer() override;

    // AtkCardView
    BattleCard* getCard() const override { return card_; }
    int getIndex() const override { return index_; }
    int getSvrIndex() const override { return svrIndex_; }
    void setHp(int64_t hp, std::optional<int64_t> maxHp = std::nullopt) override;
    bool isPoyi() const override;
    void resetPoyi() override { bPoyi_ = false; }
    void readyPhyFight() override;
    void addSpyBuff(int, int) override {}
    void attack_Plot(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList,
                     const std::vector<BuffEntry>& buffList) override;
    void attack_Phy(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList, int phase,
                    const std::vector<BuffEntry>& buffList, bool isCut) override;
    fw::EventComponent& events() override { return events_; }

    void backToPlotFight();
    void hit_Plot(const SkillInfo& skill, const HurtTarget& target);
    void hit_Phy(const HurtTarget& target, const SkillInfo& skill, bool isCut);
    void doBuf(const BuffEntry& entry, int64_t delayMs);
    void flyBloodFont(int64_t value, int kind);

    int64_t getIconId() const { return card_ ? card_->getIconId() : 0; }
    const std::string& type() const { return type_; }
    const std::string& round() const { return round_; }
    int64_t atkMaxHp() const { return atkMaxHp_; }
    bool hasBuff(int64_t effectId) const { return buffs_.count(effectId) != 0; }
    size_t buffCount() const { return buffs_.size(); }
    fw::ui::Widget* widget() const { return widget_.get(); }
    fw::ui::Widget* seek(const char* name) const;
    // Damage-number anchors by board position.
    static eng::Vec2 bloodAnchor(int index);
    // The quality frame and background.
    static std::string borderOf(int64_t quality);
    static std::string backgroundOf(int64_t quality);

protected:
    bool own() const { return type_ == "hero"; }
    float toward() const { return own() ? 1.f : -1.f; }  // y sign of a move toward the enemy
    int side() const { return own() ? 1 : 0; }           // the effect player's side code
    virtual void onLeave();
    virtual void playPlotVoice() {}
    virtual void playPhyVoice() = 0;
    virtual void playBanner() = 0;
    virtual float plotRestY() const = 0;
    virtual int hitZOrder() const = 0;
    virtual bool rollPoyi() const = 0;
    void initCardType();
    void initGodFrame();
    void showDeadRoleGray();
    void plotMoveOut(std::function<void()> then);
    void plotMoveBack();
    void shakeScreen();
    void setBoardZ(int z);
    // Runs fn after `seconds` on this view's own node.
    void after(double seconds, std::function<void()> fn);

    eng::Ptr<fw::ui::Widget> widget_;
    BattleCard* card_;
    int index_, svrIndex_;
    skillLayer* skillLayer_;
    atkEffect* effectPlayer_;
    std::string type_;
    std::string round_ = "plot";
    int64_t atkMaxHp_ = 0;
    bool bPoyi_ = false;
    bool left_ = false;
    std::map<int64_t, eng::Node*> buffs_;
    eng::Node* godSprite_ = nullptr;
    fw::EventComponent events_;
};

class playerLayer : public baseRoleLayer {
public:
    playerLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex, skillLayer* cutIns,
                atkEffect* effects);
    void addSpyBuff(int spy, int order) override;
    void playPoYiVoice() override;

protected:
    void playPlotVoice() override;
    void playPhyVoice() override;
    void playBanner() override;
    float plotRestY() const override { return 30; }
    int hitZOrder() const override { return 100; }
    bool rollPoyi() const override { return true; }
};

class monsterLayer : public baseRoleLayer {
public:
    monsterLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex, skillLayer* cutIns,
                 atkEffect* effects, bool showName = false);
    void setPvpMonsterBorder(int64_t quality);
    void setPvpMonsterGrade(int64_t grade);
    void playPoYiVoice() override;

protected:
    void onLeave() override;
    void playPhyVoice() override;
    void playBanner() override;
    float plotRestY() const override { return 27; }
    int hitZOrder() const override { return 10 * index_; }
    bool rollPoyi() const override;
};

// The shake every card view of the running fight shares.
SceneShake& sharedSceneShake();
