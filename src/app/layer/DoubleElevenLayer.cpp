/*
 * Runs an event board whose tabs list daily gifts, limited and points shops, and rebate tasks or
 * packs. Entering the screen or pressing a tab only asks for the state; the answering event
 * reaches redraw, which caches the server's records by row id, announces a finished purchase and
 * rebuilds the selected tab from the config tables joined with those records. A claim or purchase
 * stores its id and rewards in curbuyItem_, and the next answer shows them if it reports success
 * for that id. Between a tab press and its answer, selType_ already names the new tab while the
 * old rows are still on screen.
 */
#include "app/layer/DoubleElevenLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/WebEventData.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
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

namespace {
// Orders among the screen's children: the message box at 200 covers an item tip at 130. The arm
// tip's 100 counts only inside the tap area that holds it.
constexpr float kArmScale = 0.3f;
constexpr int kArmTipZ = 100, kItemTipZ = 130, kBoxZ = 200;

std::string de(const char* key) { return msgText("DOUBLEELEVEN", key); }

// Gives an empty string for an unknown type or an id missing from its table, so callers can join
// the result without checking.
std::string rewardName(const db::RewardItem& r) {
    auto name = [](const db::Table& t, int64_t id) {
        const auto* row = t.row(id);
        return row ? std::string(row->strOr("name")) : std::string();
    };
    switch (r.rewardType) {
        case db::REWARD_CARD: return name(db::cardDef(), r.rewardId);
        case db::REWARD_ARM: return name(db::armDef(), r.rewardId);
        case db::REWARD_MONEY: return std::string(db::moneyName(r.rewardId).value_or(""));
        case db::REWARD_STAMINA: return msgText("MESSAGE_MONEYTYPE", "TILI");
        default: return "";
    }
}

std::string currencyName(int64_t id) { return std::string(db::moneyName(id).value_or("")); }

// A 92 x 92 area over an icon that swallows its touch and opens the reward's tip: an arm's on the
// area, any other on the screen.
void addTip(eng::Node* screen, fw::ui::Widget* icon, const db::RewardItem& r, int64_t shownCount) {
    // The area becomes the icon's sibling and copies its position, so the icon must be placed and
    // attached before this call.
    if (!icon || !icon->getParent()) return;
    auto area = fw::ui::Widget::create();
    area->setName(icon->getName() + "_tap");
    area->setContentSize({mallui::kTapSide, mallui::kTapSide});
    area->setAnchorPoint({0.5f, 0.5f});
    area->setPosition(icon->getPositionX(), icon->getPositionY());
    area->setTouchEnabled(true);
    // A plain pointer, because an owning one inside the area's own listener would keep the area
    // alive in a cycle.
    auto* self = area.get();
    area->addClickEventListener([r, shownCount, self, screen](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        // An arm's tip hangs on the area and goes with the row when the list is rebuilt; other
        // tips hang on the screen and outlast it. A reward type of 0 opens nothing.
        if (r.rewardType == db::REWARD_ARM)
            self->addChild(armAttrLayer::create(r.rewardId), kArmTipZ);
        else if (r.rewardType > 0)
            screen->addChild(itemDetailLayer::create(static_cast<int>(r.rewardType), r.rewardId, shownCount), kItemTipZ);
    });
    icon->getParent()->addChild(area, icon->getLocalZOrder() + 1);
}
}  // namespace

