/*
 * Queries the gift manager once the tab is built and reacts to its GIFT_INFO events only between
 * onEnter and onExit. The event's operaType decides whether the rows refill or a message shows.
 */
#include "app/layer/gift/RewardTierTab.h"

#include "app/data/GiftDataManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"

rewardTierTab::rewardTierTab() : giftTierLayer(kLayout) {}

giftDataManager* rewardTierTab::gifts() {
    const auto& p = currentMainPlayer();
    return p ? p->getGiftDataManager() : nullptr;
}

void rewardTierTab::build() {
    giftTierLayer::build();
    if (auto* g = gifts()) g->reqGiftInfo();
}

void rewardTierTab::onEnter() {
    giftTierLayer::onEnter();
    // Without a main player there is no manager, so nothing is subscribed and giftInfo_ stays
    // empty.
    auto* g = gifts();
    if (!g) return;
    giftInfo_ = g->addEventListener(EVENT_CODE::GIFT_INFO, [this](const fw::EventRecord& e) {
        const int64_t type = plat::jsonInt(e, "operaType");
        if (type == giftDataManager::ACTIVITY_TYPE_QUERY) updateGiftBarInfo();
        else if (type == giftDataManager::ACTIVITY_TYPE_REWARD && msgBox) msgBox->showText(MESSAGE_TIPS("GET_SUCCESS"));
    });
}

void rewardTierTab::onExit() {
    // The callback captures this, so it is dropped before the base class leaves.
    giftInfo_.reset();
    giftTierLayer::onExit();
}
