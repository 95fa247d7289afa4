#pragma once
// The boss-kill and recruit-count tabs over the gift manager: they ask for its state when made,
// refill on each query answer and show GET_SUCCESS on a claim answer, while in the running scene.
#include "app/layer/gift/GiftTierLayer.h"

class giftDataManager;

class rewardTierTab : public giftTierLayer {
public:
    static constexpr const char* kLayout = "Json/GiftLayer/OHGiftLayer.json";
    void onEnter() override;
    void onExit() override;

protected:
    rewardTierTab();
    void build();
    static giftDataManager* gifts();

private:
    fw::Subscription giftInfo_;
};
