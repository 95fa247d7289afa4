/*
 * Draws the month card state from the player's card manager and sends the buy and claim requests.
 * The buttons change nothing on the screen themselves: the manager's update event leads to
 * onUpdate, which redraws and then shows a message or the reward strip. The manager is looked up
 * anew for each use, so a missing player leaves the screen in its not-owned state.
 */
#include "app/layer/MonthCardLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/monthCardData.h"
#include "app/layer/MessageBoxGetItemLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
monthCardData* manager() {
    const auto& p = currentMainPlayer();
    return p ? p->getMonthCardData() : nullptr;
}
// A missing dictionary row shows as "X0".
std::string amount(int64_t id) { return "X" + std::to_string(db::dictVal(id).value_or(0)); }
}  // namespace

monthCardLayer::monthCardLayer() {
    setName("MonthCardLayer");
    uiWidget = addScaledLayout(kLayout);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    // The order matches the widget numbers: label 1 shows row 13, label 2 row 9 and label 3 row
    // 11.
    const int64_t ids[] = {13, 9, 11};
    for (int k = 1; k <= 3; ++k) mallui::setText(widget(("GiftItemNumBMFont" + std::to_string(k)).c_str()), amount(ids[k - 1]));
    onRelease(widget("Panel_Center"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    onRelease(widget("BuyBtn"), SOUNDS_FX::NORMALBTN, [] {
        mallui::confirm(MESSAGE_TIPS("BUY_MONTH_CARD"), [] {
            if (auto* m = manager()) m->onBuyReq(db::dictVal(7).value_or(0));
        });
    });
    onRelease(widget("RewardBtn"), SOUNDS_FX::NORMALBTN, [] {
        if (auto* m = manager()) m->onRewardReq();
    });
    drawState();
}

int monthCardLayer::frameState() const { return layerManager::STATE::CLEAR; }

fw::ui::Widget* monthCardLayer::widget(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

void monthCardLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = manager())
        update_ = m->addEventListener(EVENT_CODE::UPDATE_MONTH_CARD, [this](const nlohmann::json& e) {
            onUpdate(plat::jsonObject(e, "data"));
        });
}

void monthCardLayer::onExit() {
    // The listener captures this, so the subscription is dropped before the layer leaves the
    // scene.
    update_ = {};
    ContentLayer::onExit();
}

void monthCardLayer::drawState() {
    auto* m = manager();
    const int64_t now = playerdeps::svrNow();
    // The expiry moment itself counts as expired: with an expiry of 1000 and a server time of 1000
    // the buy button shows.
    const bool expired = !m || m->getExpireTime() <= now;
    const bool due = m && m->getNextRewardTime() <= now;
    auto* buy = widget("BuyBtn");
    auto* reward = widget("RewardBtn");
    mallui::show(buy, expired);
    mallui::show(reward, !expired);
    if (reward) {
        reward->setTouchEnabled(!expired && due);
        // Dimmed in one case, a valid card whose next reward is still ahead.
        reward->setBright(expired || due);
    }
    if (auto* flag = dynamic_cast<fw::ui::ImageView*>(widget("BuyFlag"))) flag->loadTexture(expired ? kNotOwned : kOwned);
    mallui::setText(widget("ValidDayNum"), std::to_string(m ? m->getValidDay() : 0));
}

void monthCardLayer::onUpdate(const nlohmann::json& answer) {
    drawState();
    const int64_t type = plat::jsonInt(answer, "MsgType");
    if (type == monthCardData::BUY) {
        msgBox->showText(MESSAGE_TIPS("SHOPITEM_SUCC"));
        // Sets the owned picture after a purchase even if drawState has just judged the card
        // expired by the manager's times.
        if (auto* flag = dynamic_cast<fw::ui::ImageView*>(widget("BuyFlag"))) flag->loadTexture(kOwned);
    } else if (type == monthCardData::REWARD) {
        std::vector<messageBoxGetItemLayer::Item> items;
        // The strip lists the daily rewards of the local table; the answer supplies just the type.
        for (const auto& r : db::monthCardDailyRewards()) items.push_back({r.rewardId, r.rewardNum});
        addChild(messageBoxGetItemLayer::create(items), kStripZ);
    }
}
