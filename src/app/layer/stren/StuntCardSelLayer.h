#pragma once
// The stunt tab's picker: the cards of the bag at the stunt level or above; a tap chooses one.
#include "app/layer/stren/StrenPickers.h"

class stuntCardSelLayer : public growthSelLayer {
public:
    static eng::Ptr<stuntCardSelLayer> create(Callback cb);
    explicit stuntCardSelLayer(Callback cb);
    // The level a card needs for stunt training.
    static int64_t levelGate();

protected:
    bool isListed(const playerCard& card) const override;
    void decorate(cardLayer& tile, const playerCard& card) override;
};
