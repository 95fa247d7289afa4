/*
 * Lets the player pick a kind of pack and a count, shows the cost and sends the purchase to the
 * explore model. Every change of kind or count ends in setGoodsInfoByTimes, which stores the price
 * that buy later compares with the player's diamonds. Closing only hides the layer, so
 * setDefaultState must reset it at each opening.
 */
#include "app/layer/explore/InforBuyLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/exploreManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/explore/ExploreWidgets.h"
#include "config.h"
#include "engine/Actions.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Saturate.h"

int64_t inforBuyLayer::clampPacks(int64_t packs) { return std::max<int64_t>(packs, 1); }

inforBuyLayer::inforBuyLayer(Toast toast) : toast_(std::move(toast)) {
    setName("inforBuyLayer");
    root_ = exploreui::loadInto(this, kLayout);
    // The popup takes every touch while it shows.
    root_->setTouchEnabled(true);
    root_->setSwallowTouches(true);
    for (const auto& entry : {std::pair{"tsValCheckBtn", TSVAL}, std::pair{"tsMaxCheckBtn", TSMAX}})
        if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget(entry.first)))
            box->addEventListener([this, kind = entry.second](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                // chooseKind sets both boxes itself, so the pair acts as a radio group and a tap
                // on the chosen box cannot leave neither selected.
                chooseKind(kind);
            });
    exploreui::onPress(widget("addOneBtn"), SOUNDS_FX::NORMALBTN, [this] { changeTimes(1); });
    exploreui::onPress(widget("addTenBtn"), SOUNDS_FX::NORMALBTN, [this] { changeTimes(10); });
    exploreui::onPress(widget("minusOneBtn"), SOUNDS_FX::NORMALBTN, [this] { changeTimes(-1); });
    exploreui::onPress(widget("buyBtn"), SOUNDS_FX::NORMALBTN, [this] { buy(); });
    exploreui::onPress(widget("cancelBtn"), SOUNDS_FX::NORMALBTN, [this] { setVisible(false); });
}

fw::ui::Widget* inforBuyLayer::widget(const std::string& name) const { return exploreui::find(root_, name, kLayout); }

void inforBuyLayer::setDefaultState() {
    // The count is reset before chooseKind, which redraws the labels from it.
    buyTimes_ = 1;
    chooseKind(TSVAL);
    setVisible(true);
    if (auto* floor = widget("BuyFloor")) {
        // A quick reopening may find the last pop still running, so it is stopped before the panel
        // is made transparent and flat. The fade runs while the height is zero, then the panel
        // unfolds, 0.3 seconds in all.
        floor->stopAllActions();
        floor->setOpacity(0);
        floor->setScale(1.0f, 0.0f);
        floor->runAction(eng::sequence(eng::fadeIn(kPopSeconds), eng::scaleTo(kPopSeconds, 1.0f, 1.0f)));
    }
}

void inforBuyLayer::setGoodsInfoByTimes() {
    // For 11 packs the amount is 55, at 55 diamonds for points or 1100 for the cap. Products
    // saturate instead of overflowing.
    useDiamondNum_ = plat::satMul(buyTimes_, packPrice(curBuyType_));
    exploreui::setText(widget("buyNum"), std::to_string(plat::satMul(buyTimes_, kPackAmount)));
    exploreui::setText(widget("useDiamond"), std::to_string(useDiamondNum_));
}

void inforBuyLayer::changeTimes(int64_t delta) {
    // From 1, plus ten gives 11 and minus one stays at 1.
    buyTimes_ = clampPacks(plat::satAdd(buyTimes_, delta));
    setGoodsInfoByTimes();
}

void inforBuyLayer::chooseKind(int kind) {
    // Any value other than TSMAX falls back to points.
    curBuyType_ = kind == TSMAX ? TSMAX : TSVAL;
    if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("tsValCheckBtn"))) box->setSelected(curBuyType_ == TSVAL);
    if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("tsMaxCheckBtn"))) box->setSelected(curBuyType_ == TSMAX);
    setGoodsInfoByTimes();
}

void inforBuyLayer::buy() {
    const auto& player = currentMainPlayer();
    exploreManager* m = exploreui::model();
    if (!player || !m) return;
    // A shortage leaves the popup open so the count can be lowered; a sent request hides it
    // without waiting for the answer.
    if (player->getDiamond() < useDiamondNum_) {
        if (toast_) toast_(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
        return;
    }
    if (curBuyType_ == TSMAX) m->addMaxTsReq(buyTimes_);
    else m->addTsValReq(buyTimes_);
    setVisible(false);
}
