#pragma once
// Stand-ins for the card collection screens the team screen opens, until that subsystem lands:
// the card detail page and the new-card reveal. Each honours what its callers
// rely on and draws only a plain look.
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

// The new-card reveal: the card kind's picture, name, grade and career under a short animation
// with the "new" sound; a drop's information fades in after 2 s over 2 s. It takes no touches, so
// the screen below it keeps its taps.
class newCardLayer : public eng::LayerColor {
public:
    static constexpr double kInfoDelay = 2.0, kInfoFade = 2.0;
    newCardLayer(int64_t cardId, int64_t armId, int64_t cardWid, bool drop);
    bool isNewCardAniOver() const { return over_; }
    void setNewCardAniOver() { over_ = true; }
    // Jumps to the end: the information at full opacity and the reveal over.
    void skipToAniEnded();
    // The area of its details button, in its own space.
    eng::Rect btnRect() const;
    int64_t cardId() const { return cardId_; }

private:
    int64_t cardId_;
    bool over_ = false;
    eng::Node* picture_ = nullptr;
    eng::Node* info_ = nullptr;
};
