/*
 * Specialises the growth picker for stunt training: isListed admits cards by a level read from the
 * dictionary table, and decorate adds the team icon to a tile.
 */
#include "app/layer/stren/StuntCardSelLayer.h"

#include "app/card/CardLayer.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/StuntRules.h"
#include "platform/Log.h"

eng::Ptr<stuntCardSelLayer> stuntCardSelLayer::create(Callback cb) { return make<stuntCardSelLayer>(std::move(cb)); }

stuntCardSelLayer::stuntCardSelLayer(Callback cb) : growthSelLayer(0, std::move(cb), 0) {
    setName("stuntCardSelLayer");
    choosesOnRelease_ = true;
}

int64_t stuntCardSelLayer::levelGate() {
    static constexpr int64_t kShipped = 10;
    if (auto v = db::dictVal(stunt::kLevelGateDict)) return *v;
    PLOG_WARN("stunt") << "commDictDef has no stunt level; using " << kShipped;
    return kShipped;
}

// A card exactly at the gate is listed. The gate is looked up for each card, so a missing
// dictionary row logs a warning each time.
bool stuntCardSelLayer::isListed(const playerCard& card) const { return card.getLv() >= levelGate(); }

void stuntCardSelLayer::decorate(cardLayer& tile, const playerCard&) { tile.showTeamIndexIcon(); }
