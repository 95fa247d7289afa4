#pragma once
// The pop-up that claims the rank reward of the last war: the band's rewards (and the leader's
// for a president), the last rank, and a claim on the panel or the button. When no band holds
// the last rank there is nothing to claim and either control closes it.
#include <cstdint>
#include <vector>

#include "app/data/db/RewardItem.h"
#include "engine/Scene.h"

namespace fw::ui {
class Widget;
}

class WarRewardView : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/WarRewardView.json";
    // The rewards of a band row, with the leader reward for a president.
    static std::vector<db::RewardItem> rewardsOf(int64_t bandId, bool president);
    // The x of n items of width w centred in a view of the given width.
    static std::vector<float> itemXs(size_t n, float w, float viewWidth);

    static eng::Ptr<WarRewardView> create() { return eng::make<WarRewardView>(); }
    WarRewardView();
    void claim();

    int64_t bandId() const { return bandId_; }
    fw::ui::Widget* root() const { return root_; }
    size_t itemCount() const { return items_; }

private:
    fw::ui::Widget* root_ = nullptr;
    int64_t bandId_ = 0;
    size_t items_ = 0;
    bool done_ = false;
};
