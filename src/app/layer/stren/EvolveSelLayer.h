#pragma once
// The evolve tab's card picker: the cards whose kind can evolve or fly up; a tap chooses one.
#include "app/layer/stren/StrenPickers.h"

class evolveSelLayer : public growthSelLayer {
public:
    static eng::Ptr<evolveSelLayer> create(Callback cb);
    explicit evolveSelLayer(Callback cb);

protected:
    bool isListed(const playerCard& card) const override;
    void decorate(cardLayer& tile, const playerCard& card) override;
};
