/*
 * Filters the bag down to the cards that may fill one team slot and hands back the one that is
 * tapped. The reset methods fetch a card list and pass it to listFrom, which keeps the cards in
 * state NONE and lays out their wids in rows. The table then calls addContentToCell to turn a row
 * of wids into tiles with touch handlers, and a tap without a drag ends in cardSelResponse. The
 * base's wid and teamIndex tell which slot and team are being edited.
 */
#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/battleAmongManager.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "config.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "platform/Log.h"

namespace {

battleAmongManager* wheel() {
    const auto& p = currentMainPlayer();
    return p ? p->getBattleAmongManager() : nullptr;
}
}  // namespace

battleAmongCardSelLayer::battleAmongCardSelLayer(int64_t wid_, Callback callBack_, int teamIndex_)
    : cardSelLayer(wid_, std::move(callBack_), teamIndex_) {
    setName("battleAmongCardSelLayer");
}

battleAmongCardSelLayer::CardState battleAmongCardSelLayer::checkCardState(const playerCard& card) const {
    if (card.getIsGuard()) return GUARDS;
    if (card.getRebornTime() > 0) return FLYUP;
    battleAmongManager* m = wheel();
    if (!m) return NONE;
    // The edited team is matched by group, so a second copy of a kind is refused too. If it holds
    // wid 7 of group 3, card 7 gives CUR and card 9 of group 3 gives SAME.
    for (const auto& c : m->getTeamInfo(teamIndex))
        if (c && c->getGroupId() == card.getGroupId()) return c->getWid() == card.getWid() ? CUR : SAME;
    const int other = teamIndex == battleAmongManager::TEAM_INDEX::VANGUARD ? battleAmongManager::TEAM_INDEX::MIDDLE
                                                                             : battleAmongManager::TEAM_INDEX::VANGUARD;
    // The other team is matched by wid alone: another copy of a kind it holds may still be picked.
    for (const auto& c : m->getTeamInfo(other))
        if (c && c->getWid() == card.getWid()) return CUR;
    return NONE;
}

void battleAmongCardSelLayer::listFrom(const std::vector<std::shared_ptr<playerCard>>& cards, bool slotFirst) {
    cardLayers.clear();
    tiles_.clear();
    std::vector<int64_t> wids;
    // The slot's own card is added without a check, because checkCardState would give CUR for it;
    // for the same reason the loop below does not list it twice. A wid of 0 stands for an empty
    // slot.
    if (slotFirst && wid != 0) wids.push_back(wid);
    for (const auto& c : cards)
        if (c && checkCardState(*c) == NONE) wids.push_back(c->getWid());
    cardWids.clear();
    if (slotFirst) cardWids.assign(1, {});
    placeWids(wids, 2);
}

void battleAmongCardSelLayer::resetCardLayer() {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardList() : cardManager::CardList{}, true);
}

void battleAmongCardSelLayer::resetCardByGrade(int64_t grade) {
    auto* b = bag();
    // With slotFirst false the slot's card is not put in front, so a filtered list holds only
    // cards in state NONE.
    listFrom(b ? b->getPlayerCardListByGrade(grade) : cardManager::CardList{}, false);
}

void battleAmongCardSelLayer::resetCardByCareer(int64_t career) {
    auto* b = bag();
    listFrom(b ? b->getPlayerCardListByCareer(career) : cardManager::CardList{}, false);
}

std::vector<int64_t> battleAmongCardSelLayer::listed() const {
    std::vector<int64_t> out;
    for (const auto& row : cardWids) out.insert(out.end(), row.begin(), row.end());
    return out;
}

void battleAmongCardSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    if (tiles_.size() < cardWids.size()) tiles_.resize(cardWids.size());
    // A row can be drawn again, so its old tiles are let go before new ones are added.
    if (index < tiles_.size()) tiles_[index].clear();
    auto* b = bag();
    fillRow(cell, index, true, [&](size_t, int64_t id) -> eng::Ptr<eng::Node> {
        auto card = b ? b->getCardByWid(id) : nullptr;
        if (!card) return nullptr;  // left the bag since the list was built
        auto tile = cardLayer::create(*card);
        setCardTouchFunc(tile.get());
        if (bShowDetail) tile->showCardDetailView();
        else {
            tile->hideDetailView();
            if (checkCardState(*card) == CUR) tile->showAlreadyOnTeamIcon();
        }
        tiles_[index].push_back(tile);
        return tile;
    });
}

bool battleAmongCardSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    tile->getBlackMask()->setVisible(true);
    return true;
}

void battleAmongCardSelLayer::onTouchMoved(float, float, cardLayer*) {}

void battleAmongCardSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    // The mask goes off before the early return, so a drag or a release outside the tile does not
    // leave it dark.
    tile->getBlackMask()->setVisible(false);
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    cardSelResponse(wid, tile);  // closes the picker: nothing after it
}
