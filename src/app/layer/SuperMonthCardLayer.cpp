/*
 * Switches between a purchase page and a three-row reward page according to the valid days the
 * card manager reports. The constructor loads both pages hidden, wires their fixed buttons and
 * asks for the card state; onEnter subscribes to the answers, and an answer runs redraw, which
 * refills the gifts, picks the page and rebuilds the rows. A row's button sends a request and
 * records which claim it made. redraw holds that record against the answer, floats the rewards if
 * it matches, and only then clears it.
 */
#include "app/layer/SuperMonthCardLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/monthCardData.h"
#include "app/layer/mall/MallUi.h"
#include "app/layerManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"

namespace {
// Looked up anew at each use instead of being stored, since it is null while there is no current
// player; callers test the result.
NewMonthCardData* manager() {
    const auto& p = currentMainPlayer();
    return p ? p->getNewMonthCardData() : nullptr;
}
int64_t dict(int64_t id) { return db::dictVal(id).value_or(0); }
// An index past the end gives a default item, so a gift list shorter than the page's three slots
// needs no check at the call.
db::RewardItem at(const std::vector<db::RewardItem>& list, size_t i) { return i < list.size() ? list[i] : db::RewardItem{}; }
std::string times(int64_t n) { return "X" + std::to_string(n); }

// Falls back to an empty widget, so buyPage and rewardPage are not null and redraw can switch them
// without a test; lookups of named parts inside may still come back empty.
eng::Ptr<fw::ui::Widget> page(const char* path) {
    auto w = app().loadCSBFile(path);
    return w ? w : fw::ui::Widget::create();
}
}  // namespace

