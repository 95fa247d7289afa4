#pragma once
// The growth fund screen: the FUND and WEAL panels with their heads and row lists, the purchase
// with its client-side checks and confirm, claims by row, and a refresh on every answer.
#include <cstdint>
#include <vector>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class CheckBox;
class ListView;
}

class fundLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/FundLayer/FundLayer.json";
    static constexpr const char* kFundSlot = "Json/FundLayer/FundSlot.json";
    static constexpr const char* kWealSlot = "Json/FundLayer/WealSlot.json";

    static eng::Ptr<fundLayer> create() { return eng::make<fundLayer>(); }
    fundLayer();

    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    // true: the FUND panel, false: WEAL.
    void showPanel(bool fund);
    void refresh();
    // The purchase checks in order; the confirm box when they pass.
    void pressBuy();
    fw::ui::Widget* widget(const char* name) const;
    fw::ui::ListView* fundList() const { return fundList_; }
    fw::ui::ListView* wealList() const { return wealList_; }

    static int64_t price();

private:
    void buildLists();

    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::CheckBox *fundTab_ = nullptr, *wealTab_ = nullptr;
    fw::ui::ListView *fundList_ = nullptr, *wealList_ = nullptr;
    fw::SubscriptionBag events_;
};

// Registers the month fund, growth fund and web event screens.
void installFundSubsystem();
