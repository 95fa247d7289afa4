#include "app/data/chainManagers.h"

#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
void showError(int64_t code) { playerdeps::showErrorTips(code); }
}  // namespace

void chainManager::handle(int msgType, std::function<void(const nlohmann::json&)> fn) {
    handlers_.add(playerdeps::onAnswer(msgType, std::move(fn)));
}

// ---- card bag ----
cardManager::cardManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::TUJIAN_RES, [this](const nlohmann::json& r) { onBookInfoRes(r); });
}

void cardManager::onBookInfoReq() {
    auto req = playerdeps::request(MSG_TYPE::TUJIAN_REQ);
    req["xxoo"] = 0;
    playerdeps::send(MSG_TYPE::TUJIAN_REQ, req);
}

void cardManager::onBookInfoRes(const nlohmann::json& res) {
    bookIds_.clear();
    if (auto it = res.find("CardID"); it != res.end() && it->is_array())
        for (const auto& id : *it)
            if (id.is_number_integer()) bookIds_.push_back(id.get<int64_t>());
    owner_.dispatchProgressEvent(MSG_TYPE::TUJIAN_RES);
}

void cardManager::resetFromRoleDetail(const nlohmann::json& card, const nlohmann::json&) {
    cards_.clear();
    maxGrid_ = static_cast<int>(plat::jsonInt(card, "Maxnum"));
    if (auto it = card.find("Cards"); it != card.end() && it->is_array())
        for (const auto& c : *it) cards_.push_back(c);
}

// ---- sign-in ----
signInData::signInData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::SIGNIN_RES, [this](const nlohmann::json& r) { onSignInRes(r); });
}

void signInData::onReqSignInfo() {
    auto req = playerdeps::request(MSG_TYPE::SIGNIN_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::SIGNIN_REQ, req);
}

void signInData::onSignInRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") == 0) owner_.dispatchProgressEvent(MSG_TYPE::SIGNIN_RES);
    else showError(plat::jsonInt(res, "Succ"));
}

// ---- level gifts ----
lvGiftData::lvGiftData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::LEVELUP_REWARD_RES, [this](const nlohmann::json& r) { onGiftRes(r); });
}

void lvGiftData::reqGiftInfo() {
    auto req = playerdeps::request(MSG_TYPE::LEVELUP_REWARD_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::LEVELUP_REWARD_REQ, req);
}

void lvGiftData::onGiftRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") == 0 && plat::jsonInt(res, "MsgType") == 1) owner_.dispatchProgressEvent(MSG_TYPE::LEVELUP_REWARD_RES);
}

// ---- month card ----
monthCardData::monthCardData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::MONTH_CARD_RES, [this](const nlohmann::json& r) { onInfoRes(r); });
}

void monthCardData::onInfoReq() {
    auto req = playerdeps::request(MSG_TYPE::MONTH_CARD_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::MONTH_CARD_REQ, req);
}

void monthCardData::onInfoRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") == 0) owner_.dispatchProgressEvent(MSG_TYPE::MONTH_CARD_RES);
    else showError(plat::jsonInt(res, "Succ"));
}

// ---- gift centre ----
giftDataManager::giftDataManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::ACTIVITY_RSP, [this](const nlohmann::json& r) { onGiftRes(r); });
}

void giftDataManager::reqGiftInfo() {
    auto req = playerdeps::request(MSG_TYPE::ACTIVITY_REQ);
    req["MsgType"] = 1;
    req["ActivityId"] = 0;
    req["RewardId"] = 0;
    playerdeps::send(MSG_TYPE::ACTIVITY_REQ, req);
}

void giftDataManager::onGiftRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "Succ") == 0 && plat::jsonInt(res, "MsgType") == 1) owner_.dispatchProgressEvent(MSG_TYPE::ACTIVITY_RSP);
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

// ---- shop ----
void shopData::shopInfoReq() {
    auto req = playerdeps::request(MSG_TYPE::SHOP_REQ);
    req["Type"] = 1;
    req["ID"] = 0;
    playerdeps::send(MSG_TYPE::SHOP_REQ, req);
}

// ---- arena ----
pvpManager::pvpManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::JJC_RES, [this](const nlohmann::json& r) { onPvpRes(r); });
}

void pvpManager::reqAllPvpInfo() {
    auto req = playerdeps::request(MSG_TYPE::JJC_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::JJC_REQ, req);
}

void pvpManager::onPvpRes(const nlohmann::json& res) {
    if (plat::jsonInt(res, "MsgType") != 1) return;
    state_ = res;
    owner_.dispatchProgressEvent(MSG_TYPE::JJC_RES);
}

// ---- mail ----
void MailMgr::onMailQuery() {
    auto req = playerdeps::request(MSG_TYPE::MAIL_REQ);
    req["MsgType"] = 1;
    playerdeps::send(MSG_TYPE::MAIL_REQ, req);
}
