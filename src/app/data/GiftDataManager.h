#pragma once
// The gift centre's server state: the first-charge gift, the boss-kill gifts and the recruit-count
// gifts, from ACTIVITY_RSP. A query answer rebuilds the state; a claim answer asks again, since it
// carries no state of its own. Every accepted answer publishes GIFT_INFO with its sub-code.
#include <cstdint>
#include <vector>

#include "app/data/chainManagers.h"

class giftDataManager : public chainManager {
public:
    enum MsgType { ACTIVITY_TYPE_QUERY = 1, ACTIVITY_TYPE_REWARD = 2 };
    enum ActivityId { ACTIVITY_FIRST_CHARGE = 2, ACTIVITY_BOSS_KILL = 3, ACTIVITY_CARD_AWARD = 4 };
    enum FirstChargeState { CLOSE = 0, ACCEPTABLE = 1, ALREADYGET = 2 };

    struct GiftInfo {
        int64_t firstCharge_state = CLOSE;
        struct {
            int64_t recruitTimes = 0;
            std::vector<int64_t> already_receive_ids;
        } oh;
        struct {
            std::vector<int64_t> can_receive_ids, already_receive_ids;
        } killBoss;
    };

    explicit giftDataManager(mainPlayer& owner);
    void reqGiftInfo();
    void reqGiftReward(int msgType, int activityId, int64_t rewardId = 0);

    const GiftInfo& giftInfo() const { return giftInfo_; }
    int64_t getFirstChargeState() const { return giftInfo_.firstCharge_state; }
    bool isFirstChargeAcceptable() const { return giftInfo_.firstCharge_state == ACCEPTABLE; }
    bool isKillBossGiftAcceptable(int64_t id) const;
    bool isKillBossGiftAlreadyGet(int64_t id) const;
    bool isKillBossAcceptable() const { return !giftInfo_.killBoss.can_receive_ids.empty(); }
    int64_t getDiamondRecruitNum() const { return giftInfo_.oh.recruitTimes; }
    bool isOHGiftAlreadyGet(int64_t id) const;
    bool isOhAcceptable() const;

private:
    void onGiftRes(const nlohmann::json& res);
    GiftInfo giftInfo_;
};
