/*
 * Computes the figures and card choices of the growth tabs from card and table rows, without
 * touching the screen. The strengthen preview goes from getStrenAddData through trackOf and
 * materialExp to previewTrack, once per track, and requirement supplies the price of each level. A
 * requirement of 0 serves throughout as the sign that no further rise is possible. The functions
 * keep no state between calls, but breakStuff sorts the bag it is given.
 */
#include "app/layer/stren/StrenRules.h"

#include <algorithm>
#include <cmath>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/playerCard.h"
#include "platform/Log.h"

namespace stren {

namespace {
// Both tables are indexed by Track, so their order must follow the enum.
constexpr const char* kLvField[kTracks] = {"wuliLvLimit", "zhiliLvLimit", "fangyuLvLimit"};
constexpr const char* kExpField[kTracks] = {"wuliExp", "zhiliExp", "fangyuExp"};
constexpr int64_t kMoneyMulti[3] = {0, 25, 75};
}  // namespace

int64_t requirement(int64_t level) {
    if (level < 0 || level >= kTopLevel) return 0;
    const db::Row* row = db::cardStrenDef().row(level);
    return row ? std::max<int64_t>(row->intOr("exp"), 0) : 0;
}

TrackState trackOf(const playerCard& card, Track t) {
    const auto& s = card.getStrenInfo();
    TrackState out;
    switch (t) {
        case WULI: out = {s.wuliLv, s.wuliExp, 0, s.wuli}; break;
        case ZHILI: out = {s.zhiliLv, s.zhiliExp, 0, s.zhili}; break;
        case FANGYU: out = {s.fangyuLv, s.fangyuExp, 0, s.fangyu}; break;
    }
    // The row's limit can lower the cap but not lift it above kTopLevel.
    out.cap = std::min<int64_t>(card.getCardInfo().intOr(kLvField[t]), kTopLevel);
    return out;
}

int64_t materialExp(int64_t kindId, Track t) {
    const db::Row* row = db::cardDef().row(kindId);
    return row ? std::max<int64_t>(row->intOr(kExpField[t]), 0) : 0;
}

// The pool carries over between gains, so one gain can raise several levels. Suppose level 3 needs
// 100 and level 4 needs 150, with exp 40 and gains 80 and 200: the pool reaches 120 and pays for
// level 4, then 220 pays for level 5 and leaves 70. The total stays unspent at 320, so percent is
// 320 of level 3's need.
TrackPreview previewTrack(int64_t level, int64_t exp, int64_t cap, const std::vector<int64_t>& gains) {
    TrackPreview out{level, exp, 0};
    int64_t pool = exp;
    for (int64_t gain : gains) {
        pool += gain;
        out.total += gain;
        // A zero requirement (top level, or a row the table lacks) ends the rise.
        while (out.level < cap) {
            const int64_t need = requirement(out.level);
            if (need <= 0 || need > pool) break;
            pool -= need;
            ++out.level;
        }
    }
    out.percent = basePercent(level, out.total);
    return out;
}

int64_t basePercent(int64_t level, int64_t exp) {
    const int64_t need = requirement(level);
    if (need <= 0) return 100;
    return static_cast<int64_t>(std::floor(static_cast<double>(exp) / static_cast<double>(need) * 100));
}

Preview getStrenAddData(const playerCard& target, const std::vector<int64_t>& stuffKinds) {
    Preview out;
    for (int t = 0; t < kTracks; ++t) {
        const auto track = static_cast<Track>(t);
        const TrackState s = trackOf(target, track);
        std::vector<int64_t> gains;
        gains.reserve(stuffKinds.size());
        for (int64_t kind : stuffKinds) gains.push_back(materialExp(kind, track));
        out[t] = previewTrack(s.level, s.exp, s.cap, gains);
    }
    return out;
}

// An expert training at card level 40 has a base of 75 * 40 = 3000; with a cardStrenCost of 25 it
// costs 2250.
int64_t trainCost(int trainType, int64_t cardLevel, int64_t vip) {
    if (trainType != NORMAL && trainType != EXPERT) return 0;
    const int64_t base = kMoneyMulti[trainType] * std::max<int64_t>(cardLevel, 0);
    if (vip <= 0) return base;
    // A VIP level the table lacks gives no discount.
    const db::Row* row = db::vipDef().row(vip);
    const int64_t c = row ? std::clamp<int64_t>(row->intOr("cardStrenCost"), 0, 100) : 0;
    const double f = (100.0 - static_cast<double>(c)) / 100.0;
    return static_cast<int64_t>(std::floor(static_cast<double>(base) * f));
}

bool isFreeMaterial(const playerCard& card, int64_t targetWid) {
    return card.getWid() != targetWid && card.getTeamIndex() == 0 && !card.isInPvpTeam() && !card.getIsGuard() &&
           card.getGuards().empty() && !card.isInBattleAmongTeam();
}

std::shared_ptr<playerCard> breakStuff(cardManager& bag, const playerCard& chosen, int slot) {
    if (slot < 1 || slot > 3) return nullptr;
    const db::Row& row = chosen.getCardInfo();
    const int64_t kind = row.intOr(db::FieldName::numbered("activeID", slot));
    const int64_t minLv = row.intOr(db::FieldName::numbered("activeLvl", slot));
    // The loop returns its first match, so this sort is what makes the lowest-level fitting card
    // the one eaten.
    bag.sortByCardLvUp();
    for (const auto& c : bag.getPlayerCardList()) {
        if (!c || c->getId() != kind || c->getWid() == chosen.getWid() || c->getLv() < minLv) continue;
        if (c->isInPvpTeam() || bag.isCardOnCure(c->getWid()) || c->getTeamIndex() != 0 || c->isInBattleAmongTeam())
            continue;
        if (c->getisLock() || c->getIsGuard() || !c->getGuards().empty()) continue;
        return c;
    }
    return nullptr;
}

int64_t answerCode(const nlohmann::json& answer) {
    // The type is tested before get, which would throw on a text or an object.
    if (answer.is_object() && answer.contains("Succ") && answer["Succ"].is_number_integer())
        return answer["Succ"].get<int64_t>();
    PLOG_WARN("stren") << "growth answer without a code: taken as a failure";
    return -1;
}

}  // namespace stren
