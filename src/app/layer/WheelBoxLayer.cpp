/*
 * Shows one reward box of the wheel and supplies the popup frame and reward row that the prize
 * popup uses too. The constructor fills the widgets once from the wheel model and does not follow
 * later changes. The claim button, the background and the spin button all end in close, which
 * hides the popup at once and detaches it on the next frame; a box whose count is not reached
 * stays open with a message instead.
 */
#include "app/layer/WheelBoxLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/WheelSurfData.h"
#include "app/data/mainPlayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/scenes/MainScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {

void setText(fw::ui::Widget* w, const std::string& s) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(s);
}

}  // namespace

// Places items in pairs from the outside in. Three items 80 wide in a view of 400 give x0 = 160
// and positions 60, 160 and 260; the middle item is its own partner and is set twice. Four such
// items land at 20, 120, 200 and 300, because an even count shifts each half out by half a width.
void layoutRewardRow(fw::ui::Widget* scrollView, const std::vector<fw::ui::Widget*>& items) {
    auto* view = dynamic_cast<fw::ui::ScrollView*>(scrollView);
    if (!view || items.empty()) return;
    const int n = static_cast<int>(items.size());
    const float w = items.front()->getContentSize().width;
    const auto size = view->getContentSize();
    // The inner width is at least the view's own, so a short row is centred in the view instead of
    // in a narrower strip.
    const float inner = std::max(static_cast<float>(n) * w, size.width);
    view->setInnerContainerSize({inner, size.height});
    view->jumpToPercentHorizontal(50);
    const float x0 = inner / 2 - w / 2;
    const int h = (n + 1) / 2;
    for (int i = 1; i <= h; ++i) {
        float offset = static_cast<float>((h - i) * 100);
        if (n % 2 == 0) offset += w / 2;
        items[static_cast<size_t>(i - 1)]->setPositionX(x0 - offset);
        items[static_cast<size_t>(n - i)]->setPositionX(x0 + offset);
    }
}

fw::ui::Widget* loadWheelPopup(eng::Layer& popup, const char* layout) {
    popup.setContentSize(eng::director().getWinSize());
    popup.setTouchEnabled(true);
    popup.setSwallowTouches(true);
    // Claiming the touch at its start is what lets the swallowing take effect.
    popup.setTouchCallbacks({.began = [](eng::Touch&) { return true; }});
    auto root = app().loadCCSJsonFile(layout);
    if (!root) root = fw::ui::Widget::create();
    popup.addChild(root);
    return root.get();
}

void fillRewardRow(fw::ui::Widget* scrollView, const std::vector<db::RewardItem>& rewards) {
    auto* model = scrollView ? fw::ui::seekWidget(scrollView, "itemPanel") : nullptr;
    if (!model) return;
    // Holds the template while it is detached, since every copy is cloned from it. It leaves the
    // row first, so it does not show beside the copies; with no rewards the row ends up empty.
    eng::Ptr<fw::ui::Widget> keep(model);
    model->removeFromParent();
    std::vector<fw::ui::Widget*> items;
    for (const auto& reward : rewards) {
        auto item = keep->clone();
        Common::setGoodItem(item.get(), reward);
        items.push_back(item.get());
        scrollView->addChild(item);
    }
    layoutRewardRow(scrollView, items);
}

WheelBoxLayer::WheelBoxLayer(int box) : box_(box) {
    setName("WheelBoxLayer");
    uiWidget = loadWheelPopup(*this, kLayout);
    auto find = [this](const char* name) { return app().findWidget(uiWidget, name, kLayout); };

    // Without a model the popup still opens, showing 0/0 and the plain price, and onOk then just
    // closes it.
    auto* m = WheelSurfLayer::model();
    const int64_t need = m ? m->getRewardBoxTimesById(box_) : 0;
    const int64_t count = m ? m->getCurTimes() : 0;
    const bool claimed = m && m->isBoxRewarded(box_);
    setText(find("timesTxt"), std::to_string(count) + "/" + std::to_string(need));
    const bool free = m && m->isFreeAvailable();
    setText(find("costTxt"), free ? MESSAGE_TIPS("WHEEL_FREE_TXT") : std::to_string(WheelSurfLayer::onePrice()));
    if (auto* img = find("costImg")) img->setVisible(!free);
    if (auto* ok = dynamic_cast<fw::ui::Button*>(find("okBtn")))
        ok->loadTextures(claimed ? "Json/WheelSurf/queding_nor.png" : "Json/WheelSurf/lingqu_nor.png",
                         claimed ? "Json/WheelSurf/queding_click.png" : "Json/WheelSurf/lingqu_click.png");

    if (m) fillRewardRow(find("scrollView"), m->getBoxRewardInfoById(box_));

    if (auto* ok = find("okBtn"))
        ok->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            onOk();
        });
    if (auto* bg = find("Panel")) {
        bg->setTouchEnabled(true);
        bg->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::CLOSEBTN);
            close();
        });
    }
    if (auto* spin = find("wheelBtn"))
        spin->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // The callback is copied and the popup closed first, so the spin starts with the popup
            // already hidden.
            auto fn = spin_;
            close();
            if (fn) fn();
        });
}

// The model is read again here, so a box claimed since the popup opened closes without a second
// request. A count equal to the box's number is enough to claim.
void WheelBoxLayer::onOk() {
    auto* m = WheelSurfLayer::model();
    if (!m || m->isBoxRewarded(box_)) {
        close();
        return;
    }
    if (m->getCurTimes() >= m->getRewardBoxTimesById(box_)) {
        m->turnTableBoxRewardReq(box_);
        close();
        return;
    }
    const std::string text = MESSAGE_TIPS("WHEEL_TIMES_NOT_ENOUTH");
    if (auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene())) home->showMessageBox(text);
    else app().showMsgTips(text);
}

void WheelBoxLayer::close() {
    // Not from inside this popup's own touch: the next frame.
    if (closing_) return;
    // A second press before the next frame would otherwise schedule the removal twice.
    closing_ = true;
    setVisible(false);
    scheduleOnce([this](double) { removeFromParent(); }, 0);
}