SuperMonthCardLayer::SuperMonthCardLayer()
    : daily_(db::superMonthCardDailyRewards()), offer_(db::superMonthCardOfferRewards()) {
    setName("SuperMonthCardLayer");
    auto buy = page(kBuyPage);
    auto reward = page(kRewardPage);
    buyPage = buy.get();
    rewardPage = reward.get();
    for (auto* p : {buyPage, rewardPage}) {
        app().setWidgetScale(p);
        p->setVisible(false);
    }
    // From here the layer's child list keeps both pages alive; buyPage and rewardPage are plain
    // pointers into it.
    addChild(buy);
    addChild(reward, kRewardPageZ);
    if (auto* bg = rewardWidget("bg")) {
        auto nine = fw::ui::ImageView::create(kBackdrop);
        nine->setScale9Enabled(true);
        // Cut around its rounded corners: without insets the picture stretches whole, and its
        // corners swell past the rows.
        nine->setCapInsets({32, 32, 32, 32});
        // The width comes from the window and not from bg, while the bottom-centre anchor keeps
        // the picture centred on bg and growing upward from its lower edge.
        nine->setContentSize({eng::director().getWinSize().width, 630});
        nine->setAnchorPoint({0.5f, 0});
        nine->setPosition(bg->getContentSize().width / 2, 0);
        bg->addChild(nine, -1);
    }
    if (auto* list = dynamic_cast<fw::ui::ListView*>(rewardWidget("ListView"))) {
        if (auto model = app().loadCSBFile(kRow)) {
            list->setItemModel(model.get());
            // Kept as the sign that the list has a row template: buildRows adds nothing while this
            // is empty.
            rowModel_ = model;
        }
    }
    onRelease(buyWidget("Panel_Center"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    onRelease(rewardWidget("Panel_14"), SOUNDS_FX::CLOSEBTN, [] { app().enterMainLayer(); });
    // The price is read once at the press and captured, so the amount shown in the question is the
    // amount sent. Nothing here captures the layer, so the answer to the question may come after
    // the layer is gone.
    auto buyCard = [] {
        const int64_t price = dict(104);
        mallui::confirm(formatText(MESSAGE_TIPS("BUY_NEW_MONTH_CARD"), {price}), [price] {
            if (auto* m = manager()) m->onNewBuyReq(price);
        });
    };
    onRelease(buyWidget("Btn_buy"), SOUNDS_FX::NORMALBTN, buyCard);
    onRelease(rewardWidget("Buy_btn"), SOUNDS_FX::NORMALBTN, buyCard);
    remember(Claim::None);
    if (auto* m = manager()) m->onInfoReq();
}

int SuperMonthCardLayer::frameState() const { return layerManager::STATE::CLEAR; }

fw::ui::Widget* SuperMonthCardLayer::buyWidget(const char* name) const { return app().findWidget(buyPage, name, kBuyPage); }
fw::ui::Widget* SuperMonthCardLayer::rewardWidget(const char* name) const {
    return app().findWidget(rewardPage, name, kRewardPage);
}

// Rows count from 1 and list items from 0, so row 1 is item 0. The test on k comes before the
// cast, because 0 would wrap to a huge index.
fw::ui::Widget* SuperMonthCardLayer::row(int k) const {
    auto* list = dynamic_cast<fw::ui::ListView*>(rewardWidget("ListView"));
    return list && k >= 1 ? list->getItem(static_cast<size_t>(k - 1)) : nullptr;
}

void SuperMonthCardLayer::onEnter() {
    ContentLayer::onEnter();
    // The callback holds a plain this, so the subscription is kept in a member that onExit
    // empties. Without a manager at this moment no redraw is subscribed.
    if (auto* m = manager())
        update_ = m->addEventListener(EVENT_CODE::UPDATA_NEW_MONTH_CARD,
                                      [this](const nlohmann::json& e) { redraw(plat::jsonObject(e, "data")); });
    // A refusal reaches no redraw: the claim it refused must not float at the next answer.
    refusal_ = playerdeps::onAnswer(MSG_TYPE::MONTH_CARD_RES, [this](const nlohmann::json& r) {
        if (plat::jsonInt(r, "Succ") != 0) remember(Claim::None);
    });
}

void SuperMonthCardLayer::onExit() {
    update_ = {};
    refusal_ = {};
    ContentLayer::onExit();
}

// Runs at each redraw. Icons and texts are set again, but the buy page's widgets live as long as
// the page, so their detail taps are added on the first run only. For k = 1 the widgets are
// gift_1, Label_1 and num_1, filled from daily_[0].
void SuperMonthCardLayer::drawGifts() {
    for (int k = 1; k <= 3; ++k) {
        const auto g = at(daily_, static_cast<size_t>(k - 1));
        const std::string n = std::to_string(k);
        auto* icon = buyWidget(("gift_" + n).c_str());
        mallui::setIcon(icon, g, 1, 0.3f);
        if (auto* label = dynamic_cast<fw::ui::Text*>(buyWidget(("Label_" + n).c_str()))) {
            label->setFontName(TTF_FILE::FZDH);
            label->setFontSize(22);
            label->setString(Common::getItemDesc(static_cast<int>(g.rewardType), g.rewardId));
        }
        mallui::setText(buyWidget(("num_" + n).c_str()), times(g.rewardNum));
        if (!tapsAdded_) mallui::addDetailTap(icon, [this, k] { return at(daily_, static_cast<size_t>(k - 1)); });
    }
    auto* diamond = buyWidget("gift_4");
    mallui::setIcon(diamond, {CONFIG_ITEM_TYPE::MONEY, 3, dict(107)}, 1, 1);
    // The amount is read again at the tap, because this closure is added once and outlives the
    // redraw that made it.
    if (!tapsAdded_) mallui::addDetailTap(diamond, [] { return db::RewardItem{CONFIG_ITEM_TYPE::MONEY, 3, dict(107)}; });
    mallui::setText(buyWidget("numlabel"), times(dict(107)));
    tapsAdded_ = true;
}

// The page is chosen before the rows are built, and the rows are left alone when no valid day
// remains. A missing manager counts as not valid and shows the buy page.
void SuperMonthCardLayer::redraw(const nlohmann::json& answer) {
    drawGifts();
    auto* m = manager();
    const bool valid = m && m->getValidDay() > 0;
    buyPage->setVisible(!valid);
    rewardPage->setVisible(valid);
    if (!valid) return;
    buildRows();
    const auto digits = m->getVDay();
    for (int k = 1; k <= 3; ++k) mallui::setText(rewardWidget(("day_" + std::to_string(k)).c_str()), digits[static_cast<size_t>(k - 1)]);
    // Must come before the record is cleared: both grants and floatClaim read claim_ and
    // claimAmount_, and would find nothing to float afterwards.
    if (grants(answer)) floatClaim();
    remember(Claim::None);
}

// Throws the old rows away and builds three new ones from the manager's present figures. The
// button handlers and detail taps belong to the new widgets, so they are added each time, unlike
// those of drawGifts.
void SuperMonthCardLayer::buildRows() {
    auto* list = dynamic_cast<fw::ui::ListView*>(rewardWidget("ListView"));
    auto* m = manager();
    if (!list || !rowModel_ || !m) return;
    list->removeAllItems();
    const int64_t vaild = m->getNewRmbVaild();
    // With a limit of 5 and 2 packages bought, left is 3 and the row offers its button; at 0 or
    // below the row counts as done.
    const int64_t limit = dict(110), left = limit - m->getNewChargeCnt();
    for (int r = 1; r <= 3; ++r) {
        list->pushBackDefaultItem();
        auto* item = list->getItem(static_cast<size_t>(r - 1));
        if (!item) continue;
        auto find = [item](const std::string& name) { return fw::ui::seekWidget(item, name); };
        mallui::setText(find("header_label"), msgText("NEWMONTHCARD_EXPLAIN", r));
        auto* blo = find("blo_label");
        auto* already = find("Already");
        auto* button = find("Button");
        mallui::show(blo, false);
        mallui::show(already, false);
        std::vector<db::RewardItem> items;
        if (r == 1) items = daily_;
        else if (r == 2) items = offer_;
        else items = {{CONFIG_ITEM_TYPE::MONEY, 3, vaild}};
        // Each row has three slots. A list of two rewards fills slots 1 and 2 and hides slot 3; a
        // fourth reward would not be shown.
        for (int s = 1; s <= 3; ++s) {
            auto* icon = find("Item_" + std::to_string(s));
            auto* label = find("Label_" + std::to_string(s));
            const bool used = static_cast<size_t>(s) <= items.size();
            mallui::show(icon, used);
            mallui::show(label, used);
            if (!used) continue;
            const auto g = items[static_cast<size_t>(s - 1)];
            mallui::setIcon(icon, g, 0.85f, 0.25f);
            mallui::setText(label, times(g.rewardNum));
            // Captured by value, because items is local to this pass of the loop.
            mallui::addDetailTap(icon, [g] { return g; });
        }
        bool done = false;
        if (r == 1) {
            done = m->UnAableToGet();
            onRelease(button, SOUNDS_FX::NORMALBTN, [this] {
                // Recorded before the request goes out, so the claim is in place whenever the
                // answer arrives.
                remember(Claim::Daily);
                if (auto* mm = manager()) mm->onDailyRewardReq();
            });
        } else if (r == 2) {
            mallui::show(blo, true);
            mallui::setText(blo, formatText(MESSAGE_TIPS("NEW_MONTH_CARD_LIMIT"), {left, limit}));
            if (auto* b = dynamic_cast<fw::ui::Button*>(button)) b->loadTextures(kLimitNormal, kLimitPressed);
            done = left <= 0;
            if (done)
                if (auto* stamp = dynamic_cast<fw::ui::ImageView*>(already)) stamp->loadTexture(kEmptyStamp);
            onRelease(button, SOUNDS_FX::NORMALBTN, [this] {
                const int64_t price = dict(105);
                // The question can be answered after this layer has gone, and the inner closure
                // uses this; the weak wrapper ties it to the layer's life.
                mallui::confirm(formatText(MESSAGE_TIPS("BUY_NEW_MONTH_CARD_LIMIT"), {price}), eng::weakly(this, [this, price] {
                    // Recorded only if the request reports true, together with the count of
                    // packages bought so far, which grants uses as its baseline.
                    if (auto* mm = manager(); mm && mm->onLimitChargeReq(price)) remember(Claim::Limit, mm->getNewChargeCnt());
                }));
            });
        } else {
            mallui::show(blo, true);
            mallui::setText(blo, formatText(MESSAGE_TIPS("NEW_MONTH_CARD_CUM"), {m->getNewRmbTotal()}));
            done = vaild <= 0;
            onRelease(button, SOUNDS_FX::NORMALBTN, [this, vaild] {
                // The amount shown in the row is stored with the claim, because the manager's
                // figure may have changed by the time the answer is drawn.
                remember(Claim::Diamonds, vaild);
                if (auto* mm = manager()) mm->onNewRewardReq();
            });
        }
        // Exactly one of the two is visible: the button while the row can be claimed, the stamp
        // once it is done.
        mallui::show(button, !done);
        mallui::show(already, done);
    }
}

// A claim is granted by the answer to its own request; a package paid through the channel, by the
// first answer that counts more packages bought than before it.
bool SuperMonthCardLayer::grants(const nlohmann::json& answer) const {
    const int64_t type = plat::jsonInt(answer, "MsgType");
    switch (claim_) {
        case Claim::None: return false;
        case Claim::Daily: return type == monthCardData::DAILYREWARD;
        case Claim::Diamonds: return type == monthCardData::NEWREWARD;
        case Claim::Limit: {
            const auto* m = manager();
            // With a recorded count of 2, an answer of another type still grants the claim if the
            // manager now counts 3; a count of 2 does not.
            return type == monthCardData::DAILYLIMITCHARGE || (m && m->getNewChargeCnt() > claimAmount_);
        }
    }
    // Reached only by a value outside the enumeration, since every case above returns.
    return false;
}

void SuperMonthCardLayer::floatClaim() {
    switch (claim_) {
        case Claim::None: return;
        case Claim::Daily:
        case Claim::Limit: {
            const auto& gifts = claim_ == Claim::Daily ? daily_ : offer_;
            // Tips start kTipStep apart, so three gifts float at 0, 0.3 and 0.6 seconds. The cap
            // of three matches the slots of a row.
            for (size_t i = 0; i < gifts.size() && i < 3; ++i) Common::showReward(gifts[i], static_cast<double>(i) * kTipStep);
            return;
        }
        case Claim::Diamonds: Common::showReward({CONFIG_ITEM_TYPE::MONEY, 3, claimAmount_}, 0); return;
    }
}
