/*
 * Builds the screen for one activity kind and redraws it from the player's regTaskMgr. The
 * constructor finds the widgets and wires the buttons once; after that the chosen day and tab are
 * the state that every list is drawn from, and selecting either one stores it, marks the days and
 * rebuilds the visible tab. Purchases and awards just send a request; their result comes back as a
 * REGTASK_UPDATE event, which redraws and shows the toast. The subscription and the one-second
 * countdown live from onEnter to onExit.
 */
#include "app/layer/RegActivityLayer.h"

#include <algorithm>
#include <optional>

#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/Common.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/regTaskMgr.h"
#include "app/effect/GrayFilter.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/armAttrLayer.h"
#include "app/layer/mall/MallUi.h"
#include "app/layerManager.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using mallui::setText;
using mallui::show;

constexpr const char* kFolder = "Json/RegActivityLayer/";
constexpr int kDetailZ = 130;

// What differs in the layout between kinds: the name of the panel with the day buttons, the number
// of its first day, and the name of its store button.
struct KindLook {
    const char* panel;
    int64_t firstDay;
    const char* storeButton;
};

// Each kind covers seven days in a row from firstDay: 1 to 7 by default, 8 to 14 for FOURTEEN and
// 36 to 42 for MONTH. The loops over the day buttons rely on this.
KindLook lookOf(int kind) {
    switch (kind) {
        case regTaskMgr::FOURTEEN: return {"FourteenDay", 8, "halfPriceShop"};
        case regTaskMgr::MONTH: return {"MonthCelebrate", 36, "halfPriceShop"};
        default: return {"SevenDay", 1, "discountShop"};
    }
}

// Sets the three flags together, so a disabled button also looks disabled and takes no touches. A
// null widget is ignored, so callers can pass a lookup result straight in.
void setActive(fw::ui::Widget* w, bool on) {
    if (!w) return;
    w->setEnabled(on);
    w->setBright(on);
    w->setTouchEnabled(on);
}

std::string moneyTypeName(int64_t id) { return msgText("MESSAGE_MONEYTYPE", static_cast<int>(id)); }

// The name of a reward by its kind.
std::string rewardName(int64_t type, int64_t id) {
    // A key without a row gives an empty name rather than an error.
    auto nameIn = [](const db::Table& t, int64_t key) {
        const auto* row = t.row(key);
        return row ? std::string(row->strOr("name")) : std::string();
    };
    switch (type) {
        case CONFIG_ITEM_TYPE::CARD: return nameIn(db::cardDef(), id);
        case CONFIG_ITEM_TYPE::ARM: return nameIn(db::armDef(), id);
        case CONFIG_ITEM_TYPE::MONEY: return std::string(db::moneyName(id).value_or(""));
        case CONFIG_ITEM_TYPE::TILI: return msgText("MESSAGE_MONEYTYPE", "TILI");
        default: return "";
    }
}

// The detail page is added to the running scene, not to this layer. An empty reward (type 0 or
// below) opens nothing. Arms have their own page; the other kinds share the item page.
void openDetail(int64_t type, int64_t id, int64_t num) {
    auto* scene = eng::director().getRunningScene();
    if (!scene || type <= 0) return;
    if (type == CONFIG_ITEM_TYPE::ARM) scene->addChild(armAttrLayer::create(id), kDetailZ);
    else scene->addChild(itemDetailLayer::create(static_cast<int>(type), id, num), kDetailZ);
}

// Centres the icon in its holder, at `scale` when given.
void putIcon(fw::ui::Widget* holder, eng::Ptr<eng::Node> icon, std::optional<float> scale = {}) {
    // The icon is found again by its name "icon", so a second call replaces the first picture
    // instead of stacking on it. A null icon just empties the holder.
    if (!holder) return;
    holder->removeChildByName("icon");
    if (!icon) return;
    icon->setName("icon");
    if (scale) icon->setScale(*scale);
    const auto s = holder->getContentSize();
    icon->setPosition(s.width / 2, s.height / 2);
    holder->addChild(icon);
}

