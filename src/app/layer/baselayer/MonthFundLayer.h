#pragma once
// The month fund screen: three tier tabs, the 20-day grid of the selected tier with its stamps and
// today's dot, the countdown to the start and the activate, buy and receive buttons.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class MessageBoxLayer;
namespace fw::ui {
class CheckBox;
class ScrollView;
}

class MonthFundLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/MonthFund/MonthFund.json";
    static constexpr const char* kGot = "Json/MonthFund/got.png";
    static constexpr const char* kOverdue = "Json/MonthFund/overdue.png";
    static constexpr const char* kRed = "Json/MonthFund/hongdian.png";
    static constexpr int kColumns = 6, kRows = 4;

    static eng::Ptr<MonthFundLayer> create() { return eng::make<MonthFundLayer>(); }
    MonthFundLayer();

    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onExit() override;

    void selectTier(int tier);
    int selectedTier() const { return tier_; }
    // The buttons by the rule table, with "started" meaning start - now <= 0.
    void applyButtonRule();
    void tick();
    fw::ui::Widget* widget(const char* name) const;
    // The grid cell of a day (1 to 20), or nullptr.
    eng::Node* cell(int day) const;
    int64_t today() const { return today_; }

    // The description image of a tier.
    static const char* explainImage(int tier);
    // The stamp over day d of a tier up to today: got or overdue.
    static const char* stampOf(int64_t day, int64_t today, const std::vector<int64_t>& claimed);
    // The countdown's figures: days, hours, minutes, seconds.
    static std::array<int64_t, 4> countdown(int64_t left);

    MessageBoxLayer* msgBox = nullptr;

private:
    void buildGrid();
    void drawTabDots();
    void onClaimed();
    void pressReceive();

    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::ScrollView* grid_ = nullptr;
    std::array<fw::ui::CheckBox*, 3> tabs_{};
    eng::Node* todayDot_ = nullptr;
    int tier_ = 1;
    int64_t today_ = 0;
    eng::ScopedTimer timer_;
    fw::Subscription update_;
};
