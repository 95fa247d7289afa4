/*
 * Draws the shop from the legion manager's data and turns presses into requests to it. refreshList
 * takes a copy of the current tab's goods and builds one row per entry, so a row's index is also
 * its index in goodsInfo_. A purchase runs in two steps: buy checks the price, remembers the item
 * and opens the panel, then confirmBuy sends the request. Shop events from the manager come back
 * through onShopEvent, which redraws what may have changed. The layer listens only between onEnter
 * and onExit.
 */
#include "app/layer/legion/armyShopLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/armAttrLayer.h"
#include "app/scenes/LegionScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;

// Gives null for a null root, a missing name or a widget of another type, so callers test one
// pointer for all three.
template <class T = fw::ui::Widget>
T* find(fw::ui::Widget* root, const char* name) {
    return root ? dynamic_cast<T*>(fw::ui::seekWidget(root, name)) : nullptr;
}
void setText(fw::ui::Widget* root, const char* name, const std::string& v) {
    if (auto* t = find<fw::ui::Text>(root, name)) t->setString(v);
}
// Does nothing for null or for a widget that is not an image. The scale is set on each load
// because the panel's icon is reused: a card shown after an arm must go from 0.3 back to 1.
void loadImage(fw::ui::Widget* w, const std::string& path, float scale = 1) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) {
        i->loadTexture(path);
        i->setScale(scale);
    }
}
// Only the first reward of a row is sold; any further reward columns are not read here.
db::RewardItem goodOf(const db::Row& row) {
    return {row.intOr("rewardType1"), row.intOr("rewardId1"), row.intOr("rewardNum1")};
}
std::string costIcon(int64_t costType) {
    const std::string path = formatText("photo/moneyIcon2/money%d.png", {costType});
    return plat::FileUtils::instance().isFileExist(path) ? path : armyShopLayer::kCostFallback;
}
// In the order of the TAB values, which start at 1: tab t has its check box at kTabs[t - 1].
const char* const kTabs[] = {"shopBtn", "limitBtn"};
}  // namespace

armyShopLayer::armyShopLayer() {
    setName("armyShopLayer");
    root_ = addScaledLayout(kLayout);
    list_ = find<fw::ui::ListView>(root_, "itemList");
    verify_ = widget("buyVerify");
    if (verify_) verify_->setVisible(false);
    if (auto row = app().loadCSBFile(kRowLayout)) rowModel_ = row;
    else PLOG_ERROR("legion") << "cannot read " << kRowLayout << "; the shop lists no goods";
    if (auto* bg = find<fw::ui::ImageView>(root_, "minBg")) {
        // The size is kept and set again at the end, so that the new picture cannot change the
        // panel's size.
        const auto size = bg->getContentSize();
        bg->loadTexture(kNine);
        bg->setScale9Enabled(true);
        bg->setCapInsets({20, 20, 20, 20});
        bg->setContentSize(size);
    }
    loadImage(widget("iconImg"), "photo/moneyIcon2/money34.png", 0.5f);
    for (int t = TAB::ARMYSHOP; t <= TAB::LIMIT; ++t)
        if (auto* tab = find<fw::ui::CheckBox>(root_, kTabs[t - 1]))
            tab->addEventListener([this, t](fw::ui::CheckBox*, auto) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showTab(t);
            });
    // The boxes must agree with the starting value of curType, since showTab clears only the box
    // of the tab it leaves.
    if (auto* tab = find<fw::ui::CheckBox>(root_, "shopBtn")) tab->setSelected(true);
    if (auto* tab = find<fw::ui::CheckBox>(root_, "limitBtn")) tab->setSelected(false);
    onRelease(find(verify_, "buyBtn"), SOUNDS_FX::NORMALBTN, [this] { confirmBuy(); });
    // verify_ needs no test here: the button is looked up inside it, so without the panel there is
    // no button to press.
    onRelease(find(verify_, "cancelBtn"), SOUNDS_FX::NORMALBTN, [this] { verify_->setVisible(false); });
    onRelease(widget("returnBtn"), SOUNDS_FX::NORMALBTN, [] {
        const auto& p = currentMainPlayer();
        if (!p || p->getLegionId() == 0) app().enterMainLayer();
        else app().enterLegionScene();
    });
    // The first drawing uses what the manager already holds; the event that follows the query in
    // onEnter draws the limited tab again if it is open.
    refreshDonation();
    refreshList();
}

