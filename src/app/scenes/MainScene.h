#pragma once
// The home scene: one content layer at a time, swapped through the leaving layer's way out, the
// toolbar above it, the scene-wide toast and confirm boxes, the tutorial's touch mask and story
// layer, the free-rename prompt and the back key that asks to leave the game.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ScreenRegistry.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

class ContentLayer;
class MessageBoxLayer;
class ConfirmBoxLayer;
class MainMenuLayer;

class MainScene : public eng::Scene {
public:
    static constexpr int kToolBarZ = 100;
    static constexpr int kGuideMaskZ = 198;
    static constexpr int kStoryZ = 199;
    static constexpr int kBoxZ = 200;
    static constexpr int kRenameZ = 999;
    static constexpr const char* kBackground = "Json/MainFrame/zmainBg.png";

    static eng::Ptr<MainScene> create() { return eng::make<MainScene>(); }
    MainScene();
    ~MainScene() override;

    // Show entries: each ignores a request for the layer already recorded.
    void showMainLayer();
    void showTeamLayer();
    void showCureLayer();
    void showStrenLayer();
    void showTaskLayer();
    void showMallLayer();
    void showCardScoreLayer();
    void showNorBattleLayer(int sectionId = 0);
    void showEliteBattleLayer(int sectionId = 0);
    void showNaIncidentLayer(int sectionId = 0);
    void showSignInLayer();
    void showNaInvasionLayer();
    void showWheelSurfLayer();
    void showExecutionLayer();
    void showMonthCardLayer();
    void showSuperMonthCardLayer();
    void showDimensionAltarLayer();
    void showDimensionRankLayerLayer();
    void showRegActivityLayer(int kind);  // 1 seven-day, 2 fourteen-day, 3 month celebration
    void showFundLayer();
    void showMonthFundLayer();
    void showDoubleElevenLayer();
    void showMailLayer();

    // The swap: the current layer leaves, then `layer` is added at its z-order. A request made
    // while a leave runs replaces the layer held aside, so one layer ends up shown.
    void addLayer(eng::Ptr<ContentLayer> layer);
    // True when `key` is the recorded key; otherwise records it and answers false.
    bool isLayerExist(const std::string& key);
    void addGuideLayer();
    // Drops the tutorial's touch mask, if any.
    void removeGuideMask();

    void showMessageBox(const std::string& text);
    // Shows the confirm box unless it is already shown.
    void showConfirmBox(const std::string& text, std::function<void()> confirm);
    void createUiToolBar();
    void onBackKey();

    // The current content layer (the leaving one until the swap), the recorded key and the layer
    // held aside during a leave.
    ContentLayer* outLayer() const { return outLayer_; }
    ContentLayer* contentLayer() const { return outLayer_; }
    const std::string& currentLayerName() const { return curlayerName_; }
    ContentLayer* heldLayer() const { return held_.get(); }

    MainMenuLayer* uiToolBar = nullptr;
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
    eng::Node* guideMask = nullptr;
    eng::Node* storyLayer = nullptr;
    int64_t clickTime = 0;

    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    void show(const std::string& key, std::string_view layerName, const SceneArgs& args = {});
    void swapIn();

    ContentLayer* outLayer_ = nullptr;
    eng::Ptr<ContentLayer> held_;
    bool leaving_ = false;
    bool backPressed_ = false;
    std::string curlayerName_;
    fw::Subscription toolBarChange_;
};

// Registers the home scene under "MainScene".
void installHomeSubsystem();
