#pragma once
// The stamina refill: the free refill once the server's free time has come, and purchases of a
// fixed amount with gold or diamonds at a price that rises with each purchase of the day. The
// server grants the stamina; the role object's values and its answer event drive the screen.
#include <cstdint>
#include <string>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
}

class executionLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/Execution/Execution.json";
    enum TiliType { FREE = 1, MONEY = 2, DIAMOND = 3 };

    static eng::Ptr<executionLayer> create();
    executionLayer();

    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    // Prices of the next purchase after `count` earlier ones today; saturating, never negative.
    static int64_t goldPrice(int64_t base, int64_t count);
    static int64_t diamondPrice(int64_t base, int64_t count, int64_t step);
    // "%02d:%02d:%02d" of a number of seconds.
    static std::string clockText(int64_t seconds);

    int64_t currentGoldPrice() const { return goldPrice_; }
    int64_t currentDiamondPrice() const { return diamondPrice_; }
    int64_t surplusTime() const { return surplusTime_; }

    void onGetBtn();
    void onGoldBuy();
    void onDiamondBuy();

private:
    void refreshPrices();
    void startCountdown();
    void setFreeState();
    void onTick();
    void onAnswer(const nlohmann::json& event);
    void buy(int64_t owned, int64_t price, const char* poorKey, const char* askKey, int64_t tili, int type);
    void send(int type);
    void turnHand();

    fw::ui::Widget* root_ = nullptr;
    fw::ui::Widget* getBtn_ = nullptr;
    fw::ui::Widget* surplus_ = nullptr;
    fw::ui::Widget* second_ = nullptr;
    fw::ui::Widget* goldNum_ = nullptr;
    fw::ui::Widget* diamondNum_ = nullptr;
    int64_t goldTili_ = 0, diamondTili_ = 0;
    int64_t goldPrice_ = 0, diamondPrice_ = 0;
    int64_t surplusTime_ = 0;
    eng::TimerId countdown_ = 0, hand_ = 0;
    fw::SubscriptionBag listeners_;
};
