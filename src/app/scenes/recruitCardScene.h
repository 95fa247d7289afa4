#pragma once
// The recruit scene: a free draw on a timer, a gold draw whose price doubles with every gold draw
// of the day, a VIP free draw and one or ten draws for diamonds. The client checks the bag's room
// and the price, sends one request per draw and reveals the drawn cards one after another, the
// music paused until the last is dismissed; a marquee rolls other players' recruit notices.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

class BroadcastLayer;
class ConfirmBoxLayer;
class MainMenuLayer;
class MessageBoxLayer;
namespace fw::ui {
class Widget;
}

class recruitCardScene : public eng::Scene {
public:
    enum Kind { FREE = 1, GOLD = 2, VIP = 3, DIAMOND_ONE = 4, DIAMOND_TEN = 5 };
    static constexpr const char* kLayout = "Json/RecruitLayer/RecruitLayer.json";
    static constexpr const char* kUnableImage = "Json/RecruitLayer/recruitunable.png";
    static constexpr const char* kRevealAnimation = "effect/kapaidiaoluo/kapaidiaoluo.ExportJson";
    static constexpr int64_t kVipRow = 14, kGoldRow = 15, kDiamondRow = 16, kTenDiamondRow = 17;
    static constexpr int64_t kVipButtonLevel = 5;  // the VIP free button shows from here
    static constexpr double kGoldPause = 0.8;

    static eng::Ptr<recruitCardScene> create() { return eng::make<recruitCardScene>(); }
    recruitCardScene();
    ~recruitCardScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void getFreeRecruit();
    void getGoldRecruit();
    void getVipFreeRecruit();
    void getDiamondOneRecruit();
    void getDiamondTenRecruit();
    void recruitTypeSelected(int kind);
    void updateCostGoldNum();
    void updateFreeGetBtnState();
    void updateVipFreeGetBtnState();
    void update();
    void onRecruitRes(const nlohmann::json& event);
    void showAward(const nlohmann::json& list);
    void showNotice();
    void showMessageBox(const std::string& text);
    void showConfirmBox(const std::string& text, std::function<void()> confirm);

    // The gold draw's price after `draws` gold draws today: base × 2^draws, saturated.
    static int64_t goldPrice(int64_t base, int64_t draws);
    static std::string countdownText(int64_t seconds);

    int64_t surplusTime() const { return surplusTime_; }
    fw::ui::Widget* widget(const std::string& name) const;
    MessageBoxLayer* msgBox() const { return msgBox_; }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    BroadcastLayer* marquee() const { return marquee_; }
    MainMenuLayer* toolBar() const { return toolBar_; }

private:
    // Room for `count` more cards, else the toast; true when there is room.
    bool roomFor(int count);
    void send(int kind);
    void diamondDraw(int kind, int64_t priceRow, int count);
    void greyIfWaiting(const char* button, bool waiting);

    fw::ui::Widget* root_ = nullptr;
    MessageBoxLayer* msgBox_ = nullptr;
    ConfirmBoxLayer* confirmBox_ = nullptr;
    MainMenuLayer* toolBar_ = nullptr;
    BroadcastLayer* marquee_ = nullptr;
    int64_t surplusTime_ = 0;
    fw::Subscription listener_;
    eng::TimerId tick_ = 0;
};
