#pragma once
// What the war map and the city screen share: the attack counter with the purchase of attacks,
// the war-time and free-time countdowns, the situation asked for every 31 ticks, the help, reward
// and detail buttons (the top and bottom panels hide while the detail or the rewards are open),
// and the screen's own confirm box.
#include <nlohmann/json.hpp>

#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class ConfirmBoxLayer;
class RichTextEx;

class WarFrameLayer : public ContentLayer {
public:
    static constexpr int kRefreshTicks = 30, kHelpZ = 6;
    static constexpr int64_t kFightMarkSeconds = 30;

    int getZOrder() const override { return 5; }
    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    // The purchase of one attack: phase, purchases left, then the price's confirmation and the
    // diamond check.
    void buyAttack();
    // `navigate` false (while the screen is made): draws only, never leaves the screen.
    void setCountDownTime(bool navigate = true);

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const char* name) const;
    ConfirmBoxLayer* confirmBox() const { return confirm_; }
    RichTextEx* warTimeLabel() const { return warTime_; }
    int refreshCount() const { return refresh_; }

protected:
    WarFrameLayer(const char* name, const char* layout);
    // The per-tick work of the screen beyond the countdown and the refresh.
    virtual void onTick() {}
    // "addbtn": the purchase of an attack.
    virtual void onAddPressed() { buyAttack(); }
    virtual void onEnding() = 0;
    // The city screen counts the free time down before the war time.
    virtual bool freeTimeFirst() const { return false; }
    // Draws "attackNumTxt" and "addbtn" from the own situation.
    void drawAttackCounter();
    void openDetail(int tab);
    void openRewards();

    fw::ui::Widget* root_ = nullptr;
    fw::SubscriptionBag subs_;

private:
    bool warTime(const nlohmann::json& phase, int64_t now);
    void freeTime(int64_t now);
    void panels(bool on);

    ConfirmBoxLayer* confirm_ = nullptr;
    RichTextEx* warTime_ = nullptr;
    eng::Vec2 warTimeAt_{0, 0};
    int refresh_ = 0;
    size_t timer_ = 0;
};
