#pragma once
// The explore screen: the scenery of the explore level, three action buttons, the event library
// bar (30 slots in six pages of five), the depth bar, points, reels, the reset and running-event
// countdowns, the award tip and the dialogues before an event starts. It draws everything from
// the explore model, sends every action through it, and opens the boss fight (the stage map) and
// the plunder fight (the arena fight view) for the event whose start it sent.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
}
class exploreManager;
class ConfirmBoxLayer;
class MessageBoxLayer;
class ventureLayer;
class inforBuyLayer;

class exploreScene : public eng::Scene {
public:
    static constexpr const char* kLayout = "Json/Explore/Explore.json";
    static constexpr int kSlots = 30, kPageSlots = 5, kPages = 6, kCells = 70, kActions = 3;
    static constexpr int64_t kSlotPrice = 100, kReelPrice = 20;
    static constexpr float kPageWidth = 550, kBarLift = 230, kFlyShift = 110;
    static constexpr double kActionLock = 1.0, kSlotLock = 0.5;
    static constexpr int kVentureZ = 120, kBuyZ = 140, kToastZ = 160, kConfirmZ = 200;

    // The depth bar of level `level` (clamped to 1 to 6) at depth `depth`: the cells filled with
    // the level's grid picture (0 to 70; none below the level's span) and whether the others show
    // the previous level's picture (hidden at level 1).
    struct DepthBar {
        int level = 1;
        int filled = 0;
        bool restShown = false;
    };
    static DepthBar depthBar(int64_t level, int64_t depth);
    // A resource event's run time: seconds up to 60 ("15s"), else whole minutes ("120m").
    static std::string runTimeText(int64_t seconds);
    // "%02d:%02d:%02d" of whole hours (not wrapped), minutes and seconds; negatives read 0.
    static std::string clockText(int64_t seconds);

    static eng::Ptr<exploreScene> create() { return eng::make<exploreScene>(); }
    exploreScene();
    ~exploreScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void showMessageBox(const std::string& text);
    // Dropped while the box shows.
    void showConfirmBox(const std::string& text, std::function<void()> onConfirm);
    // With 20 diamonds, the confirm and then the quick-reel purchase; else the toast.
    void buyQuickReel();

    // State for the tests.
    int curLibState() const { return curLibState_; }
    int maxState() const { return maxState_; }
    bool haveEventRunning() const { return haveEventRunning_; }
    int64_t eventFinishSurplus() const { return eventFinishsurplus_; }
    int64_t resetSurplus() const { return resetSurplus_; }
    int dialogStep() const { return dialogStep_; }
    ventureLayer* venture() const { return venture_; }
    inforBuyLayer* inforBuy() const { return inforBuy_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    fw::ui::Widget* root() const { return root_; }

private:
    // The fight whose start was sent: only its own answer opens a fight.
    struct PendingFight {
        int type = 0;  // 0 none, else the event type (boss or plunder)
        int64_t sectId = 0;
    };
    enum DialogStep { NONE = 0, BOSS_ROLE = 1, BOSS_BOSS = 2, BOSS_DONE = 3, ROLE = 10 };

    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* widgetIn(eng::Node* parent, const std::string& name) const;
    void onPress(const std::string& name, const char* sound, std::function<void()> fn);
    exploreManager* model() const;

    void onAllInfo();
    void onTick();
    void drawCounts();
    void drawPoints(int64_t points, int64_t cap);
    void drawReels();
    void drawDepth();
    void setActionFaces(const std::string& face);
    void setEventLibrary();
    void setEventOne(int slot);
    void flyInNewEvent(int slot);
    void showPage(int page, bool animate);
    void toggleLibrary();
    void drawRedDot();

    void onAction(int button);
    void eventSlotClick(int slot);
    void showRoleDialog();
    void showBossDialog();
    void onMaskTap();
    void closeDialog();
    void confirmStart();
    void leaveRunning();
    void playLevelUp(int64_t oldLevel);
    void onSpeedUp();
    void onReset();
    void onAddSlot();
    void confirmPurchase(int64_t price, const std::string& question, std::function<void(exploreManager&)> send);
    void onAddPoints();
    void onVenture();
    void showAwardTip(int64_t money, int64_t num);
    void onLevelSel(const nlohmann::json& event);
    void onEnterPvp(const nlohmann::json& event);
    std::string portraitPath() const;

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* back_ = nullptr;  // the two scenery copies
    fw::ui::Widget* front_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    ventureLayer* venture_ = nullptr;
    inforBuyLayer* inforBuy_ = nullptr;
    fw::SubscriptionBag subs_;
    eng::TimerId tick_ = 0;  // the 1 s tick, only while the screen is the running scene

    int curLibState_ = 1, maxState_ = 0;
    bool showEventLib_ = true, haveEventRunning_ = false, canResetExplore_ = true, setBgAlready_ = false;
    int64_t eventFinishsurplus_ = 0, resetSurplus_ = 0, shownLevel_ = 0;
    int curSlotIdx_ = 0, exploreType_ = 1, dialogStep_ = NONE;
    std::array<bool, kActions> actionLocked_{};
    std::array<bool, kSlots> slotLocked_{};
    PendingFight pending_;
    std::array<eng::Vec2, kSlots> slotHome_{};
    eng::Vec2 roleHome_, bossHome_, barHome_;
    bool pagesMoving_ = false;
};

// Registers the explore screen under "ExploreScene".
void installExploreSubsystem();
