/*
 * Builds both row lists once from the model, then redraws only what a server answer can change.
 * The claim and confirmed buy buttons just send requests through the model; the answers return as
 * events, subscribed while the screen is entered, and end in refresh. That method matches rows to
 * list items by position, so the lists must keep the order in which buildLists made them. The
 * registration of this screen and two others with the screen registry is here too.
 */
#include "app/layer/FundLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/FundMgr.h"
#include "app/data/RichTextEx.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/mainPlayer.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/DoubleElevenLayer.h"
#include "app/layer/baselayer/MonthFundLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
// Looked up at each use instead of being stored, so the screen holds no pointer to a player that
// may have been replaced. Null without a player, which callers have to test.
fundMgr* model() {
    const auto& p = currentMainPlayer();
    return p ? p->getFundMgr() : nullptr;
}
}  // namespace

int64_t fundLayer::price() {
    // Read at the first call and kept for the rest of the run. If the dictionary has no entry 68
    // at that moment, 10000 stays, so the tables should be loaded first.
    static const int64_t p = db::dictVal(68).value_or(10000);
    return p;
}

fundLayer::fundLayer() {
    setName("FundLayer");
    const auto win = eng::director().getWinSize();
    uiWidget = addLayout(kLayout);
    // Without the layout the widget members stay null, and the other methods test for that.
    if (!uiWidget) return;
    mallui::addBackdrop(widget("9scale"), "Json/FundLayer/map_nine.png", 418);
    fundList_ = dynamic_cast<fw::ui::ListView*>(widget("FundList"));
    wealList_ = dynamic_cast<fw::ui::ListView*>(widget("WealList"));
    // The lists get the screen height left after 590 units for the other parts: 1136 high gives
    // 546.
    for (auto* l : {fundList_, wealList_})
        if (l) l->setContentSize({win.width, win.height - 590});
    fundTab_ = dynamic_cast<fw::ui::CheckBox*>(widget("fundBtn"));
    wealTab_ = dynamic_cast<fw::ui::CheckBox*>(widget("wealBtn"));
    // The event type doesn't matter, since showPanel sets both boxes; pressing the selected tab
    // again leaves it selected.
    if (fundTab_) fundTab_->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { showPanel(true); });
    if (wealTab_) wealTab_->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { showPanel(false); });
    mallui::setText(widget("viplvTip"), MESSAGE_TIPS("FUND_CUR_VIP_LVL"));
    const auto& p = currentMainPlayer();
    // Read once here and not touched by refresh, so a VIP level gained while the screen is open
    // shows only when it is built again. No player counts as level 0.
    if (auto* vip = dynamic_cast<fw::ui::ImageView*>(widget("curVipLv")))
        vip->loadTexture("Json/MallLayer/vip" + std::to_string(p ? p->getVip() : 0) + ".png");
    onRelease(widget("rechargeBtn"), nullptr, [] { app().enterMallLayer(); });
    onRelease(widget("fundBuy"), nullptr, [this] { pressBuy(); });
    onRelease(widget("wealBuy"), nullptr, [this] { pressBuy(); });
    buildLists();
    showPanel(true);
    fw::ui::playTimeline(uiWidget, "UIAniIn");
}

int fundLayer::frameState() const { return layerManager::STATE::CLEAR; }

void fundLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

fw::ui::Widget* fundLayer::widget(const char* name) const {
    return uiWidget ? app().findWidget(uiWidget, name, kLayout) : nullptr;
}

void fundLayer::onEnter() {
    ContentLayer::onEnter();
    auto* m = model();
    if (!m) return;
    events_.add(m->addEventListener(fundMgr::FUND_QUERY, [this](const nlohmann::json&) { refresh(); }));
    events_.add(m->addEventListener(fundMgr::FUND_BUY, [this](const nlohmann::json&) {
        growthui::toast(MESSAGE_TIPS("BUY_SUCC_TIP"));
        refresh();
    }));
    // Both kinds of claim answer get the same toast and redraw.
    for (const char* claim : {fundMgr::FUND_REWARD, fundMgr::FUND_WORLD})
        events_.add(m->addEventListener(claim, [this](const nlohmann::json&) {
            growthui::toast(MESSAGE_TIPS("GET_SUCCESS"));
            refresh();
        }));
    // Sent last, once the listeners are in place, so that even an immediate answer reaches
    // refresh.
    m->onFundQuery();
}