// An unknown section falls back to the description of row 11, and to the bare number if that row
// is missing too.
std::string sectionDesc(int64_t id) {
    const auto* row = db::sectionDef().row(id);
    if (!row) row = db::sectionDef().row(11);
    return row ? std::string(row->strOr("desc")) : std::to_string(id);
}

// Each draw loads its row layout once through this and clones it per entry, so the file is not
// loaded again for every row.
eng::Ptr<fw::ui::Widget> rowModel(const char* layout) { return app().loadCCSJsonFile(layout); }

}  // namespace

// A kind outside 1 to 3 becomes SEVEN, so the later switches on kind_ work with a known value.
RegActivityLayer::RegActivityLayer(int kind) : kind_(kind >= 1 && kind <= 3 ? kind : regTaskMgr::SEVEN) {
    setName("RegActivityLayer");
    uiWidget = addScaledLayout(kLayout);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, 200);
    auto confirm = ConfirmBoxLayer::create();
    // Purchases look this box up by the name "confirmBox", so the name must stay in step with
    // those lookups. It starts hidden and lies above the message box (210 against 200).
    confirm->setName("confirmBox");
    confirm->hideConfirmBoxLayer();
    addChild(confirm, 210);

    // Without a player both days stay 0, and since every day number is at least 1, all the day
    // buttons below come out locked.
    if (auto* m = model()) {
        m->setKind(kind_);
        curDay_ = m->getCurDay();
        selDay_ = m->getDayNum(curDay_);
    }
    const auto look = lookOf(kind_);
    // One of the three panels is shown. Day buttons are searched inside that panel, so same-named
    // widgets in the hidden ones cannot be picked up.
    for (const char* p : {"SevenDay", "FourteenDay", "MonthCelebrate"}) show(widget(p), std::string_view(p) == look.panel);
    dayPanel_ = widget(look.panel);
    for (int64_t d = look.firstDay; d < look.firstDay + 7; ++d) {
        auto* b = dayButton(d);
        if (!b) continue;
        show(fw::ui::seekWidget(b, "hint"), false);
        // Days up to the current one can be chosen, the rest are greyed and get no click listener.
        // With kind FOURTEEN and current day 10, days 8, 9 and 10 are open and 11 to 14 locked.
        if (d <= curDay_) {
            setActive(b, true);
            b->addClickEventListener([this, d](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                selectDay(d);
            });
        } else {
            setActive(b, false);
            grayFilter::setWidgetGray(b);
        }
        // A check box flips its own mark when tapped. Setting it again from selDay_ keeps the
        // chosen day marked when it is tapped a second time.
        if (auto* cb = dynamic_cast<fw::ui::CheckBox*>(b)) cb->addEventListener([this, d](fw::ui::CheckBox* c, auto) {
            c->setSelected(d == selDay_);
        });
    }
    if (auto* store = dayPanel_ ? fw::ui::seekWidget(dayPanel_, look.storeButton) : nullptr)
        onRelease(store, SOUNDS_FX::NORMALBTN, [this] { selectTab(regTaskMgr::STORE); });

    for (int t = 1; t <= 4; ++t) {
        auto* cb = dynamic_cast<fw::ui::CheckBox*>(widget("CheckBox_" + std::to_string(t)));
        // Stored under the tab's own number, so entry 0 of the five stays null. A tab missing from
        // the layout is kept as null and skipped wherever the tabs are walked.
        tabs_[static_cast<size_t>(t)] = cb;
        if (!cb) continue;
        cb->addEventListener([this, t](fw::ui::CheckBox*, auto) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            selectTab(t);
        });
        // The dot pulses without end, one second down to 0.8 and one second back. It starts
        // hidden; showTab decides when it is seen.
        if (auto* dot = fw::ui::seekWidget(cb, "Image_Tips")) {
            dot->setVisible(false);
            dot->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1, 0.8f), eng::scaleTo(1, 1))));
        }
    }
    if (kind_ == regTaskMgr::FOURTEEN) {
        if (auto* major = tab(regTaskMgr::MAJOR)) {
            major->loadTextureBackGround(std::string(kFolder) + "todaytask_nor.png");
            major->loadTextureFrontCross(std::string(kFolder) + "todaytask_pre.png");
        }
    }
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(widget("Image_Desc"))) img->loadTexture(mutableImages(kind_, selDay_).first);

    gifts_ = dynamic_cast<fw::ui::ListView*>(widget("ListView_Gifts"));
    half_ = dynamic_cast<fw::ui::ListView*>(widget("ListView_Half"));
    charge_ = dynamic_cast<fw::ui::ListView*>(widget("ListView_Charge"));
    discount_ = widget("discountPanel");
    show(half_, false);
    show(charge_, false);
    show(discount_, false);
    if (discount_) {
        // Wired once for all days: the tap reads selDay_ and looks the item up at that moment, so
        // drawDiscount need not attach a new listener.
        if (auto* buy = fw::ui::seekWidget(discount_, "Button_Buy"))
            onRelease(buy, SOUNDS_FX::NORMALBTN, [this] {
                auto* m = model();
                const auto* row = m ? m->getDiscountItemByDay(selDay_) : nullptr;
                const auto& p = currentMainPlayer();
                if (!row || !p) return;
                const int64_t price = row->intOr("diamond"), id = row->key();
                // Too few diamonds ends here with a message, before the confirm box is opened.
                if (p->getDiamond() < price) {
                    msgBox->showText(MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
                    return;
                }
                if (auto* c = dynamic_cast<ConfirmBoxLayer*>(getChildByName("confirmBox")))
                    c->showConfirmMessageBox(formatText(MESSAGE_TIPS("REGACTIVITY_BUY"), {price, moneyTypeName(3)}), [id] {
                        // The confirm callback holds just the id and asks for the current player
                        // again, because the player may have changed or gone while the box was
                        // open.
                        if (auto* mm = currentMainPlayer() ? currentMainPlayer()->getRegTaskMgr() : nullptr) mm->giftsShopReq(id);
                    });
            });
    }
    buyVerify_ = widget("buyVerify");
    show(buyVerify_, false);
    if (buyVerify_) {
        onRelease(fw::ui::seekWidget(buyVerify_, "cancelBtn"), SOUNDS_FX::NORMALBTN, [this] { show(buyVerify_, false); });
        onRelease(fw::ui::seekWidget(buyVerify_, "buyBtn"), SOUNDS_FX::NORMALBTN, [this] { buyPack(); });
    }
}

