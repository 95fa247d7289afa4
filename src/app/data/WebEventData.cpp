/*
 * Sends the web event's requests and passes each answer on to the screens it concerns.
 * onWebEventRes stores the answer, asks routeOf for its targets and dispatches up to two events.
 * The gift type is only remembered locally for the screens and is not part of any request.
 */
#include "app/data/WebEventData.h"

#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/db/Twins.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

WebEventData::WebEventData(mainPlayer& owner) : owner_(owner) {
    answer_ = playerdeps::onAnswer(MSG_TYPE::WEB_EVENT_RSP, [this](const nlohmann::json& r) { onWebEventRes(r); });
}

void WebEventData::send(int msgType, int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::WEB_EVENT_REQ);
    req["MsgType"] = msgType;
    req["ID"] = id;
    playerdeps::send(MSG_TYPE::WEB_EVENT_REQ, req);
}

void WebEventData::shopInfoReq(std::optional<int> tag) {
    // A call without a tag clears the remembered one, and giftType() then reads 0.
    giftType_ = tag;
    send(WEB_EVENT_REQ_TYPE::WEB_EVENT_QUERY, 0);
}

void WebEventData::shopBuyReq(int64_t packId) {
    send(playerdeps::iosPrices() ? WEB_EVENT_REQ_TYPE::CHARGE_IOS : WEB_EVENT_REQ_TYPE::CHARGE, packId);
}

void WebEventData::timeShopBuyReq(int64_t packId, int tag) {
    giftType_ = tag;
    shopBuyReq(packId);
}

bool WebEventData::holidayShopReq(int64_t packId, int64_t count, int64_t price) {
    using namespace GAME_CHARGE_INFO::CHARGE_TYPE;
    // The price is per pack and the order takes the total: 3 packs at 6 make 18.
    return owner_.onPayReq(playerdeps::iosPrices() ? TIME_SHOP_IOS : HOLIDAY, packId, count * price,
                           msgText("GAME_CHARGE_ITEMNAME", "HOLIDAY"));
}

WebEventData::Route WebEventData::routeOf(const nlohmann::json& answer) {
    // Failures go to the web-event screen alone, whatever their sub-code.
    if (plat::jsonInt(answer, "Succ") != 0) return {true, false};
    switch (plat::jsonInt(answer, "MsgType")) {
        case WEB_EVENT_REQ_TYPE::WEB_EVENT_QUERY: return {true, true};
        case WEB_EVENT_REQ_TYPE::CHARGE:
        case WEB_EVENT_REQ_TYPE::CHARGE_IOS: {
            // The pack's own table row says whose it is: the web event's packs or the mall's.
            const int64_t id = plat::jsonInt(answer, "ID");
            // The table has to match the price set the pack was charged from, hence the same
            // iosPrices switch as in shopBuyReq.
            const db::Row* pack = db::webEventChargeTable(playerdeps::iosPrices()).row(id);
            if (!pack) {
                PLOG_WARN("webEvent") << "charge outcome of pack " << id << ", which the pack table lacks; not published";
                return {};
            }
            if (pack->intOr("giftType") == kWebEventPack) return {true, false};
            return {false, true};
        }
        case WEB_EVENT_REQ_TYPE::TASK:
        case WEB_EVENT_REQ_TYPE::TIME_LIMIT_SHOP: return {true, false};
        default: return {};
    }
}

void WebEventData::onWebEventRes(const nlohmann::json& res) {
    // Stored before the dispatch, so that a listener calling getWebmsg reads this answer. Failed
    // and unrouted answers are kept too.
    curmsg = res;
    const Route r = routeOf(res);
    if (r.holidayGift) dispatchEvent({{"name", EVENT_CODE::HOLIDAYGIFT}, {"data", res}});
    if (r.doubleEleven) dispatchEvent({{"name", EVENT_CODE::DOUBLEELEVEN}, {"data", res}});
}