// Shortens from 10,000 upwards: 9999 gives X9999, 12500 gives X12.5K and 1500000 gives X1.5M.
std::string DoubleElevenLayer::shortCount(int64_t n) {
    if (n >= 1'000'000) return "X" + shortestNumber(static_cast<double>(n) / 1'000'000) + "M";
    if (n >= 10'000) return "X" + shortestNumber(static_cast<double>(n) / 1000) + "K";
    return "X" + std::to_string(n);
}

// Only records of type 5 or 8 count against a pack: with buyNum 5 and self_bought 2, 3 are left.
// With no record or another type the full buyNum stands. The result is not clamped, so callers
// test for zero or less.
int64_t DoubleElevenLayer::packLeft(const db::Row& pack, const Info* info) {
    const int64_t total = pack.intOr("buyNum");
    return info && (info->Type == 5 || info->Type == 8) ? total - info->self_bought : total;
}

// Returns the player's own remainder first, then the shared one. Only a record of type 7 reduces
// them; otherwise both are the table's limits.
std::pair<int64_t, int64_t> DoubleElevenLayer::shopLeft(const db::Row& row, const Info* info) {
    const int64_t own = row.intOr("iLimit"), world = row.intOr("totalLimit");
    if (info && info->Type == 7) return {own - info->self_bought, world - info->total_bought};
    return {own, world};
}

// An empty result means the balance is unknown, not zero: addShopRow then skips its check for
// enough money.
std::optional<int64_t> DoubleElevenLayer::owned(int64_t costType) {
    const auto& p = currentMainPlayer();
    if (!p) return std::nullopt;
    switch (costType) {
        case 3: return p->getDiamond();
        case 32: return p->getConsumeScore();
        case 33: return p->getTimeActScore();
        case 40: return p->getTimeActScoreTwo();
        default: return std::nullopt;
    }
}

// Empty slots are kept as blank rewards, so the result has exactly count entries and index i is
// slot i + 1. addShopRow indexes it without a size check on that basis.
std::vector<db::RewardItem> DoubleElevenLayer::rewardsOf(const db::Row& row, int count) {
    std::vector<db::RewardItem> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(db::rewardSlot(row, db::kRewardTriples, i).value_or(db::RewardItem{}));
    return out;
}

DoubleElevenLayer::DoubleElevenLayer() {
    setName("DoubleElevenLayer");
    if (const auto& p = currentMainPlayer()) {
        mgr_ = p->getDoubleElevenMgr();
        web_ = p->getWebEventData();
    }
    // With the flag set, the daily tab is hidden in buildHeader, so the board must open on another
    // one.
    selType_ = CONFIG_TEN_XR_FLAG ? LIMIT : DAILY;
    uiWidget = addLayout(kLayout);
    if (!uiWidget) return;
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kBoxZ);
    buildHeader();
}

int DoubleElevenLayer::frameState() const { return layerManager::STATE::CLEAR; }

fw::ui::Widget* DoubleElevenLayer::widget(const char* name) const {
    // Null when the layout failed to load; the helpers that take a widget are handed this result
    // directly.
    return uiWidget ? app().findWidget(uiWidget, name, kLayout) : nullptr;
}

