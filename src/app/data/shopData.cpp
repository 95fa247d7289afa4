/*
 * Builds the mall's category lists once from table rows, then tracks purchases as the server
 * reports them. Ordinary purchases go out as SHOP_REQ through send, real-money ones through the
 * owner's onPayReq. Answers come back by the subscription to onShopRes, which updates the bought
 * ids or pack counts before publishing. The lists hold pointers into the db tables, so those rows
 * must stay in place as long as this object lives.
 */
#include "app/data/shopData.h"

#include <algorithm>

#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/db/Twins.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/HostBridge.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
bool onIos() { return plat::hostBridge().platform() == plat::HostPlatform::Ios; }

std::vector<int64_t> idList(const nlohmann::json& list) {
    std::vector<int64_t> out;
    if (list.is_array())
        for (const auto& v : list)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}
}  // namespace

shopData::shopData(mainPlayer& owner) : owner_(owner), iosTables_(playerdeps::iosPrices()) {
    // Indexing creates the entry, so each of the four categories has a list even when no row
    // belongs to it.
    for (int c = VOUCHER; c <= LIMIT; ++c) allGoods_.lists[c];
    for (const db::Row& row : db::shopTable(iosTables_).run()) {
        const int64_t category = row.intOr("category");
        // Rows of other categories are left out; without the test they would add further lists to
        // the map.
        if (category >= VOUCHER && category <= LIMIT) allGoods_.lists[static_cast<int>(category)].push_back(&row);
    }
    auto& vouchers = allGoods_.lists[VOUCHER];
    std::stable_sort(vouchers.begin(), vouchers.end(),
                     [](const db::Row* a, const db::Row* b) { return a->intOr("getnum") < b->intOr("getnum"); });
    // Relies on the sort above: the voucher removed is the last one, with the largest getnum. This
    // follows the host platform, not the choice of price tables.
    if (onIos() && !vouchers.empty()) vouchers.pop_back();
    auto& packs = allGoods_.lists[STUFF];
    for (db::Row& row : db::webEventChargeTable(iosTables_).rows()) {
        // The count lives in the table row, so it is reset here before the server reports any
        // purchase.
        row.setRuntime("count", 0);
        packs.push_back(&row);
        // The goods list holds the row as const; this second pointer is the one takeCounts writes
        // through.
        packRows_.push_back(&row);
    }
    // Sorted after the packs are appended, so they mix by id with the price table's own rows of
    // this category.
    std::stable_sort(packs.begin(), packs.end(),
                     [](const db::Row* a, const db::Row* b) { return a->intOr("id") < b->intOr("id"); });
    answer_ = playerdeps::onAnswer(MSG_TYPE::SHOP_RES, [this](const nlohmann::json& r) { onShopRes(r); });
}

const db::Row* shopData::getShopInfo(int category, int64_t id) const {
    const auto it = allGoods_.lists.find(category);
    // Uses find, since indexing would add an entry for an unknown category. Such a category, like
    // an unknown id, gives null.
    if (it == allGoods_.lists.end()) return nullptr;
    for (const db::Row* row : it->second)
        if (row->intOr("id") == id) return row;
    return nullptr;
}

bool shopData::isAlreadyBoughtId(int64_t id) const {
    return std::find(allGoods_.boughtIDs.begin(), allGoods_.boughtIDs.end(), id) != allGoods_.boughtIDs.end();
}

std::optional<int64_t> shopData::timeCycle(std::string_view text) { return db::timeCycle(text); }

// Judged by the server's time, so changing the device clock alone does not decide it.
bool shopData::getShowTime(const db::Row& pack) const { return db::TimeWindow::ofRow(pack).holds(playerdeps::svrNow()); }

bool shopData::isHalloween() const {
    return db::TimeWindow{"2017-01-19 00:00:01", "2017-01-22 23:59:59"}.holds(playerdeps::svrNow());
}

void shopData::send(int type, int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::SHOP_REQ);
    req["Type"] = type;
    req["ID"] = id;
    playerdeps::send(MSG_TYPE::SHOP_REQ, req);
}

void shopData::shopInfoReq() { send(SHOP_TYPE_QUERY, 0); }
void shopData::shopBuyReq(int64_t id) { send(SHOP_TYPE_BUY, id); }
void shopData::timeShopBuyReq(int64_t id) { send(TIME_SHOP_TYPE_BUY, id); }

bool shopData::rmbShopReq(int64_t id, int64_t count, int64_t unitPrice) {
    // The order carries the total price: three units at 6 are ordered as 18.
    return owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::SHOP, id, count * unitPrice,
                           msgText("GAME_CHARGE_ITEMNAME", "DIAMOND"));
}

bool shopData::holidayShopReq(int64_t id, int64_t count, int64_t unitPrice) {
    using namespace GAME_CHARGE_INFO::CHARGE_TYPE;
    // The charge type follows the table choice made in the constructor, so it matches the table
    // the pack's id came from.
    return owner_.onPayReq(iosTables_ ? TIME_SHOP_IOS : HOLIDAY, id, count * unitPrice,
                           msgText("GAME_CHARGE_ITEMNAME", "HOLIDAY"));
}

// Counts in the answer are totals and replace the stored ones. Packs that are not named keep
// theirs.
void shopData::takeCounts(const nlohmann::json& res) {
    for (const auto& info : plat::jsonArray(res, "TimeInfos")) {
        const int64_t id = plat::jsonInt(info, "ID");
        const auto it = std::find_if(packRows_.begin(), packRows_.end(), [id](const db::Row* r) { return r->intOr("id") == id; });
        if (it == packRows_.end()) {
            PLOG_INFO("shop") << "shop answer counts purchases of " << id << ", which is no pack; skipped";
            continue;
        }
        (*it)->setRuntime("count", plat::jsonInt(info, "Count"));
    }
}

void shopData::onShopRes(const nlohmann::json& res) {
    const auto publish = [&] { dispatchEvent({{"name", EVENT_CODE::SHOP_UPDATE}, {"data", res}}); };
    if (plat::jsonInt(res, "Succ") != 0) {
        // A failure changes no stored data, but listeners still get the answer and can react to
        // it.
        publish();
        return;
    }
    switch (plat::jsonInt(res, "Type")) {
        case SHOP_TYPE_QUERY:
            allGoods_.boughtIDs = idList(plat::jsonArray(res, "BoughtIDs"));
            takeCounts(res);
            break;
        // The list is replaced, not extended, so the answer to a purchase is taken as the complete
        // set of bought ids.
        case SHOP_TYPE_BUY: allGoods_.boughtIDs = idList(plat::jsonArray(res, "BoughtIDs")); break;
        case TIME_SHOP_TYPE_BUY: takeCounts(res); break;
        // A successful answer of another type changes nothing and is not published.
        default: return;
    }
    // Comes after the update, so listeners that read the model see the new purchases.
    publish();
}
