/*
 * Draws the shop and turns presses into purchase requests. The constructor loads the layout, takes
 * the goods lists from the shop data, fills the first tab and asks for fresh shop data; onEnter
 * then subscribes to the two kinds of answer and redraws. A buy button goes to openBuyPanel, which
 * stores the goods id, type and count that pressBuy reads later. Answers come back through
 * onShopUpdate and onHolidayGift, which redraw from the models and from curInfos_. Privilege pages
 * are built a few at a time, as the player reaches the last one built.
 */
#include "app/layer/baselayer/MallLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/WebEventData.h"
#include "app/data/chainManagers.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/MonthCardLayer.h"
#include "app/layer/SuperMonthCardLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layer/stren/GrowthUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "platform/Saturate.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "platform/HostBridge.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// Indexed by tab type, the same number that indexes tabs_, so a name has to stand at its type's
// position.
constexpr const char* kTabNames[] = {"", "voucherBtn", "toolBtn", "stuffBtn", "limitBtn", "valuableBtn"};
constexpr int kPrivilegeFields = 20;
constexpr eng::Color3B kHighlight{255, 150, 30};

bool onPhone() {
    const auto p = plat::hostBridge().platform();
    return p == plat::HostPlatform::Ios || p == plat::HostPlatform::Android;
}

// Null without a current player; the callers test for that before they use it.
mainPlayer* player() { return currentMainPlayer().get(); }

std::string vipImage(int64_t lv) { return "Json/MallLayer/vip" + std::to_string(lv) + ".png"; }

std::string pictureOf(int type, const db::Row& row) {
    if (type == shopData::VOUCHER) return formatText("photo/shopIcon/%d.png", {row.intOr("getnum")});
    return formatText("photo/moneyIcon/money%d.png", {row.intOr("type")});
}

// The cast gives null for a missing widget as well as for one that is no image, so both are
// skipped quietly.
void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

void enable(fw::ui::Widget* w, bool on) {
    if (!w) return;
    w->setTouchEnabled(on);
    w->setBright(on);
    w->setGrey(!on);
}

// The detail goes on the running scene, not on the mall, so kDetailZ orders it among the scene's
// children.
void openDetail(int64_t moneyId) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    if (auto* scene = eng::director().getRunningScene())
        scene->addChild(itemDetailLayer::create(CONFIG_ITEM_TYPE::MONEY, moneyId), mallui::kDetailZ);
}

}  // namespace

