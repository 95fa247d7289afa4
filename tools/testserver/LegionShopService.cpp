/*
 * Answers the legion shop's one request: a query of the counts, a purchase, or the claim of a
 * daily chest. answer() checks the role's legion and the table row first, then lets the card
 * service take the price and give the goods, and only then raises the counts, so a refused request
 * changes no count. Purchases of the donation kind go on to donate(), which also raises the
 * legion's experience and level. The counts sit in a per-role Day and a per-legion total that
 * reset when first read on a new day, so they are reached through day() and legionDayExp().
 */
#include "LegionShopService.h"

#include <algorithm>
#include <array>

#include "CardService.h"
#include "LegionService.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using json = nlohmann::json;
constexpr std::array<int, 1> kRequests = {MSG_TYPE::CLAN_SHOP_REQ};
constexpr int kQuery = 1, kBuy = 2, kAward = 3;
constexpr int kClanShop = 1, kTimeLimitShop = 2;
constexpr int64_t kDay = 86400;

// Skips zero counts, because looking up an id in the maps creates an entry even when the purchase
// is then refused.
json counts(const std::map<int64_t, int64_t>& bought) {
    json out = json::array();
    for (const auto& [id, n] : bought)
        if (n > 0) out.push_back({{"ID", id}, {"Count", n}});
    return out;
}
}  // namespace

LegionShopService::LegionShopService(LegionService& legion, CardService& cards, std::function<int64_t()> now)
    : legion_(legion), cards_(cards), now_(std::move(now)) {}

std::span<const int> LegionShopService::requestIds() { return kRequests; }

LegionShopService::Day& LegionShopService::day() {
    const auto& p = legion_.player();
    Day& d = days_[{p.uin, p.world}];
    // Whole days since the epoch of the given clock: 172799 is still day 1 and 172800 is day 2.
    const int64_t today = now_() / kDay;
    if (d.day != today) {
        // Assigned in place, so references to the Day stay good, but references into its maps do
        // not survive the reset.
        d = Day{};
        d.day = today;
    }
    return d;
}

const LegionShopService::Day& LegionShopService::today() { return day(); }

int64_t& LegionShopService::legionDayExp(int64_t clan) {
    auto& [d, exp] = legionExp_[clan];
    const int64_t today = now_() / kDay;
    if (d != today) d = today, exp = 0;
    return exp;
}

json LegionShopService::result(int code, const json& body) {
    json a = {{"Succ", code}, {"MsgType", plat::jsonInt(body, "MsgType")}, {"ShopType", plat::jsonInt(body, "ShopType")},
              {"ID", plat::jsonInt(body, "ID")}};
    // A refusal only echoes the request; the counts go out with code 0 alone.
    if (code != 0) return a;
    const auto& p = legion_.player();
    Day& d = day();
    a["DonateDaily"] = d.donated;
    a["DonateAward"] = json(std::vector<int64_t>(d.claimed.begin(), d.claimed.end()));
    a["ClanExpDaily"] = p.clan ? legionDayExp(p.clan) : 0;
    a["Shops"] = counts(d.shop);
    std::map<int64_t, int64_t> limits = d.limit;
    // The wire has one list of limits, so the daily and the lasting counts are added up in a copy.
    for (const auto& [id, n] : forever_[{p.uin, p.world}]) limits[id] += n;
    a["Limits"] = counts(limits);
    return a;
}

