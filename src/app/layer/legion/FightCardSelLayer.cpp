/*
 * Lets the player pick one card from the bag for a fight, on top of cardSelLayer's list. The
 * choice lives in selectedWid_, so it outlasts the tiles: filters rebuild the list, and dressTile
 * restores the mark on whichever new tile shows that card. A release on a tile goes through
 * setSelectCard, and confirm asks once more before handing the card back.
 */
#include "app/layer/legion/FightCardSelLayer.h"

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/legion/WarUi.h"
#include "config.h"
#include "engine/Input.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "message.h"

FightCardSelLayer::FightCardSelLayer(Callback callBack_) : cardSelLayer(0, std::move(callBack_), 0) { setName("FightCardSelLayer"); }

// Calls eng::Layer directly, bypassing cardSelLayer in between.
void FightCardSelLayer::onEnterTransitionDidFinish() { eng::Layer::onEnterTransitionDidFinish(); }

void FightCardSelLayer::initUI() {
    cardSelLayer::initUI();
    auto* btn = warui::placeConfirmButton(uiWidget, kConfirmNormal, kConfirmPressed, kConfirmDisabled);
    btn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        confirm();
    });
    confirmBtn_ = btn;
    auto box = ConfirmBoxLayer::create();
    box_ = box.get();
    addChild(box, 200);
    box->hideConfirmBoxLayer();
}

void FightCardSelLayer::confirm() {
    // 0 stands for no choice: the layer closes without calling back, holding itself until the
    // removal is done.
    if (selectedWid_ == 0) {
        eng::Ptr<cardSelLayer> keep(this);
        removeFromParent();
        return;
    }
    // Copied, so the box's answer applies to the card chosen when the question was put.
    const int64_t chosen = selectedWid_;
    box_->showConfirmMessageBox(MESSAGE_TIPS("LEGION_PVP_FIGHT_CARD"), [this, chosen] { handBack({.teamWid = 0, .pkgWid = chosen}); },
                                [this] { box_->hideConfirmBoxLayer(); });
}

void FightCardSelLayer::listAll(const std::vector<std::shared_ptr<playerCard>>& cards) {
    // The old tiles go with the old rows, but selectedWid_ stays: a card chosen before a filter
    // remains chosen even if the filter hides it.
    cardWids.clear();
    cardLayers.clear();
    std::vector<int64_t> wids;
    for (const auto& c : cards)
        if (c) wids.push_back(c->getWid());
    placeWids(wids, 1);
}

void FightCardSelLayer::resetCardLayer() {
    if (auto* cards = bag()) listAll(cards->getPlayerCardList());
    else cardWids.clear();
}
// Without a bag the filters leave the list as it is, whereas resetCardLayer empties it.
void FightCardSelLayer::resetCardByGrade(int64_t grade) {
    if (auto* cards = bag()) listAll(cards->getPlayerCardListByGrade(grade));
}
void FightCardSelLayer::resetCardByCareer(int64_t career) {
    if (auto* cards = bag()) listAll(cards->getPlayerCardListByCareer(career));
}

void FightCardSelLayer::dressTile(cardLayer& tile, const playerCard& card) {
    tile.setName("fightCardTile");
    tile.showTeamIndexIcon();
    if (bShowDetail) tile.showCardDetailView();
    else tile.hideDetailView();
    auto mark = fw::ui::ImageView::create(kSelectMask);
    mark->setName("selectMask");
    // Switched off so that the fixed size of 100 × 270 holds instead of the picture's own.
    mark->ignoreContentAdaptWithSize(false);
    mark->setContentSize({100, 270});
    mark->setPosition(tile.getContentSize().width / 2, tile.getContentSize().height / 2);
    // A rebuilt tile of the chosen card comes up marked and becomes selected_ again.
    mark->setVisible(card.getWid() == selectedWid_);
    tile.addChild(mark, 50);
    if (card.getWid() == selectedWid_) selected_ = &tile;
    setCardTouchFunc(&tile);
}

void FightCardSelLayer::setCardTouchFunc(cardLayer* tile) {
    eng::Node* area = tile->getTouchLayer();
    area->setTouchEnabled(true);
    // Touches pass on, so a drag that begins on a tile can still scroll the list.
    area->setSwallowTouches(false);
    area->setTouchCallbacks({
        .began = [this](eng::Touch& t) { return isCardTouchEnabledInTableView(t.location.x, t.location.y); },
        .ended =
            [this, tile](eng::Touch& t) {
                // A release after a drag, or outside the list's touchable area, selects nothing.
                if (listDragged() || !isCardTouchEnabledInTableView(t.location.x, t.location.y)) return;
                if (tile->getTouchLayer()->hitTest(t.location)) setSelectCard(tile);
            },
    });
}

void FightCardSelLayer::setSelectCard(cardLayer* tile) {
    if (!tile) return;
    // The old tile may have left with its cell: it is found again among the living ones.
    for (const auto& row : cardLayers)
        for (const auto& t : row)
            if (t && t.get() == selected_)
                if (auto* m = fw::ui::seekWidget(t.get(), "selectMask")) m->setVisible(false);
    // The pointer serves only to find the old mark by comparison; the wid is what confirm hands
    // back.
    selected_ = tile;
    selectedWid_ = tile->getWid();
    if (auto* m = fw::ui::seekWidget(tile, "selectMask")) m->setVisible(true);
}
