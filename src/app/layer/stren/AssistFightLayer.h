#pragma once
// Break-through: a card and one of its three slots; opening a slot costs gold and eats one other
// card that the tab finds itself and names in the confirm box. The slots are redrawn from the
// card's break flags when the answer comes.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "app/layer/stren/StrenLayer.h"
#include "framework/EventComponent.h"

class assistFightLayer : public StrenTab {
public:
    static constexpr const char* kLayout = "Json/EditCard/AssistFight.json";
    static constexpr const char* kClosedMark = "Json/EditCard/assistFight/map_notactive.png";

    assistFightLayer();
    void onEnter() override;
    void onExit() override;

    void showCardSelLayer();
    void onCardSel(int64_t pkgWid);
    void selectSlot(int k);
    void activate();

    int64_t cardWid = 0;
    int64_t flags = 0;
    int slot = 1;
    int64_t useCardWid = 0;  // the card the last open press found to eat
    fw::ui::Widget* uiWidget = nullptr;

private:
    fw::ui::Widget* find(const char* name) const;
    void redrawStatus();
    void onAnswer(const nlohmann::json& answer);
    fw::Subscription answer_;
};
