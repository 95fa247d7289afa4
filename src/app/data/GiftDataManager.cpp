/*
 * Asks for the gift state, stores it in giftInfo_ and tells whether a gift can be claimed. Queries
 * and claims both go out through reqGiftReward, and their answers come back to onGiftRes.
 * Boss-kill gifts are judged by the id lists the server sends, recruit gifts by comparing the
 * recruit count with a table.
 */
#include "app/data/GiftDataManager.h"

#include <algorithm>

#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
bool contains(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The whole numbers of a list field in their order; anything else in it is skipped.
std::vector<int64_t> idList(const nlohmann::json& res, const char* field) {
    std::vector<int64_t> out;
    for (const auto& v : plat::jsonArray(res, field))
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}
}  // namespace

giftDataManager::giftDataManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::ACTIVITY_RSP, [this](const nlohmann::json& r) { onGiftRes(r); });
}

void giftDataManager::reqGiftInfo() { reqGiftReward(ACTIVITY_TYPE_QUERY, 0, 0); }

// One message serves queries and claims alike; a query passes 0 for both ids.
void giftDataManager::reqGiftReward(int msgType, int activityId, int64_t rewardId) {
    auto req = playerdeps::request(MSG_TYPE::ACTIVITY_REQ);
    req["MsgType"] = msgType;
    req["ActivityId"] = activityId;
    req["RewardId"] = rewardId;
    playerdeps::send(MSG_TYPE::ACTIVITY_REQ, req);
}

bool giftDataManager::isKillBossGiftAcceptable(int64_t id) const { return contains(giftInfo_.killBoss.can_receive_ids, id); }
bool giftDataManager::isKillBossGiftAlreadyGet(int64_t id) const { return contains(giftInfo_.killBoss.already_receive_ids, id); }
bool giftDataManager::isOHGiftAlreadyGet(int64_t id) const { return contains(giftInfo_.oh.already_receive_ids, id); }

// True as soon as one row is reached and unclaimed: with 12 recruits, rows at 5, 10 and 20 and the
// first one claimed, the row at 10 decides. A row without an id field goes by its key.
bool giftDataManager::isOhAcceptable() const {
    for (const auto& row : db::CardAwardTimeRewardDef().rows())
        if (row.intOr("time") <= giftInfo_.oh.recruitTimes && !isOHGiftAlreadyGet(row.intOr("id", row.key()))) return true;
    return false;
}

void giftDataManager::onGiftRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const int64_t type = plat::jsonInt(res, "MsgType");
    if (type == ACTIVITY_TYPE_QUERY) {
        giftInfo_.firstCharge_state = plat::jsonInt(res, "First_Charge_Reward");
        giftInfo_.oh.recruitTimes = plat::jsonInt(res, "Rmb_Card_Award_Time");
        giftInfo_.oh.already_receive_ids = idList(res, "Rmb_Card_Award_Time_Rewards");
        giftInfo_.killBoss.can_receive_ids = idList(res, "Boss_Kill_Rewards_New");
        giftInfo_.killBoss.already_receive_ids = idList(res, "Boss_Kill_Rewards_Old");
        // Sent once the fields above are set, so that listeners read the new state.
        owner_.dispatchProgressEvent(MSG_TYPE::ACTIVITY_RSP);
    } else if (type == ACTIVITY_TYPE_REWARD) {
        // giftInfo_ is not changed in this branch; the query's answer brings the new state and a
        // second GIFT_INFO with operaType 1.
        reqGiftInfo();
    } else {
        PLOG_INFO("gift") << "gift answer of sub-code " << type << " ignored";
        return;
    }
    dispatchEvent({{"name", EVENT_CODE::GIFT_INFO}, {"operaType", type}});
}