RegActivityLayer::~RegActivityLayer() = default;

int RegActivityLayer::frameState() const { return layerManager::STATE::CLEAR; }

regTaskMgr* RegActivityLayer::model() const {
    const auto& p = currentMainPlayer();
    return p ? p->getRegTaskMgr() : nullptr;
}

fw::ui::Widget* RegActivityLayer::widget(const std::string& name) const { return app().findWidget(uiWidget, name, kLayout); }

// Null when the kind's panel or the button is missing; callers check for it.
fw::ui::Widget* RegActivityLayer::dayButton(int64_t day) const {
    return dayPanel_ ? fw::ui::seekWidget(dayPanel_, "day" + std::to_string(day)) : nullptr;
}

// The countdown runs past the last day button: 10 days for days 1 to 7, 16 for days 8 to 14 and 45
// for days 36 to 42.
int64_t RegActivityLayer::endSecondsOf(int kind) {
    switch (kind) {
        case regTaskMgr::FOURTEEN: return 16 * regTaskMgr::kDaySeconds;
        case regTaskMgr::MONTH: return 45 * regTaskMgr::kDaySeconds;
        default: return 10 * regTaskMgr::kDaySeconds;
    }
}

std::string RegActivityLayer::wanAmount(int64_t n) {
    // Exactly 10000 is still printed in full; 25000 is divided to 2.5 and gets the "W".
    if (n > 10000) return shortestNumber(static_cast<double>(n) / 10000.0) + "W";
    return std::to_string(n);
}

