#pragma once
// The growth hub: six tab check boxes over six panels, one growth tab shown at a time. A tab's
// content is made the first time the tab is shown and kept for the hub's life; the hub itself
// sends nothing and reads no card. The tutorial and the task screen reach it by the fields below.
#include <array>
#include <functional>

#include "app/layer/ContentLayer.h"

namespace fw::ui {
class CheckBox;
class Widget;
class ListView;
}  // namespace fw::ui
class strenCardLayer;
class trainLayer;
class assistFightLayer;

// A tab's content; the hub asks a kept content to show again when its tab is selected anew.
class StrenTab : public eng::Layer {
public:
    virtual void showAgain() {}
};

class strenLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/GameBaseLayer/StrenLayer.json";
    enum TAB { STREN = 1, STUNT = 2, ASSIST = 3, TRAIN = 4, CHG = 5, WEAPON = 6 };
    static constexpr int kTabs = 6;
    static constexpr int kEpisode = 17, kGuideStep = 35;

    static eng::Ptr<strenLayer> create() { return eng::make<strenLayer>(); }
    strenLayer();
    ~strenLayer() override;

    int getZOrder() const override { return 10; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;

    void editTypeCheckBoxSelected(fw::ui::CheckBox* checkBox, int tag);
    void showStrenLayer() { showTab(STREN); }
    void showAbilityTrainLayer() { showTab(STUNT); }
    void showAssistFightLayer() { showTab(ASSIST); }
    void showTrainLayer() { showTab(TRAIN); }
    void showStrenChgLayer() { showTab(CHG); }
    void showStrenWeaponLayer() { showTab(WEAPON); }
    void hideAllLayer();

    // The content of tab 1 to 6; nullptr until the tab was first shown (or for a bad tab).
    StrenTab* content(int tab) const;
    eng::Node* panel(int tab) const;

    fw::ui::Widget* uiWidget = nullptr;
    std::array<fw::ui::CheckBox*, kTabs> checkButtons{};
    fw::ui::CheckBox *strenCheckBtn = nullptr, *abilityCheckBtn = nullptr, *assistCheckBtn = nullptr,
                     *trainCheckBtn = nullptr, *strenChgCheckBtn = nullptr, *strenWeaponBtn = nullptr;
    class strenCardLayer* strenCardLayer = nullptr;
    class trainLayer* trainLayer = nullptr;
    class assistFightLayer* assistFightLayer = nullptr;
    fw::ui::ListView* topListView = nullptr;
    fw::ui::Widget *leftArrows = nullptr, *rightArrows = nullptr;

private:
    void showTab(int tab);
    eng::Ptr<StrenTab> makeContent(int tab);
    void initArrow(fw::ui::Widget* arrow, bool left);

    std::array<eng::Node*, kTabs> panels_{};
    std::array<eng::Ptr<StrenTab>, kTabs> contents_{};
};

// Puts the growth hub in place of its stand-in.
void installGrowthSubsystem();
