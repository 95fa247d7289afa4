#pragma once
// The registration activities screen, a content layer of the home: the day buttons of its kind
// (days up to the registration day when it opened), four tabs (two task lists, the kind's third
// offer and the day's discount item), the rebate packs' buy panel and the activity's countdown.
// It redraws on every REGTASK_UPDATE and toasts by the answer's sub-code.
#include <array>
#include <cstdint>
#include <string>

#include "app/layer/ContentLayer.h"
#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class MessageBoxLayer;
class regTaskMgr;
namespace db {
class Row;
}
namespace fw::ui {
class CheckBox;
class ListView;
}

class RegActivityLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/RegActivityLayer/RegActivity.json";
    static constexpr const char* kGiftItem = "Json/RegActivityLayer/GiftItem.json";
    static constexpr const char* kShopItem = "Json/RegActivityLayer/ShopItem.json";
    static constexpr const char* kChargeItem = "Json/RegActivityLayer/ChargeItem.json";
    static constexpr const char* kNumFont = "Json/Manor/Font/manorFont.fnt";
    static constexpr double kRewardGap = 0.8;

    static eng::Ptr<RegActivityLayer> create(int kind) { return eng::make<RegActivityLayer>(kind); }
    explicit RegActivityLayer(int kind);
    ~RegActivityLayer() override;
    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    // Seconds after registration at which the kind's countdown ends.
    static int64_t endSecondsOf(int kind);
    // A rebate pack's reward amount: above 10000 in units of 10000 followed by "W".
    static std::string wanAmount(int64_t n);
    // The MUTABLE tab's label images (off, on) for a kind and chosen day.
    static std::pair<std::string, std::string> mutableImages(int kind, int64_t day);
    // Task row text by task kind: section names for 6, the diamond's name for 12.
    static std::string taskText(const db::Row& task);

    int kind() const { return kind_; }
    int64_t curDay() const { return curDay_; }
    int64_t selDay() const { return selDay_; }
    int selType() const { return selType_; }
    fw::ui::Widget* widget(const std::string& name) const;
    fw::ui::Widget* dayButton(int64_t day) const;
    fw::ui::CheckBox* tab(int t) const { return t >= 1 && t <= 4 ? tabs_[static_cast<size_t>(t)] : nullptr; }
    MessageBoxLayer* msgBox = nullptr;
    fw::ui::Widget* uiWidget = nullptr;

    // The screen's actions, as its buttons run them.
    void selectDay(int64_t day);
    void selectTab(int t);
    void openBuyPanel(int64_t packId);
    void buyPack();

private:
    void markDays();
    void showTab();
    void drawTasks();
    void drawDiscount();
    void drawHalfPrice();
    void drawCharges();
    void fillRewardCell(fw::ui::Widget* cell, int64_t type, int64_t id, int64_t num, bool wan);
    void refresh(int opera);
    void tick();
    regTaskMgr* model() const;

    int kind_;
    int64_t curDay_ = 0, selDay_ = 0;
    int selType_ = 1;
    int64_t curGoodsId = 0, buyNum = 1;
    std::array<fw::ui::CheckBox*, 5> tabs_{};
    fw::ui::Widget* dayPanel_ = nullptr;
    fw::ui::ListView *gifts_ = nullptr, *half_ = nullptr, *charge_ = nullptr;
    fw::ui::Widget* discount_ = nullptr;
    fw::ui::Widget* buyVerify_ = nullptr;
    eng::ScopedTimer timer_;
    fw::Subscription update_;
};

void installRegActivitySubsystem();
