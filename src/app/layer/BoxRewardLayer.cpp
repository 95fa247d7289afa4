/*
 * Shows a list of rewards as a centred row of cells in a scroll view. The constructor loads the
 * layout and keeps its item panel as the template and first cell; setItemInfo clones it for
 * further rewards, fills the cells and has layoutCells spread them around the middle. The buttons
 * end in close(), the confirm button only if its callback agrees.
 */
#include "app/layer/BoxRewardLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "config.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Widget.h"
#include "platform/Log.h"

BoxRewardLayer::BoxRewardLayer() {
    setName("BoxRewardLayer");
    auto& a = app();
    auto root = a.loadCCSJsonFile(kLayout);
    if (!root) return;  // logged by the loader; the layer stays empty
    root->setTouchEnabled(true);
    root->setSwallowTouches(true);
    a.setWidgetScale(root.get());
    addChild(root);
    okBtn_ = a.findWidget(root, "okBtn", kLayout);
    costImg_ = a.findWidget(root, "costImg", kLayout);
    scrollView_ = dynamic_cast<fw::ui::ScrollView*>(a.findWidget(root, "scrollView", kLayout));
    panel_ = a.findWidget(root, "Panel", kLayout);
    // Cells exist only if the scroll view was found, so setItemInfo may use scrollView_ unchecked
    // once cells_ is not empty.
    if (scrollView_)
        if (auto* tmpl = a.seekWidget(scrollView_, "itemPanel")) cells_.push_back(tmpl);
    if (panel_)
        panel_->addTouchEventListener([this](fw::ui::Widget*, fw::ui::TouchEventType type) {
            if (type != fw::ui::TouchEventType::Ended) return;
            app().playSound(SOUNDS_FX::CLOSEBTN);
            close();
        });
    if (okBtn_)
        okBtn_->addTouchEventListener([this](fw::ui::Widget*, fw::ui::TouchEventType type) {
            if (type != fw::ui::TouchEventType::Ended || !callback_) return;
            // The callback may itself take the layer off its parent; this reference keeps the
            // object alive until the handler is done.
            eng::Ptr<BoxRewardLayer> keep(this);
            app().playSound(SOUNDS_FX::NORMALBTN);
            auto fn = callback_;  // the callback may replace itself
            if (fn()) close();
        });
}

// Can release the last reference to the layer, so the handlers above call it as their last step.
void BoxRewardLayer::close() { removeFromParent(); }

void BoxRewardLayer::setItemInfo(const db::Row* row) {
    // Without a row an earlier filling stays as it is.
    if (!row) return;
    setItemInfo(db::rewardList(*row, db::kRewardTriples));
}

void BoxRewardLayer::setItemInfo(const std::vector<db::RewardItem>& rewards) {
    rewards_ = rewards;
    if (cells_.empty()) {
        PLOG_WARN("BoxRewardLayer") << "the tepItem is nil!!";
        return;
    }
    // Each filling starts from the template alone.
    for (size_t i = 1; i < cells_.size(); ++i) cells_[i]->removeFromParent();
    // Drops the pointers to the clones just removed; the template remains at index 0.
    cells_.resize(1);
    for (size_t i = 0; i < rewards_.size(); ++i) {
        fw::ui::Widget* cell = cells_[0];
        if (i > 0) {
            auto copy = cells_[0]->clone();
            scrollView_->addChild(copy.get(), kCellZOrder);
            cell = copy.get();
            cells_.push_back(cell);
        }
        // A clone is taken from the already filled first cell, so each one must be given its own
        // reward here.
        Common::setGoodItem(cell, rewards_[i]);
    }
    layoutCells();
}

void BoxRewardLayer::layoutCells() {
    const size_t n = cells_.size();
    if (n < 2) return;  // a single cell stays where the layout puts it
    const float w = cells_[0]->getContentSize().width;
    const eng::Size view = scrollView_->getContentSize();
    const float innerWidth = std::max(static_cast<float>(n) * w, view.width);
    scrollView_->setInnerContainerSize({innerWidth, view.height});
    scrollView_->jumpToPercentHorizontal(50);
    // Cells are placed in pairs from the outside in, at c - d and c + d. Four cells 100 wide in a
    // 300 wide view give an inner width of 400, c = 150 and e = 50, so d is 150, then 50, and the
    // cells stand at 0, 100, 200 and 300. With an odd count e is 0 and the last step puts the
    // middle cell at c.
    const float c = innerWidth / 2 - w / 2;
    const size_t h = (n + 1) / 2;
    const float e = n % 2 == 0 ? w / 2 : 0;
    for (size_t i = 1; i <= h; ++i) {
        const float d = static_cast<float>(h - i) * kCellStep + e;
        cells_[i - 1]->setPositionX(c - d);
        cells_[n - i]->setPositionX(c + d);
    }
}
