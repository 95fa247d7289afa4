#pragma once
// The legion hub: the buildings, one content layer at a time (its way out runs before the next
// comes in), the toolbar, the toast and confirm box every legion screen reaches through the root
// scene, the 1 s tick that re-asks for a past war phase and rolls the war marquee, and the
// reactions to member changes, creation and war awards.
#include <functional>
#include <string>

#include "app/ScreenRegistry.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
}
class ContentLayer;
class MessageBoxLayer;
class ConfirmBoxLayer;
class MainMenuLayer;
class legionMgr;
class BroadcastLayer;

class legionScene : public eng::Scene {
public:
    static constexpr const char* kLayout = "Json/LegionScene/Navigation.json";
    static constexpr int kContentZ = 5, kOverlayZ = 6, kRewardViewZ = 9, kToolBarZ = 10, kMarqueeZ = 99, kConfirmZ = 100,
                         kToastZ = 200;
    static constexpr double kClickLock = 1.0, kKickedHome = 1.0, kVoicePoll = 0.1;
    static constexpr int kPhaseRetryTicks = 60, kMarqueeTicks = 30;
    // The marquee's strip between the role summary and the screens' tab rows and back buttons.
    static constexpr float kMarqueeBelowTop = 172;
    // The sign-up's card picker opens at the rank reward view's z-order: both fill the screen.
    static constexpr int kFullPageZ = kRewardViewZ;

    static eng::Ptr<legionScene> create() { return eng::make<legionScene>(); }
    legionScene();
    ~legionScene() override;

    void showMsgBox(const std::string& text);
    void showConfirmBox(const std::string& text, std::function<void()> confirm);
    // Closes the content layer and leaves the buildings alone.
    void showLegionScene();
    void showEnlistLayer();
    void showHallLayer();
    void showDonationLayer();
    void showLegionShop();
    void showWarSignUpLayer();
    void showWarMapLayer();
    void showWarCityLayer(int town);
    // Over the content layer; `onClose` runs when the screen closes.
    void showWarDetailLayer(int tab, std::function<void()> onClose = {});
    void showWarRewardLayer(int tab, std::function<void()> onClose = {});
    void showWarView();
    void showWarRewardView();
    // The 1 s tick.
    void countDownTimeFunc();

    void onEnter() override;
    void onExit() override;

    ContentLayer* outLayer() const { return outLayer_; }
    const std::string& curlayerName() const { return curlayerName_; }
    fw::ui::Widget* navigation() const { return navigation_; }
    fw::ui::Widget* button(const char* name) const;
    BroadcastLayer* broadcastView() const { return broadcastView_; }
    // How often the war marquee was asked to roll.
    int marqueeRolls() const { return marqueeRolls_; }
    MessageBoxLayer* msgBox = nullptr;
    ConfirmBoxLayer* confirmBox = nullptr;
    MainMenuLayer* uiToolBar = nullptr;

private:
    legionMgr* manager() const;
    void open(const std::string& name, eng::Ptr<ContentLayer> layer);
    void openByName(const std::string& name, const SceneArgs& args = {});
    void wireBuilding(const char* name, std::function<void()> action);
    void rollWarMarquee();
    void onMemberChg(const nlohmann::json& e);
    void onWarReward(const nlohmann::json& e);
    void rewardButtonRule();
    void rewardAnimation(const char* table, int64_t id);

    fw::ui::Widget* navigation_ = nullptr;
    ContentLayer* outLayer_ = nullptr;
    std::string curlayerName_;
    bool clicking = false;
    int tickBroadcast_ = 0, tickRefresh_ = 0, marqueeRolls_ = 0;
    int64_t refreshedFor_ = 0;  // the phase end the last query went out for
    BroadcastLayer* broadcastView_ = nullptr;
    size_t tickTimer_ = 0, voiceTimer_ = 0;
    fw::SubscriptionBag subs_;
};

// Registers the legion scene under its name.
void installLegionSubsystem();
