#pragma once
// The lucky wheel, a content layer of the home: twelve prize cells round the spin buttons, the
// free-spin countdown, the spin count with its progress bar and five cumulative boxes. A spin
// press locks the buttons (and the whole scene) until the answer's highlight run ends, takes the
// price off the shown diamonds and holds the toolbar until a result popup releases it. A refused
// spin, or one without an answer 3 s after the press, unlocks, releases the hold and shows the
// server's diamonds again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class ConfirmBoxLayer;
class WheelSurfData;
namespace fw::ui {
class Widget;
}

class WheelSurfLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/WheelSurf/WheelSurf.json";
    static constexpr const char* kHighlight = "Json/WheelSurf/jiangpin1.png";
    enum Kind { ONE = 1, FIVE = 2 };
    static constexpr int kCells = 12, kBoxes = 5;
    static constexpr int kPopupZ = 2, kConfirmZ = 100, kDetailZ = 130, kBlockerZ = 999, kHighlightZ = 10;
    static constexpr double kUnlockSeconds = 3.0, kFiveGap = 0.5, kRewardGap = 0.3;
    static constexpr double kLandWait = 0.5, kBlinkSeconds = 1.0, kAfterBlink = 1.0;
    static constexpr int kBlinks = 5, kTurnSteps = 35;

    static eng::Ptr<WheelSurfLayer> create() { return eng::make<WheelSurfLayer>(); }
    WheelSurfLayer();
    ~WheelSurfLayer() override;

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    // The spin press of a kind; the confirm boxes are the buttons' own, never this.
    void wheelSurfButtonCallback(int kind);

    static WheelSurfData* model();
    static int64_t onePrice();
    static int64_t fivePrice();
    static int64_t priceOf(int kind) { return kind == FIVE ? fivePrice() : onePrice(); }
    // The bar's percent for a spin count over the boxes' opening counts (rising).
    static int progressPercent(int64_t count, const std::vector<int64_t>& times);
    // The wait before each step of a highlight run of `steps` + 1 positions (step 0 waits 0).
    static std::vector<double> stepDelays(int steps);
    static const char* frameImage(int cell);
    // The cell a run's step k stands on.
    static int cellOfStep(int k) { return k % kCells + 1; }

    bool locked() const { return blocker_ != nullptr; }
    bool waiting() const { return sendNet_; }
    const std::vector<eng::Node*>& highlights() const { return sps_; }
    fw::ui::Widget* cell(int i) const;
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    fw::ui::Widget* uiWidget = nullptr;

private:
    void refresh();
    void refreshFree();
    void lock();
    void unlock();
    void onTurnTable(const nlohmann::json& res);
    // The press ends without a spin (refused, or no answer in time): buttons unlocked, the
    // server's diamonds shown, the toolbar released.
    void releasePress();
    // An answer that brings no prize to land on: nothing will end a run, so end the press now.
    void endWithoutPrize();
    void spinTo(int64_t id, bool last, int kind);
    void openResult(int kind);
    void openBox(int box);
    fw::ui::Widget* find(const std::string& name) const;

    std::vector<eng::Node*> sps_;
    bool sendNet_ = false;
    int64_t takenDiamonds_ = 0;  // taken off locally for the spin now waiting for its answer
    uint64_t countsAtPress_ = 0;  // the server's diamond counts received before it
    eng::Ptr<eng::Node> blocker_;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    fw::ui::Widget* wheelPanel_ = nullptr;
    eng::ScopedTimer freeTimer_, unlockTimer_;
    fw::SubscriptionBag model_;
};

// Puts the lucky wheel in place of its stand-in.
void installWheelSurfSubsystem();
