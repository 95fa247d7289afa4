#pragma once
// The gift centre's boss-kill tab: one row per elite boss section whose first kill earns a gift.
#include "app/layer/gift/RewardTierTab.h"

class killBossGiftLayer : public rewardTierTab {
public:
    static constexpr const char* kTitlePic = "Json/GiftLayer/killBoss/zhanshatitle.png";
    static eng::Ptr<killBossGiftLayer> create();
    killBossGiftLayer();

protected:
    std::span<const db::Row> rows() const override;
    RowView view(const db::Row& row) const override;
    void claim(const db::Row& row) override;
};
