#pragma once
// The wheel-war scene: the toolbar, a toast and a confirm box, one of five content layers at a
// time (swapped with their exit and enter actions), the opponent-search overlay, and the error
// texts of the wheel-war answers. The back key asks whether to leave the game.
#include <functional>
#include <string>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

class BattleAmongBaseLayer;
class ConfirmBoxLayer;
class MainMenuLayer;
class MessageBoxLayer;
class battleAmongManager;
namespace fw::ui {
class Widget;
}

class BattleAmongScene : public eng::Scene {
public:
    enum LayerState { MAIN = 1, SEEK = 2, RANK = 3, RECORD = 4, RESCUE = 5 };
    static constexpr const char* kLayout = "Json/BattleAmongScene/BattleAmongScene.json";
    static constexpr const char* kBackground = "Json/MainFrame/zmainBg.png";
    static constexpr const char* kSearchAnimation = "effect/pvpSearch/diqiu.ExportJson";
    static constexpr const char* kSearchImage = "Json/Pvp/souxunduishou.png";
    static constexpr int kLayerZ = 5, kToolBarZ = 10, kSearchZ = 10, kPickerZ = 20, kConfirmZ = 100, kToastZ = 200;
    static constexpr double kSearchLead = 1;

    static const char* layerName(int state);

    BattleAmongScene();
    ~BattleAmongScene() override;

    void onEnter() override;
    void onExit() override;

    void enterLayer(eng::Ptr<BattleAmongBaseLayer> layer);
    bool isLayerExist(const std::string& name);
    void onChildCommand(int state);
    // 1: search an opponent under the overlay (delay: seconds it stays after the request);
    // 2: hide the overlay and show the opponent screen.
    void onChildMainCommand(int code, double delay = 1);
    void showMessageBox(const std::string& text);
    void showConfirmBox(const std::string& text, std::function<void()> onConfirm);
    void updateErrorTips(const fw::EventRecord& event);
    void showSearchingLayerWithDelay(std::function<void()> action, double delay);
    void onBackKey();

    BattleAmongBaseLayer* curLayer = nullptr;
    std::string curlayerName;
    eng::Node* searchLayer = nullptr;
    MainMenuLayer* uiToolBar = nullptr;
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
    fw::ui::Widget* uiWidget = nullptr;

private:
    battleAmongManager* manager() const;
    void hideSearchLayer();

    fw::Subscription errorSub_;
};

// Registers the wheel-war scene in place of its stand-in.
void installWheelWarSubsystem();
