/*
 * Holds the tab buttons, background sizing and row animation that the ranking and the glory shop
 * share, then the ranking itself. The ranking builds its rows once and refills them by position
 * when a new list arrives. Tapping a row queues its entry in asked_ and requests that rank's team;
 * each team answer takes the oldest queued entry and opens a popup from both. Requests and queue
 * entries must therefore stay paired and in order.
 */
#include "app/layer/pvp/PvpRankLayer.h"

#include <nlohmann/json.hpp>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/pvp/PvpTeamSlot.h"
#include "app/scenes/PvpScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace pvpTabs {

// The toast function comes from the caller because the two layers show messages differently: the
// shop in its own message box, the ranking through the scene.
void wire(pvpSubLayer& layer, std::function<void(const std::string&)> toast) {
    PvpScene* scene = layer.scene();
    // press takes the layer by reference but is only used during this call. The listeners outlive
    // the call, so they keep the scene pointer and their own copy of the function instead.
    auto press = [&layer](const char* name, std::function<void()> fn) {
        if (auto* w = layer.widget(name))
            w->addClickEventListener([fn = std::move(fn)](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                fn();
            });
    };
    press("rankBtn", [scene, toast = std::move(toast)] {
        const auto& player = currentMainPlayer();
        // No player or level 29 gets the message; level 30 opens the ranking. The home screen
        // applies the same limit through its own constant, kRankLevel, so the two have to be
        // changed together.
        if (!player || player->getLv() < 30) toast(msgText("PVP_MSG", "PVP_RANK_CHEECK_LIMIT"));
        else scene->showRankLayer();
    });
    press("shopBtn", [scene] { scene->showGloryStoreLayer(); });
    press("mainBtn", [scene] { scene->showMainLayer(); });
}

// Sizes are set inside the scaled root, so the window height is divided by the root's scale first.
// A 960 high window at scale 1.2 gives h = 800, and so 520 for bg1, 350 for bg2 and 340 for the
// list.
void sizeBackgrounds(pvpSubLayer& layer, fw::ui::ListView* list) {
    auto* root = layer.root();
    // A missing root or a scale of 0 counts as 1, which keeps the division below valid.
    const float scale = root && root->getScaleY() > 0 ? root->getScaleY() : 1;
    const float w = root && root->getContentSize().width > 0 ? root->getContentSize().width : eng::director().getWinSize().width;
    const float h = eng::director().getWinSize().height / scale;
    auto stretch = [&](const char* name, const char* image, eng::Size size) {
        if (auto* bg = dynamic_cast<fw::ui::ImageView*>(layer.widget(name))) {
            bg->loadTexture(image);
            bg->setScale9Enabled(true);
            bg->setCapInsets({14, 14, 14, 14});
            // Has to be off for the size set next to hold; otherwise the image takes the size of
            // its texture.
            bg->ignoreContentAdaptWithSize(false);
            bg->setContentSize(size);
        }
    };
    stretch("bg1", "Json/Pvp/RankRes/map_nine.png", {w, h - 280});
    stretch("bg2", "Json/Pvp/RankRes/nine_rank.png", {w - 10, h - 450});
    if (list) list->setContentSize({w, h - 460});
}

// Each row's background grows from nothing and swings through 1.3, 0.8 and 1.2 to its full height
// in 0.27 s. Row i waits kRevealStart plus i times kRevealStep, so the rows open one after another
// from the top.
void revealRows(fw::ui::ListView* list, const std::vector<fw::ui::Widget*>& rows) {
    if (list) list->jumpToTop();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* bg = rows[i] ? fw::ui::seekWidget(rows[i], "bg") : nullptr;
        if (!bg) continue;
        // Ends a reveal that is still running, so that a replay does not have two sequences
        // pulling at the same scale.
        bg->stopAllActions();
        bg->setScaleY(0);
        bg->runAction(eng::sequence(eng::delayTime(pvpRankLayer::kRevealStart + pvpRankLayer::kRevealStep * static_cast<double>(i)),
                                    eng::scaleYTo(0.09, 1.3f), eng::scaleYTo(0.06, 0.8f), eng::scaleYTo(0.06, 1.2f),
                                    eng::scaleYTo(0.06, 1.0f)));
    }
}

}  // namespace pvpTabs

