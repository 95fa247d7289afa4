#pragma once
// The card-kind detail page of the card collection, until that subsystem lands: it honours the
// calls its openers make and draws a plain look.
#include <cstdint>

#include "engine/Scene.h"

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
