// The card service's stunt training and cure slots: prices from the stunt table, a seeded draw of
// new stunts, locks within the row's limit; cures that take the client's time and gold rules,
// end on the server's clock, and slots bought with diamonds. Card and role pushes before answers.
#include <algorithm>
#include <cmath>

#include "CardService.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kBadRequest = 2, kNoCard = 13, kMaterialShort = 8;
constexpr int64_t kLearn = 1, kLock = 2, kUnlock = 3;                    // the stunt operations
constexpr int64_t kCureAll = 1, kCureStart = 2, kCureQuick = 3, kAddGrid = 4;  // CLT_CARD_CURE / SVR_CARD_CURE
// kMaxStunts caps both the stored list and the table row looked up, so a full card keeps paying
// the price of row 5. kMaxGrids is where slot buying stops.
constexpr int64_t kMaxStunts = 5, kMaxGrids = 6;

int64_t num(const json& o, const char* k) { return plat::jsonInt(o, k); }

// Rounds the price up before comparing, so a half unit costs a whole one: 22.5 takes 23. On false
// nothing has been taken, which lets callers try one money and then another. A price of 0 passes
// on an empty balance.
bool pay(json& info, const char* money, double price) {
    const auto need = static_cast<int64_t>(std::ceil(price));
    if (num(info, money) < need) return false;
    info[money] = num(info, money) - need;
    return true;
}
}  // namespace

// Works on a copy of the card's "Ones" and stores it back after the operation has succeeded, so
// each refusal leaves the card as it was.
std::vector<CardService::Answer> CardService::stuntReq(const json& body) {
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::CARD_STUNT_RES, {{"Succ", code}}}}; };
    const int64_t wid = num(body, "CardWID");
    json* c = card(wid);
    if (!c) return refuse(kNoCard);
    json ones = plat::jsonArray(*c, "Ones");
    const auto held = static_cast<int64_t>(ones.size());
    const auto locked = std::count_if(ones.begin(), ones.end(), [](const json& o) { return num(o, "Lock") == 1; });
    // The row is chosen by the number of stunts held before the operation. It gives both the
    // training prices and the lock limit.
    const db::Row* row = db::stuntNumDef().row(std::min(held, kMaxStunts));
    if (!row || baseInfo_.empty()) return refuse(kBadRequest);
    const int64_t op = num(body, "MsgType"), idx = num(body, "Idx");
    std::vector<Answer> out;
    if (op == kLearn) {
        const bool power = num(body, "CostType") == 1;
        // Each locked stunt adds half the base price: two locked double it, three make it 2.5
        // times.
        const double m = 1 + 0.5 * static_cast<double>(locked);
        // Payment runs on a copy of the purse. Power training takes TrainCoin first, and if
        // neither Shuijing nor RMB covers the second part, the copy is dropped and the coins are
        // not lost.
        json purse = baseInfo_;
        if (power && !pay(purse, "TrainCoin", static_cast<double>(row->intOr("trainCoin")) * m)) return refuse(kMaterialShort);
        // The second part is paid whole in one money: Shuijing when there is enough, otherwise RMB
        // at its own price. The two are never mixed.
        if (!pay(purse, "Shuijing", static_cast<double>(row->intOr(power ? "powerPebble" : "pebble")) * m) &&
            !pay(purse, "RMB", static_cast<double>(row->intOr(power ? "powerDiamond" : "diamond")) * m))
            return refuse(kMaterialShort);
        baseInfo_ = purse;
        // A new stunt at a position the card does not hold yet; power training draws higher tiers.
        auto position = [](int64_t id) { return (id - 1) % 21 + 1; };
        // Steps of 8 around 21 positions share no factor with 21, so 21 draws in a row start at 21
        // different positions: 1, 9, 17, 4 and so on.
        int64_t p = static_cast<int64_t>(stuntDraws_ * 8 % 21) + 1;
        // Walks on from the start position, 21 wrapping to 1, until no held stunt has that
        // position in any tier. ID 25 sits at position 4, so it also blocks ID 4.
        for (int k = 0; k < 21; ++k, p = p % 21 + 1)
            if (std::none_of(ones.begin(), ones.end(), [&](const json& o) { return position(num(o, "ID")) == p; })) break;
        // The parity of the draw counter picks the tier: 1 or 2 for plain training, 2 or 3 for
        // power training.
        const int64_t tier = (power ? 2 : 1) + static_cast<int64_t>(stuntDraws_ % 2);
        ++stuntDraws_;
        // IDs run in blocks of 21 per tier. A power draw with the counter at 1 and position 9 free
        // gives tier 3 and ID 2 * 21 + 9 = 51.
        const json fresh{{"ID", (tier - 1) * 21 + p}, {"Lock", 0}};
        // Below five stunts the new one is appended, even if unlocked ones exist; a full list has
        // its first unlocked one replaced. The iterator is not used after push_back, which could
        // invalidate it.
        auto unlocked = std::find_if(ones.begin(), ones.end(), [](const json& o) { return num(o, "Lock") != 1; });
        if (held < kMaxStunts) ones.push_back(fresh);
        else if (unlocked != ones.end()) *unlocked = fresh;
    } else if (op == kLock || op == kUnlock) {
        if (idx < 0 || idx >= held) return refuse(kBadRequest);
        json& s = ones[static_cast<size_t>(idx)];
        // The limit is compared with the locks already set, so a limit of 2 refuses the third.
        // Unlocking has no such check and succeeds on a stunt that is not locked.
        if (op == kLock && (num(s, "Lock") == 1 || locked >= row->intOr("maxLockNum"))) return refuse(kBadRequest);
        s["Lock"] = op == kLock ? 1 : 0;
    } else {
        return refuse(kBadRequest);
    }
    (*c)["Ones"] = ones;
    out.push_back(cardPush(*c));
    if (op == kLearn) pushRole(out);
    out.push_back({MSG_TYPE::CARD_STUNT_RES, {{"Succ", 0}, {"CardWID", wid}, {"Ones", ones}}});
    return out;
}