std::pair<std::string, std::string> RegActivityLayer::mutableImages(int kind, int64_t day) {
    if (kind == regTaskMgr::MONTH) return {"Json/DoubleElevenLayer/btn_rebate_nor.png", "Json/DoubleElevenLayer/btn_rebate_pre.png"};
    std::string stem = "half";
    // The picture changes by day just for days below 8 outside FOURTEEN. Days 2, 5 and 7 have no
    // case of their own and share the default picture; FOURTEEN and days from 8 on keep "half".
    if (kind != regTaskMgr::FOURTEEN && day < 8) {
        switch (day) {
            case 1: stem = "shenbin"; break;
            case 3: stem = "tansuo"; break;
            case 4: stem = "teji"; break;
            case 6: stem = "tupo"; break;
            default: stem = "jingji"; break;
        }
    }
    return {std::string(kFolder) + "btn_" + stem + "_nor.png", std::string(kFolder) + "btn_" + stem + "_pre.png"};
}

std::string RegActivityLayer::taskText(const db::Row& task) {
    const std::string desc(task.strOr("desc"));
    const int64_t value = regTaskMgr::value(task), need = task.intOr("needNum");
    // A task that asks for nothing (the daily login gift) has no progress to count: no "(1/0)".
    if (need <= 0) return desc;
    // By default the progress is appended as numbers: value 3 of need 5 gives the description
    // followed by "(3/5)". Type 6 holds section ids, so both sides are turned into section
    // descriptions.
    switch (task.intOr("type")) {
        case 6: return desc + "(" + sectionDesc(value) + "/" + sectionDesc(need) + ")";
        case 12: return desc + moneyTypeName(3) + "(" + std::to_string(value) + "/" + std::to_string(need) + ")";
        default: return desc + "(" + std::to_string(value) + "/" + std::to_string(need) + ")";
    }
}

void RegActivityLayer::onEnter() {
    ContentLayer::onEnter();
    if (auto* m = model()) {
        // Subscribing comes before the request below, so its answer cannot arrive unheard. That
        // answer also causes the first full redraw through refresh.
        update_ = m->addEventListener(EVENT_CODE::REGTASK_UPDATE, [this](const nlohmann::json& e) {
            refresh(static_cast<int>(plat::jsonInt(e, "opera")));
        });
        timer_ = eng::ScopedTimer(eng::scheduler().schedule([this](double) { tick(); }, 1.0, false, this));
        m->giftsInfoReq();
    }
}

// Both the timer and the subscription call back into this object, so they are dropped before the
// base class leaves. onEnter sets them up again.
void RegActivityLayer::onExit() {
    timer_.reset();
    update_ = {};
    ContentLayer::onExit();
}

// The day is stored unchecked. The day buttons call this for open days alone, so any other caller
// has to pass a day that fits the kind. The tab stays as chosen.
void RegActivityLayer::selectDay(int64_t day) {
    selDay_ = day;
    markDays();
    showTab();
}

void RegActivityLayer::selectTab(int t) {
    // A number outside DAILY to STORE is ignored and the present tab stays.
    if (t < regTaskMgr::DAILY || t > regTaskMgr::STORE) return;
    selType_ = t;
    markDays();
    showTab();
}

// Hints depend on the chosen tab as well as the day, so this must run after either changes. Locked
// days are left alone: their hint was hidden in the constructor. The check marks are set for all
// seven, which clears the previous choice.
void RegActivityLayer::markDays() {
    auto* m = model();
    const int64_t first = lookOf(kind_).firstDay;
    for (int64_t d = first; d < first + 7; ++d) {
        auto* b = dayButton(d);
        if (!b) continue;
        if (d <= curDay_ && m) show(fw::ui::seekWidget(b, "hint"), m->showHint(selType_, d));
        if (auto* cb = dynamic_cast<fw::ui::CheckBox*>(b)) cb->setSelected(d == selDay_);
    }
}

