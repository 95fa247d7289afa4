// The evolve and fly-up answers of the test role's cards: evolve steps for gold and crystal, the
// milestones of evolve levels 5, 8 and 10 for an essence, the first fly-up (a seal and cards of one
// kind, then a countdown), its speed-up for diamonds and its finish, fly-up evolve steps and the
// later fly-up milestones. The card and the role are pushed before the answer.
#include <algorithm>
#include <bit>

#include "CardService.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kBadRequest = 2;     // "参数错误"
constexpr int kNoCard = 13;        // "卡牌不存在"
constexpr int kMaterialShort = 8;  // "材料不足"
constexpr int kNotOpen = 10;       // "功能尚未开放"
constexpr int64_t kFlyUpSeconds = 2 * 3600;
constexpr int kTopLevel = 10;

// The role field of an essence (26 to 30) or a seal (35 to 39).
std::string materialField(int64_t id) {
    if (id >= 26 && id <= 30) return std::string("CardEvolveItem") + static_cast<char>('A' + (id - 26));
    if (id >= 35 && id <= 39) return std::string("CardRebornItem") + static_cast<char>('A' + (id - 35));
    return {};
}

bool milestone(int64_t level, int64_t passed) {
    return (level == 5 && passed == 0) || (level == 8 && passed == 1) || (level == 10 && passed == 2);
}

// One step more on a level track; the last step of a level starts the next one.
void addStep(json& card, const char* expField, const char* lvField, db::Table& levels) {
    int64_t exp = plat::jsonInt(card, expField) + 1, lv = plat::jsonInt(card, lvField);
    const db::Row* r = levels.row(lv + 1);
    if (exp >= (r ? r->intOr("exp") : 0)) {
        exp = 0;
        ++lv;
    }
    card[expField] = exp;
    card[lvField] = lv;
}
}  // namespace

