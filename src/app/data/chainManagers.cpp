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

// ---- tasks ----
missionManager::missionManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::TASK_RES, [this](const nlohmann::json& r) { onTaskRes(r); });
}

void missionManager::requireAllMission() {
    auto req = playerdeps::request(MSG_TYPE::TASK_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::TASK_REQ, req);
}

void missionManager::onTaskRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "MsgType") == 1) owner_.dispatchProgressEvent(MSG_TYPE::TASK_RES);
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

// ---- lucky wheel ----
std::optional<std::string> WheelSurfData::getFreeCountDown() const {
    const int64_t left = nextFreeTime_ - playerdeps::svrNow();
    if (nextFreeTime_ == 0 || left <= 0) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(left / 3600),
                  static_cast<long long>(left / 60 % 60), static_cast<long long>(left % 60));
    return std::string(text);
}
