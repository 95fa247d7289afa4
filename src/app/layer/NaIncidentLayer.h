#pragma once
// The daily battles: the daily sections of chapter 300 with their open, locked and passed states,
// the drops of the selected one, the entries left with the purchase of one more, and the fight
// button that enters the selected section with a team.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "app/views/sectionViews.h"
#include "framework/EventComponent.h"

class UIEffect;
class cardManager;
class levelManager;

class NaIncidentLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/NaBattleSel/NaBattleSel.json";
    static eng::Ptr<NaIncidentLayer> create(int64_t sectionId = 0);
    explicit NaIncidentLayer(int64_t sectionId);
    ~NaIncidentLayer() override;

    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void sectionSelByIdx(int slot);
    void startFight(int team);
    void onClickFightBtn();
    void onStartSection();

    int64_t sectionId() const { return sectionId_; }
    int curSecIdx() const { return curSecIdx_; }

private:
    void redrawChapter();
    void drawSlots();
    void drawEntries();
    void onLevelSel(const nlohmann::json& event);
    void onBuyPoly(const nlohmann::json& event);
    void onBuyBtn();

    levelManager* levels_ = nullptr;
    cardManager* bag_ = nullptr;
    int64_t initialSection_ = 0;
    int64_t sectionId_ = 0, chapterId_ = 0;
    int teamIdx_ = 1;
    int curSecIdx_ = 0, preSecIdx_ = 0;
    sectionViews::ChooserFrame frame_;
    fw::ui::Widget* teamSel_ = nullptr;
    fw::ui::Widget* attackLabel_ = nullptr;
    std::array<sectionViews::Slot, 4> slots_{};
    std::vector<fw::ui::Widget*> drops_;
    fw::SubscriptionBag listeners_;
    std::unique_ptr<UIEffect> effects_;  // the animation files, loaded once per chooser
};