fw::ui::Widget* armyShopLayer::widget(const std::string& name) const { return root_ ? fw::ui::seekWidget(root_, name) : nullptr; }

legionMgr* armyShopLayer::manager() const {
    auto& p = currentMainPlayer();
    return p ? p->getLegionMgr() : nullptr;
}

void armyShopLayer::onEnter() {
    ContentLayer::onEnter();
    legionMgr* m = manager();
    if (!m) return;
    // Only the time-limited goods have counts to ask for: the legion's own goods have no limit.
    m->shopQueryReq(legionMgr::SHOP_TYPE::CLAN_TIME_LIMIT_SHOP);
    // The callback holds a bare this, so the subscription must not outlive the layer's time on
    // stage.
    subs_.add(m->addEventListener(legionMgr::LEGION_SHOP, [this](const json& e) { onShopEvent(e); }));
}

void armyShopLayer::onExit() {
    // Without this, entering again would add a second subscription and each event would be handled
    // twice.
    subs_.clear();
    ContentLayer::onExit();
}

// With a limit of 5 and 3 bought, 2 are left.
int64_t armyShopLayer::limitLeft(const legionMgr::ShopEntry& e) { return e.row->intOr("iLimit") - e.bought(); }

void armyShopLayer::showTab(int tab) {
    if (list_) list_->jumpToTop();
    // Done before the early return, so pressing the tab that is already open leaves its box ticked
    // rather than toggled off.
    if (auto* box = find<fw::ui::CheckBox>(root_, kTabs[tab - 1])) box->setSelected(true);
    if (tab == curType) return;
    if (auto* old = find<fw::ui::CheckBox>(root_, kTabs[curType - 1])) old->setSelected(false);
    // Must change before refreshList, which picks the goods by it.
    curType = tab;
    refreshList();
    refreshDonation();
}

void armyShopLayer::refreshDonation() {
    const auto& p = currentMainPlayer();
    setText(root_, "labelNum", std::to_string(p ? p->getDonation() : 0));
}

void armyShopLayer::refreshList() {
    legionMgr* m = manager();
    // The manager's list number is one above the tab: tab 1 reads list 2 and tab 2 reads list 3.
    const legionMgr::ShopList* list = m ? m->getClanShopData(curType + 1) : nullptr;
    // Replaced before the early returns, so buy never works on the goods of an earlier refresh.
    // With no data the list is empty.
    goodsInfo_ = list ? *list : legionMgr::ShopList{};
    if (!list_) return;
    list_->removeAllItems();
    if (!rowModel_) return;
    for (size_t k = 0; k < goodsInfo_.size(); ++k) {
        auto row = rowModel_->clone();
        row->setName("goods_" + std::to_string(goodsInfo_[k].id()));
        list_->pushBackCustomItem(row.get());
        fillRow(row.get(), goodsInfo_[k], k);
    }
}

