#pragma once
// The monthly sign-in calendar, a content layer of the home: 31 day buttons of this month's slots,
// built one per frame; the next slot signs itself once the state answer says the last sign-in was
// on another date; a signed answer marks its slot and plays the award strip.
#include <array>
#include <functional>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

namespace db {
class Row;
}

class signInLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/SignIn/SignIn.json";
    static constexpr const char* kDayLayout = "Json/SignIn/SignInNode.json";
    static constexpr const char* kTipsLayout = "Json/SignIn/SignInItemTips.json";
    static constexpr const char* kStrip = "Json/TaskScene/awardbg.png";
    static constexpr const char* kNumberFont = "num/signInItemNum.fnt";
    static constexpr int kSlots = 31, kTipsZ = 2, kStripZ = 5;
    static constexpr double kStripDelay = 0.2, kStripOpen = 0.05, kStripShown = 4.0;

    static eng::Ptr<signInLayer> create() { return eng::make<signInLayer>(); }
    signInLayer();
    ~signInLayer() override;
    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    // The VIP-doubled count of a slot row for a role of this VIP level.
    static int64_t awardCount(const db::Row& row, int64_t vip);

    fw::ui::Widget* uiWidget = nullptr;
    std::array<fw::ui::Widget*, kSlots + 1> signInButtons{};  // by slot 1 to 31
    const db::Row* signInDayInfo = nullptr;
    int month() const { return month_; }

private:
    void buildSlot(int slot);
    // Signed: the check shows and the tile takes no touch; unsigned: the other way round.
    void markSigned(int slot, bool on = true);
    void tryAutoSignIn();
    void showTips(const db::Row& row);
    void onSignIn(int64_t day);
    void setCount(int64_t days);

    eng::Ptr<fw::ui::Widget> dayModel_;
    eng::ScopedTimer build_;
    int built_ = 0, month_ = 0;
    bool stateArrived_ = false, signSent_ = false;
    fw::SubscriptionBag model_;
};
