#pragma once
// The divine-weapon tab's two pickers: the weapon picker (cards whose kind carries a weapon) and
// the guard picker (cards that may guard the given owner). A tap chooses a card at once.
#include "app/layer/stren/StrenPickers.h"

class weaponCardSelLayer : public growthSelLayer {
public:
    static eng::Ptr<weaponCardSelLayer> create(int64_t wid, Callback cb);
    weaponCardSelLayer(int64_t wid, Callback cb);
    static bool listed(const playerCard& card);

protected:
    bool isListed(const playerCard& card) const override { return listed(card); }
    void decorate(cardLayer& tile, const playerCard& card) override;
};

class EscortCardSelLayer : public growthSelLayer {
public:
    static eng::Ptr<EscortCardSelLayer> create(int64_t ownerWid, Callback cb);
    EscortCardSelLayer(int64_t ownerWid, Callback cb);
    // Not the owner, no guard, no fly-up under way, in no arena line-up and no wheel-war team.
    static bool listed(const playerCard& card, int64_t ownerWid);

protected:
    bool isListed(const playerCard& card) const override { return listed(card, wid); }
    void decorate(cardLayer& tile, const playerCard& card) override;
};