void DoubleElevenLayer::buildHeader() {
    const auto win = eng::director().getWinSize();
    mallui::addBackdrop(widget("bg"), "Json/DoubleElevenLayer/nine.png", 540);
    gifts_ = dynamic_cast<fw::ui::ListView*>(widget("ListView_Gifts"));
    shop_ = dynamic_cast<fw::ui::ListView*>(widget("ListView_Half"));
    // Both lists share the same area, the screen less 560 for the header and tabs, and drawTab
    // shows one at a time.
    for (auto* l : {gifts_, shop_})
        if (l) l->setContentSize({win.width, win.height - 560});
    mallui::show(shop_, false);
    // The tab constants double as the widget name suffixes and as the keys of tabs_, so they must
    // stay consecutive and match the layout.
    for (int k = DAILY; k <= REBATE; ++k) {
        auto* tab = dynamic_cast<fw::ui::CheckBox*>(widget(("CheckBox_" + std::to_string(k)).c_str()));
        if (!tab) continue;
        tabs_[k] = tab;
        tab->setSelected(false);
        if (k == LIMIT) {
            tab->loadTextureBackGround("Json/DoubleElevenLayer/btn_rush_nor.png");
            tab->loadTextureFrontCross("Json/DoubleElevenLayer/btn_rush_pre.png");
        }
        // The daily tab is hidden and no longer takes touches, and the others move left by half a
        // tab's width to share out the gap.
        if (CONFIG_TEN_XR_FLAG) {
            if (k == DAILY) {
                tab->setVisible(false);
                tab->setTouchEnabled(false);
            } else {
                tab->setPositionX(tab->getPositionX() - tab->getContentSize().width / 2);
            }
        }
        tab->addEventListener([this, k](fw::ui::CheckBox*, fw::ui::CheckBox::EventType) { pressTab(k); });
        // The dot starts visible and pulses between full and 0.8 size; drawTab later decides
        // whether the selected tab keeps it.
        if (auto* dot = fw::ui::seekWidget(tab, "Image_Tips")) {
            dot->setVisible(true);
            dot->runAction(eng::repeatForever(eng::sequence(eng::scaleTo(1, 1.0f), eng::scaleTo(1, 0.8f))));
        }
    }
    // Both the manager and the row for the current index may be missing; money then falls back to
    // 0 and the text stays empty.
    const db::Row* txt = mgr_ ? mgr_->getTxtInfo().row(mgr_->getCurIdx()) : nullptr;
    const int64_t money = txt ? txt->intOr("money") : 0;
    if (auto* icon = dynamic_cast<fw::ui::ImageView*>(widget("moneyType_1"))) icon->loadTexture(Common::getMoneyIcon2ByType(money));
    mallui::show(widget("moneyType_2"), false);
    mallui::show(widget("integral_2"), false);
    mallui::show(widget("activityTime"), false);
    mallui::setText(widget("endTimeTips"), de("ACTIVEITYTIME"));
    mallui::setText(widget("actEndTime"), mgr_ ? mgr_->getShowDate() : "");
    mallui::setText(widget("consume"), de("PROP"));
    mallui::setText(widget("explain"), de("EXPLAIN"));
    mallui::setText(widget("expLabel"), txt ? std::string(txt->strOr("Txt")) : "");
    // Odd event indices use another title picture and go without the consume label.
    if (mgr_ && mgr_->getCurIdx() % 2 != 0) {
        mallui::show(widget("consume"), false);
        if (auto* title = dynamic_cast<fw::ui::ImageView*>(widget("DoubleEleven")))
            title->loadTexture("Json/DoubleElevenLayer/title_arbor.png");
    }
    // The panel's buttons are bound once here; which pack they buy is read from curGoodsId_ at the
    // time of the press.
    if (auto* panel = widget("buyVerify")) {
        onRelease(fw::ui::seekWidget(panel, "buyBtn"), SOUNDS_FX::NORMALBTN, [this] { confirmBuyPanel(); });
        onRelease(fw::ui::seekWidget(panel, "cancelBtn"), SOUNDS_FX::NORMALBTN, [this] { mallui::show(widget("buyVerify"), false); });
    }
}

void DoubleElevenLayer::onEnter() {
    ContentLayer::onEnter();
    // Without web data there is nothing to ask or listen to, and the board stays at its header.
    if (!web_) return;
    web_->shopInfoReq();
    update_ = web_->addEventListener(EVENT_CODE::DOUBLEELEVEN, [this](const nlohmann::json&) { redraw(); });
}

void DoubleElevenLayer::onExit() {
    // The listener captures this and touches the lists, so it is dropped before the layer leaves.
    update_ = {};
    ContentLayer::onExit();
}

void DoubleElevenLayer::pressTab(int tab) {
    app().playSound(SOUNDS_FX::NORMALBTN);
    // Set before the request, since redraw picks the rows by selType_ when the answer comes.
    selType_ = tab;
    // The tap toggled the box; the marks follow the answer.
    if (auto it = tabs_.find(tab); it != tabs_.end()) it->second->setSelected(!it->second->isSelected());
    if (web_) web_->shopInfoReq();
}