namespace {
void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(w)) i->loadTexture(path);
}
// The card kind's small icon and its quality border, centred on the icon.
void cardIcon(fw::ui::Widget* icon, fw::ui::Widget* frame, int64_t kind) {
    const db::Row* row = db::cardDef().row(kind);
    loadImage(icon, Common::getSmallIconPathById(row ? row->intOr("icon") : 0));
    loadImage(frame, Common::getSmallIconBorderByQuality(row ? row->intOr("quality") : 0));
    // The icon's position is only valid for the frame when both have the same parent; otherwise
    // the frame stays where the layout put it.
    if (icon && frame && frame->getParent() == icon->getParent()) frame->setPosition(icon->getPosition());
}
}  // namespace

pvpRankLayer::pvpRankLayer(PvpScene* scene) : pvpSubLayer(scene, kLayout) {
    setName("pvpRankLayer");
    list_ = dynamic_cast<fw::ui::ListView*>(widget("ListView"));
    // The index caught by the tap must match the cell's place in rows_ and in rankInfo_, so
    // building stops at the first failed load and does not skip it.
    for (int i = 0; i < kRows && list_; ++i) {
        auto cell = app().loadCCSJsonFile(kCellLayout);
        if (!cell) break;
        cell->setTouchEnabled(true);
        const size_t at = static_cast<size_t>(i);
        cell->addClickEventListener([this, at](fw::ui::Widget*) { onRowTap(at); });
        rows_.push_back(cell.get());
        list_->pushBackCustomItem(cell.get());
    }
    pvpTabs::sizeBackgrounds(*this, list_);
    pvpTabs::wire(*this, [this](const std::string& t) { this->scene()->showMessageBox(t); });
}

pvpRankLayer::~pvpRankLayer() = default;

void pvpRankLayer::onEnter() {
    pvpSubLayer::onEnter();
    if (pvpManager* m = manager()) {
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::UPDATE_RANKLIST, [this](const fw::EventRecord&) { updateRank(); }));
        subs_.add(m->addEventListener(pvpManager::PVP_EVENT::VIEW_TEAM, [this](const fw::EventRecord& e) { showRankDetail(e); }));
    }
    // The first entry also makes the layer visible. A later one only refreshes the list, and only
    // if the scene still has this layer as the current one.
    if (!entered_) updateAndShow();
    else if (scene()->current() == this) query();
    entered_ = true;
}

// Sends the request at once and starts the resend, which updateRank stops when the list arrives.
void pvpRankLayer::query() {
    if (pvpManager* m = manager()) {
        m->reqRankInfo();
        startResend([m] { m->reqRankInfo(); });
    }
}

void pvpRankLayer::updateAndShow() {
    query();
    setVisible(true);
}

eng::ActionPtr pvpRankLayer::getUiMoveInAniCallFunc() {
    return eng::sequence(pvpSubLayer::getUiMoveInAniCallFunc(), eng::callFunc([this] { onPlayListAni(); }));
}

void pvpRankLayer::onPlayListAni() { pvpTabs::revealRows(list_, rows_); }

void pvpRankLayer::updateRank() {
    stopResend();
    if (pvpManager* m = manager()) rankInfo_ = m->getRankInfo();
    setRankList();
}

void pvpRankLayer::setRankList() {
    // Bounded by the shorter of the two lists: with 20 rows and 12 entries, the first twelve are
    // written and the other eight are left as they are.
    for (size_t i = 0; i < rows_.size() && i < rankInfo_.size(); ++i) setRankInfo(i);
}

void pvpRankLayer::setRankInfo(size_t i) {
    auto* cell = row(i);
    if (!cell || i >= rankInfo_.size()) return;
    const auto& e = rankInfo_[i];
    auto* bg = fw::ui::seekWidget(cell, "bg");
    auto* number = fw::ui::seekWidget(cell, "RankFNT");
    // Ranks 1 to 3 load a background of their own, such as bg_2.png, and hide the number label;
    // other ranks show the label. It is switched on again explicitly because the row may have held
    // a top rank before.
    if (e.rank >= 1 && e.rank <= 3) {
        loadImage(bg, "Pvp/RankRes/bg_" + std::to_string(e.rank) + ".png");
        if (number) number->setVisible(false);
    } else if (number) {
        setText(number, std::to_string(e.rank));
        number->setVisible(true);
    }
    cardIcon(fw::ui::seekWidget(cell, "Icon"), fw::ui::seekWidget(cell, "IconFrame"), e.cardId);
    setText(fw::ui::seekWidget(cell, "LvFNT"), std::to_string(e.lv));
    loadImage(fw::ui::seekWidget(cell, "medalPic"), pvpSlot::badgePath(e.pvpLv));
    setText(fw::ui::seekWidget(cell, "roleName"), e.name);
}

