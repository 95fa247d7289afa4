/*
 * Supplies the two hooks of the growthSelLayer base, a filter that accepts a card passing either
 * test and a mark for its tile, and sets the release flag.
 */
#include "app/layer/stren/EvolveSelLayer.h"

#include "app/card/CardLayer.h"
#include "app/data/playerCard.h"

eng::Ptr<evolveSelLayer> evolveSelLayer::create(Callback cb) { return make<evolveSelLayer>(std::move(cb)); }

evolveSelLayer::evolveSelLayer(Callback cb) : growthSelLayer(0, std::move(cb), 0) {
    setName("evolveSelLayer");
    choosesOnRelease_ = true;
}

bool evolveSelLayer::isListed(const playerCard& card) const { return card.isEvolve() || card.isFlyUp(); }

void evolveSelLayer::decorate(cardLayer& tile, const playerCard& card) { markTile(tile, "EvolveCard", card); }