void DoubleElevenLayer::redraw() {
    if (!web_ || !mgr_) return;
    const auto& msg = web_->getWebmsg();
    const db::Row* txt = mgr_->getTxtInfo().row(mgr_->getCurIdx());
    const auto& p = currentMainPlayer();
    // The balance shown follows the event's currency: 33 reads the first activity score, anything
    // else the second.
    if (p) mallui::setText(widget("integral_1"), std::to_string(txt && txt->intOr("money") == 33 ? p->getTimeActScore()
                                                                                                 : p->getTimeActScoreTwo()));
    // The records are replaced as a whole, so a row absent from this answer loses its earlier
    // progress.
    curmsg_.clear();
    for (const auto& t : plat::jsonArray(msg, "tasks"))
        curmsg_[plat::jsonInt(t, "ID")] = {plat::jsonInt(t, "bought"), plat::jsonInt(t, "reached")};
    curInfos_.clear();
    // The daily tab uses only the task records, so the purchase records stay empty there.
    if (selType_ != DAILY)
        for (const auto& i : plat::jsonArray(msg, "Infos"))
            curInfos_[plat::jsonInt(i, "ID")] = {plat::jsonInt(i, "Type"), plat::jsonInt(i, "self_bought"),
                                                 plat::jsonInt(i, "total_bought")};
    // Succ of 0 means success. The id must also match, so an answer about another item announces
    // nothing. Up to three rewards appear at 0, 0.3 and 0.6 s, and blank slots are passed over.
    if (curbuyItem_ && plat::jsonInt(msg, "Succ") == 0 && plat::jsonInt(msg, "ID") == curbuyItem_->id) {
        for (size_t i = 0; i < curbuyItem_->rewards.size() && i < 3; ++i)
            if (curbuyItem_->rewards[i].rewardNum != 0) Common::showReward(curbuyItem_->rewards[i], static_cast<double>(i) * 0.3);
    }
    // Must follow both caches, because the row builders look their records up there.
    drawTab();
    for (auto& [k, tab] : tabs_) tab->setSelected(k == selType_);
    // A pending item lasts for one answer, whatever that answer says, so a later one cannot
    // announce it again.
    curbuyItem_.reset();
}

void DoubleElevenLayer::setTabDot(bool on) {
    if (auto it = tabs_.find(selType_); it != tabs_.end()) mallui::show(fw::ui::seekWidget(it->second, "Image_Tips"), on);
}

void DoubleElevenLayer::drawTab() {
    if (gifts_) gifts_->removeAllItems();
    if (shop_) shop_->removeAllItems();
    const bool shopTab = selType_ == LIMIT || selType_ == INTEGRAL;
    mallui::show(gifts_, !shopTab);
    mallui::show(shop_, shopTab);
    // The row builders below raise this when a row has something to claim or buy, so it has to be
    // cleared before they run.
    offered_ = false;
    if (selType_ == DAILY) drawDaily();
    else if (selType_ == REBATE) drawRebate();
    else drawShop(selType_);
    auto* list = shopTab ? shop_ : gifts_;
    // An empty list says nothing about offers, so the dot then keeps its last state.
    if (list && !list->getItems().empty()) setTabDot(offered_);
}

void DoubleElevenLayer::drawDaily() {
    std::vector<const db::Row*> claimable, running, claimed;
    for (const db::Row& row : mgr_->getTaskInfo().rows()) {
        if (row.intOr("giftType") != 1 || !mgr_->getTime(row)) continue;
        const auto it = curmsg_.find(row.key());
        // A daily gift without a server record is left out, unlike a rebate task, which is drawn
        // with a default record.
        if (it == curmsg_.end()) continue;
        if (it->second.bought == 1) claimed.push_back(&row);
        else if (it->second.reached >= row.intOr("needNum") && row.key() > kAlwaysClaimable) claimable.push_back(&row);
        else running.push_back(&row);
    }
    // Claimable gifts come first and claimed ones last; within a group the table's order holds.
    for (const auto* group : {&claimable, &running, &claimed})
        for (const db::Row* row : *group) addGiftRow(*row, 1, 0);
}

void DoubleElevenLayer::drawRebate() {
    std::vector<const db::Row*> tasks;
    for (const db::Row& row : mgr_->getTaskInfo().rows())
        if (row.intOr("giftType") == 4 && mgr_->getTime(row)) tasks.push_back(&row);
    // Rebate tasks take precedence: packs are listed only when no task of type 4 is in its time
    // window, and curActivity_ records that case.
    curActivity_ = tasks.empty();
    if (!tasks.empty()) {
        for (const db::Row* row : tasks) addGiftRow(*row, 4, 0);
        return;
    }
    for (const auto& pack : mgr_->getwebEventCharge())
        if (pack.row->intOr("giftType") == WebEventData::kWebEventPack && mgr_->getTime(*pack.row))
            addGiftRow(*pack.row, 0, pack.idx);
}