std::vector<LegionShopService::Answer> LegionShopService::answer(int id, const json& body) {
    if (id != MSG_TYPE::CLAN_SHOP_REQ) return {};
    auto refuse = [&](int code) { return std::vector<Answer>{{MSG_TYPE::CLAN_SHOP_RSP, result(code, body)}}; };
    const int64_t opt = plat::jsonInt(body, "MsgType"), type = plat::jsonInt(body, "ShopType"), item = plat::jsonInt(body, "ID");
    auto& p = legion_.player();
    json* clan = legion_.legion(p.clan);
    if (!clan || (type != kClanShop && type != kTimeLimitShop)) return refuse(kBadRequest);
    // Code 0 makes this the plain success answer with the current counts.
    if (opt == kQuery) return refuse(0);
    Day& d = day();
    std::vector<Answer> out;
    if (opt == kAward) {
        const db::Row* row = db::clanDailyAwardDef().row(item);
        if (!row) return refuse(kBadRequest);
        if (d.claimed.count(item)) return refuse(kClaimed);
        if (d.donated < row->intOr("limitDonation")) return refuse(kBadRequest);
        // A price of 0, so the call only serves to give the chest's rewards.
        cards_.sell("Gold", 0, db::rewardList(*row, db::kRewardTriples), out);
        d.claimed.insert(item);
        out.push_back({MSG_TYPE::CLAN_SHOP_RSP, result(0, body)});
        return out;
    }
    if (opt != kBuy) return refuse(kBadRequest);
    const db::Row* row = type == kClanShop ? db::clanShopDef().row(item) : db::clanTimeLimitShopDef().row(item);
    if (!row) return refuse(kBadRequest);
    if (type == kClanShop && row->intOr("shopType") == 1) return donate(*clan, item, body);
    if (type == kClanShop && row->intOr("shopType") != 2) return refuse(kBadRequest);
    if (plat::jsonInt((*clan)["Info"], "Level") < row->intOr("clanLvl")) return refuse(kLevelLow);
    const bool daily = type == kClanShop || row->intOr("reset") == 1;
    // A reference to the one counter that applies, raised below once the payment has gone through.
    // Only time-limited goods without a daily reset count in forever_.
    int64_t& bought = type == kClanShop ? d.shop[item] : daily ? d.limit[item] : forever_[{p.uin, p.world}][item];
    const int64_t limit = row->intOr(type == kClanShop ? "limitTimes" : "iLimit");
    // A limit of 0 means no limit here, unlike in donate().
    if (limit > 0 && bought >= limit) return refuse(kUsedUp);
    const char* money = CardService::moneyField(row->intOr("costType"));
    const auto good = db::rewardSlot(*row, db::kRewardTriples, 1);
    // The sale comes last in the condition, so nothing is paid when the currency or the goods are
    // unknown.
    if (!money || !good || !cards_.sell(money, row->intOr("costNum"), *good, out)) return refuse(kShort);
    ++bought;
    out.push_back({MSG_TYPE::CLAN_SHOP_RSP, result(0, body)});
    return out;
}

std::vector<LegionShopService::Answer> LegionShopService::donate(const json& clanRef, int64_t item, const json& body) {
    auto refuse = [&](int code) { return std::vector<Answer>{{MSG_TYPE::CLAN_SHOP_RSP, result(code, body)}}; };
    const db::Row* row = db::clanShopDef().row(item);
    Day& d = day();
    int64_t& times = d.shop[item];
    // With a limitTimes of 0 the donation is refused at once.
    if (times >= row->intOr("limitTimes")) return refuse(kDonationsFull);
    const int64_t costType = row->intOr("costType");
    const char* money = CardService::moneyField(costType);
    const auto gain = db::rewardSlot(*row, db::kRewardTriples, 1);
    std::vector<Answer> out;
    if (!money || !gain || !cards_.sell(money, row->intOr("costNum"), *gain, out))
        return refuse(costType == 1 ? kNoGold : costType == 3 ? kNoDiamond : kShort);
    ++times;
    d.donated += gain->rewardNum;

    // The legion's experience, up to its daily limit; a full level takes the next.
    json& clan = *legion_.legion(plat::jsonInt(clanRef["Info"], "Id"));
    json& info = clan["Info"];
    int64_t level = plat::jsonInt(info, "Level"), exp = plat::jsonInt(info, "Exp");
    const db::Row* lv = db::clanLvlDef().row(level);
    int64_t& dayExp = legionDayExp(plat::jsonInt(info, "Id"));
    // Only what is left of the day's limit counts: with a limit of 500, 450 already gained and a
    // clanExp of 100, 50 are added. A level without a row gives a limit of 0 and so adds nothing.
    const int64_t add = std::clamp<int64_t>((lv ? lv->intOr("expLimit") : 0) - dayExp, 0, row->intOr("clanExp"));
    dayExp += add;
    exp += add;
    // One donation can pass several levels: with 120 experience and a need of 100, the legion goes
    // up one level and keeps 20. At the last level in the table the experience just accumulates.
    while (const db::Row* cur = db::clanLvlDef().row(level)) {
        const int64_t need = cur->intOr("exp");
        if (need <= 0 || exp < need || !db::clanLvlDef().has(level + 1)) break;
        exp -= need;
        ++level;
    }
    info["Level"] = level;
    info["Exp"] = exp;
    const auto& p = legion_.player();
    for (auto& m : clan["Members"])
        if (plat::jsonInt(m, "Uin") == p.uin && plat::jsonInt(m, "WorldId") == p.world) {
            m["TodayDonated"] = plat::jsonInt(m, "TodayDonated") + gain->rewardNum;
            m["TotalDonated"] = plat::jsonInt(m, "TotalDonated") + gain->rewardNum;
        }
    // A copy, so that MemNum is sent without being stored in the legion's own Info.
    json pushed = info;
    pushed["MemNum"] = plat::jsonArray(clan, "Members").size();
    out.push_back({MSG_TYPE::CLAN_BASE_CHG, {{"Info", pushed}}});
    out.push_back({MSG_TYPE::CLAN_SHOP_RSP, result(0, body)});
    return out;
}

}  // namespace testserver
