#pragma once
// The home screen: the portrait of team 1's leader, the buttons of the game's features with their
// guards and gates, the Fight button with its attack panel, a row of side buttons for offers that
// come and go with the role's registration age and the events, and eleven red dots refreshed
// every 5 s.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"

namespace fw::ui {
class Widget;
class TextField;
}  // namespace fw::ui
class UIEffect;

class MainLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/MainFrame/MainFrame.json";
    static constexpr const char* kEffect = "effect/chuji/chuji.ExportJson";
    static constexpr const char* kDefaultPortrait = "Json/MainFrame/role_default.png";
    static constexpr double kTipsSeconds = 5.0;
    static constexpr double kPortraitEffectSeconds = 2.5;
    static constexpr int kZOrder = 12;

    // The side buttons in their list order.
    static constexpr const char* kSideButtons[] = {"Button_Fund",        "Button_SevenDay", "Button_Fourteen",
                                                   "Button_MonthFund",   "Button_MonthReward", "Button_Activity",
                                                   "Button_Alatr",       "Button_Chaozhika"};

    static eng::Ptr<MainLayer> create() { return eng::make<MainLayer>(); }
    MainLayer();
    ~MainLayer() override;

    int getZOrder() const override { return kZOrder; }
    int frameState() const override;

    bool isLayerExist(const std::string& key);
    void showAttackLayer();
    void hideAttackLayer();
    void checkNotification();

    // Where the side buttons may stand: the first row ends at `firstLeft`; further rows stand
    // `rowStep` lower, between `nextLeft` and `nextRight` (the room the home's button columns
    // leave). Without bounds a single row runs on leftwards.
    struct SideRows {
        float firstLeft = -1e9f;
        float nextLeft = -1e9f;
        float nextRight = 0;
        float rowStep = 0;
    };
    // Places the shown side buttons in a row leftwards from the first one's place, in list order,
    // 30 px apart, wrapping into the next row where a button would pass its row's left bound;
    // `shown` decides per button name.
    static void packSideButtons(const std::vector<fw::ui::Widget*>& buttons,
                                const std::function<bool(const std::string& name)>& shown, const SideRows& rows);
    static void packSideButtons(const std::vector<fw::ui::Widget*>& buttons,
                                const std::function<bool(const std::string& name)>& shown) {
        packSideButtons(buttons, shown, SideRows{});
    }

    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* attackPanel() const { return attackPanel_; }
    fw::ui::Widget* recruitBtn() const { return widget("Button_Recruit"); }
    // The dot of a button ("TipsIcon" below it), null when it has none.
    fw::ui::Widget* tipsOf(const std::string& button) const;
#ifndef NDEBUG
    // The debug command box's lines for a typed text.
    static std::vector<std::string> debugCommandLines(const std::string& text);
#endif

    void onEnter() override;
    void onExit() override;

private:
    void bindButtons();
    void initLegionState();
    void initFightEffect();
    void initPortrait();
    void addButtonTips();
    void initCanHideButtonState();
    void onPortraitTouched();
#ifndef NDEBUG
    void addDebugBox();
#endif

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* attackPanel_ = nullptr;
    std::map<std::string, fw::ui::Widget*> widgets_;
    std::string curlayerName_;
    eng::TimerId tickScheduler_ = 0;
    std::unique_ptr<UIEffect> effect_;
    std::vector<eng::Node*> fightSprites_;
};
