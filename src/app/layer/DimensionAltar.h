#pragma once
// The dimension altar's board, a content layer of the home: six line markers, the 29 reward cells
// of the live configuration, the go / up / reset buttons with their cost boxes, and the light
// run that lands on the cell a draw lit. During a draw the toolbar keeps its figures and a
// full-screen shield takes every touch; both are released when the run ends, when the draw
// cannot be sent or names no cell, and by a watchdog.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class ConfirmBoxLayer;
class DimensionAltarData;
class MessageBoxLayer;
namespace eng {
class Sprite;
}

class DimensionAltar : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/DimensionAltar/DimensionAltar.json";
    static constexpr const char* kRulesLayout = "Json/GameBaseLayer/WeaponPlayLayer.json";
    static constexpr const char* kLight = "Json/WheelSurf/jiangpin2.png";
    static constexpr const char* kTrapImage = "Json/DimensionAltar/xianjing.png";
    static constexpr const char* kMarkerOn = "Json/DimensionAltar/xyuandian.png";
    static constexpr const char* kMarkerOff = "Json/DimensionAltar/wyuandian.png";
    static constexpr const char* kShieldName = "altarShield";
    static constexpr const char* kRulesTitle = "玩法说明";  // the shared rules layout names another feature
    static constexpr double kFirstStep = 0.13, kWatchdog = 15.0, kButtonLock = 1.0, kTipDelay = 0.5;
    static constexpr int kTrapKind = 333, kShieldZ = 5000, kMaxCols = 7;
    static constexpr float kLineGap = 86;  // the layout's line spacing

    // One step of the light run: wait `wait` seconds, then move to `cell`.
    struct Step {
        int cell;
        double wait;
    };
    // The run on a line of n cells landing on column c (the light starts on cell 1).
    static std::vector<Step> lightSteps(int64_t line, int64_t col);

    static eng::Ptr<DimensionAltar> create() { return eng::make<DimensionAltar>(); }
    DimensionAltar();
    ~DimensionAltar() override;
    int getZOrder() const override { return 0; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;
    void onLeaveAction(std::function<void()> action) override;

    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* cell(int64_t line, int64_t col) const;
    fw::ui::Widget* marker(int64_t line) const;
    eng::Sprite* light() const { return light_; }
    bool running() const { return running_; }
    int64_t curLine() const { return curLine_; }
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
    fw::ui::Widget* uiWidget = nullptr;

    // The buttons' actions.
    void pressUp();
    void pressGo();
    void pressReset();
    void showRules();

private:
    void buildCells();
    void redraw();
    void onAnswer(int64_t msgType);
    void startRun();
    void endRun();
    // Ends whatever a draw holds: the toolbar's figures, the shield, the watchdog.
    void releaseHold();
    void setButtons(bool on);
    void armWatchdog();
    DimensionAltarData* model() const;

    int64_t curLine_ = 1;
    bool running_ = false, holding_ = false;
    std::array<std::array<fw::ui::Widget*, kMaxCols + 1>, 7> items_{};
    std::array<fw::ui::Widget*, 7> markers_{};
    eng::Sprite* light_ = nullptr;
    fw::ui::Widget* rules_ = nullptr;
    eng::Ptr<eng::Node> shield_;  // kept alive: it sits on the running scene, not on the board
    eng::ScopedTimer watchdog_;
    fw::Subscription update_;
};

void installDimensionAltarSubsystem();