void armyShopLayer::fillRow(fw::ui::Widget* row, const legionMgr::ShopEntry& e, size_t k) {
    const db::Row& r = *e.row;
    const db::RewardItem good = goodOf(r);
    auto* pic = find(row, "itemPic");
    auto* frame = find(row, "frame");
    // Hidden by default; only the card and arm cases load a border and show it again.
    if (frame) frame->setVisible(false);
    std::string name = itemDetailLayer::itemName(static_cast<int>(good.rewardType), good.rewardId);
    switch (good.rewardType) {
        case db::REWARD_CARD: {
            const db::Row* c = db::cardDef().row(good.rewardId);
            loadImage(pic, Common::getSmallIconPathById(c ? c->intOr("icon") : 0));
            loadImage(frame, Common::getSmallIconBorderByQuality(c ? c->intOr("quality") : 0));
            if (frame) frame->setVisible(true);
            break;
        }
        case db::REWARD_ARM: {
            const db::Row* a = db::armDef().row(good.rewardId);
            loadImage(pic, Common::getArmIconById(a ? a->intOr("icon") : 0), 0.3f);
            loadImage(frame, Common::getArmQualityFrame(a ? a->intOr("quality") : 0));
            if (frame) frame->setVisible(true);
            break;
        }
        case db::REWARD_MONEY:
            loadImage(pic, formatText("photo/moneyIcon/money%d.png", {good.rewardId}));
            name += "X" + Common::formatNum(good.rewardNum);
            break;
        default:
            if (pic) pic->setVisible(false);  // stamina has no picture here
            break;
    }
    // The centre of the picture is a valid position for the frame only when the frame is its
    // child.
    if (pic && frame && frame->getParent() == pic) {
        const auto s = pic->getContentSize();
        frame->setPosition(s.width / 2, s.height / 2);
    }
    setText(row, "name", name);
    setText(row, "itemNum", "X" + std::to_string(good.rewardNum));
    setText(row, "price", std::to_string(r.intOr("costNum")));
    loadImage(find(row, "costPic"), formatText("photo/moneyIcon2/money%d.png", {r.intOr("costType")}), 0.5f);

    // A clear touch area over the picture opens what the good is.
    if (auto* holder = find(row, "itemTouch")) {
        holder->setTouchEnabled(true);
        // The good is captured by value because the local one is gone by the time of a press.
        holder->addClickEventListener([this, good](fw::ui::Widget* w) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            openItemTip(w, good);
            w->setTouchEnabled(false);
            // The area rests for kIconRest seconds so that a quick second tap does not open
            // another tip. The timer holds its own reference, so the area still exists when the
            // callback runs.
            eng::Ptr<fw::ui::Widget> area(w);
            w->scheduleOnce([area](double) { area->setTouchEnabled(true); }, kIconRest);
        });
    }

    legionMgr* m = manager();
    // Without a manager the row counts as locked. A good with clanLvl 3 is locked for a legion of
    // level 2 and open from level 3 on.
    const bool open = m && m->getLegionLv() >= r.intOr("clanLvl");
    if (auto* d = find<fw::ui::Text>(row, "describe")) {
        d->setString(formatText(MESSAGE_TIPS("LEGION_LVL_LIMIT"), {r.intOr("clanLvl")}));
        d->setTextColor(open ? kOpen : kLocked);
    }
    auto* btn = find<fw::ui::Button>(row, "buyBtn");
    if (btn) {
        if (open) GrayFilter::setVirtualRendererColorBack(btn);
        else GrayFilter::setWidgetGray(btn);
        btn->setTouchEnabled(open);
        // A locked button is greyed by the filter alone; the button's own disabled look is kept
        // for goods that are sold out.
        btn->setBright(true);
        btn->addClickEventListener([this, k](fw::ui::Widget*) { buy(k); });
    }
    auto* left = find(row, "descNum");
    // A limit of 0 means no limit. Leaving here matters, because limitLeft would give 0 or less
    // and the button would be switched off below.
    if (curType == TAB::ARMYSHOP || r.intOr("iLimit") == 0) {
        if (left) left->setVisible(false);
        return;
    }
    const int64_t n = limitLeft(e);
    if (left) {
        left->setVisible(true);
        setText(row, "descNum", formatText(MESSAGE_TIPS(r.intOr("reset") == 1 ? "LEGION_LIMIT_SHOP_DAY" : "LEGION_LIMIT_SHOP_PERSON"), {n}));
    }
    // Comes after the level check so that a spent limit overrides an open level.
    if (n <= 0 && btn) {
        btn->setTouchEnabled(false);
        btn->setBright(false);
    }
}

