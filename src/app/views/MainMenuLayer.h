#pragma once
// The toolbar over the home scene and the feature scenes: the role summary, seven tabs with a
// press guard, a buy button, the mail button that swings while mail waits, the two red dots, and
// the settings behind the role summary. It marks the tab of the layer manager's frame state and
// announces each accepted tab press with "layerChange".
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class CheckBox;
}  // namespace fw::ui
class gameSettingLayer;

class MainMenuLayer : public eng::Layer, public fw::EventComponent {
public:
    static constexpr const char* kLayout = "Json/MainFrame/MainMenuLayer.json";
    static constexpr const char* LAYER_CHANGE = "layerChange";
    static constexpr int kTabCount = 7;
    static constexpr const char* kTabNames[kTabCount] = {"CheckBox_Home", "CheckBox_Team", "CheckBox_Cure",
                                                         "CheckBox_Stren", "CheckBox_Task", "CheckBox_Shop",
                                                         "CheckBox_Manor"};

    static eng::Ptr<MainMenuLayer> create() { return eng::make<MainMenuLayer>(); }
    MainMenuLayer();
    ~MainMenuLayer() override;

    void onToolBarBtnSelected(int index);
    void onToolBarUpdate();
    void setTips();

    // A press of tab `index` (1 to 7), as a touch makes it.
    void onTabPressed(int index);

    fw::ui::Widget* widget(const std::string& name) const;
    // Tabs by index 1 to 7 (null where the layout lacks one).
    fw::ui::CheckBox* tab(int index) const;
    gameSettingLayer* settingLayer() const { return settings_; }
    int64_t clickTime = 0;

    void onEnter() override;
    void onExit() override;

private:
    void wire();
    void openTab(int index);
    void setMailSwing(bool on);

    fw::ui::Widget* root_ = nullptr;
    std::map<std::string, fw::ui::Widget*> widgets_;
    std::array<fw::ui::CheckBox*, kTabCount + 1> btnGroup_{};
    gameSettingLayer* settings_ = nullptr;
    bool pressed_ = false;
    fw::SubscriptionBag listeners_;
    eng::TimerId tipsTimer_ = 0;
};
