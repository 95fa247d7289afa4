#pragma once
// The legion-war rewards over the legion scene: the personal tab of score rewards (claimable
// first, then those not reached, then those claimed, each claimable with its button) and the
// legion tab of rank bands with their rewards and the leader's extra reward.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "framework/EventComponent.h"

namespace fw::ui {
class Widget;
class ListView;
}  // namespace fw::ui
namespace db {
class Row;
}

class WarRewardLayer : public eng::Layer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/WarReward.json";
    static constexpr const char* kRow = "Json/LegionScene/RewardItem_1.json";
    static constexpr const char* kLegionRowBg = "Json/LegionScene/warReward/itemReward.png";
    static constexpr int PERSON = 1, LEGION = 2, kTipZ = 130;

    // The score rewards' ids in the order of the personal tab.
    static std::vector<int64_t> personalOrder();
    // The label of a rank band.
    static std::string bandLabel(int64_t topMin, int64_t topMax);

    static eng::Ptr<WarRewardLayer> create(int tab = PERSON, std::function<void()> onClose = {}) {
        return eng::make<WarRewardLayer>(tab, std::move(onClose));
    }
    WarRewardLayer(int tab, std::function<void()> onClose);

    void onEnter() override;
    void onExit() override;
    void showTab(int tab);
    void claim(int64_t id, int64_t score);

    int tab() const { return tab_; }
    fw::ui::Widget* root() const { return root_; }
    fw::ui::ListView* list(int tab) const;

private:
    void build();
    eng::Ptr<fw::ui::Widget> row(const db::Row& r, bool legion);
    void close();

    int tab_ = PERSON;
    std::function<void()> onClose_;
    fw::ui::Widget* root_ = nullptr;
    int64_t rank_ = 0, score_ = 0;
    fw::SubscriptionBag subs_;
};