// Hides all four content areas first; the draw method of the chosen tab then shows its own. If
// that method returns early for want of a player, the area stays empty instead of showing the last
// tab's content.
void RegActivityLayer::showTab() {
    auto* m = model();
    const auto images = mutableImages(kind_, selDay_);
    auto* desc = dynamic_cast<fw::ui::ImageView*>(widget("Image_Desc"));
    // Back to the off picture first; the MUTABLE case below replaces it with the on picture when
    // that tab is chosen.
    if (desc) desc->loadTexture(images.first);
    for (int t = 1; t <= 4; ++t) {
        auto* cb = tab(t);
        if (!cb) continue;
        cb->setSelected(t == selType_);
        show(fw::ui::seekWidget(cb, "Image_Tips"), m && m->showHint(t, selDay_));
    }
    show(gifts_, false);
    show(half_, false);
    show(charge_, false);
    show(discount_, false);
    // The MUTABLE tab means something else per kind: half-price goods for FOURTEEN, rebate packs
    // for MONTH, and an ordinary task list for SEVEN.
    switch (selType_) {
        case regTaskMgr::MUTABLE:
            if (desc) desc->loadTexture(images.second);
            if (kind_ == regTaskMgr::FOURTEEN) drawHalfPrice();
            else if (kind_ == regTaskMgr::MONTH) drawCharges();
            else drawTasks();
            break;
        case regTaskMgr::STORE: drawDiscount(); break;
        default: drawTasks(); break;
    }
}

// Fills one reward cell for two layouts. With wan set it uses the rebate pack's "Name" and "Num"
// and shortens the amount; otherwise it uses the task row's labels and prints, for example, "X5".
// A type of 0 or below hides the cell, which is how unused reward slots disappear.
void RegActivityLayer::fillRewardCell(fw::ui::Widget* cell, int64_t type, int64_t id, int64_t num, bool wan) {
    if (!cell) return;
    cell->setVisible(type > 0);
    if (type <= 0) return;
    auto icon = Common::createIconByType(static_cast<int>(type), id, "SMALL");
    Common::hideIconName(icon.get());  // the cell prints the name beside it
    putIcon(cell, std::move(icon));
    setText(fw::ui::seekWidget(cell, wan ? "Name" : "Label_ItemName"), rewardName(type, id));
    setText(fw::ui::seekWidget(cell, wan ? "Num" : "BMLabel_Num"), wan ? wanAmount(num) : "X" + std::to_string(num));
    cell->setTouchEnabled(true);
    cell->addClickEventListener([type, id, num](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        openDetail(type, id, num);
    });
}

// Rebuilds the list from nothing on each call, so finished or claimed tasks need no update of
// single rows. It serves both task tabs and SEVEN's MUTABLE tab, told apart by selType_.
void RegActivityLayer::drawTasks() {
    auto* m = model();
    if (!gifts_ || !m) return;
    gifts_->setVisible(true);
    gifts_->removeAllItems();
    auto model = rowModel(kGiftItem);
    if (!model) return;
    for (const db::Row* task : m->getGiftsInfo(selType_, selDay_)) {
        auto row = model->clone();
        row->setName("GiftItem_" + std::to_string(gifts_->getItems().size() + 1));
        setText(fw::ui::seekWidget(row.get(), "Label_Tips"), taskText(*task));
        auto* get = fw::ui::seekWidget(row.get(), "Button_Get");
        // All marks are hidden first, then the state shows one thing: the get button for FINISH,
        // or one picture for UNDONE, AWARD or EXPIRE.
        for (const char* mark : {"Image_NotFinish", "Image_Finish", "Image_Over"}) show(fw::ui::seekWidget(row.get(), mark), false);
        const int64_t state = regTaskMgr::state(*task);
        show(get, state == regTaskMgr::FINISH);
        if (state == regTaskMgr::UNDONE) show(fw::ui::seekWidget(row.get(), "Image_NotFinish"), true);
        if (state == regTaskMgr::AWARD) show(fw::ui::seekWidget(row.get(), "Image_Finish"), true);
        if (state == regTaskMgr::EXPIRE) show(fw::ui::seekWidget(row.get(), "Image_Over"), true);
        // The listener keeps the key, not the row pointer, so it does not depend on how long the
        // task row lives.
        const int64_t id = task->key();
        onRelease(get, SOUNDS_FX::NORMALBTN, [id] {
            if (auto* mm = currentMainPlayer() ? currentMainPlayer()->getRegTaskMgr() : nullptr) mm->giftsAwardReq(id);
        });
        for (int n = 1; n <= 2; ++n) {
            // A missing slot still goes to fillRewardCell as a default reward, so that the cell is
            // handled there and not left with the layout's sample content.
            const auto r = db::rewardSlot(*task, db::kRewardTriples, n).value_or(db::RewardItem{});
            fillRewardCell(fw::ui::seekWidget(row.get(), "Image_Item" + std::to_string(n)), r.rewardType, r.rewardId, r.rewardNum, false);
        }
        gifts_->pushBackCustomItem(row.get());
    }
    gifts_->jumpToTop();
}