void armyShopLayer::openItemTip(fw::ui::Widget* icon, const db::RewardItem& good) {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    if (good.rewardType == db::REWARD_ARM) {
        // Beside the picture, on the scene: a list row would clip it.
        auto popup = armAttrLayer::create(good.rewardId);
        const auto s = icon->getContentSize();
        // The corner is taken through world coordinates because the picture and the scene do not
        // share a coordinate system.
        const auto p = icon->convertToWorldSpace({s.width, s.height});
        popup->setPosition(scene->convertToNodeSpace(p));
        scene->addChild(popup, kArmPopupZ);
        return;
    }
    scene->addChild(itemDetailLayer::create(static_cast<int>(good.rewardType), good.rewardId, good.rewardNum), kItemTipZ);
}

void armyShopLayer::buy(size_t k) {
    // The index test covers a press whose row number no longer fits the current goods.
    if (clicking || k >= goodsInfo_.size()) return;
    app().playSound(SOUNDS_FX::NORMALBTN);
    const db::Row& r = *goodsInfo_[k].row;
    const auto& p = currentMainPlayer();
    const int64_t owned = p ? p->getMaterialNumById(r.intOr("costType")).value_or(0) : 0;
    // A missing player or material counts as 0 owned. At a price of 300, 299 stops here and 300
    // goes on. This return comes before the lock, so the message can appear again at once.
    if (owned < r.intOr("costNum")) {
        app().showMsgTips(MESSAGE_TIPS("DONATION_NOT_ENOUGH"));
        return;
    }
    clicking = true;
    eng::Ptr<armyShopLayer> self(this);
    // The lock ends by time alone, kBuyLock seconds after the press, whether the panel was
    // confirmed, cancelled or is still open. The captured pointer keeps the layer alive until
    // then.
    scheduleOnce([self](double) { self->clicking = false; }, kBuyLock);
    // The id is kept rather than k, because an event may rebuild the list while the panel is open.
    goodsItemIdx_ = goodsInfo_[k].id();
    buyNum = 1;
    if (!verify_) return;
    const db::RewardItem good = goodOf(r);
    setText(verify_, "buyNum", std::to_string(buyNum));
    setText(verify_, "money", std::to_string(buyNum * r.intOr("costNum")));
    auto* icon = find(verify_, "goodsIcon");
    switch (good.rewardType) {
        case db::REWARD_CARD: {
            const db::Row* c = db::cardDef().row(good.rewardId);
            loadImage(icon, Common::getSmallIconPathById(c ? c->intOr("icon") : 0));
            break;
        }
        case db::REWARD_ARM: {
            const db::Row* a = db::armDef().row(good.rewardId);
            loadImage(icon, Common::getArmIconById(a ? a->intOr("icon") : 0), 0.3f);
            break;
        }
        case db::REWARD_MONEY: loadImage(icon, formatText("photo/moneyIcon/money%d.png", {good.rewardId})); break;
        default: break;
    }
    // Set both ways, since the same icon serves every purchase and may still be hidden from a
    // stamina good.
    if (icon) icon->setVisible(good.rewardType != db::REWARD_STAMINA);
    loadImage(find(verify_, "diamond"), costIcon(r.intOr("costType")), 0.4f);
    verify_->setVisible(true);
}

void armyShopLayer::confirmBuy() {
    if (verify_) verify_->setVisible(false);
    // Nothing is deducted or redrawn here; the donation and the counts change on screen when
    // onShopEvent runs.
    if (legionMgr* m = manager()) m->shopBuyReq(goodsItemIdx_, curType);
}

void armyShopLayer::onShopEvent(const json& e) {
    refreshDonation();
    // Only the limited tab shows counts of purchases, so the other tab's rows can stay as they
    // are.
    if (curType == TAB::LIMIT) refreshList();
    const int64_t opt = plat::jsonInt(e, "optType");
    // Both ends belong to the accepted range; a code outside it is reported as a failure.
    if (opt < legionMgr::SHOP_OPT::QUERY || opt > legionMgr::SHOP_OPT::AWARD) {
        if (auto* scene = dynamic_cast<legionScene*>(app().rootScene())) scene->showMsgBox(MESSAGE_TIPS("SHOPITEM_FAIL"));
    }
    app().playSound(SOUNDS_FX::SHOPBUYSUCC);
}