void pvpRankLayer::onRowTap(size_t i) {
    pvpManager* m = manager();
    if (!m || i >= rankInfo_.size()) return;
    // The entry is queued together with the request because the popup needs its name, level, rank
    // and wins, and showRankDetail takes only the cards from the event. Both happen after the
    // range check, so a tap on an unfilled row adds neither.
    asked_.push_back(rankInfo_[i]);
    m->reqTeamCardView(rankInfo_[i].rank);
}

void pvpRankLayer::showRankDetail(const nlohmann::json& event) {
    if (asked_.empty()) {
        PLOG_WARN("pvp") << "a team view nobody asked for";
        return;
    }
    // A copy, since pop_front destroys the queued element. Removing it before the layout is loaded
    // means that a failed load still uses up its entry, and the next answer meets the right one.
    const pvpManager::RankEntry entry = asked_.front();
    asked_.pop_front();
    auto root = app().loadCCSJsonFile(kDetailLayout);
    if (!root) return;
    app().setWidgetScale(root.get());
    // One popup at a time: a later answer takes the place of the one showing.
    if (popup_) popup_->removeFromParent();
    // The holder covers the whole window and takes touches, so that a tap outside the detail
    // closes the popup as well.
    auto holder = fw::ui::Widget::create();
    holder->setName("RankDetailPopup");
    holder->setAnchorPoint({0, 0});
    holder->setContentSize(eng::director().getWinSize());
    holder->setTouchEnabled(true);
    holder->addChild(root);
    fw::ui::Widget* raw = holder.get();
    holder->addTouchEventListener([this, raw](fw::ui::Widget*, fw::ui::TouchEventType type) {
        if (type != fw::ui::TouchEventType::Ended) return;
        // popup_ is cleared only if it still points to this holder, so closing an older popup
        // cannot make the layer forget a newer one. Removal comes last because it can destroy the
        // holder, and with it this listener.
        if (popup_ == raw) popup_ = nullptr;
        raw->removeFromParent();
    });
    // With its own touch switched off, the detail does not keep a tap from the holder.
    if (auto* d = fw::ui::seekWidget(root.get(), "Detail")) d->setTouchEnabled(false);
    const auto& cards = plat::jsonArray(event, "cards");
    setDetailInfo(cards, root.get());
    cardIcon(fw::ui::seekWidget(root.get(), "Icon"), fw::ui::seekWidget(root.get(), "IconFrame"), entry.cardId);
    setText(fw::ui::seekWidget(root.get(), "LvFNT"), std::to_string(entry.lv));
    setText(fw::ui::seekWidget(root.get(), "Name"), entry.name);
    setText(fw::ui::seekWidget(root.get(), "Rank"), std::to_string(entry.rank));
    setText(fw::ui::seekWidget(root.get(), "Win"), std::to_string(entry.win));
    // Adds up the levels of the cards in the answer, so 30, 28 and 25 show 83. The sum runs over
    // the whole array, while setDetailInfo draws no more than six.
    int64_t total = 0;
    for (const auto& c : cards) total += plat::jsonInt(c, "Lvl");
    setText(fw::ui::seekWidget(root.get(), "TotalLv"), std::to_string(total));
    popup_ = raw;
    scene()->addChild(holder, PvpScene::kPopupZ);
}

// Card k goes to the slot numbered k + 1, so cards[0] fills Slot_1. Only slots that get a card are
// made visible here; the rest keep the state from the layout. A card kind missing from the table
// is drawn with icon 0, quality 0 and no stars.
void pvpRankLayer::setDetailInfo(const nlohmann::json& cards, fw::ui::Widget* popup) {
    if (!cards.is_array()) return;
    for (size_t k = 0; k < cards.size() && k < 6; ++k) {
        auto* slot = fw::ui::seekWidget(popup, "Slot_" + std::to_string(k + 1));
        if (!slot) continue;
        const int64_t kind = plat::jsonInt(cards[k], "ID");
        const db::Row* row = db::cardDef().row(kind);
        loadImage(fw::ui::seekWidget(slot, "Icon"), Common::getSmallIconPathById(row ? row->intOr("icon") : 0));
        loadImage(fw::ui::seekWidget(slot, "border"), Common::getSmallIconBorderByQuality(row ? row->intOr("quality") : 0));
        setText(fw::ui::seekWidget(slot, "LvFNT"), std::to_string(plat::jsonInt(cards[k], "Lvl")));
        pvpSlot::showStars(slot, row ? row->intOr("star") : 0);
        slot->setVisible(true);
    }
}
