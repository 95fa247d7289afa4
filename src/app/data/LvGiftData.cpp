/*
 * Tracks which level-up gifts the player has claimed and tells whether another is due. Both
 * requests use one message, told apart by MsgType, and their answers go to onLvGiftRes, which
 * rebuilds acceptGiftIds_. isLvUpGiftAcceptable checks that list against the reward table and the
 * player's level.
 */
#include "app/data/LvGiftData.h"

#include <algorithm>

#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

lvGiftData::lvGiftData(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::LEVELUP_REWARD_RES, [this](const nlohmann::json& r) { onLvGiftRes(r); });
}

db::Table& lvGiftData::getLvUpGiftDef() { return db::levelupRewardDef(); }

void lvGiftData::reqGiftInfo() {
    auto req = playerdeps::request(MSG_TYPE::LEVELUP_REWARD_REQ);
    req["MsgType"] = INFO;
    req["Reward_id"] = 0;
    playerdeps::send(MSG_TYPE::LEVELUP_REWARD_REQ, req);
}

void lvGiftData::reqAcceptGift(int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::LEVELUP_REWARD_REQ);
    req["MsgType"] = ACCEPT;
    req["Reward_id"] = id;
    playerdeps::send(MSG_TYPE::LEVELUP_REWARD_REQ, req);
}

bool lvGiftData::isGiftAlreadyAccept(int64_t id) const {
    return std::find(acceptGiftIds_.begin(), acceptGiftIds_.end(), id) != acceptGiftIds_.end();
}

// At level 12, with gifts at 5, 10 and 15 and the first one claimed, the gift at 10 gives true.
bool lvGiftData::isLvUpGiftAcceptable() const {
    const int64_t lv = owner_.getLv();
    for (const auto& row : getLvUpGiftDef().run())
        if (row.intOr("level") <= lv && !isGiftAlreadyAccept(row.intOr("id", row.key()))) return true;
    return false;
}

void lvGiftData::onLvGiftRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // The answer's ids replace the list instead of adding to it, for claims as well as queries.
    acceptGiftIds_.clear();
    for (const auto& v : plat::jsonArray(res, "Reward_ids"))
        if (v.is_number_integer()) acceptGiftIds_.push_back(v.get<int64_t>());
    // Both events come after the list is rebuilt, so listeners see the new ids; only an INFO
    // answer also reports progress.
    if (plat::jsonInt(res, "MsgType") == INFO) owner_.dispatchProgressEvent(MSG_TYPE::LEVELUP_REWARD_RES);
    dispatchEvent({{"name", LVGIFTDATA}, {"data", res}});
}
