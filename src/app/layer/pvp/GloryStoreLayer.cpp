/*
 * Draws the glory shop into a set of list rows built once, one for each row of the shop table, and
 * sends the purchases. Entering asks for the shop info; its event runs setAllGoods, which works
 * out each good's state, sorts the goods and writes them into the rows by position. Row k on
 * screen and shopInfo_[k] therefore belong together, and a tap on row k is resolved through
 * shopInfo_. A purchase leaves its id in curExchangeId_, and the buy event redraws the list before
 * naming that good.
 */
#include "app/layer/pvp/GloryStoreLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/pvp/PvpRankLayer.h"
#include "app/scenes/PvpScene.h"
#include "config.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"

namespace {
constexpr eng::Color3B kGold{255, 204, 0};

void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
}  // namespace

gloryStore::gloryStore(PvpScene* scene) : pvpSubLayer(scene, kLayout) {
    setName("gloryStore");
    auto box = MessageBoxLayer::create();
    msgBox_ = box.get();
    addChild(box, kToastZ);
    list_ = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    const size_t goods = db::JjcShopDef().size();
    // The button captures the row index and not a good's id, because sorting can put another good
    // in the same row after a redraw. Stopping at the first cell that fails to load keeps i equal
    // to the cell's place in rows_; skipping it would shift all later buttons by one.
    for (size_t i = 0; i < goods && list_; ++i) {
        auto cell = app().loadCCSJsonFile(kGoodsLayout);
        if (!cell) break;
        if (auto* btn = fw::ui::seekWidget(cell.get(), "exchangeBtn"))
            btn->addClickEventListener([this, i](fw::ui::Widget*) { onExchange(i); });
        rows_.push_back(cell.get());
        list_->pushBackCustomItem(cell.get());
    }
    pvpTabs::sizeBackgrounds(*this, list_);
    pvpTabs::wire(*this, [this](const std::string& t) { msgBox_->showText(t); });
}

gloryStore::~gloryStore() = default;

// The listeners are added before the request goes out, so an answer finds them in place. The first
// entry asks and shows the layer; a later one only asks again, and only while this is the scene's
// current layer.
void gloryStore::onEnter() {
    pvpSubLayer::onEnter();
    if (pvpManager* m = manager()) {
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::GLORY_STORE, [this](const fw::EventRecord&) { setAllGoods(); }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::STORE_BUY, [this](const fw::EventRecord&) { resetGoods(); }));
    }
    if (!entered_) updateAndShow();
    else if (scene()->current() == this)
        if (pvpManager* m = manager()) m->reqShopInfo();
    entered_ = true;
}

void gloryStore::updateAndShow() {
    if (pvpManager* m = manager()) m->reqShopInfo();
    setVisible(true);
}

eng::ActionPtr gloryStore::getUiMoveInAniCallFunc() {
    return eng::sequence(pvpSubLayer::getUiMoveInAniCallFunc(), eng::callFunc([this] { onPlayListAni(); }));
}

void gloryStore::onPlayListAni() { pvpTabs::revealRows(list_, rows_); }

// Works in two passes. The first lists each table row as LOCKED with the grade it needs, or as
// SOLD_OUT when the grade is reached; the second uses the bought counts to open the goods that
// still have something left.
std::vector<gloryStore::Good> gloryStore::refreshShopInfo(int64_t pvpLv, const std::vector<pvpManager::ShopCount>& counts) {
    std::vector<Good> goods;
    for (const auto& row : db::JjcShopDef().rows()) {
        Good g;
        g.id = row.key();
        const int64_t need = row.intOr("lvLimit");
        // An unlocked good without a bought count is listed as sold out.
        if (pvpLv >= need) g.state = State::SOLD_OUT;
        else g.lvNum = need;
        goods.push_back(g);
    }
    for (const auto& c : counts) {
        auto it = std::find_if(goods.begin(), goods.end(), [&](const Good& g) { return g.id == c.id; });
        // Counts for ids outside the table are dropped, and a locked good stays locked even when a
        // count for it arrives.
        if (it == goods.end() || it->state == State::LOCKED) continue;
        const db::Row* row = db::JjcShopDef().row(c.id);
        // With a dayLimit of 5, 2 bought leaves 3 and the good is AVAILABLE; 5 bought leaves 0 and
        // it is SOLD_OUT. A count of 7 gives -2, which is stored as a surplus of 0.
        const int64_t left = (row ? row->intOr("dayLimit") : 0) - c.buyNum;
        it->state = left > 0 ? State::AVAILABLE : State::SOLD_OUT;
        it->surplus = left > 0 ? left : 0;
    }
    return goods;
}

// The list order comes from the numeric order of the State enumerators, so moving one of them
// reorders the shop. Within a state the lower id comes first: available 7, locked 2, available 3
// becomes 3, 7, 2.
std::vector<gloryStore::Good> gloryStore::reorderInfo(std::vector<Good> goods) {
    std::stable_sort(goods.begin(), goods.end(), [](const Good& a, const Good& b) {
        return static_cast<int>(a.state) < static_cast<int>(b.state) ||
               (a.state == b.state && a.id < b.id);
    });
    return goods;
}

void gloryStore::setAllGoods() {
    pvpManager* m = manager();
    if (!m) return;
    shopInfo_ = reorderInfo(refreshShopInfo(m->getPvpInfo().pvpLv, m->getShopInfo()));
    for (size_t k = 0; k < rows_.size() && k < shopInfo_.size(); ++k) setGoodsInfo(rows_[k], shopInfo_[k]);
    setGloryNum();
}