void DoubleElevenLayer::drawShop(int giftType) {
    // The selected tab's number is compared directly with the table's giftType, so the two
    // numberings must agree.
    for (const db::Row* row : mgr_->getTimeLimitShopInfo())
        if (row->intOr("giftType") == giftType && mgr_->getTime(*row)) addShopRow(*row);
}

void DoubleElevenLayer::fillRewards(fw::ui::Widget* item, const std::vector<db::RewardItem>& rewards) {
    for (int k = 1; k <= 3; ++k) {
        auto* place = fw::ui::seekWidget(item, "Image_Item" + std::to_string(k));
        if (!place) continue;
        const db::RewardItem r = k <= static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(k - 1)] : db::RewardItem{};
        // A count of 0 marks a blank slot, including those past the end of the list, and its frame
        // is hidden.
        if (r.rewardNum == 0) {
            place->setVisible(false);
            continue;
        }
        auto icon = fw::ui::ImageView::create(mallui::iconPath(r));
        icon->setName("icon");
        // Keeps the icon at its picture's own size, so the scale set next is the only one applied.
        icon->ignoreContentAdaptWithSize(true);
        icon->setScale(r.rewardType == db::REWARD_ARM ? kArmScale : 0.8f);
        const auto s = place->getContentSize();
        icon->setPosition(s.width / 2, s.height / 2);
        place->addChild(icon.get(), 1);
        // A card gets its composed icon on top of the plain picture, which stays below as the node
        // the tip is placed by.
        if (r.rewardType == db::REWARD_CARD)
            if (auto card = Common::createIconByType(1, r.rewardId, "NORMAL")) {
                card->setPosition(s.width / 2, s.height / 2);
                card->setScale(0.8f);
                place->addChild(card.get(), 2);
            }
        mallui::setText(fw::ui::seekWidget(place, "Label_ItemName"), rewardName(r));
        mallui::setText(fw::ui::seekWidget(place, "BMLabel_Num"), shortCount(r.rewardNum));
        addTip(this, icon.get(), r, r.rewardNum);
    }
}