void fundLayer::onExit() {
    // onEnter subscribes again each time, so subscriptions kept past the exit would toast and
    // refresh twice per answer.
    events_.clear();
    ContentLayer::onExit();
}

// Sets both tabs, heads and lists from one flag, so the two panels are never shown together.
void fundLayer::showPanel(bool fund) {
    if (fundTab_) fundTab_->setSelected(fund);
    if (wealTab_) wealTab_->setSelected(!fund);
    mallui::show(widget("fundTop"), fund);
    mallui::show(fundList_, fund);
    mallui::show(widget("wealTop"), !fund);
    mallui::show(wealList_, !fund);
}

// Appends without clearing, so it is meant to run once, from the constructor; a second call would
// double the rows.
void fundLayer::buildLists() {
    auto* m = model();
    if (!m) return;
    const auto& p = currentMainPlayer();
    const int64_t lv = p ? p->getLv() : 0;
    // One builder serves both tables: `weal` picks the slot layout, the condition text, the claim
    // request and whether the level lock applies.
    auto build = [&](fw::ui::ListView* list, const std::vector<fundMgr::RowState>& rows, bool weal) {
        if (!list) return;
        for (size_t i = 0; i < rows.size(); ++i) {
            auto item = app().loadCCSJsonFile(weal ? kWealSlot : kFundSlot);
            // Leaves only this lambda: the current list stays short, and the other one is still
            // built.
            if (!item) return;
            const db::Row& row = *rows[i].info;
            item->setName((weal ? "weal_" : "fund_") + std::to_string(i + 1));
            // Only a money reward is written here; for another kind the slot keeps the text and
            // picture of its layout. An id1 of 3 with num1 500 shows 500 with that currency's
            // name, and money3.png.
            if (row.intOr("kind1") == db::REWARD_MONEY) {
                const int64_t id = row.intOr("id1");
                mallui::setText(fw::ui::seekWidget(item.get(), "detail"),
                                std::to_string(row.intOr("num1")) + msgText("MESSAGE_MONEYTYPE", std::to_string(id)));
                if (auto* goods = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(item.get(), "goods")))
                    goods->loadTexture("photo/moneyIcon/money" + std::to_string(id) + ".png");
            }
            if (auto* one = fw::ui::seekWidget(item.get(), "one")) {
                auto rich = RichTextEx::create(20);
                rich->setName("richText");
                rich->ignoreContentAdaptWithSize(true);
                rich->setTextAnchorPoint({0, 0.5f});
                rich->setText(weal ? formatText(MESSAGE_TIPS("FUND_REACH_COUNT"), {row.intOr("buyNum")})
                                   : formatText(MESSAGE_TIPS("FUND_REACH_LVL"), {row.intOr("lv")}));
                // The "num" widget serves as a marker: the rich text takes its position, with the
                // anchor at the left middle so that longer text grows to the right.
                if (auto* at = fw::ui::seekWidget(one, "num")) rich->setPosition(at->getPosition());
                one->addChild(rich);
            }
            // Claims are sent by position counted from 1, so the first row sends 1. Sorting or
            // skipping rows here would claim the wrong one.
            const int64_t index = static_cast<int64_t>(i + 1);
            auto* get = fw::ui::seekWidget(item.get(), "getBtn");
            // Captures no pointer to the screen and asks for the model at the press.
            onRelease(get, nullptr, [weal, index] {
                if (auto* mm = model()) weal ? mm->onWealRewardReq(index) : mm->onFundRewardReq(index);
            });
            // Reaching the level exactly is enough: with a required 30, level 29 is shaded and
            // level 30 is not. Without a player the level is 0.
            if (weal && lv < row.intOr("lv")) {
                // Seen once, when the screen is built: a shade over the row and a dead button.
                auto shade = eng::LayerColor::create({0, 0, 0, 200}, 617, 120);
                shade->setName("shade");
                shade->setPosition(10, 10);
                auto tip = eng::Label::create(formatText(MESSAGE_TIPS("FUND_GET_LV"), {row.intOr("lv")}), TTF_FILE::FZY4,
                                              30, {432, 70}, eng::HAlign::Center, eng::VAlign::Center);
                tip->setTextColor({255, 57, 19});
                tip->setAnchorPoint({0.5f, 0.5f});
                tip->setPosition(617.0f / 2, 60);
                shade->addChild(tip);
                item->addChild(shade.get(), 100);
                if (get) {
                    // refresh may show or hide this button but doesn't undo the gray or the touch
                    // lock, so the row stays locked until the screen is built again.
                    grayFilter::setImageViewGray(get);
                    get->setTouchEnabled(false);
                }
            }
            list->pushBackCustomItem(item.get());
        }
    };
    build(fundList_, m->getFundData(), false);
    build(wealList_, m->getWealData(), true);
}