json CardService::cureList() {
    json list = json::array();
    // The slot key can be dropped because each cure carries it as "Idx".
    for (const auto& [slot, cure] : cures_) list.push_back(cure);
    return list;
}

// Cures whose time is up leave their slot with the card at full hit points.
void CardService::endCures(std::vector<Answer>& out) {
    // The loop has no step of its own: a running cure moves the iterator on, and an ended one
    // takes the iterator that erase returns.
    for (auto it = cures_.begin(); it != cures_.end();) {
        // A cure ends in the very second of its EndTime, not one later.
        if (num(it->second, "EndTime") > now()) {
            ++it;
            continue;
        }
        // A cure whose card no longer exists just frees its slot.
        if (json* c = card(num(it->second, "WID"))) {
            (*c)["Hp"] = num(*c, "MaxHp");
            out.push_back(cardPush(*c));
        }
        it = cures_.erase(it);
    }
}

std::vector<CardService::Answer> CardService::cureReq(const json& body) {
    const int64_t type = num(body, "MsgType"), idx = num(body, "Idx");
    auto refuse = [type](int code) -> std::vector<Answer> {
        return {{MSG_TYPE::CARD_CURE_RES, {{"Succ", code}, {"MsgType", type}}}};
    };
    std::vector<Answer> out;
    // Must come before the checks below: a slot whose time is up then counts as free, and its card
    // has full hit points when the request is judged.
    endCures(out);
    const json key = plat::jsonObject(body, "CardID");
    json* c = card(num(key, "CardWID"));
    switch (type) {
        case kCureAll: break;
        case kCureStart: {
            if (!c) return refuse(kNoCard);
            const int64_t hp = num(*c, "Hp"), maxHp = num(*c, "MaxHp"), lv = num(*c, "Lvl");
            const bool onCure = std::any_of(cures_.begin(), cures_.end(),
                                            [&](const auto& e) { return num(e.second, "WID") == num(*c, "WID"); });
            // The slot must be bought and empty, and the card hurt and not healing in another
            // slot. The maxHp test also guards the divisions below.
            if (idx < 0 || idx >= cureGrids_ || cures_.count(idx) || onCure || maxHp <= 0 || hp >= maxHp)
                return refuse(kBadRequest);
            const db::Row* kind = db::cardDef().row(num(*c, "ID"));
            const auto star = static_cast<double>(kind ? kind->intOr("star") : 1);
            const double missing = static_cast<double>(maxHp - hp) / static_cast<double>(maxHp);
            // Level 30, 3 stars and 500 of 1000 hit points missing give 50 * 4 * 500 / 1000 * 3 +
            // 70 = 370 gold.
            const double gold = std::floor(static_cast<double>((lv + 20) * (static_cast<int64_t>(star) + 1) * (maxHp - hp)) /
                                               static_cast<double>(maxHp) * 3 + 70);
            // The same card takes 32^3 / 100 * (0.5 * 3 / 2.5) + 8 = 204.6 seconds, stored below
            // as 205.
            const double seconds = std::pow(static_cast<double>(lv + 2), 3) / 100 * (missing * star / 2.5) + 8;
            if (baseInfo_.empty() || !pay(baseInfo_, "Gold", gold)) return refuse(kMaterialShort);
            cures_[idx] = {{"Idx", idx}, {"ID", num(*c, "ID")}, {"WID", num(*c, "WID")},
                           {"EndTime", now() + static_cast<int64_t>(std::ceil(seconds))}};
            pushRole(out);
            break;
        }
        case kCureQuick: {
            auto it = cures_.find(idx);
            // Slot and card must name the same cure, so a stale slot number cannot finish another
            // card's healing.
            if (!c || it == cures_.end() || num(it->second, "WID") != num(*c, "WID")) return refuse(kBadRequest);
            // One QCure ends the cure whatever time is left.
            if (baseInfo_.empty() || !pay(baseInfo_, "QCure", 1)) return refuse(kMaterialShort);
            cures_.erase(it);
            (*c)["Hp"] = num(*c, "MaxHp");
            out.push_back(cardPush(*c));
            pushRole(out);
            break;
        }
        case kAddGrid: {
            if (cureGrids_ < 2 || cureGrids_ >= kMaxGrids) return refuse(kBadRequest);
            // The price grows with the slots owned: the third costs 100, the sixth 400.
            if (baseInfo_.empty() || !pay(baseInfo_, "RMB", static_cast<double>(100 * (cureGrids_ - 1))))
                return refuse(kMaterialShort);
            ++cureGrids_;
            pushRole(out);
            // Returns here with the new slot count alone; the other operations share the answer
            // below, which lists the cures.
            out.push_back({MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", kAddGrid}, {"MaxGird", cureGrids_}}});
            return out;
        }
        default: return refuse(kBadRequest);
    }
    out.push_back({MSG_TYPE::CARD_CURE_RES, {{"Succ", 0}, {"MsgType", type}, {"MaxGird", cureGrids_}, {"One", cureList()}}});
    return out;
}

}  // namespace testserver
