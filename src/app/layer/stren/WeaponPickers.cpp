/*
 * Provides two card pickers on top of growthSelLayer, one for cards with a positive Hakkero type
 * and one for escorts; each adds its own filter and tile mark and hands the choice callback to the
 * base.
 */
#include "app/layer/stren/WeaponPickers.h"

#include "app/card/CardLayer.h"
#include "app/data/playerCard.h"

eng::Ptr<weaponCardSelLayer> weaponCardSelLayer::create(int64_t wid, Callback cb) {
    return make<weaponCardSelLayer>(wid, std::move(cb));
}

weaponCardSelLayer::weaponCardSelLayer(int64_t wid, Callback cb) : growthSelLayer(wid, std::move(cb), 0) {
    setName("weaponCardSelLayer");
    choosesOnRelease_ = true;
}

bool weaponCardSelLayer::listed(const playerCard& card) { return card.getHakkeroType() > 0; }

void weaponCardSelLayer::decorate(cardLayer& tile, const playerCard& card) { markTile(tile, "WeaponCard", card); }

eng::Ptr<EscortCardSelLayer> EscortCardSelLayer::create(int64_t ownerWid, Callback cb) {
    return make<EscortCardSelLayer>(ownerWid, std::move(cb));
}

EscortCardSelLayer::EscortCardSelLayer(int64_t ownerWid, Callback cb) : growthSelLayer(ownerWid, std::move(cb), 0) {
    setName("EscortCardSelLayer");
    choosesOnRelease_ = true;
}

// A card must pass every test: it is not the owner, not a guard, in neither kind of team, and its
// reborn time is 0 or less, so a value of 30 keeps it out.
bool EscortCardSelLayer::listed(const playerCard& card, int64_t ownerWid) {
    return card.getWid() != ownerWid && !card.getIsGuard() && card.getRebornTime() <= 0 && !card.isInPvpTeam() &&
           !card.isInBattleAmongTeam();
}

void EscortCardSelLayer::decorate(cardLayer& tile, const playerCard& card) { markTile(tile, "EscortCard", card); }