// Redraws the one discount item in place; there is no list to clear, so leftovers of the previous
// day are removed by name.
void RegActivityLayer::drawDiscount() {
    auto* m = model();
    if (!discount_ || !m) return;
    discount_->setVisible(true);
    const auto* row = m->getDiscountItemByDay(selDay_);
    const int64_t price = row ? row->intOr("diamond") : 0;
    setText(fw::ui::seekWidget(discount_, "Label_curPrice"), std::to_string(price));
    // The original price is not stored but shown as three times the current one: 50 is drawn
    // beside 150.
    setText(fw::ui::seekWidget(discount_, "Label_oriPrice"), std::to_string(price * 3));
    auto* holder = fw::ui::seekWidget(discount_, "Image_DiscountItem");
    // The name label exists for arms alone. Without this removal it would stay under the next
    // day's item, or pile up on each redraw.
    if (holder) holder->removeChildByName("armName");
    if (row && holder) {
        const int64_t type = row->intOr("type"), id = row->intOr("giftId");
        putIcon(holder, Common::createIconByType(static_cast<int>(type), id, "SMALL"), type == CONFIG_ITEM_TYPE::CARD ? 1.3f : 0.4f);
        if (type == CONFIG_ITEM_TYPE::ARM) {
            auto name = Common::createLabel(rewardName(type, id), holder->getContentSize().width / 2, -14, 20);
            name->setName("armName");
            holder->addChild(name);
        }
    } else if (holder) {
        holder->removeChildByName("icon");
    }
    // A true answer from the manager enables the button. The row is required too, so a day without
    // an item keeps it disabled.
    const bool open = kind_ == regTaskMgr::MONTH ? m->isMonthGoodsBuy(selDay_) : m->isGoodsBuy(selDay_);
    setActive(fw::ui::seekWidget(discount_, "Button_Buy"), open && row);
}

