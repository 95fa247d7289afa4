#pragma once
// The legion's donation screen: three donations (gold, crystal, diamonds) with their gains and
// the times left today, the day's donation total on a bar, and the three daily chests, each
// previewed in the reward box and claimed there once the total reaches its threshold.
#include <nlohmann/json.hpp>

#include <string>

#include "app/data/legionMgr.h"
#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class donationLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/LegionScene/Donation.json";
    static constexpr const char* kRole = "photo/imgs/normal/408.png";
    static constexpr int kBoxZ = 2;
    static constexpr double kTipStep = 0.3;
    enum class Chest { CLAIMED, BELOW, REACHED };

    static eng::Ptr<donationLayer> create() { return eng::make<donationLayer>(); }
    donationLayer();

    int frameState() const override { return 0; }
    void onEnter() override;
    void onExit() override;

    // The state of chest `id` for the day's total and the claimed list, and its picture.
    static Chest chestState(legionMgr& m, int64_t id);
    static std::string chestImage(int64_t id, Chest state);
    // The bar's percent for a total against the day's most (0 when that is 0).
    static float barPercent(int64_t total, int64_t most);

    // A press on donation button i (1 gold, 2 crystal, 3 diamonds).
    void donate(int i);
    // A press on chest i: its preview box.
    void openChest(int i);
    void refresh();

    fw::ui::Widget* root() const { return root_; }
    fw::ui::Widget* widget(const std::string& name) const;
    int64_t curRewardId() const { return curRewardId_; }

private:
    legionMgr* manager() const;
    void onShopEvent(const nlohmann::json& e);
    // The claim check of the preview box; true closes it.
    bool claim(int i);
    void toast(const std::string& text);

    fw::ui::Widget* root_ = nullptr;
    const legionMgr::ShopList* donationInfo_ = nullptr;
    int64_t curRewardId_ = 0;
    fw::SubscriptionBag subs_;
};