void gloryStore::resetGoods() {
    setAllGoods();
    const db::Row* row = db::JjcShopDef().row(curExchangeId_);
    msgBox_->showText(formatText(MESSAGE_TIPS("GLORY_GET_GOODS"), {std::string(row ? row->strOr("name") : "")}));
}

// gloryNum_ is also what onExchange compares with the price, so a purchase is judged by the amount
// on screen. A missing manager or a maximum of 0 falls back to kMaxGlory.
void gloryStore::setGloryNum() {
    const auto& player = currentMainPlayer();
    gloryNum_ = player ? player->getPvpGlory() : 0;
    pvpManager* m = manager();
    maxGlory_ = m && m->getPvpInfo().maxGlory ? m->getPvpInfo().maxGlory : pvpManager::kMaxGlory;
    setText(widget("Label_CurGlory"), std::to_string(gloryNum_) + "/" + std::to_string(maxGlory_));
}

void gloryStore::setGoodsInfo(fw::ui::Widget* cell, const Good& good) {
    const db::Row* row = db::JjcShopDef().row(good.id);
    if (!cell || !row) return;
    auto* item = fw::ui::seekWidget(cell, "Item");
    auto* frame = fw::ui::seekWidget(cell, "Frame");
    // A row can hold a different good after each sort, so the scale and the frame left by the
    // previous one are reset first.
    if (item) item->setScale(1);
    if (frame) frame->setVisible(false);
    // The first non-zero column decides the picture, in the order tili, moneyType, cardID, armID.
    // A tili of 50 loads tili50.png and the other three are not looked at.
    if (const int64_t tili = row->intOr("tili")) {
        loadImage(item, "photo/shopIcon/tili" + std::to_string(tili) + ".png");
    } else if (const int64_t money = row->intOr("moneyType")) {
        loadImage(item, "photo/moneyIcon/money" + std::to_string(money) + ".png");
    } else if (const int64_t card = row->intOr("cardID")) {
        const db::Row* c = db::cardDef().row(card);
        loadImage(item, Common::getSmallIconPathById(c ? c->intOr("icon") : 0));
        loadImage(frame, Common::getSmallIconBorderByQuality(c ? c->intOr("quality") : 0));
        if (frame) frame->setVisible(true);
    } else if (const int64_t armId = row->intOr("armID")) {
        const db::Row* a = db::armDef().row(armId);
        loadImage(item, Common::getArmIconById(a ? a->intOr("icon") : 0));
        if (item) item->setScale(0.3f);
        loadImage(frame, "photo/newAssets/quality/frame" + std::to_string(a ? a->intOr("quality") : 0) + ".png");
        if (frame) frame->setVisible(true);
    }
    // A frame that is a child of the item is placed in the item's own coordinates, so half the
    // item's size centres it: 100 by 80 gives (50, 40).
    if (frame && item && frame->getParent() == item) {
        const auto s = item->getContentSize();
        frame->setPosition(s.width / 2, s.height / 2);
    }
    setText(fw::ui::seekWidget(cell, "Name"), std::string(row->strOr("name")));
    setText(fw::ui::seekWidget(cell, "Info"), std::to_string(row->intOr("glory")));
    auto* hint = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(cell, "Hint"));
    if (hint) {
        hint->setTextColor(kGold);
        if (good.state == State::AVAILABLE) hint->setString(formatText(MESSAGE_TIPS("GLORY_TODAY"), {good.surplus}));
        else if (good.state == State::SOLD_OUT) hint->setString(MESSAGE_TIPS("GLORY_NO_CHANCE"));
        else hint->setString("");
    }
    // lvNum is only filled for locked goods, hence the state check before the lookup. Without a
    // row for that grade the hint shows its prefix alone.
    const db::Row* grade = good.state == State::LOCKED ? db::JjcLvlDef().row(good.lvNum) : nullptr;
    setText(fw::ui::seekWidget(cell, "Label_LimitHit"),
            good.state == State::LOCKED ? MESSAGE_TIPS("GLORY_LV_LIMIT") + std::string(grade ? grade->strOr("gname") : "") : "");
    if (auto* mask = fw::ui::seekWidget(cell, "mask")) {
        mask->setVisible(good.state == State::LOCKED);
        mask->setTouchEnabled(good.state == State::LOCKED);
    }
    if (auto* btn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(cell, "exchangeBtn"))) {
        if (good.state == State::SOLD_OUT) btn->loadTextures(kExchangeGrey, kExchangeGrey);
        else btn->loadTextures(kExchange, kExchangePressed);
    }
}

void gloryStore::onExchange(size_t k) {
    if (k >= shopInfo_.size()) return;  // no counts yet: no buy action
    const Good good = shopInfo_[k];
    // The button is not disabled for sold-out or locked goods; this check refuses them, and it
    // comes before the sound so that a refused tap stays silent.
    if (good.state != State::AVAILABLE) return;
    app().playSound(SOUNDS_FX::NORMALBTN);
    const db::Row* row = db::JjcShopDef().row(good.id);
    if (!row) return;
    if (gloryNum_ >= row->intOr("glory")) {
        // Set before the request, since resetGoods reads it to name the good when the buy event
        // arrives.
        curExchangeId_ = good.id;
        if (pvpManager* m = manager()) m->reqBuyItem(good.id);
    } else {
        msgBox_->showText(MESSAGE_TIPS("GLORY_NOT_ENOUGH"));
    }
}
