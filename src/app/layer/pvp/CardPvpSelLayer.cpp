/*
 * Adapts the base card picker to the arena's attack and defence teams. Marks and refusals compare
 * a card's group with the team cardTeamSize names, asked from the player's pvpManager each time. A
 * touch on a tile passes through onTouchBegan and onTouchEnded to choose, which hands an accepted
 * card to the base picker's response.
 */
#include "app/layer/pvp/CardPvpSelLayer.h"

#include <algorithm>

#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Widget.h"

namespace {
pvpManager* arena() {
    const auto& player = currentMainPlayer();
    return player ? player->getPvpManager() : nullptr;
}
}  // namespace

cardPvpSelLayer::cardPvpSelLayer(int64_t wid_, Callback callBack_, std::string teamSize)
    : cardSelLayer(wid_, std::move(callBack_), 0), cardTeamSize(std::move(teamSize)) {
    setName("cardPvpSelLayer");
    // No dimming behind this picker, and touches outside it reach the screen below.
    if (maskLayer) {
        maskLayer->removeFromParent();
        maskLayer = nullptr;
    }
}

// None of the base picker's tutorial steps run here.
void cardPvpSelLayer::onEnterTransitionDidFinish() { eng::Layer::onEnterTransitionDidFinish(); }

void cardPvpSelLayer::initUI() {
    cardSelLayer::initUI();
    // Follows the base call, so that it has the last word on touches.
    setSwallowTouches(false);
    if (uiWidget) uiWidget->setSwallowTouches(false);
}

bool cardPvpSelLayer::isCardOnTeam(int64_t groupId) const {
    pvpManager* m = arena();
    if (!m) return false;
    // Any value other than ATK is treated as the defence team.
    return cardTeamSize == TEAM_SIZE::ATK ? m->isCardOnPvpAtkTeam(groupId) : m->isCardOnPvpDefTeam(groupId);
}

bool cardPvpSelLayer::isCardAlreadyOnTeam(const playerCard& card) const {
    pvpManager* m = arena();
    if (!m) return false;
    const pvpManager::CardList team = cardTeamSize == TEAM_SIZE::ATK ? m->getAtkTeam() : m->getDefTeam();
    return std::any_of(team.begin(), team.end(), [&](const auto& c) {
        // Same group but another wid means a different copy is on the team. With wid 12 of group 7
        // there, a card with wid 30 of group 7 matches and wid 12 itself does not.
        return c && c->getGroupId() == card.getGroupId() && c->getWid() != card.getWid();
    });
}

cardPvpSelLayer::Mark cardPvpSelLayer::markOf(const playerCard& card) const {
    // The order decides: the picker's own card comes first, then another copy of its group. What
    // the group test still finds after that is a team card itself.
    if (card.getWid() == wid) return Mark::ON_TEAM;
    if (isCardAlreadyOnTeam(card)) return Mark::SAME_KIND;
    if (isCardOnTeam(card.getGroupId())) return Mark::ON_TEAM;
    return Mark::NONE;
}

// With wid 0 a card whose group is on the team is refused; with any other wid every card is
// accepted.
bool cardPvpSelLayer::takes(const playerCard& card) const { return wid != 0 || !isCardOnTeam(card.getGroupId()); }

void cardPvpSelLayer::dressTile(cardLayer& tile, const playerCard& card) {
    setCardTouchFunc(&tile);
    // The detail view and the team marks exclude each other, so the marks are skipped here.
    if (bShowDetail) {
        tile.showCardDetailView();
        return;
    }
    tile.hideDetailView();
    switch (markOf(card)) {
        case Mark::SAME_KIND: tile.showTeamAlreadyExistIcon(); break;
        case Mark::ON_TEAM:
            tile.hideTeamAlreadyOnTeamIcon();
            tile.showAlreadyOnTeamIcon();
            break;
        case Mark::NONE: break;
    }
}

bool cardPvpSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    // The mask darkens only on a hit, but the touch is taken either way.
    if (tile->getTouchLayer()->hitTest({x, y})) tile->getBlackMask()->setVisible(true);
    return true;
}

void cardPvpSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    // Cleared before the checks, so a drag or a release outside leaves no dark tile.
    tile->getBlackMask()->setVisible(false);
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    choose(tile);
}

void cardPvpSelLayer::choose(cardLayer* tile) {
    auto card = tile ? tile->cardInfo() : nullptr;
    if (!card || !takes(*card)) return;
    cardSelResponse(wid, tile);  // closes the picker: nothing after it
}
