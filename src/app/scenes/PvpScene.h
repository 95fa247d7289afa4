#pragma once
// The arena scene: background, toolbar, toast and confirm box, and four sub-screens made on
// first use and kept (home, opponent, ranking, glory shop), one shown at a time. A switch moves
// the others out and the target in 0.5 s later; a second switch within that time wins.
#include <functional>
#include <string>

#include "engine/Scene.h"

class ConfirmBoxLayer;
class MainMenuLayer;
class MessageBoxLayer;
class pvpSubLayer;
class pvpMainLayer;
class pvpSeekLayer;
class pvpRankLayer;
class gloryStore;

class PvpScene : public eng::Scene {
public:
    static constexpr double kSwitchSeconds = 0.5;
    static constexpr double kSearchSeconds = 1.0;
    static constexpr int kContentZ = 2, kPickerZ = 7, kSearchZ = 10, kPopupZ = 36, kToolBarZ = 99, kToastZ = 100,
                         kConfirmZ = 200;
    static constexpr const char* kBackground = "Json/MainFrame/zmainBg.png";
    static constexpr const char* kSearchAnimation = "effect/pvpSearch/diqiu.ExportJson";
    static constexpr const char* kSearchImage = "Json/Pvp/souxunduishou.png";

    static eng::Ptr<PvpScene> create() { return eng::make<PvpScene>(); }
    PvpScene();
    ~PvpScene() override;

    void onEnter() override;
    void onExit() override;

    void showMainLayer();
    void showSeekEnemyLayer();
    void showRankLayer();
    void showGloryStoreLayer();
    void showMessageBox(const std::string& text);
    // Dropped while the box shows.
    void showConfirmBox(const std::string& text, std::function<void()> onConfirm);
    // The search overlay, 1 s, then `action`, then the overlay hides.
    void showSearchingLayerWithDelay(std::function<void()> action);

    pvpMainLayer* mainLayer() const { return main_; }
    pvpSeekLayer* seekLayer() const { return seek_; }
    pvpRankLayer* rankLayer() const { return rank_; }
    gloryStore* storeLayer() const { return store_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    MainMenuLayer* toolBar() const { return toolBar_; }
    eng::Node* searchLayer() const { return search_; }
    // The sub-screen the last switch went to.
    pvpSubLayer* current() const { return current_; }

private:
    void switchTo(pvpSubLayer* target);
    template <class T>
    T* ensure(T*& slot);

    pvpMainLayer* main_ = nullptr;
    pvpSeekLayer* seek_ = nullptr;
    pvpRankLayer* rank_ = nullptr;
    gloryStore* store_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    MainMenuLayer* toolBar_ = nullptr;
    eng::Node* search_ = nullptr;
    pvpSubLayer* current_ = nullptr;
};

// Registers the arena scene under "PvpScene".
void installArenaSubsystem();

// The search overlay of the arena scene and its opponent screen: a black layer with the turning
// globe and the blinking search text, hidden until run.
eng::Ptr<eng::Node> makePvpSearchLayer();
