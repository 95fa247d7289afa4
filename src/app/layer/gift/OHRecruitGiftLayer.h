#pragma once
// The gift centre's recruit-count tab: one row per tier of diamond recruits.
#include "app/layer/gift/RewardTierTab.h"

class oHRecruitGiftLayer : public rewardTierTab {
public:
    static eng::Ptr<oHRecruitGiftLayer> create();
    oHRecruitGiftLayer();

protected:
    std::span<const db::Row> rows() const override;
    RowView view(const db::Row& row) const override;
    void claim(const db::Row& row) override;
};
