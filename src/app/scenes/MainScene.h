#pragma once
// The home scene (stand-in until the home subsystem lands): one content layer at a time, the
// content-layer methods the application object calls, and the back key that asks to leave.
#include <functional>
#include <string>

#include "engine/Scene.h"

class MessageBoxLayer;
class ConfirmBoxLayer;

class MainScene : public eng::Scene {
public:
    static eng::Ptr<MainScene> create() { return eng::make<MainScene>(); }
    MainScene();

    void showMainLayer();
    void showTeamLayer();
    void showCureLayer();
    void showTaskLayer();
    void showStrenLayer();
    void showMallLayer();
    void showCardScoreLayer();
    void showNorBattleLayer();
    void showNaIncidentLayer();
    void showSignInLayer();
    void showNaInvasionLayer();
    void showWheelSurfLayer();
    void showExecutionLayer();
    void showMonthCardLayer();
    void showSuperMonthCardLayer();
    void showDimensionAltarLayer();
    void showDimensionRankLayerLayer();
    void showFundLayer();
    void showRegActivityLayer(int index);  // 1 seven-day, 2 fourteen-day, 3 month
    void showMonthFundLayer();
    void showDoubleElevenLayer();
    void showMailLayer();

    // The name of the layer last asked for ("" before the first), and the layer shown.
    const std::string& currentLayerName() const { return layerName_; }
    eng::Node* contentLayer() const { return content_; }
    int contentChanges() const { return contentChanges_; }

    void showMessageBox(const std::string& text);
    // Shows the confirm box unless it is already shown.
    void showConfirmBox(const std::string& text, std::function<void()> confirm);
    void onBackKey();

    // The role's exit report and the channel's exitGame; true when the channel handled the key.
    // Installed by the login subsystem; without it the confirm box asks.
    static std::function<bool()>& exitGameHook();

    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;

private:
    void showContent(const std::string& name, int regIndex = 0);

    std::string layerName_;
    eng::Node* content_ = nullptr;
    int contentChanges_ = 0;
    int64_t lastBackPress_ = -100;
};
