#pragma once
// The card-score shop: six cards the server offers for card points, a tap chooses one on sale,
// the exchange button buys it after a confirm, and a player of high VIP level may refresh the
// offers. Each opening has its own manager; its listeners end when the screen leaves.
#include <array>
#include <cstdint>
#include <memory>

#include "app/layer/ContentLayer.h"
#include "framework/EventComponent.h"

class cardScoreManager;
class ConfirmBoxLayer;
class MessageBoxLayer;

class cardScoreLayer : public ContentLayer {
public:
    static constexpr const char* kLayout = "Json/CardScoreLayer/cardScoreLayer.json";
    static constexpr int kSlots = 6, kStars = 5;
    static constexpr int64_t kVipRow = 40, kRefreshCostRow = 41;
    static constexpr float kStarCentre = 40, kStarGap = 15;

    static eng::Ptr<cardScoreLayer> create() { return eng::make<cardScoreLayer>(); }
    cardScoreLayer();
    ~cardScoreLayer() override;

    int getZOrder() const override { return 20; }
    int frameState() const override;
    void onLeaveAction(std::function<void()> action) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void setCards();
    void selCurCard(int index);
    void exchangeCard();
    void refreshCard();
    void setStarInfo(int slot, int64_t stars);

    int chooseIdx() const { return chooseIdx_; }
    cardScoreManager* manager() const { return manager_.get(); }
    ConfirmBoxLayer* confirmBox() const { return confirmBox_; }
    MessageBoxLayer* toast() const { return toast_; }
    fw::ui::Widget* slot(int i) const { return i >= 1 && i <= kSlots ? slots_[static_cast<size_t>(i - 1)] : nullptr; }
    fw::ui::Widget* root() const { return root_; }

private:
    void tapSlot(int i);

    std::unique_ptr<cardScoreManager> manager_;
    fw::ui::Widget* root_ = nullptr;
    std::array<fw::ui::Widget*, kSlots> slots_{};
    std::array<std::array<eng::Node*, kStars>, kSlots> stars_{};
    ConfirmBoxLayer* confirmBox_ = nullptr;
    MessageBoxLayer* toast_ = nullptr;
    int chooseIdx_ = 0;
    fw::Subscription listener_;
};
