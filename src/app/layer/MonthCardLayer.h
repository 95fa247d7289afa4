#pragma once
// The month card screen: the days left, the three daily amounts and one action button (buy, or
// claim; dimmed once today's claim is made), redrawn from the manager on every card answer.
#include <nlohmann/json_fwd.hpp>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class MessageBoxLayer;

class monthCardLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/GiftLayer/MonthCardGift.json";
    static constexpr const char* kNotOwned = "Json/GiftLayer/weigoumai.png";
    static constexpr const char* kOwned = "Json/GiftLayer/monthCard/yiyongyou.png";
    static constexpr int kStripZ = 2;

    static eng::Ptr<monthCardLayer> create() { return eng::make<monthCardLayer>(); }
    monthCardLayer();

    int getZOrder() const override { return 0; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    // Button states and days from the manager.
    void drawState();
    void onUpdate(const nlohmann::json& answer);
    fw::ui::Widget* widget(const char* name) const;

    fw::ui::Widget* uiWidget = nullptr;
    MessageBoxLayer* msgBox = nullptr;

private:
    fw::Subscription update_;
};
