/*
 * Sends the shop's three requests as one message that differs only in its type and card id, and
 * turns the answer into the offer list. The requests return nothing: the result comes later
 * through onScoreCardRsp, which replaces the whole list before it dispatches the event.
 */
#include "app/data/cardScoreManager.h"

#include <nlohmann/json.hpp>

#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

cardScoreManager::cardScoreManager() { listen(); }

void cardScoreManager::listen() {
    // An active subscription is kept, so a repeated call changes nothing; after stopListening it
    // subscribes anew.
    if (handler_.active()) return;
    handler_ = playerdeps::onAnswer(MSG_TYPE::SCORE_SHOP_RSP, [this](const nlohmann::json& r) { onScoreCardRsp(r); });
}

cardScoreManager::~cardScoreManager() = default;

void cardScoreManager::send(int type, int64_t cardId) {
    auto req = playerdeps::request(MSG_TYPE::SCORE_SHOP_REQ);
    req["MsgType"] = type;
    req["CaridId"] = cardId;
    playerdeps::send(MSG_TYPE::SCORE_SHOP_REQ, req);
}

void cardScoreManager::queryReq() { send(QUERY, 0); }
void cardScoreManager::refreshReq() { send(REFRESH, 0); }
void cardScoreManager::exchangeCardReq(int64_t cardId) { send(BUY, cardId); }

void cardScoreManager::onScoreCardRsp(const nlohmann::json& answer) {
    const int64_t succ = plat::jsonInt(answer, "Succ");
    if (succ != 0) {
        // A refusal leaves the former offers in place and dispatches no event.
        playerdeps::showErrorTips(succ);
        return;
    }
    std::vector<Offer> list;
    for (const auto& o : plat::jsonArray(answer, "infos")) {
        if (!o.is_object()) {
            PLOG_WARN("cardScore") << "offer that is not a record skipped: " << o.dump();
            continue;
        }
        list.push_back({plat::jsonInt(o, "Cardid"), plat::jsonInt(o, "Bought"), plat::jsonInt(o, "Price")});
    }
    cards_ = std::move(list);
    dispatch(kEventName);
}