// Kind 1 is a daily gift, 4 a rebate task and 0 a pack for sale; packIdx matters only for kind 0.
void DoubleElevenLayer::addGiftRow(const db::Row& row, int kind, int packIdx) {
    if (!gifts_) return;
    auto item = app().loadCCSJsonFile(kGiftItem);
    if (!item) return;
    item->setName("gift_" + std::to_string(row.key()));
    auto* w = item.get();
    auto get = [w](const char* n) { return fw::ui::seekWidget(w, n); };
    // Every state mark is hidden first and only the unfinished one shown; the branches below then
    // switch on what applies.
    for (const char* hidden : {"Label_Tips_p", "Image_Finish", "Image_Over", "Button_Get", "rechargeBtn"}) mallui::show(get(hidden), false);
    mallui::show(get("Image_NotFinish"), true);
    // The counter is added only when the row sets a target: with needNum 3 and 1 reached the text
    // ends in (1/3), with needNum 0 it is the description alone.
    auto progress = [&row](int64_t reached) {
        const int64_t need = row.intOr("needNum");
        std::string s(row.strOr("desc"));
        if (need > 0) s += "(" + std::to_string(reached) + "/" + std::to_string(need) + ")";
        return s;
    };
    const auto it = curmsg_.find(row.key());
    const Task task = it != curmsg_.end() ? it->second : Task{};
    if (kind == 1 || kind == 4) {
        mallui::setText(get("Label_Tips"), progress(task.reached));
        // A gift already taken is never open. Daily gifts with a key up to kAlwaysClaimable need
        // no progress; the rest, and all rebate tasks, must reach needNum.
        const bool open = task.bought == 0 && (kind == 1 ? row.key() <= kAlwaysClaimable || task.reached >= row.intOr("needNum")
                                                          : task.reached >= row.intOr("needNum"));
        if (open) {
            mallui::show(get("Image_NotFinish"), false);
            mallui::show(get("Button_Get"), true);
            if (kind == 1) offered_ = true;
        }
        if (task.bought == 1) {
            mallui::show(get("Image_NotFinish"), false);
            mallui::show(get("Image_Finish"), true);
        }
        if (kind == 1) mallui::show(get("tips"), false);
        const int64_t id = row.key();
        auto rewards = rewardsOf(row, 3);
        onRelease(get("Button_Get"), nullptr, [this, id, rewards] {
            // Stored before the request goes out, so that redraw can match the answer to it.
            curbuyItem_ = Pending{id, rewards};
            if (web_) web_->getAward(id);
        });
        fillRewards(w, rewards);
    } else {
        const auto info = curInfos_.find(row.key());
        // With buyNum 5 and 2 bought the label reads (3/5); at zero or below the sold-out mark
        // replaces the buy button.
        const int64_t left = packLeft(row, info != curInfos_.end() ? &info->second : nullptr);
        mallui::setText(get("Label_Tips"), std::string(row.strOr("desc")) + "(" + std::to_string(left) + "/" +
                                               std::to_string(row.intOr("buyNum")) + ")");
        mallui::setText(get("Label_Tips_p"), formatText(de("PRICE"), {row.intOr("price")}));
        mallui::show(get("Label_Tips_p"), true);
        mallui::show(get("Image_NotFinish"), false);
        if (left <= 0) {
            mallui::show(get("Image_Over"), true);
        } else {
            mallui::show(get("rechargeBtn"), true);
            offered_ = true;
        }
        // The listener keeps this pointer, so the table row must live as long as the button does.
        const db::Row* pack = &row;
        onRelease(get("rechargeBtn"), SOUNDS_FX::NORMALBTN, [this, pack, packIdx] {
            // After a tab press the old rows stay until the answer arrives, and a tap on one in
            // that time must not open the panel.
            if (selType_ == REBATE) openBuyPanel(*pack, packIdx);
        });
        fillRewards(w, rewardsOf(row, 3));
    }
    gifts_->pushBackCustomItem(w);
}