std::vector<CardService::Answer> CardService::evolveReq(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", code}}}}; };
    const int64_t type = plat::jsonInt(body, "MsgType");
    const int64_t wid = plat::jsonInt(body, "Wid");
    if (!card(wid)) return refuse(kNoCard);
    const db::Row* kind = db::cardDef().row(plat::jsonInt(*card(wid), "ID"));
    if (!kind || baseInfo_.empty()) return refuse(kNoCard);
    const int64_t quality = kind->intOr("quality");
    auto has = [&](const char* field, int64_t n) { return plat::jsonInt(baseInfo_, field) >= n; };
    auto take = [&](const std::string& field, int64_t n) { baseInfo_[field] = plat::jsonInt(baseInfo_, field.c_str()) - n; };
    // One step of gold and crystal from commDictDef's pair at `key`.
    auto payStep = [&](int64_t key) -> bool {
        const auto gold = db::dictVal(key), crystal = db::dictVal(key + 1);
        if (!gold || !crystal || !has("Gold", *gold) || !has("Shuijing", *crystal)) return false;
        take("Gold", *gold);
        take("Shuijing", *crystal);
        return true;
    };
    auto payMaterial = [&](int64_t id, int64_t n) -> bool {
        const std::string field = materialField(id);
        if (n > 0 && (field.empty() || !has(field.c_str(), n))) return false;
        if (n > 0) take(field, n);
        return true;
    };
    std::vector<Answer> out;
    // The consumed cards of a fly-up step: exactly the kind's number, free, of its cost kind.
    auto eatCards = [&]() -> int {
        std::vector<int64_t> wids;
        for (const auto& w : plat::jsonArray(body, "Costids"))
            if (w.is_number_integer()) wids.push_back(w.get<int64_t>());
        if (static_cast<int64_t>(wids.size()) != kind->intOr("RebornCostCardNum")) return kBadRequest;
        for (size_t i = 0; i < wids.size(); ++i) {
            const json* e = wids[i] != wid ? card(wids[i]) : nullptr;
            if (!e || plat::jsonInt(*e, "ID") != kind->intOr("RebornCostCard") || !isFree(wids[i]) ||
                std::find(wids.begin(), wids.begin() + static_cast<std::ptrdiff_t>(i), wids[i]) != wids.begin() + static_cast<std::ptrdiff_t>(i))
                return kBadRequest;
        }
        const json& me = *card(wid);
        if (plat::jsonInt(me, "Lvl") < kind->intOr("RebornMinLvl")) return kNotOpen;
        const json& st = plat::jsonObject(me, "Stren");
        const int64_t minStren = kind->intOr("RebornMinStrenLvl");
        for (const char* t : {"WuliLvl", "ZhiliLvl", "FangyuLvl"})
            if (plat::jsonInt(st, t) < minStren) return kNotOpen;
        if (!payMaterial(kind->intOr("RebornCostId"), kind->intOr("RebornCostNum"))) return kMaterialShort;
        for (int64_t w : wids) {
            out.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 1}, {"Card", {{"WID", w}}}}});
            cards_.erase(std::remove_if(cards_.begin(), cards_.end(), [w](const json& k) { return plat::jsonInt(k, "WID") == w; }),
                         cards_.end());
        }
        return 0;
    };
    // Eating cards moves the list: after it the card is looked up again.
    json& target = *card(wid);
    const int64_t evoLv = plat::jsonInt(target, "EvolveLvl"), evoUp = plat::jsonInt(target, "EvolveUpgrade");
    const int64_t reborn = plat::jsonInt(target, "Reborn"), rebornLv = plat::jsonInt(target, "RebornLvl");
    const int64_t endTime = plat::jsonInt(target, "RebornTime"), t = now();
    switch (type) {
        case 1: {  // one evolve step
            if (kind->intOr("evolveCardId") <= 0 || evoLv >= kTopLevel || milestone(evoLv, evoUp)) return refuse(kBadRequest);
            if (quality < 1 || quality > 5 || !payStep(54 + 2 * (quality - 1))) return refuse(kMaterialShort);
            addStep(target, "EvolveExp", "EvolveLvl", db::cardEvolveLevelDef());
            break;
        }
        case 2: {  // the due evolve milestone
            if (!milestone(evoLv, evoUp)) return refuse(kBadRequest);
            if (plat::jsonInt(target, "Lvl") < kind->intOr("evolveMinLv") ||
                std::popcount(static_cast<uint64_t>(plat::jsonInt(target, "Flag") & 7)) < kind->intOr("evolveMinBreakCount"))
                return refuse(kNotOpen);
            if (!payMaterial(kind->intOr("evolveUpgradeCostID"), kind->intOr("evolveUpgradeCostNum"))) return refuse(kMaterialShort);
            target["EvolveUpgrade"] = evoUp + 1;
            break;
        }
        case 3: {  // the first fly-up: its countdown starts
            if (kind->intOr("RebornId") <= 0 || reborn != 0 || endTime != 0) return refuse(kBadRequest);
            if (const int code = eatCards()) return refuse(code);
            (*card(wid))["RebornTime"] = t + kFlyUpSeconds;
            break;
        }
        case 4: {  // one fly-up evolve step
            if (reborn == 0 || endTime != 0 || rebornLv >= kTopLevel || milestone(rebornLv, reborn - 1)) return refuse(kBadRequest);
            if (quality < 2 || quality > 6 || !payStep(76 + 2 * (quality - 2))) return refuse(kMaterialShort);
            addStep(target, "RebornExp", "RebornLvl", db::cardRebornLevelDef());
            break;
        }
        case 5: {  // diamonds end the countdown now
            if (reborn != 0 || endTime <= t) return refuse(kBadRequest);
            const int64_t price = (endTime - t + 29) / 30;
            if (!has("RMB", price)) return refuse(kMaterialShort);
            take("RMB", price);
            // A second back, so a client whose clock lags by a part of one sees the end at once.
            target["RebornTime"] = t - 1;
            break;
        }
        case 6:  // the countdown has run out: the first fly-up is passed
            if (reborn != 0 || endTime == 0 || endTime > t) return refuse(kBadRequest);
            target["RebornTime"] = 0;
            target["Reborn"] = 1;
            target["RebornLvl"] = 0;
            target["RebornExp"] = 0;
            break;
        case 7: {  // a later fly-up milestone
            if (reborn == 0 || endTime != 0 || !milestone(rebornLv, reborn - 1)) return refuse(kBadRequest);
            if (const int code = eatCards()) return refuse(code);
            (*card(wid))["Reborn"] = reborn + 1;
            break;
        }
        default: return refuse(kBadRequest);
    }
    out.push_back(cardPush(*card(wid)));
    pushRole(out);
    out.push_back({MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}}});
    return out;
}

}  // namespace testserver