mallLayer::mallLayer() {
    setName("MallLayer");
    auto* p = player();
    shop_ = p ? p->getShopData() : nullptr;
    // The lists are taken once; every later buildList draws from this member. Without shop data
    // they stay empty and the tabs show nothing.
    if (shop_) allGoods_ = shop_->getGoodsData();
    uiWidget = addScaledLayout(kLayout);
    list_ = dynamic_cast<fw::ui::ListView*>(widget("goodsList"));
    pages_ = dynamic_cast<fw::ui::PageView*>(widget("PageView"));
    curType_ = shopData::VOUCHER;
    if (auto* web = p ? p->getWebEventData() : nullptr) web->shopInfoReq(kMallTag);
    // Holds pointers into the VIP table, not copies. Sorting by lv makes a position in this list
    // the page index that buildPages works with.
    for (const db::Row& row : db::vipDef().rows()) vipInfoList_.push_back(&row);
    std::stable_sort(vipInfoList_.begin(), vipInfoList_.end(),
                     [](const db::Row* a, const db::Row* b) { return a->intOr("lv") < b->intOr("lv"); });

    for (int t = shopData::VOUCHER; t <= VALUABLE; ++t) {
        auto* tab = dynamic_cast<fw::ui::CheckBox*>(widget(kTabNames[t]));
        tabs_[static_cast<size_t>(t)] = tab;
        if (!tab) continue;
        tab->setSelected(t == shopData::VOUCHER);
        // buildList has no branch for STUFF or LIMIT, so their tabs are hidden and take no touch;
        // the pack tab joins them under CONFIG_TEN_XR_FLAG.
        if (t == shopData::STUFF || t == shopData::LIMIT || (t == VALUABLE && CONFIG_TEN_XR_FLAG)) {
            tab->setVisible(false);
            tab->setTouchEnabled(false);
        }
        if (t == VALUABLE) tab->setPosition(tab->getPositionX() - 150, tab->getPositionY() + 2);
        tab->addEventListener([this, t](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { pressTab(t); });
    }
    if (shop_ && shop_->isHalloween()) loadImage(widget("TopBarBg"), kHolidayTop);

    onRelease(panelWidget("cancelBtn"), SOUNDS_FX::NORMALBTN, [this] { mallui::show(widget("buyVerify"), false); });
    // The panel is only hidden: the choice lives in curGoodsId_, buyType_ and buyNum_, so pressBuy
    // can still read it.
    onRelease(panelWidget("buyBtn"), SOUNDS_FX::NORMALBTN, [this] {
        mallui::show(widget("buyVerify"), false);
        pressBuy();
    });
    buildList();
    drawVip();
    onRelease(widget("ViewPriviledgeBtn"), SOUNDS_FX::NORMALBTN, [this] { showPrivilege(true); });
    onRelease(widget("BackToChargeBtn"), SOUNDS_FX::NORMALBTN, [this] { showPrivilege(false); });
    onRelease(widget("LastPageBtn"), SOUNDS_FX::NORMALBTN, [this] { turnPage(-1); });
    onRelease(widget("NextPageBtn"), SOUNDS_FX::NORMALBTN, [this] { turnPage(1); });
    if (pages_) {
        pages_->setCustomScrollThreshold(kSwipe);
        pages_->addEventListener([this](fw::ui::PageView*, fw::ui::PageView::EventType) {
            // Reaching the last built page adds two more: with 3 built, index 2 gives 2 + 1 == 3
            // and the pages grow to 5. Before the first build the count is 0 and this can't match.
            if (pages_->getCurrentPageIndex() + 1 == builtPages_) buildPages(builtPages_ + 2);
        });
    }
    onRelease(widget("RoleTouch"), nullptr, [this] { tapGirl(); });
    if (uiWidget) fw::ui::playTimeline(uiWidget, "UIAniIn");
    if (shop_) shop_->shopInfoReq();
}

int mallLayer::frameState() const { return layerManager::STATE::SHOP; }

void mallLayer::onLeaveAction(std::function<void()> action) { leaveByTimeline(uiWidget, std::move(action)); }

fw::ui::Widget* mallLayer::widget(const char* name) const { return app().findWidget(uiWidget, name, kLayout); }

fw::ui::Widget* mallLayer::panelWidget(const char* name) const {
    auto* panel = widget("buyVerify");
    return panel ? fw::ui::seekWidget(panel, name) : nullptr;
}

void mallLayer::onEnter() {
    ContentLayer::onEnter();
    auto* p = player();
    if (shop_)
        shopSub_ = shop_->addEventListener(EVENT_CODE::SHOP_UPDATE, [this](const nlohmann::json& e) {
            onShopUpdate(plat::jsonObject(e, "data"));
        });
    if (auto* web = p ? p->getWebEventData() : nullptr)
        holidaySub_ = web->addEventListener(EVENT_CODE::HOLIDAYGIFT, [this](const nlohmann::json& e) {
            onHolidayGift(plat::jsonObject(e, "data"));
        });
    app().playSound(SOUNDS_FX::MALL);
    // An answer that came while the home scene swapped layers reached the models only.
    drawVip();
    markBought();
}

void mallLayer::onExit() {
    // Both callbacks capture this, so the subscriptions are let go as the layer leaves and taken
    // again in onEnter.
    shopSub_ = {};
    holidaySub_ = {};
    ContentLayer::onExit();
}

// Swaps the selected check box and rebuilds the list only when the type changes; the scroll
// position and the panel's currency mark are reset on every press.
void mallLayer::pressTab(int type) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    if (type != curType_) {
        if (auto* old = tabs_[static_cast<size_t>(curType_)]) old->setSelected(false);
        curType_ = type;
        buildList();
    }
    // Set even when the tab was already current, so that tapping it again can't leave it
    // unselected.
    if (auto* tab = tabs_[static_cast<size_t>(type)]) tab->setSelected(true);
    if (list_) list_->jumpToTop();
    // openBuyPanel doesn't touch the currency mark, so it has to follow the tab here: the diamond
    // at half size for tools, the yuan for the rest.
    if (auto* mark = dynamic_cast<fw::ui::ImageView*>(panelWidget("moneyIcon"))) {
        const bool diamonds = type == shopData::TOOL;
        mark->loadTexture(diamonds ? kDiamondMark : kYuan);
        mark->setScale(diamonds ? 0.5f : 1.0f);
    }
}

