#pragma once
// The gift centre's first-charge tab: the five gifts of commDictDef 22 to 36 and one button that
// follows the first-charge state: before any charge it opens the mall, once charged it claims,
// once claimed it is dimmed.
#include <array>

#include "app/data/db/RewardItem.h"
#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Button;
class Widget;
}
class MessageBoxLayer;

class firstChargeLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/GiftLayer/FirstChargeGiftLayer.json";
    static constexpr const char* kClaimNormal = "Json/GiftLayer/firstCharge/lingqu.png";
    static constexpr const char* kClaimPressed = "Json/GiftLayer/firstCharge/lingqu_p.png";
    static constexpr int kItems = 5;

    static eng::Ptr<firstChargeLayer> create() { return eng::make<firstChargeLayer>(); }
    firstChargeLayer();
    void onEnter() override;
    void onExit() override;
    void updateButtonState();

    // Item k (1 to 5): kind, id and count from the dictionary rows 22 + 3(k − 1) on.
    static db::RewardItem giftItem(int k);

    fw::ui::Widget* uiWidget = nullptr;
    fw::ui::Button* chargeBtn = nullptr;
    MessageBoxLayer* msgBox = nullptr;

private:
    void buildItems();
    std::string chargeImage_;
    fw::Subscription giftInfo_;
};
