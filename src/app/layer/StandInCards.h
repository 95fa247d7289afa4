#pragma once
// Stand-ins for the card collection screens the team screen opens, until that subsystem lands:
// the card detail page and the arm editor tab. Each honours what the team screen relies on and
// draws only a plain look.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Scene.h"

class playerCard;
namespace fw::ui {
class Widget;
}

// The detail page of one owned card.
class cardDetailLayer : public eng::LayerColor {
public:
    explicit cardDetailLayer(std::shared_ptr<playerCard> card);
    const std::shared_ptr<playerCard>& card() const { return card_; }

private:
    std::shared_ptr<playerCard> card_;
};

// The arm editor tab of the team screen.
class ArmEditLayer : public eng::Layer {
public:
    ArmEditLayer();
    void playCardMoveInAction() {}
};