void mallLayer::buildList() {
    if (!list_) return;
    list_->removeAllItems();
    if (curType_ == shopData::VOUCHER || curType_ == shopData::TOOL) {
        for (const db::Row* row : allGoods_.lists[curType_]) addGoodsItem(curType_, *row);
        // The items are new, so the "first" marks of goods already bought have to be hidden again
        // after each rebuild.
        markBought();
    } else if (curType_ == VALUABLE) {
        // Packs have no list of their own: they are the STUFF goods whose giftType is
        // kPackGiftType. This is why their rows are looked up under STUFF elsewhere.
        for (const db::Row* pack : allGoods_.lists[shopData::STUFF])
            if (pack->intOr("giftType") == kPackGiftType) addPackItem(*pack);
    }
}

fw::ui::Widget* mallLayer::addGoodsItem(int type, const db::Row& row) {
    auto item = app().loadCCSJsonFile(type == shopData::VOUCHER ? kVoucherItem : kToolItem);
    if (!item) return nullptr;
    const int64_t id = row.intOr("id");
    item->setName("goods_" + std::to_string(id));
    // markBought gets the goods id back from this tag, so an id has to fit in an int.
    item->setTag(static_cast<int>(id));
    auto find = [&](const char* n) { return fw::ui::seekWidget(item.get(), n); };
    mallui::setText(find("name"), std::string(row.strOr("name")));
    const std::string extra(row.strOr("extraDiamond"));
    // Only a text made wholly of digits is passed to the format as a number: "120" goes in as 120,
    // while "1.5" or an empty text goes in as it stands.
    const bool numeric = !extra.empty() && std::all_of(extra.begin(), extra.end(), [](char c) { return c >= '0' && c <= '9'; });
    mallui::setText(find("describe"), numeric ? formatText(MESSAGE_TIPS("EXTRAGIVE"), {std::stoll(extra)})
                                              : formatText(MESSAGE_TIPS("EXTRAGIVE"), {extra}));
    const std::string price = std::to_string(row.intOr("buyprice"));
    mallui::setText(find("price"), type == shopData::VOUCHER ? MESSAGE_TIPS("MONEY_SYMBOL") + price : "X" + price);
    loadImage(find("pic"), pictureOf(type, row));
    const int64_t moneyId = type == shopData::VOUCHER ? 3 : row.intOr("type");
    if (auto* pic = find("pic")) {
        pic->setTouchEnabled(true);
        pic->addClickEventListener([moneyId](fw::ui::Widget*) { openDetail(moneyId); });
    }
    // Captures the id and type, not the row; openBuyPanel looks the row up again when pressed.
    onRelease(find("buyBtn"), nullptr, [this, type, id] { openBuyPanel(type, id); });
    list_->pushBackCustomItem(item.get());
    return item.get();
}

