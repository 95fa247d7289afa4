/*
 * Shows the bag cards that checkCardState finds free and of the wanted kind, and passes the ones
 * marked by taps to a callback on confirm. The three reset methods differ only in the list they
 * fetch from the bag; each goes through listFrom, which drops the marks and lays out the new
 * cards. stuffWids is the shared state: toggle edits it, addContentToCell reads it to shade rows
 * drawn again, and onConfirm copies it into the answer.
 */
#include "app/layer/battleAmong/BattleAmongRescueCardSelLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/scenes/BattleAmongScene.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "message.h"

namespace {
constexpr float kShadeWidth = 100, kConfirmShift = 20;

// Uses the running scene's own message box when that scene is a BattleAmongScene, else the
// app-wide tip.
void toast(const std::string& text) {
    if (auto* s = dynamic_cast<BattleAmongScene*>(eng::director().getRunningScene())) s->showMessageBox(text);
    else app().showMsgTips(text);
}
}  // namespace

// The relation id goes to the base, and onConfirm reads it back from teamIndex. A count of 0 or
// less becomes 1, so at least one card can be chosen.
BattleAmongRescueCardSelLayer::BattleAmongRescueCardSelLayer(int64_t wid_, Chosen callBack_, int64_t relationId, int64_t cardKindId,
                                                             int64_t count)
    : cardSelLayer(wid_, nullptr, static_cast<int>(relationId)), id(cardKindId), num(count > 0 ? count : 1), chosen_(std::move(callBack_)) {
    setName("BattleAmongRescueCardSelLayer");
}

void BattleAmongRescueCardSelLayer::initUI() {
    cardSelLayer::initUI();
    auto btn = fw::ui::Button::create(kConfirmNormal, kConfirmPressed, kConfirmDisabled);
    btn->setName("ConfirmBtn");
    btn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        onConfirm();
    });
    confirmBtn = btn.get();
    putInCountPlace(btn, kConfirmShift);
}

// The first match wins and the kind is compared last. A card of the right kind that sits in a team
// gives INTEAM, so SAMEID means both the right kind and free of every state tested above it.
BattleAmongRescueCardSelLayer::CardState BattleAmongRescueCardSelLayer::checkCardState(const playerCard& card) const {
    if (card.getIsGuard()) return GUARDS;
    if (card.getRebornTime() > 0) return FLYUP;
    if (card.isInPvpTeam()) return INPVP;
    if (card.isInBattleAmongTeam()) return INBATTLEAMONG;
    if (card.getTeamIndex() != 0) return INTEAM;
    if (card.getId() == id) return SAMEID;
    return NONE;
}

// Changing the filter also forgets the choice: stuffWids is emptied with the old tiles, so confirm
// cannot return a card marked under an earlier list.
void BattleAmongRescueCardSelLayer::listFrom(const std::vector<std::shared_ptr<playerCard>>& cards) {
    stuffWids.clear();
    cardLayers.clear();
    tiles_.clear();
    cardWids.clear();
    std::vector<int64_t> wids;
    for (const auto& c : cards)
        if (c && checkCardState(*c) == SAMEID) wids.push_back(c->getWid());
    placeWids(wids, 1);
}

void BattleAmongRescueCardSelLayer::resetCardLayer() {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardList() : cardManager::CardList{});
}
void BattleAmongRescueCardSelLayer::resetCardByGrade(int64_t grade) {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardListByGrade(grade) : cardManager::CardList{});
}
void BattleAmongRescueCardSelLayer::resetCardByCareer(int64_t career) {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardListByCareer(career) : cardManager::CardList{});
}

void BattleAmongRescueCardSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    if (tiles_.size() < cardWids.size()) tiles_.resize(cardWids.size());
    // A row filled a second time drops its old tiles first, or the row would gather duplicates.
    if (index < tiles_.size()) tiles_[index].clear();
    auto* b = bag();
    // Here id is the wid of one card; it hides the member id, which holds the wanted kind.
    fillRow(cell, index, false, [&](size_t, int64_t id) -> eng::Ptr<eng::Node> {
        auto card = b ? b->getCardByWid(id) : nullptr;
        if (!card) return nullptr;
        auto tile = cardLayer::create(*card);
        auto shade = fw::ui::ImageView::create(kChoiceShade);
        shade->setName("ChoiceShade");
        shade->setScale9Enabled(true);
        shade->ignoreContentAdaptWithSize(false);
        shade->setContentSize({kShadeWidth, kCellHeight});
        const auto size = tile->getContentSize();
        shade->setPosition(size.width / 2, size.height / 2);
        // The shade is worked out from stuffWids, not from the old tile, so a mark survives when
        // its row is built anew.
        shade->setVisible(std::find(stuffWids.begin(), stuffWids.end(), card->getWid()) != stuffWids.end());
        tile->addChild(shade, 20);
        if (card->getisLock()) tile->showLockIcon();
        if (bShowDetail) tile->showCardDetailView();
        else tile->hideDetailView();
        setCardTouchFunc(tile.get());
        tiles_[index].push_back(tile);
        return tile;
    });
}

bool BattleAmongRescueCardSelLayer::onTouchBegan(float x, float y, cardLayer*) { return isCardTouchEnabledInTableView(x, y); }

void BattleAmongRescueCardSelLayer::onTouchMoved(float, float, cardLayer*) {}

void BattleAmongRescueCardSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    // A release counts as a tap only if the list was not dragged and the finger is still on the
    // tile.
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    toggle(tile);
}

void BattleAmongRescueCardSelLayer::toggle(cardLayer* tile) {
    auto card = tile ? tile->cardInfo() : nullptr;
    if (!card) return;
    if (card->getisLock()) {
        toast(MESSAGE_TIPS("CARDLOCK"));
        return;
    }
    auto* shade = tile->getChildByName("ChoiceShade");
    auto it = std::find(stuffWids.begin(), stuffWids.end(), card->getWid());
    // Un-choosing comes before the limit test, so a full choice can still be changed. With num 2
    // and two cards marked, a third tap elsewhere does nothing, while a tap on a marked card frees
    // a place.
    if (it != stuffWids.end()) {
        stuffWids.erase(it);
        if (shade) shade->setVisible(false);
        return;
    }
    if (static_cast<int64_t>(stuffWids.size()) >= num) return;
    stuffWids.push_back(card->getWid());
    if (shade) shade->setVisible(true);
}

void BattleAmongRescueCardSelLayer::onConfirm() {
    const rescueChoice choice{.cardID = teamIndex, .pkgWids = stuffWids};
    auto cb = chosen_;
    // Choice and callback are copied and the layer is held, because removeFromParent may let go of
    // the last other reference. The callback runs with the picker already detached, and also when
    // nothing was chosen, so it has to accept an empty pkgWids.
    eng::Ptr<BattleAmongRescueCardSelLayer> keep(this);
    removeFromParent();
    if (cb) cb(choice);
}
