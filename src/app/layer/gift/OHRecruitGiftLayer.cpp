/*
 * Supplies the shared row list with the recruit rewards, setting the player's number of diamond
 * recruits against the number each row asks for; claims go to the gift manager.
 */
#include "app/layer/gift/OHRecruitGiftLayer.h"

#include "app/data/GiftDataManager.h"
#include "app/data/db/Tables.h"
#include "message.h"

// build calls this class's rows and view, so it runs only after construction.
eng::Ptr<oHRecruitGiftLayer> oHRecruitGiftLayer::create() {
    auto layer = eng::make<oHRecruitGiftLayer>();
    layer->build();
    return layer;
}

oHRecruitGiftLayer::oHRecruitGiftLayer() { setName("oHRecruitGiftLayer"); }

std::span<const db::Row> oHRecruitGiftLayer::rows() const { return db::CardAwardTimeRewardDef().rows(); }

giftTierLayer::RowView oHRecruitGiftLayer::view(const db::Row& row) const {
    const auto* g = gifts();
    const int64_t id = row.intOr("id", row.key()), time = row.intOr("time");
    // Without a gift manager the count is 0. With 7 recruits, a row asking for 10 reads "7/10" and
    // is NotEarned; from 10 on it can be claimed.
    const int64_t recruits = g ? g->getDiamondRecruitNum() : 0;
    RowView v;
    v.title = formatText(MESSAGE_TIPS("GIFT_OH_RECRUIT"), {time});
    const bool claimed = g && g->isOHGiftAlreadyGet(id);
    v.state = claimed ? State::Claimed : recruits >= time ? State::Claimable : State::NotEarned;
    v.detail = std::to_string(recruits) + "/" + std::to_string(time);
    // A row not yet earned shows the "UnAableGetBtn" widget beside the dimmed claim button.
    v.showUnable = true;
    v.detailWhenClaimed = false;
    return v;
}

// Uses the same id as view, with the key for a missing column, so the request matches the row's
// drawn state.
void oHRecruitGiftLayer::claim(const db::Row& row) {
    if (auto* g = gifts())
        g->reqGiftReward(giftDataManager::ACTIVITY_TYPE_REWARD, giftDataManager::ACTIVITY_CARD_AWARD, row.intOr("id", row.key()));
}
