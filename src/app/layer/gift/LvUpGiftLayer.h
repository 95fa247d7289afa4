#pragma once
// The gift centre's level-gift tab: one row per row of levelupRewardDef, claimable from the
// gift's level on. After each answer of the level-gift model it refills and has the gift centre
// redraw its red dots (GIFT_INFO without a sub-code); in the tutorial's episode 15 it guides the
// first claim and the way home.
#include "app/layer/gift/GiftTierLayer.h"

class lvGiftData;

class lvUpGiftLayer : public giftTierLayer {
public:
    static constexpr const char* kLayout = "Json/GiftLayer/LvUpGift.json";
    static constexpr int kGuideEpisode = 15, kGuideStep = 23;
    static eng::Ptr<lvUpGiftLayer> create();
    lvUpGiftLayer();
    void onEnter() override;
    void onExit() override;
    // The guide's step over the first row's claim button and the toolbar's home tab.
    void startGuide();

protected:
    std::span<const db::Row> rows() const override;
    RowView view(const db::Row& row) const override;
    void claim(const db::Row& row) override;
    int64_t emptyKind() const override { return 99; }

private:
    static lvGiftData* model();
    fw::Subscription answers_;
};