void fundLayer::refresh() {
    auto* m = model();
    if (!m) return;
    mallui::setText(widget("numTip"), formatText(MESSAGE_TIPS("FUND_BUYNUM_TIP"), {m->buyNum()}));
    const auto digits = m->getBuyNumByDigital();
    // Reads entries 0 to 3, so getBuyNumByDigital must return at least four, leading places
    // included.
    for (int k = 1; k <= 4; ++k) mallui::setText(widget(("digit_" + std::to_string(k)).c_str()), digits[static_cast<size_t>(k - 1)]);
    auto draw = [](fw::ui::ListView* list, const std::vector<fundMgr::RowState>& rows) {
        if (!list) return;
        // Bounded by both sizes, because the list is shorter than the table when a slot failed to
        // load.
        for (size_t i = 0; i < rows.size() && i < list->getItems().size(); ++i) {
            // A row that isn't valid keeps its present look. For a valid one, `get` chooses
            // between the claim button (false) and the "yet" mark (true).
            if (!rows[i].valid) continue;
            auto* item = list->getItem(i);
            mallui::show(fw::ui::seekWidget(item, "none"), false);
            mallui::show(fw::ui::seekWidget(item, "getBtn"), !rows[i].get);
            mallui::show(fw::ui::seekWidget(item, "yet"), rows[i].get);
        }
    };
    draw(fundList_, m->getFundData());
    draw(wealList_, m->getWealData());
}

// The first check that fails decides the toast: at VIP 1 with too few diamonds the player reads
// only about the VIP level. Holding exactly the price passes.
void fundLayer::pressBuy() {
    auto* m = model();
    const auto& p = currentMainPlayer();
    if (!m || !p) return;
    if (m->whetherBuy()) return growthui::toast(MESSAGE_TIPS("BUY_ALREADY"));
    if (p->getVip() < 2) return growthui::toast(MESSAGE_TIPS("VIP_NOT_ENOUTH"));
    if (p->getDiamond() < price()) return growthui::toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
    mallui::confirm(formatText(MESSAGE_TIPS("BUY_FUND_TIP"), {price()}), [] {
        // Looked up again, as the player may have changed while the confirm box was open.
        if (auto* mm = model()) mm->onBuyFund();
    });
}

// Has to run before one of these screens is opened by name. The factories ignore their arguments
// and create the layer only when called.
void installFundSubsystem() {
    screens::registerLayer("FundLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return fundLayer::create(); });
    screens::registerLayer("MonthFundLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return MonthFundLayer::create(); });
    screens::registerLayer("DoubleElevenLayer",
                           [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return DoubleElevenLayer::create(); });
}