void RegActivityLayer::drawHalfPrice() {
    auto* m = model();
    if (!half_ || !m) return;
    half_->setVisible(true);
    half_->removeAllItems();
    auto model = rowModel(kShopItem);
    if (!model) return;
    for (const db::Row* good : m->getHalfPriceItemList(selDay_)) {
        auto row = model->clone();
        row->setName("ShopItem_" + std::to_string(half_->getItems().size() + 1));
        const int64_t type = good->intOr("type"), giftId = good->intOr("giftId"), num = good->intOr("num");
        const int64_t price = good->intOr("price"), buyType = good->intOr("buyType");
        // Purchases left: a good with 5 allowed and 2 counted leaves 3. At 0 or below the row is
        // marked sold out and its button gets no listener.
        const int64_t left = good->intOr("buyTimes") - regTaskMgr::count(*good);
        putIcon(fw::ui::seekWidget(row.get(), "goods"), Common::createIconByType(static_cast<int>(type), giftId, "SMALL"));
        // Apart from TILI, the good's id is read as a money type here, so goods of other kinds
        // would need a different name lookup.
        const std::string name = type == CONFIG_ITEM_TYPE::TILI ? msgText("MESSAGE_MONEYTYPE", "TILI") : moneyTypeName(giftId);
        setText(fw::ui::seekWidget(row.get(), "title"), name + "X" + std::to_string(num));
        for (const char* icon : {"moneyIcon", "moneyIcon2"})
            if (auto* img = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(row.get(), icon))) img->loadTexture(Common::getMoneyIcon2ByType(buyType));
        // The price in the row is already the halved one, so the original is shown as twice that:
        // 30 gives 60.
        setText(fw::ui::seekWidget(row.get(), "price"), std::to_string(price * 2));
        setText(fw::ui::seekWidget(row.get(), "discount"), std::to_string(price));
        setText(fw::ui::seekWidget(row.get(), "surplus"), std::to_string(left));
        auto* buy = fw::ui::seekWidget(row.get(), "buyBtn");
        show(fw::ui::seekWidget(row.get(), "soldOut"), left <= 0);
        if (left <= 0) {
            setActive(buy, false);
        } else {
            const int64_t id = good->key();
            onRelease(buy, SOUNDS_FX::NORMALBTN, [this, id, price, buyType] {
                const auto& p = currentMainPlayer();
                if (!p) return;
                // A material the player has no entry for counts as 0.
                const int64_t owned = p->getMaterialNumById(buyType).value_or(0);
                const std::string money = moneyTypeName(buyType);
                if (owned < price) {
                    // The message addresses the player by title, and by name when there is no
                    // title or its text is empty.
                    const int64_t title = p->getPlayerTitle();
                    std::string who = title > 0 ? msgText("PLAYERTITLE", static_cast<int>(title)) : std::string();
                    if (who.empty()) who = p->getPlayerName();
                    msgBox->showText(formatText(MESSAGE_TIPS("MATERIAL_NOT_ENOUGH_ERR"), {money, who, owned, money, money}));
                    return;
                }
                if (auto* c = dynamic_cast<ConfirmBoxLayer*>(getChildByName("confirmBox")))
                    c->showConfirmMessageBox(formatText(MESSAGE_TIPS("REGACTIVITY_BUY"), {price, money}), [id] {
                        if (auto* mm = currentMainPlayer() ? currentMainPlayer()->getRegTaskMgr() : nullptr) mm->halfPriceShopReq(id);
                    });
            });
        }
        half_->pushBackCustomItem(row.get());
    }
    half_->jumpToTop();
}

void RegActivityLayer::drawCharges() {
    auto* m = model();
    if (!charge_ || !m) return;
    charge_->setVisible(true);
    charge_->removeAllItems();
    auto model = rowModel(kChargeItem);
    if (!model) return;
    for (const db::Row* pack : m->getRegChargeList(selDay_)) {
        auto row = model->clone();
        row->setName("ChargeItem_" + std::to_string(charge_->getItems().size() + 1));
        const int64_t left = regTaskMgr::surplus(*pack);
        setText(fw::ui::seekWidget(row.get(), "Describe"), std::string(pack->strOr("desc")));
        setText(fw::ui::seekWidget(row.get(), "Price"), MESSAGE_TIPS("MONEY_SYMBOL") + std::to_string(pack->intOr("price")) +
                                                            formatText(MESSAGE_TIPS("TIMELIMIT_SURPLUS"), {left}));
        auto* btn = fw::ui::seekWidget(row.get(), "ChargeBtn");
        // The last day counts: with overDay 38 the pack is open on day 38 and closed on day 39.
        // curDay_ is read once in the constructor, so a screen left open past midnight keeps its
        // old day.
        const bool open = left > 0 && curDay_ <= pack->intOr("overDay");
        setActive(btn, open);
        if (!open && btn) grayFilter::setWidgetGray(btn);
        const int64_t id = pack->key();
        if (open) onRelease(btn, SOUNDS_FX::NORMALBTN, [this, id] { openBuyPanel(id); });
        for (int n = 1; n <= 3; ++n) {
            const auto r = db::rewardSlot(*pack, db::kRewardTriples, n).value_or(db::RewardItem{});
            fillRewardCell(fw::ui::seekWidget(row.get(), "Item" + std::to_string(n)), r.rewardType, r.rewardId, r.rewardNum, true);
        }
        charge_->pushBackCustomItem(row.get());
    }
    charge_->jumpToTop();
}