fw::ui::Widget* mallLayer::addPackItem(const db::Row& pack) {
    auto item = app().loadCCSJsonFile(kPackItem);
    if (!item) return nullptr;
    const int64_t id = pack.intOr("id");
    item->setName("pack_" + std::to_string(id));
    item->setTag(static_cast<int>(id));
    auto find = [&](const std::string& n) { return fw::ui::seekWidget(item.get(), n); };
    loadImage(find("pic"), Common::getShopItemIconById(id));
    mallui::setText(find("name"), std::string(pack.strOr("desc")));
    mallui::setText(find("time"), MESSAGE_TIPS("SHOP_RESET_TIME_DESC"));
    for (int k = 1; k <= 4; ++k) {
        // A reward slot without a value falls back to a default RewardItem, so all four gift
        // labels are written whatever the pack holds.
        const auto r = db::rewardSlot(pack, db::kRewardTriples, k).value_or(db::RewardItem{});
        mallui::setText(find("gift_" + std::to_string(k)), mallui::rewardText(r));
    }
    const int64_t left = packLeft(pack);
    mallui::setText(find("price"), MESSAGE_TIPS("MONEY_SYMBOL") + std::to_string(pack.intOr("price")) + " " +
                                       formatText(MESSAGE_TIPS("TIMELIMIT_SURPLUS"), {left}));
    auto* buy = find("buyBtn");
    // The handler is attached only while the pack is on show and purchases are left. A later
    // change reaches the button through a new item: onHolidayGift rebuilds the list.
    const bool open = shop_ && shop_->getShowTime(pack) && left > 0;
    enable(buy, open);
    if (open)
        onRelease(buy, nullptr, [this, id] { openBuyPanel(VALUABLE, id); });
    list_->pushBackCustomItem(item.get());
    return item.get();
}

// Takes the player's own purchases from the allowance: buyNum 3 with self_bought 2 leaves 1. Until
// an answer has brought the pack's info, the full allowance counts as left.
int64_t mallLayer::packLeft(const db::Row& pack) const {
    const int64_t allowed = pack.intOr("buyNum");
    const auto it = curInfos_.find(pack.intOr("id"));
    return it == curInfos_.end() ? allowed : allowed - plat::jsonInt(it->second, "self_bought");
}

void mallLayer::markBought() {
    // Pack items carry pack ids in their tags, so they are kept out of this check. The marks are
    // only ever hidden here, never shown again.
    if (!list_ || !shop_ || (curType_ != shopData::VOUCHER && curType_ != shopData::TOOL)) return;
    for (auto* item : list_->getItems())
        if (shop_->isAlreadyBoughtId(item->getTag())) mallui::show(fw::ui::seekWidget(item, "first"), false);
}

// Stores the choice for pressBuy and shows it. The count restarts at 1 for each opening, so
// nothing carries over from goods looked at before.
void mallLayer::openBuyPanel(int type, int64_t id) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    curGoodsId_ = id;
    buyNum_ = 1;
    buyType_ = type;
    int64_t price = 0;
    std::string picture;
    if (type == VALUABLE) {
        const db::Row* pack = shop_ ? shop_->getShopInfo(shopData::STUFF, id) : nullptr;
        price = pack ? pack->intOr("price") : 0;
        picture = Common::getShopItemIconById(id);
    } else {
        // An id without a row shows price 0 and the fallback picture. pressBuy looks the row up
        // once more and sends no request without it.
        const db::Row* row = shop_ ? shop_->getShopInfo(type, id) : nullptr;
        price = row ? row->intOr("buyprice") : 0;
        picture = row ? pictureOf(type, *row) : kNoPicture;
        // A row can name a picture that isn't among the files, so the path is checked before it is
        // loaded.
        if (!plat::FileUtils::instance().isFileExist(picture)) picture = kNoPicture;
    }
    loadImage(panelWidget("goodsIcon"), picture);
    mallui::setText(panelWidget("buyNum"), std::to_string(buyNum_));
    mallui::setText(panelWidget("money"), std::to_string(buyNum_ * price));
    mallui::show(widget("buyVerify"), true);
}

