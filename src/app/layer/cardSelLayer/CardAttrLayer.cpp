/*
 * Lists the bag's cards for browsing, with the filters for grade and career leading to the same
 * placement. Each reset turns a card list into rows of instance ids in cardWids, and
 * addContentToCell later makes the tiles for one row from those ids. A tap passes from
 * onTouchBegan to onTouchEnded and ends in the detail page.
 */
#include "app/layer/cardSelLayer/CardAttrLayer.h"

#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "engine/Input.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"

namespace {
constexpr float kRowY = 208.5f;
}

// The base gets no callback, as this list never hands back a choice.
CardAttrLayer::CardAttrLayer() : cardSelLayer(0, nullptr, 0) { setName("CardAttrLayer"); }

void CardAttrLayer::initUI() {
    cardSelLayer::initUI();
    if (auto* title = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(uiWidget, "TitleLabel"))) title->setString("卡牌属性");
}

// Keeps ids, not cards: each tile looks its card up again when its row is built. Null entries are
// dropped here, so they take no place in a row.
void CardAttrLayer::placeAll(const std::vector<std::shared_ptr<playerCard>>& cards) {
    cardWids.clear();
    std::vector<int64_t> wids;
    for (const auto& c : cards)
        if (c) wids.push_back(c->getWid());
    placeWids(wids, 1);
}

void CardAttrLayer::resetCardLayer() {
    if (auto* cards = bag()) placeAll(cards->getPlayerCardList());
    else cardWids.clear();
}

void CardAttrLayer::resetCardByGrade(int64_t grade) {
    if (auto* cards = bag()) placeAll(cards->getPlayerCardListByGrade(grade));
    else cardWids.clear();
}

void CardAttrLayer::resetCardByCareer(int64_t career) {
    if (auto* cards = bag()) placeAll(cards->getPlayerCardListByCareer(career));
    else cardWids.clear();
}

// Tiles stand 105 apart: the first centre is at 105 * 1 - 50 = 55, the sixth at 580. A card that
// has left the bag since the rows were made leaves its place empty, and the others do not move up.
void CardAttrLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCellWidth, kCellHeight});
    cell.addChild(holder);
    auto* cards = bag();
    if (!cards || index >= cardWids.size()) return;
    for (size_t k = 0; k < cardWids[index].size(); ++k) {
        auto card = cards->getCardByWid(cardWids[index][k]);
        if (!card) continue;
        auto tile = cardLayer::create(*card);
        tile->setAnchorPoint({0.5f, 0.5f});
        tile->setPosition(105.0f * static_cast<float>(k + 1) - 50, kRowY);
        holder->addChild(tile);
        setCardTouchFunc(tile.get());
        if (bShowDetail) tile->showCardDetailView();
        else tile->hideDetailView();
    }
}

void CardAttrLayer::setCardTouchFunc(cardLayer* tile) {
    eng::Node* area = tile->getTouchLayer();
    area->setTouchEnabled(true);
    // The touch must go on to the table as well, or a drag that starts on a tile could not scroll
    // the list.
    area->setSwallowTouches(false);
    area->setTouchCallbacks({
        .began = [this, tile](eng::Touch& t) { return onTouchBegan(t.location.x, t.location.y, tile); },
        .ended = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
        .cancelled = [tile](eng::Touch&) { tile->getBlackMask()->setVisible(false); },
    });
}

bool CardAttrLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    // The table test comes on top of the tile's own, since a tile scrolled partly out of view
    // still has its full touch area.
    if (!isCardTouchEnabledInTableView(x, y) || !tile->getTouchLayer()->hitTest({x, y})) return false;
    tile->getBlackMask()->setVisible(true);
    return true;
}

void CardAttrLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    tile->getBlackMask()->setVisible(false);
    // The end of a scroll, or a finger lifted off the tile, is not a tap.
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    if (auto card = tile->cardInfo()) showDetailLayer(*card);
}