// Remembers the pack in curGoodsId, which buyPack and the CHARGE answer in refresh both read
// later. An unknown pack leaves the panel and the remembered id as they were.
void RegActivityLayer::openBuyPanel(int64_t packId) {
    auto* m = model();
    const auto* pack = m ? m->getChargeItemById(packId) : nullptr;
    if (!pack || !buyVerify_) return;
    curGoodsId = packId;
    buyNum = 1;
    setText(fw::ui::seekWidget(buyVerify_, "buyNum"), std::to_string(buyNum));
    if (auto* icon = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(buyVerify_, "goodsIcon"))) icon->loadTexture("photo/moneyIcon/money3.png");
    setText(fw::ui::seekWidget(buyVerify_, "money"), std::to_string(buyNum * pack->intOr("price")));
    buyVerify_->setVisible(true);
}

// The panel closes first, whatever follows. The pack is looked up again by the remembered id,
// since the listener carries none. On desktop the request goes straight to the manager; elsewhere
// the payment starts with the total amount.
void RegActivityLayer::buyPack() {
    show(buyVerify_, false);
    auto* m = model();
    const auto& p = currentMainPlayer();
    const auto* pack = m ? m->getChargeItemById(curGoodsId) : nullptr;
    if (!pack || !p) return;
    if (playerdeps::isDesktop()) {
        m->regChargeReq(curGoodsId);
        return;
    }
    p->onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::REGCHARGE, curGoodsId, buyNum * pack->intOr("price"),
                msgText("GAME_CHARGE_ITEMNAME", "REGCHARGE"));
}

// Redraws for every sub-code, even those without a toast, because counts, states and hints may all
// have changed.
void RegActivityLayer::refresh(int opera) {
    markDays();
    showTab();
    switch (opera) {
        case regTaskMgr::REWARD: msgBox->showText(MESSAGE_TIPS("GET_SUCCESS")); break;
        case regTaskMgr::SHOP:
        case regTaskMgr::SHOP_2: msgBox->showText(MESSAGE_TIPS("SHOPITEM_SUCC")); break;
        case regTaskMgr::CHARGE: {
            auto* m = model();
            // The rewards shown are those of the pack last opened in the buy panel; the event's
            // sub-code does not name one.
            const auto* pack = m ? m->getChargeItemById(curGoodsId) : nullptr;
            if (!pack) break;
            int shown = 0;
            for (int n = 1; n <= 3; ++n) {
                const auto r = db::rewardSlot(*pack, db::kRewardTriples, n);
                if (!r || r->rewardType == 0) continue;
                // Only filled slots raise the counter, so an empty slot leaves no pause: rewards
                // in slots 1 and 3 appear after 0 and 0.8 seconds.
                Common::showReward(*r, shown++ * kRewardGap);
            }
            break;
        }
        default: break;
    }
    // Fills in the countdown at once instead of waiting up to a second for the timer.
    tick();
}

void RegActivityLayer::tick() {
    auto* m = model();
    if (!m) return;
    const int64_t left = regTaskMgr::secondsBetween(m->getPassTime(), endSecondsOf(kind_));
    // Once time is up the label keeps its last text.
    if (left <= 0) return;
    // Whole days, then the hours and minutes left over: 200000 seconds give 2 days, 7 hours and 33
    // minutes.
    setText(widget("actEndTime"), formatText(MESSAGE_TIPS("REGACTIVITY_TICK"), {left / 86400, left / 3600 % 24, left / 60 % 60}));
}

// Must run before the screen is opened by name. The first scene argument is the kind, which the
// constructor brings into range.
void installRegActivitySubsystem() {
    screens::registerLayer("RegActivityLayer", [](const SceneArgs& a) -> eng::Ptr<ContentLayer> {
        return RegActivityLayer::create(sceneArg<int>(a, 0));
    });
}