// Goes by buyType_, the type the panel was opened with, not by the tab now selected. Prices come
// from the row again, not from the panel's text.
void mallLayer::pressBuy() {
    auto* p = player();
    if (!p || !shop_) return;
    const int64_t id = curGoodsId_;
    switch (buyType_) {
        case shopData::VOUCHER: {
            const db::Row* row = shop_->getShopInfo(shopData::VOUCHER, id);
            if (!row) return;
            // A phone's charge order carries the count and price as well as the id; the other
            // platforms send the id alone.
            if (onPhone()) shop_->rmbShopReq(id, buyNum_, row->intOr("buyprice"));
            else shop_->shopBuyReq(id);
            return;
        }
        case shopData::TOOL: {
            const db::Row* row = shop_->getShopInfo(shopData::TOOL, id);
            // A balance below the price ends here with a toast and no request: 90 diamonds against
            // a price of 100. An equal balance is enough.
            if (row && p->getDiamond() >= row->intOr("buyprice")) shop_->shopBuyReq(id);
            else growthui::toast(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
            return;
        }
        case VALUABLE: {
            const db::Row* pack = shop_->getShopInfo(shopData::STUFF, id);
            if (!pack) return;
            // The pack is remembered once its purchase is sent: a refused order arms nothing, and
            // the pack remembered may be the waiting order's.
            if (onPhone()) {
                if (!shop_->holidayShopReq(id, buyNum_, pack->intOr("price"))) return;
            } else if (auto* web = p->getWebEventData()) {
                web->timeShopBuyReq(id, kMallTag);
            } else {
                // Leaves before the pack is remembered, since no purchase was sent.
                return;
            }
            curbuyItem_ = pack;
            return;
        }
        default: return;
    }
}

void mallLayer::onShopUpdate(const nlohmann::json& answer) {
    // Zero means success here and in onHolidayGift; any other value is a failure. A successful
    // query redraws without the success toast, which is kept for the other types.
    if (plat::jsonInt(answer, "Succ") == 0) {
        drawVip();
        markBought();
        if (plat::jsonInt(answer, "Type") != shopData::SHOP_TYPE_QUERY) growthui::toast(MESSAGE_TIPS("SHOPITEM_SUCC"));
    } else {
        growthui::toast(MESSAGE_TIPS("SHOPITEM_FAIL"));
    }
    app().playSound(SOUNDS_FX::SHOPBUYSUCC);
}

void mallLayer::onHolidayGift(const nlohmann::json& answer) {
    if (plat::jsonInt(answer, "Succ") == 0) {
        for (const auto& info : plat::jsonArray(answer, "Infos"))
            if (info.is_object()) curInfos_[plat::jsonInt(info, "ID")] = info;
        // Only the charge outcome of the pack pressed here floats it: another pack's outcome, or a
        // query's answer, is not this purchase.
        const int64_t type = plat::jsonInt(answer, "MsgType");
        const bool charged = type == WEB_EVENT_REQ_TYPE::CHARGE || type == WEB_EVENT_REQ_TYPE::CHARGE_IOS;
        if (curbuyItem_ && charged && plat::jsonInt(answer, "ID") == curbuyItem_->intOr("id")) {
            for (int k = 1; k <= 3; ++k) {
                const auto r = db::rewardSlot(*curbuyItem_, db::kRewardTriples, k);
                // Each reward starts kRewardStep after the one before, by its slot: 0, 0.3 and
                // 0.6. An empty slot floats nothing but keeps its place in the timing.
                if (r && r->rewardNum != 0) Common::showReward(*r, (k - 1) * kRewardStep);
            }
            // Cleared so that the same outcome arriving again doesn't float the rewards twice.
            curbuyItem_ = nullptr;
        }
        // Has to come after the merge above, because packLeft reads curInfos_ to set the remaining
        // count and the buy button.
        buildList();
    } else {
        growthui::toast(MESSAGE_TIPS("SHOPITEM_FAIL"));
    }
    app().playSound(SOUNDS_FX::SHOPBUYSUCC);
}

// Draws the level, the tip and the bar from the player's VIP level and total charge. There are two
// cases: a row for the next level, or a level at the table's top. If the next level is below the
// top but has no row, the tip, numbers and bar stay as they were.
void mallLayer::drawVip() {
    auto* p = player();
    // The saturating sum keeps the largest possible level from overflowing when one is added.
    const int64_t vip = p ? p->getVip() : 0, next = plat::satAdd(vip, 1), total = p ? p->getTotalCharge() : 0;
    const auto top = db::vipDef().maxKey().value_or(0);
    loadImage(widget("curLv"), vipImage(vip));
    auto* bar = dynamic_cast<fw::ui::LoadingBar*>(widget("ProgressBar"));
    const db::Row* nextRow = db::vipDef().row(next);
    const db::Row* topRow = db::vipDef().row(top);
    // "Charge N more diamonds to become VIPn" only while N is more than nothing; a level whose
    // requirement is met, or the top, says so instead of asking for 0 diamonds.
    const auto tip = [this](const std::string& lead, bool askMore, bool showNext) {
        mallui::setText(widget("ChargeTip"), lead);
        mallui::show(widget("voucherNum"), askMore);
        mallui::show(widget("ChargeTip2"), askMore);
        mallui::show(widget("nextLv"), showNext);
    };
    if (nextRow) {
        // With 1000 needed and 250 charged, the tip asks for 750, the numbers read 250/1000 and
        // the bar stands at 25.
        const int64_t need = nextRow->intOr("needMoney");
        const bool met = need <= total;
        mallui::setText(widget("voucherNum"), std::to_string(std::max<int64_t>(plat::satSub(need, total), 0)));
        tip(met ? MESSAGE_TIPS("VIP_NEXT_MET") : MESSAGE_TIPS("VIP_CHARGE_MORE"), !met, true);
        mallui::setText(widget("ProgressNum"),
                        need <= 0 ? MESSAGE_TIPS("VIP_NEED_NOTHING") : std::to_string(total) + "/" + std::to_string(need));
        // A level that asks for nothing is reached: a full bar.
        const double percent = need <= 0 ? 100 : std::floor(static_cast<double>(total) / static_cast<double>(need) * 100);
        if (bar) bar->setPercent(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
    } else if (next > top) {
        tip(MESSAGE_TIPS("VIP_AT_TOP"), false, false);
        mallui::setText(widget("ProgressNum"),
                        std::to_string(total) + "/" + std::to_string(topRow ? topRow->intOr("needMoney") : 0));
        if (bar) bar->setPercent(100);
    }
    // There is no picture to load past the top level, and the widget is hidden in that case.
    if (next <= top) loadImage(widget("nextLv"), vipImage(next));
}

void mallLayer::showPrivilege(bool on) {
    mallui::show(list_, !on);
    mallui::show(tabs_[shopData::VOUCHER], !on);
    mallui::show(tabs_[shopData::TOOL], !on);
    mallui::show(widget("Privilege"), on);
    mallui::show(widget("BackToChargeBtn"), on);
    mallui::show(widget("ViewPriviledgeBtn"), !on);
    // The first showing builds three pages. Later showings find builtPages_ above zero and keep
    // the pages already there.
    if (on && builtPages_ == 0) buildPages(3);
}

// Extends the built pages to upTo, capped at the number of VIP levels. With 5 levels and 5 built,
// a call for 7 is cut to 5 and the loop does nothing, so callers may ask for too many.
void mallLayer::buildPages(size_t upTo) {
    if (!pages_ || pages_->getPages().empty()) return;
    fw::ui::Widget* first = pages_->getPage(0);
    upTo = std::min(upTo, vipInfoList_.size());
    for (size_t i = builtPages_; i < upTo; ++i) {
        // The layout's own first page serves level one and is the template for the others, so it
        // must exist before anything is built.
        fw::ui::Widget* page = first;
        if (i > 0) {
            auto copy = first->clone();
            page = copy.get();
            // Has to happen before copy goes out of scope: after that the page view is what keeps
            // the clone alive, and page is only a raw pointer.
            pages_->addPage(page);
        }
        fillPage(page, *vipInfoList_[i]);
        page->setName("Page_" + std::to_string(i + 1));
    }
    builtPages_ = std::max(builtPages_, upTo);
}

void mallLayer::fillPage(fw::ui::Widget* page, const db::Row& vip) {
    loadImage(fw::ui::seekWidget(page, "VipNum"), vipImage(vip.intOr("lv")));
    auto* lines = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(page, "ListView"));
    if (!lines) return;
    // A page may be a clone of the first one, which is already filled, so its old lines are
    // cleared before new ones go in.
    lines->removeAllItems();
    lines->setTouchEnabled(false);
    for (int k = 1; k <= kPrivilegeFields; ++k) {
        std::string line(vip.strOr(db::FieldName::numbered("privilege", k)));
        if (line.empty()) continue;
        // A capital Y anywhere in the text marks the line for the highlight colour and is then
        // stripped: "Y5 more" is drawn highlighted as "5 more". The displayed text can therefore
        // never contain that letter.
        const bool highlighted = line.find('Y') != std::string::npos;
        line.erase(std::remove(line.begin(), line.end(), 'Y'), line.end());
        auto label = fw::ui::Text::create(line, TTF_FILE::FZY4, 24);
        label->setName("privilege_" + std::to_string(k));
        label->setTextColor(highlighted ? kHighlight : eng::Color3B{255, 242, 204});
        label->enableOutline({60, 30, 15, 255}, 2);
        lines->pushBackCustomItem(label.get());
    }
}

void mallLayer::turnPage(int step) {
    if (!pages_) return;
    const auto cur = static_cast<int64_t>(pages_->getCurrentPageIndex());
    // Signed, so that a step back from page 0 gives -1 and is turned away instead of wrapping to a
    // huge index.
    const int64_t to = cur + step;
    if (to < 0 || to >= static_cast<int64_t>(builtPages_)) return;
    pages_->scrollToPage(static_cast<size_t>(to));
    // The same growth as in the page listener. Once it has run, builtPages_ is larger, so the
    // listener's check for this page no longer matches and the pages aren't extended twice.
    if (static_cast<size_t>(to) + 1 == builtPages_) buildPages(builtPages_ + 2);
}

void mallLayer::tapGirl() {
    auto* nor = widget("RoleNor");
    auto* sex = widget("RoleSex");
    if (!nor || !sex) return;
    // Every second tap swaps the two pictures; the first one only counts. The state is read from
    // RoleSex's visibility, and the other picture is set to its opposite.
    if (++girlTaps_ < 2) return;
    girlTaps_ = 0;
    const bool sexShown = !sex->isVisible();
    sex->setVisible(sexShown);
    nor->setVisible(!sexShown);
    say(sexShown ? "Json/MallLayer/zimu.png" : "Json/MallLayer/zimu2.png");
}

void mallLayer::say(const char* image) {
    auto* dialog = widget("Dialog");
    if (!dialog) return;
    // An earlier speech may still be waiting or fading. Without the stop its ending would hide the
    // new one early, and without the opacity reset the new one could start half faded.
    dialog->stopAllActions();
    loadImage(dialog, image);
    dialog->setOpacity(255);
    dialog->setVisible(true);
    // The action runs on the speech image itself, so it never outlives it.
    dialog->runAction(eng::sequence(eng::delayTime(kSpeechHold), eng::fadeOut(kSpeechFade), eng::callFunc([dialog] {
        dialog->setVisible(false);
        dialog->setOpacity(255);
    })));
}

void installMallSubsystem() {
    // The registry keeps a factory for each name, so a layer is made only when its screen is asked
    // for. The scene arguments are ignored.
    screens::registerLayer("MallLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return mallLayer::create(); });
    screens::registerLayer("MonthCardLayer", [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return monthCardLayer::create(); });
    screens::registerLayer("SuperMonthCardLayer",
                           [](const SceneArgs&) -> eng::Ptr<ContentLayer> { return SuperMonthCardLayer::create(); });
}
