#pragma once
// The manor: the estate with the maid, six building buttons (the training ground's disabled), one
// detail panel at a time (castle, studio, command hall, mine, official seal), the yield, level-up
// and line-up pop-ups, the extreme challenges' ranking, the official-rank window and the toolbar.
// Each visit makes its own manor model and drops it, with its answer handler, on leaving; a 1 s
// tick runs the level-up and production countdowns of the open panel.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/data/Manor.h"
#include "app/effect/UIEffect.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

class BuyOfficialLayer;
class ConfirmBoxLayer;
class MainMenuLayer;
class MessageBoxLayer;
namespace fw::ui {
class Widget;
}

class ManorScene : public eng::Scene {
public:
    static constexpr const char* kLayout = "Json/Manor/Manor.json";
    static constexpr const char* kStudioItemLayout = "Json/Manor/StudioRes.json";
    static constexpr const char* kLineUpDetailLayout = "Json/EditCard/StuntDetailPanel.csb";
    static constexpr const char* kLvUpEffect = "effect/zhaidishengji/zhaidishengji.ExportJson";
    static constexpr const char* kBackground = "Json/Manor/manorBg.png";
    static constexpr const char* kMaidPicture = "Json/Manor/map_housemaid.png";
    static constexpr double kLive2dDelay = 0.2, kBuildingHidden = 0.2, kLvUpHideAfter = 1.5, kLineUpHideAfter = 2.0;
    static constexpr int kLayoutZ = 0, kOfficialZ = 50, kToolBarZ = 60, kDetailZ = 70, kConfirmZ = 100, kToastZ = 200;
    static constexpr int kPopupZ = 40;
    static constexpr int kNoPanel = 0;
    enum class StudioState { Choosing, Producing, Finished };

    static eng::Ptr<ManorScene> create() { return eng::make<ManorScene>(); }
    ManorScene();
    ~ManorScene() override;

    void onEnter() override;
    void onExit() override;

    // Opens a building's panel (nothing for a type without one).
    void sellectPanel(int type);
    // The official-rank window if open, then the official panel's salary block.
    void refreshPanelBuyOfficial();
    // The 1 s tick of the open panel's countdowns.
    void tick();

    Manor* manor() const { return manor_.get(); }
    int curType() const { return curType_; }
    int lineUpSel() const { return lineUpSel_; }
    int64_t forgeSel() const { return curForgeTypeSel_; }
    fw::ui::Widget* layout() const { return layout_; }
    fw::ui::Widget* panel(int type) const;
    // A widget of a panel by name; of the layout for kNoPanel.
    fw::ui::Widget* widget(int type, const char* name) const;
    BuyOfficialLayer* buyOfficialLayer() const { return buyOfficialLayer_; }
    fw::ui::Widget* lineUpDetail() const { return lineUpDetail_; }
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    MainMenuLayer* toolBar() const { return toolBar_; }
    // How often each pop-up was played (the level-up one by building type, 0 for the line-up one).
    int lvUpPopups(int type) const;
    int yieldPopups() const { return yieldPopups_; }

private:
    void build();
    void bindBuildings();
    void bindPanel(int type);
    void fillPanel(int type);
    void fillLevelUp(int type, const Manor::BuildingInfo& info);
    void fillLevy(int type);
    void fillStudio();
    void fillCommand();
    void fillOfficial();
    void showStudioState(StudioState s);
    void selectForgeRow(int64_t row);
    void selectLineUp(int lineUp);
    void showLineUpDetail(int lineUp);
    void closeLineUpDetail();
    void onCollect(int type);
    void onLvUp(int type);
    void onCD(int type);
    void onForge();
    void onPromote();
    void onManorUpdate(int type);
    void onRank(const nlohmann::json& event);
    void openOfficialLayer();
    void showMaid();
    void playYield(int64_t moneyId, int64_t amount);
    void playLvUp(int type);
    void playLineUp(int lineUp);
    void stopPopups();
    void toast(const std::string& text);
    const Manor::BuildingInfo* record(int type);
    bool productionRuns();

    std::unique_ptr<Manor> manor_;
    UIEffect effects_;
    fw::ui::Widget* layout_ = nullptr;
    fw::ui::Widget* center_ = nullptr;
    std::map<int, fw::ui::Widget*> panels_;
    fw::ui::Widget* showAward_ = nullptr;
    fw::ui::Widget* showLvUp_ = nullptr;
    fw::ui::Widget* rankPanel_ = nullptr;
    fw::ui::Widget* rankList_ = nullptr;
    fw::ui::Widget* lineUpDetail_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    MainMenuLayer* toolBar_ = nullptr;
    BuyOfficialLayer* buyOfficialLayer_ = nullptr;
    int curType_ = kNoPanel;
    std::map<int, bool> isBuildTick_;
    bool isForgeTick_ = false;
    int lineUpSel_ = 0;
    int64_t curForgeTypeSel_ = 0;
    std::map<int, int> lvUpPopups_;
    int yieldPopups_ = 0;
    size_t tickTimer_ = 0;
    fw::SubscriptionBag subs_;
};

// Registers the manor scene under "ManorScene".
void installManorSubsystem();
