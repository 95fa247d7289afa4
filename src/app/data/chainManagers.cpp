#include "app/data/chainManagers.h"

#include <algorithm>
#include <cstdio>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

std::string itemName(const char* key) { return msgText("GAME_CHARGE_ITEMNAME", key); }

}  // namespace

void chainManager::handle(int msgType, std::function<void(const nlohmann::json&)> fn) {
    handlers_.add(playerdeps::onAnswer(msgType, std::move(fn)));
}

// ---- web event: what the mall uses ----
void WebEventData::holidayShopReq(int64_t id, int64_t price, int64_t count) {
    using namespace GAME_CHARGE_INFO::CHARGE_TYPE;
    owner_.onPayReq(playerdeps::iosPrices() ? TIME_SHOP_IOS : HOLIDAY, id, price * count, itemName("HOLIDAY"));
}

void WebEventData::shopInfoReq(int) {
    auto req = playerdeps::request(MSG_TYPE::WEB_EVENT_REQ);
    req["MsgType"] = 1;
    req["ID"] = 0;
    playerdeps::send(MSG_TYPE::WEB_EVENT_REQ, req);
}

void WebEventData::timeShopBuyReq(int64_t packId, int) {
    auto req = playerdeps::request(MSG_TYPE::WEB_EVENT_REQ);
    req["MsgType"] = 5;
    req["ID"] = packId;
    playerdeps::send(MSG_TYPE::WEB_EVENT_REQ, req);
}
