#pragma once
// The task screen, a content layer of the home: four tabs (all, main, daily, weekly) with their
// claimable counts, one bar per task with its progress against the target of its condition, its
// first two rewards and a go or claim button. The go buttons lead to the task's place, three of
// them behind a passed section; a claim shows its reward strip once the answer shows the task
// left its claimable state.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace db {
class Row;
}
namespace fw::ui {
class CheckBox;
class ListView;
class Widget;
}  // namespace fw::ui

class taskLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/TaskScene/TaskScene.json";
    static constexpr const char* kBarLayout = "Json/TaskScene/TaskBar.json";
    static constexpr const char* kNine = "Json/TaskScene/map_nine.png";
    static constexpr const char* kStrip = "Json/TaskScene/awardbg.png";
    static constexpr const char* kBarFont = "Json/Manor/Font/manorFont.fnt";
    static constexpr const char* kFinishSound = "music/taskfinish.mp3";
    static constexpr const char* kStaminaIcon = "Json/MainFrame/button_spirit_normal.png";
    static constexpr int kTabs = 4, kStripZ = 5;
    static constexpr float kListLess = 355, kBgLess = 345;
    static constexpr double kClaimLock = 0.8, kPopStep = 0.15, kTabSwitchDelay = 1.0;
    static constexpr double kStripDelay = 0.5, kStripOpen = 0.05, kStripShown = 2.0;
    static constexpr float kStripLabelGap = 34;
    // Icons are drawn at their scale of a picture this wide, whatever the size of our art.
    static constexpr float kIconReference = 120;

    enum Reward { TILI = 1, CRYSTAL, GOLD, RMB, CARD, ARM, QCURE, STUFF };
    enum Goto { STREN = 1, BATTLE, CURE, SECTION, ELITE, JJC, FORGE, RECRUIT, TRAIN, STUNT, ASSIST, EXPLORE };
    struct Gate {
        int64_t sectionId;
        int section, level;
    };
    static constexpr Gate kPvpGate{23, 2, 3}, kForgeGate{22, 2, 2}, kExploreGate{24, 2, 4};
    struct Award {
        int kind = 0;
        int64_t id = 0;  // money id, card or arm kind
        int64_t amount = 0;
        std::string icon;
        std::string shown;  // the amount as the bar shows it (a card's or arm's name)
    };

    static eng::Ptr<taskLayer> create() { return eng::make<taskLayer>(); }
    taskLayer();
    ~taskLayer() override;

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void setTaskList();
    void gotoByType(int kind, int64_t arg);
    void showAward(const db::Row& taskInfo);
    void selectTab(int tag);

    // A task's target for its condition code; 0 for an unknown code.
    static int64_t targetOf(const db::Row& taskInfo);
    // Every reward of a task in its row's order.
    static std::vector<Award> awardsOf(const db::Row& taskInfo);

    int currIdx = 1, lastIdx = 1;
    size_t listlen = 0;
    std::array<fw::ui::CheckBox*, kTabs> btnGroup{};
    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::ListView* list() const { return list_; }
    std::optional<int64_t> pendingClaim() const { return claim_; }

private:
    void popIn();
    void claim(int64_t id, fw::ui::Widget* button);
    void onTasks();
    fw::ui::Widget* find(const std::string& name) const;

    fw::ui::ListView* list_ = nullptr;
    eng::Ptr<fw::ui::Widget> barModel_;
    std::optional<int64_t> claim_;
    fw::SubscriptionBag model_;
};

// Puts the task screen in place of its stand-in.
void installTaskSubsystem();
