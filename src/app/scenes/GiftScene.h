#pragma once
// The gift centre: four tabs (first charge, boss kills, level gifts, recruit counts) over the gift
// manager, each tab's content made on its first selection and kept for the visit, and a pulsing
// red dot on each tab whose gifts can be claimed.
#include <array>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class CheckBox;
class Widget;
}
class MainMenuLayer;

class giftScene : public eng::Scene {
public:
    enum Tab { FIRST_CHARGE = 0, BOSS = 1, LVUP = 2, OH = 3 };
    static constexpr int kTabs = 4;
    static constexpr const char* kLayout = "Json/GiftLayer/GiftLayer.json";
    static constexpr const char* kBackground = "bg/heiye/3.png";
    static constexpr int kToolBarZ = 100;

    explicit giftScene(int tab);
    void onEnter() override;
    void onExit() override;

    void editTypeCheckBoxSelected(int tab);
    void updateTipsIcon();

    int selectedTab() const { return selected_; }
    eng::Node* content(int tab) const;
    fw::ui::Widget* panel(int tab) const;
    fw::ui::CheckBox* checkBox(int tab) const;
    fw::ui::Widget* redTips(int tab) const;

    fw::ui::Widget* uiWidget = nullptr;
    MainMenuLayer* uiToolBar = nullptr;

private:
    eng::Ptr<eng::Node> makeContent(int tab);
    std::array<fw::ui::CheckBox*, kTabs> boxes_{};
    std::array<fw::ui::Widget*, kTabs> panels_{};
    std::array<eng::Node*, kTabs> contents_{};
    int selected_ = -1;
    fw::Subscription giftInfo_;
};

void installGiftSubsystem();
