#pragma once
// Stand-ins for two pages of the card collection, until that subsystem lands: the new-card reveal
// and the card-kind detail page. Each honours the calls its openers make and draws a plain look.
#include <cstdint>

#include "engine/Scene.h"

namespace eng {
class Node;
}

// The new-card reveal: the kind's picture grows in with the "new" sound, then its name and
// information fade in (after 2 s, over 2 s), and the reveal is over. It takes no touches itself:
// its openers block what lies under it and watch the taps.
class newCardLayer : public eng::LayerColor {
public:
    static constexpr double kInfoDelay = 2.0, kInfoFade = 2.0;
    // The arm kind id is taken and not shown.
    newCardLayer(int64_t cardId, int64_t armId, int64_t cardWid, bool drop = false);

    bool isNewCardAniOver() const { return over_; }
    void setNewCardAniOver() { over_ = true; }
    // Jumps to the end: the information at full opacity, the reveal over.
    void skipToAniEnded();
    // The area of its details button, in screen space.
    eng::Rect btnRect() const;

    int64_t cardId() const { return cardId_; }
    int64_t cardWid() const { return wid_; }
    void onEnter() override;

private:
    int64_t cardId_, wid_;
    bool over_ = false;
    eng::Node* picture_ = nullptr;
    eng::Node* info_ = nullptr;
    eng::Node* moreBtn_ = nullptr;
};

// The detail page of a card kind: its picture, name and description on a dimmed page that a touch
// closes.
class cardBaseDetailLayer : public eng::LayerColor {
public:
    cardBaseDetailLayer(int64_t cardId, bool flag);
    int64_t cardId() const { return cardId_; }
    bool flag() const { return flag_; }

private:
    int64_t cardId_;
    bool flag_;
};
