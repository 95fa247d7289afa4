#pragma once
// The super value card screen: a buy page while the card is not valid, a reward page with three
// rows (daily gifts, the daily limited package, the accumulated diamonds) while it is. Nothing is
// drawn before the first card answer; each answer redraws all, and a claim made here floats its
// rewards at the redraw of the answer that grants it. A refused answer forgets the claim.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

#include "app/data/db/RewardItem.h"
#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class SuperMonthCardLayer : public ContentLayer {
public:
    static constexpr const char* kBuyPage = "Json/NewMonthCard/NewMonthCard.csb";
    static constexpr const char* kRewardPage = "Json/NewMonthCard/NewReward.csb";
    static constexpr const char* kRow = "Json/NewMonthCard/NewItem.csb";
    static constexpr const char* kBackdrop = "Json/NewMonthCard/nine.png";
    static constexpr const char* kLimitNormal = "Json/NewMonthCard/button1.png";
    static constexpr const char* kLimitPressed = "Json/NewMonthCard/button1-nor.png";
    static constexpr const char* kEmptyStamp = "Json/NewMonthCard/map_empty.png";
    static constexpr int kRewardPageZ = 3;
    static constexpr double kTipStep = 0.3;

    enum class Claim { None, Daily, Limit, Diamonds };

    static eng::Ptr<SuperMonthCardLayer> create() { return eng::make<SuperMonthCardLayer>(); }
    SuperMonthCardLayer();

    int getZOrder() const override { return 0; }
    int frameState() const override;
    void onEnter() override;
    void onExit() override;

    // Redraws from the manager after the successful answer `answer`.
    void redraw(const nlohmann::json& answer);
    Claim rememberedClaim() const { return claim_; }
    fw::ui::Widget* buyWidget(const char* name) const;
    fw::ui::Widget* rewardWidget(const char* name) const;
    // Row 1 to 3 of the reward page, or nullptr.
    fw::ui::Widget* row(int k) const;

    fw::ui::Widget* buyPage = nullptr;
    fw::ui::Widget* rewardPage = nullptr;

private:
    void drawGifts();
    void buildRows();
    bool grants(const nlohmann::json& answer) const;
    void floatClaim();
    // `amount`: the diamonds claimed, or for a package the packages bought before it.
    void remember(Claim c, int64_t amount = 0) {
        claim_ = c;
        claimAmount_ = amount;
    }

    std::vector<db::RewardItem> daily_, offer_;
    Claim claim_ = Claim::None;
    int64_t claimAmount_ = 0;
    bool tapsAdded_ = false;
    eng::Ptr<fw::ui::Widget> rowModel_;
    fw::Subscription update_, refusal_;
};
