/*
 * Runs a list of gift rows for a derived tab, which supplies the table, the view of a row and the
 * claim request. The row widgets are created once, then a timer fills one per update; a refill
 * goes over the same widgets from the first row. A tap on a claim button only hands the row to
 * claim, and its new state shows when the row is next filled.
 */
#include "app/layer/gift/GiftTierLayer.h"

#include "app/MyApp.h"
#include "app/data/db/Row.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/gift/GiftRewardSlot.h"
#include "app/layer/stren/GrowthUi.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "platform/Log.h"

namespace {
const eng::Color3B kRed{255, 15, 15}, kWhite{255, 255, 255};
}  // namespace

// Only the path is stored here. Virtual calls in a base constructor do not reach the derived
// class, so the derived create functions call build once the object is complete.
giftTierLayer::giftTierLayer(const char* layout) : layout_(layout) {}

giftTierLayer::~giftTierLayer() = default;

void giftTierLayer::build() {
    uiWidget = giftui::addTabLayout(this, layout_, &msgBox);
    list_ = dynamic_cast<fw::ui::ListView*>(app().findWidget(uiWidget, "ListView", layout_));
    if (list_) {
        // The factor multiplies the list's current height, so a second call of build on the same
        // list would not give the same size.
        const float h = list_->getContentSize().height * giftui::listHeightFactor(eng::director().getWinSize().height);
        list_->setContentSize({giftui::kListWidth, h});
    }
    updateGiftBarInfo();
}

// Rows count from 1, as in their names. The test for i below 1 comes before the cast, which would
// turn a negative index into a huge one.
fw::ui::Widget* giftTierLayer::row(int i) const { return list_ && i >= 1 ? list_->getItem(static_cast<size_t>(i - 1)) : nullptr; }

void giftTierLayer::updateGiftBarInfo() {
    if (!list_) return;
    const auto table = rows();
    // Only an empty list gets new widgets; later calls reuse those already there.
    if (list_->getItems().empty())
        for (size_t i = 0; i < table.size(); ++i) {
            auto item = app().loadCCSJsonFile(kRowLayout);
            if (!item) return;
            item->setName("GiftItem_" + std::to_string(i + 1));
            list_->pushBackCustomItem(item.get());
        }
    // With the index back at 0 and the old timer replaced, a fill under way starts over. The index
    // is raised before use, so the first update fills row 1.
    giftIndex_ = 0;
    fill_ = eng::ScopedTimer(eng::scheduler().scheduleUpdate([this](double) {
        updateGiftItem(static_cast<int>(++giftIndex_));
        // The fill ends at the smaller of the two counts. With an empty table, the first update
        // asks for row 1, updateGiftItem turns it down, and the timer stops here.
        if (giftIndex_ >= rows().size() || giftIndex_ >= list_->getItems().size()) fill_.reset();
    }, this));
}

void giftTierLayer::updateGiftItem(int i) {
    const auto table = rows();
    auto* item = row(i);
    if (!item || i < 1 || static_cast<size_t>(i) > table.size()) return;
    const db::Row& r = table[static_cast<size_t>(i - 1)];
    const int count = static_cast<int>(list_->getItems().size());
    // Earlier rows get the higher order: of three rows the first gets 2 and the last 0, so a row
    // is drawn over the ones after it.
    item->setLocalZOrder(count - i);
    auto* got = fw::ui::seekWidget(item, "AlreadyGetIcon");
    auto* getBtn = fw::ui::seekWidget(item, "GetBtn");
    auto* unable = fw::ui::seekWidget(item, "UnAableGetBtn");
    auto* detail = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(item, "detailTxt"));
    if (got) got->setVisible(false);
    const RowView v = view(r);
    growthui::setText(fw::ui::seekWidget(item, "titleTxt"), v.title);
    updateGiftIcon(item, r);
    // A reused row may still carry an earlier state, so the button goes back to visible, bright,
    // untouchable and without a listener. Only the Claimable case makes it live again.
    if (getBtn) {
        getBtn->setVisible(true);
        getBtn->setBright(true);
        getBtn->setTouchEnabled(false);
        getBtn->addClickEventListener(nullptr);
    }
    switch (v.state) {
        case State::Claimable:
            if (getBtn) {
                getBtn->setTouchEnabled(true);
                // The key is captured instead of the row, and the table is searched again at the
                // tap, so the handler keeps no reference into the table.
                const int64_t key = r.key();
                getBtn->addClickEventListener([this, key](fw::ui::Widget* w) {
                    app().playSound(SOUNDS_FX::NORMALBTN);
                    growthui::lockFor(w, giftui::kClaimLock);
                    for (const auto& row : rows())
                        if (row.key() == key) claim(row);
                });
            }
            if (unable) unable->setVisible(false);
            break;
        case State::Claimed:
            if (got) got->setVisible(true);
            if (getBtn) getBtn->setVisible(false);
            if (unable) unable->setVisible(false);
            break;
        case State::NotEarned:
            if (getBtn) getBtn->setBright(false);
            if (unable && v.showUnable) unable->setVisible(true);
            break;
    }
    if (detail) {
        detail->setString(v.detail);
        detail->setTextColor(v.detailRed ? kRed : kWhite);
        // The text is hidden only on a claimed row whose tab has switched detailWhenClaimed off.
        detail->setVisible(v.state != State::Claimed || v.detailWhenClaimed);
    }
}

void giftTierLayer::updateGiftIcon(fw::ui::Widget* item, const db::Row& r) {
    // The number n ties the slot "Item_n" to the table columns numbered n; a reward of the tab's
    // empty kind leaves its slot hidden.
    for (int n = 1; n <= 5; ++n) {
        auto* slot = fw::ui::seekWidget(item, "Item_" + std::to_string(n));
        const db::RewardItem reward{r.intOr(db::FieldName::numbered("rewardTpye", n)),
                                    r.intOr(db::FieldName::numbered("rewardId", n)),
                                    r.intOr(db::FieldName::numbered("rewardNum", n))};
        giftui::fillRewardSlot(slot, reward, emptyKind());
    }
}

void giftTierLayer::onExit() {
    // Ends a fill under way, so no update runs for a tab that has left the screen. The next
    // updateGiftBarInfo starts again at row 1.
    fill_.reset();
    eng::Layer::onExit();
}
