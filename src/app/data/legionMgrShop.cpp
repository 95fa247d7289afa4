// The shop and donation side of the legion model: the donation rows, the legion shop and the
// time-limited shop built from their tables, the player's bought counts, the day's donation total
// with the claimed daily chests and the legion's experience of the day, the shop requests and the
// answer that updates them.
#include <algorithm>

#include "app/data/db/Tables.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;
}  // namespace

int64_t legionMgr::ShopEntry::id() const { return row ? row->intOr("id", row->key()) : 0; }

void legionMgr::initShopData() {
    std::map<std::pair<int, int64_t>, int64_t> known;
    for (const auto& [kind, list] : shopData_)
        for (const auto& e : list)
            if (e.count) known[{kind, e.id()}] = *e.count;
    shopData_.clear();
    auto add = [&](int kind, const db::Row& row) {
        ShopEntry e{&row, std::nullopt};
        if (auto it = known.find({kind, e.id()}); it != known.end()) e.count = it->second;
        shopData_[kind].push_back(e);
    };
    for (int kind : {SHOP_LIST::DONATION, SHOP_LIST::LEGOIN_SHOP, SHOP_LIST::LIMIT_SHOP}) shopData_[kind];
    for (const auto& row : db::clanShopDef().rows()) {
        const int64_t type = row.intOr("shopType");
        if (type == SHOP_LIST::DONATION || type == SHOP_LIST::LEGOIN_SHOP) add(static_cast<int>(type), row);
    }
    for (const auto& row : db::clanTimeLimitShopDef().rows()) add(SHOP_LIST::LIMIT_SHOP, row);
    for (auto& [kind, list] : shopData_)
        std::stable_sort(list.begin(), list.end(), [](const ShopEntry& a, const ShopEntry& b) { return a.row->key() < b.row->key(); });
}

const legionMgr::ShopList* legionMgr::getClanShopData(int kind) {
    if (kind < SHOP_LIST::DONATION || kind > SHOP_LIST::LIMIT_SHOP) return nullptr;
    if (shopData_.empty()) initShopData();
    return &shopData_[kind];
}

void legionMgr::setShopRecord(int kind, int64_t id, int64_t count) {
    if (shopData_.empty()) initShopData();
    auto it = shopData_.find(kind);
    if (it == shopData_.end()) return;
    for (auto& e : it->second)
        if (e.id() == id) {
            e.count = count;
            return;
        }
}

void legionMgr::shopQueryReq(int shopType) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_SHOP_REQ);
    req["MsgType"] = SHOP_OPT::QUERY;
    req["ShopType"] = shopType;
    req["ID"] = 0;
    playerdeps::send(MSG_TYPE::CLAN_SHOP_REQ, req);
}

void legionMgr::shopBuyReq(int64_t id, int shopType) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_SHOP_REQ);
    req["MsgType"] = SHOP_OPT::BUY;
    req["ShopType"] = shopType;
    req["ID"] = id;
    playerdeps::send(MSG_TYPE::CLAN_SHOP_REQ, req);
}

void legionMgr::dailyAwardReq(int64_t chestId) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_SHOP_REQ);
    req["MsgType"] = SHOP_OPT::AWARD;
    req["ID"] = chestId;
    playerdeps::send(MSG_TYPE::CLAN_SHOP_REQ, req);
}

int64_t legionMgr::getMaxDonation() {
    int64_t most = 0;
    for (const auto& e : *getClanShopData(SHOP_LIST::DONATION)) {
        const auto times = e.row->getInt("limitTimes"), gain = e.row->getInt("rewardNum1");
        if (times && gain) most += *times * *gain;
    }
    return most;
}

int64_t legionMgr::getTodayDonated() const { return shopBase().todayDonated; }
const json& legionMgr::getDonatedReward() const { return shopBase().donateAward; }
int64_t legionMgr::getLegionDayExp() const { return shopBase().dayExp; }

bool legionMgr::isDonatedRewardClaimed(int64_t chestId) const {
    const json& claimed = getDonatedReward();
    return std::any_of(claimed.begin(), claimed.end(), [chestId](const json& v) { return v.is_number_integer() && v.get<int64_t>() == chestId; });
}

void legionMgr::legionShopRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ"), opt = plat::jsonInt(res, "MsgType"), type = plat::jsonInt(res, "ShopType"),
                  id = plat::jsonInt(res, "ID");
    const bool donation = type == SHOP_TYPE::CLAN_SHOP && id >= 1 && id <= kLastDonationId;
    if (succ != 0) {
        if (donation && succ == kDonationsFull) playerdeps::showMsgTips(msgText("DONATION_TIMES_FULL", static_cast<int>(id)));
        else playerdeps::showErrorTips(succ);
        return;
    }
    // The day fields travel together. A list is never absent on the wire, so the claimed chests
    // are taken when the answer carries a day total or names a chest; an answer without the day
    // fields keeps them.
    auto& b = shopBase();
    const json& claimed = plat::jsonArray(res, "DonateAward");
    const bool dayFields = res.contains("DonateDaily") || res.contains("ClanExpDaily");
    if (res.contains("DonateDaily")) b.todayDonated = plat::jsonInt(res, "DonateDaily");
    if (dayFields || !claimed.empty()) {
        b.donateAward = json::array();
        for (const auto& v : claimed)
            if (v.is_number_integer()) b.donateAward.push_back(v);
    }
    if (res.contains("ClanExpDaily")) b.dayExp = plat::jsonInt(res, "ClanExpDaily");

    // A query states the whole period of its own shop type: what it leaves out was not bought.
    // Any answer updates only its own type's entries, so one shop never clears the other's.
    if (shopData_.empty()) initShopData();
    std::vector<int> kinds;
    const char* field = nullptr;
    if (type == SHOP_TYPE::CLAN_SHOP) kinds = {SHOP_LIST::DONATION, SHOP_LIST::LEGOIN_SHOP}, field = "Shops";
    else if (type == SHOP_TYPE::CLAN_TIME_LIMIT_SHOP) kinds = {SHOP_LIST::LIMIT_SHOP}, field = "Limits";
    if (opt == SHOP_OPT::QUERY)
        for (int kind : kinds)
            for (auto& e : shopData_[kind])
                if (e.count) e.count = 0;
    if (field)
        for (const auto& r : plat::jsonArray(res, field)) {
            if (!r.is_object()) continue;
            const int64_t rid = plat::jsonInt(r, "ID");
            const int kind = type == SHOP_TYPE::CLAN_TIME_LIMIT_SHOP ? SHOP_LIST::LIMIT_SHOP
                             : rid <= kLastDonationId                ? SHOP_LIST::DONATION
                                                                     : SHOP_LIST::LEGOIN_SHOP;
            setShopRecord(kind, rid, plat::jsonInt(r, "Count"));
        }

    if (opt == SHOP_OPT::BUY) playerdeps::showMsgTips(donation ? MESSAGE_TIPS("ADD_DONATION_SUCC") : MESSAGE_TIPS("SHOPITEM_SUCC"));
    dispatchEvent({{"name", LEGION_SHOP}, {"optType", opt}, {"ID", id}});
}