void DoubleElevenLayer::addShopRow(const db::Row& row) {
    if (!shop_) return;
    auto item = app().loadCCSJsonFile(kShopItem);
    if (!item) return;
    item->setName("shop_" + std::to_string(row.key()));
    auto* w = item.get();
    auto get = [w](const char* n) { return fw::ui::seekWidget(w, n); };
    const auto info = curInfos_.find(row.key());
    const Info* rec = info != curInfos_.end() ? &info->second : nullptr;
    const auto [own, world] = shopLeft(row, rec);
    const auto rewards = rewardsOf(row, 2);
    const db::RewardItem first = rewards[0], second = rewards[1];
    std::string goods = rewardName(first);
    // A single item shows its name alone; 20 of it would add X20.
    if (first.rewardNum != 1) goods += shortCount(first.rewardNum);
    const bool hasSecond = second.rewardNum != 0 && second.rewardType != 0;
    const int64_t cost = row.intOr("costType"), price = row.intOr("price");
    if (hasSecond) {
        goods += "/" + rewardName(second) + shortCount(second.rewardNum);
        mallui::setIcon(get("goods2"), second, 0.8f, kArmScale);
        mallui::show(get("goods2"), true);
        mallui::show(get("frame2"), true);
    }
    std::string title = goods;
    // A free row keeps the bare goods name as its title; otherwise cost type 3 has its own wording
    // and the other currencies share one.
    if (price != 0) title = formatText(de(cost == 3 ? "TODAYRUSH" : "CONSUMEBUY"), {goods});
    mallui::setText(get("title"), title);
    mallui::setText(get("discount"), std::to_string(price));
    if (auto* icon = dynamic_cast<fw::ui::ImageView*>(get("moneyIcon"))) icon->loadTexture(Common::getMoneyIcon2ByType(cost));
    // Currency 33 shows its icon only on a row with two rewards; its name is written in every
    // case.
    mallui::show(get("moneyIcon"), cost != 33 || hasSecond);
    mallui::setText(get("moneyType"), currencyName(cost) + ":");
    mallui::setIcon(get("goods"), first, 0.8f, kArmScale);
    mallui::show(get("timelabel"), false);
    // An iLimit of 0 means no limit per player, so both remainders are hidden, and the tab's dot
    // depends on a consume score of at least 100 instead of on stock.
    if (row.intOr("iLimit") == 0) {
        mallui::show(get("tips"), false);
        mallui::show(get("surplus"), false);
        const auto& p = currentMainPlayer();
        if (p && p->getConsumeScore() >= 100) offered_ = true;
    } else {
        mallui::setText(get("tips"), formatText(de("SINGLE"), {own}));
        mallui::setText(get("surplus"), formatText(de("INFINTE"), {world}));
        mallui::show(get("surplus"), !(rec && row.intOr("totalLimit") == 0));
        if (own != 0) offered_ = true;
    }
    addTip(this, get("goods"), first, first.rewardNum == 1 ? 1 : first.rewardNum);
    const int64_t id = row.key();
    // The row displays two rewards, but all three slots are kept so that a success announces each
    // filled one.
    auto all = rewardsOf(row, 3);
    onRelease(get("buyBtn"), nullptr, [this, id, cost, price, all] {
        const auto have = owned(cost);
        // Only a known balance below the price stops here: 50 against 60 is refused, while 60
        // against 60 goes on to the confirmation.
        if (have && *have < price) {
            msgBox->showText(formatText(MESSAGE_TIPS("NOT_ENOUTH"), {currencyName(cost)}));
            return;
        }
        // The answer to the box may come after this screen has gone, hence the weak wrapper around
        // a callback that uses this. The purchase becomes pending only on consent, so cancelling
        // leaves nothing armed.
        mallui::confirm(formatText(MESSAGE_TIPS("REGACTIVITY_BUY"), {price, currencyName(cost)}), eng::weakly(this, [this, id, all] {
            curbuyItem_ = Pending{id, all};
            if (web_) web_->getGift(id);
        }));
    });
    shop_->pushBackCustomItem(w);
}

void DoubleElevenLayer::openBuyPanel(const db::Row& pack, int packIdx) {
    auto* panel = widget("buyVerify");
    if (!panel) return;
    // The panel remembers the pack by its index; confirmBuyPanel looks it up again by that number.
    curGoodsId_ = packIdx;
    buyNum_ = 1;
    mallui::setText(fw::ui::seekWidget(panel, "buyNum"), "1");
    // The picture is chosen by the pack's first reward id alone: an id of 3 loads money3.png.
    if (auto* icon = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(panel, "goodsIcon")))
        icon->loadTexture("photo/moneyIcon/money" + std::to_string(pack.intOr("rewardId1")) + ".png");
    mallui::setText(fw::ui::seekWidget(panel, "money"), std::to_string(pack.intOr("price")));
    mallui::show(fw::ui::seekWidget(panel, "diamondIcon"), false);
    panel->setVisible(true);
}

void DoubleElevenLayer::confirmBuyPanel() {
    mallui::show(widget("buyVerify"), false);
    if (!mgr_ || !web_) return;
    const db::Row* pack = nullptr;
    // The index may no longer be in the charge list by now; then no pack is found and nothing is
    // ordered.
    for (const auto& p : mgr_->getwebEventCharge())
        if (p.idx == curGoodsId_) pack = p.row;
    if (!pack) return;
    const int64_t id = pack->key();
    // On desktop the item is always armed, before the request is sent. Elsewhere the order also
    // needs the rebate tab to be still selected, since the tab can change while the panel is open.
    if (playerdeps::isDesktop()) {
        curbuyItem_ = Pending{id, rewardsOf(*pack, 3)};
        web_->shopBuyReq(id);
    } else if (selType_ == REBATE) {
        // A refused order arms nothing: the item pending may be the waiting order's.
        if (web_->holidayShopReq(id, buyNum_, pack->intOr("price"))) curbuyItem_ = Pending{id, rewardsOf(*pack, 3)};
    }
}
