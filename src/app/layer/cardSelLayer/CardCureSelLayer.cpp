/*
 * Offers the injured cards for one cure slot and returns the chosen one with the slot's index.
 * initUI loads the layout, sorts the bag, fills cardWids through listFrom and only then builds the
 * table, whose cells read those ids. Taps and the cure guide both end in chooseCard, which checks
 * the gold and hands the card back. The panel given as rootPanel is shown again on both ways out,
 * by choice or by the back button.
 */
#include "app/layer/cardSelLayer/CardCureSelLayer.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/TableView.h"
#include "message.h"
#include "platform/Log.h"

eng::Ptr<cardCureSelLayer> cardCureSelLayer::create(int index, Chosen cb, fw::ui::Widget* rootPanel) {
    return make<cardCureSelLayer>(index, std::move(cb), rootPanel);
}

// The base class reports a cardSelChoice; the wrapper set here turns it into the slot index and
// the card's id. An empty callback is allowed and simply not called.
cardCureSelLayer::cardCureSelLayer(int index_, Chosen cb, fw::ui::Widget* rootPanel)
    : cardSelLayer(0, nullptr, 0), index(index_), rootPanel_(rootPanel) {
    setName("cardCureSelLayer");
    callBack = [cb = std::move(cb), index_](const cardSelChoice& c) {
        if (cb) cb({index_, c.pkgWid});
    };
    // The mask reaches below the picker so that it darkens the whole healing screen.
    if (maskLayer) maskLayer->setLocalZOrder(kMaskZ);
}

void cardCureSelLayer::initUI() {
    auto root = app().loadCCSJsonFile(kCureLayout);
    // An empty widget stands in for a layout that does not load, so uiWidget is never null for the
    // code below, which hangs the table on it when there is no ListBg.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    app().setWidgetScale(uiWidget);
    auto box = MessageBoxLayer::create();
    msgBox = box.get();
    addChild(box, kToastZ);
    // The sort must come before resetCardLayer, which takes the cards in the order the bag gives
    // them.
    if (auto* cards = bag()) cards->sortByInjuredLevel();
    resetCardLayer();
    // Read after setWidgetScale, because layoutScreen works from the widget's scale.
    const eng::Size screen = layoutScreen();
    initTableView(screen.width - 20, kTableHeight, 10, 0);
    initHeroTypeSelLayer();
    initRankTypeSelLayer();
    addBackKeyPadEvent();
    if (auto* b = widget("ShowTypeBtn")) b->addClickEventListener([this](fw::ui::Widget*) { showPopup(heroTypeSelLayer, true); });
    if (auto* b = widget("RankBtn")) b->addClickEventListener([this](fw::ui::Widget*) { showPopup(rankTypeSelLayer, true); });
}

// Replaces the vertical grid with a list that scrolls sideways. With a ListBg the table is centred
// in it and x and y go unused: a width of 620 in a holder of 640 is placed at 10. Without one, x
// and y apply directly.
void cardCureSelLayer::initTableView(float width, float height, float x, float y) {
    fw::ui::TableViewSource source;
    source.numberOfCells = [this](fw::ui::TableView&) { return numberOfCellsInTableView(); };
    source.cellSize = [this](fw::ui::TableView&, size_t) { return cellSizeForTable(); };
    source.cellAtIndex = [this](fw::ui::TableView& t, size_t idx) { return tableCellAtIndex(t, idx); };
    auto table = fw::ui::TableView::create(std::move(source), {width, height});
    table->setName("CardTableView");
    table->setDirection(fw::ui::ScrollView::Direction::Horizontal);
    auto* holder = widget("ListBg");
    if (holder) {
        const auto s = holder->getContentSize();
        table->setPosition((s.width - width) / 2, (s.height - height) / 2);
    } else {
        table->setPosition(x, y);
    }
    tableView = table.get();
    (holder ? holder : uiWidget)->addChild(table, 1);
    tableView->reloadData();
}

// ---- the list ----

void cardCureSelLayer::listFrom(const std::vector<std::shared_ptr<playerCard>>& cards) {
    // Each card becomes a row of its own, so one table cell holds one tile. A card with 99 of 100
    // hit points is listed; one at 100 of 100, or one already on cure, is not. The tiles are
    // dropped together with the ids because both are indexed by the same row.
    cardWids.clear();
    cardLayers.clear();
    auto* b = bag();
    for (const auto& c : cards)
        if (c && c->getHp() < c->getMaxHp() && !(b && b->isCardOnCure(c->getWid()))) cardWids.push_back({c->getWid()});
}

void cardCureSelLayer::resetCardLayer() {
    if (auto* b = bag()) listFrom(b->getPlayerCardList());
}
void cardCureSelLayer::resetCardByGrade(int64_t grade) {
    if (auto* b = bag()) listFrom(b->getPlayerCardListByGrade(grade));
}
void cardCureSelLayer::resetCardByCareer(int64_t career) {
    if (auto* b = bag()) listFrom(b->getPlayerCardListByCareer(career));
}

std::vector<int64_t> cardCureSelLayer::listed() const {
    std::vector<int64_t> out;
    for (const auto& row : cardWids)
        for (int64_t w : row) out.push_back(w);
    return out;
}

// Null until the table has built cell 0, and also when that cell's card was gone from the bag.
cardLayer* cardCureSelLayer::firstTile() const {
    return !cardLayers.empty() && !cardLayers[0].empty() ? cardLayers[0][0].get() : nullptr;
}

void cardCureSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t idx) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCureCellWidth, kCureCellHeight});
    cell.addChild(holder);
    if (idx >= cardWids.size() || cardWids[idx].empty()) return;
    // The tile registry grows on first need, as listFrom leaves it empty. The entry is then reset,
    // so a cell built again never keeps its former tile, even if the card is missing now.
    if (cardLayers.size() < cardWids.size()) cardLayers.resize(cardWids.size());
    cardLayers[idx].assign(1, nullptr);
    auto* b = bag();
    auto card = b ? b->getCardByWid(cardWids[idx][0]) : nullptr;
    if (!card) return;  // left the bag since the list was built
    auto tile = cardLayer::create(*card);
    tile->setAnchorPoint({0.5f, 0.5f});
    tile->setPosition(kCureCellWidth / 2, kCureCellHeight / 2);
    holder->addChild(tile);
    tile->showCureCostInfo();
    setCardTouchFunc(tile.get());
    cardLayers[idx][0] = tile;
}

// ---- touches ----

void cardCureSelLayer::onTouchMoved(float, float, cardLayer*) {}

void cardCureSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    tile->getBlackMask()->setVisible(false);
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    chooseCard(tile);  // may close the picker: nothing after it
}

// Also called by the guide, without a touch. A cost equal to the role's gold passes; one coin
// short shows the tip and leaves the picker open.
void cardCureSelLayer::chooseCard(cardLayer* tile) {
    auto card = tile ? tile->cardInfo() : nullptr;
    const auto& p = currentMainPlayer();
    if (!card || !p) return;
    if (card->getCureCostGold() > p->getGoldNum()) {
        if (msgBox) msgBox->showText(MESSAGE_TIPS("COIN_NOT_ENOUGH"));
        return;
    }
    // Done before handBack, which may close the picker.
    if (rootPanel_) rootPanel_->setVisible(true);
    handBack({.teamWid = 0, .pkgWid = card->getWid()});
}

void cardCureSelLayer::addBackKeyPadEvent() {
    if (auto* back = widget("BackBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            if (rootPanel_) rootPanel_->setVisible(true);
            // Removal can drop the last reference to the picker, and this handler belongs to a
            // button inside it; the local reference lets the handler finish first. The callback is
            // not run on this way out.
            eng::Ptr<cardCureSelLayer> keep(this);
            removeFromParent();
        });
}

void cardCureSelLayer::onEnterTransitionDidFinish() {
    // Calls eng::Layer directly, so no version of this method in the picker's nearer base classes
    // runs here.
    eng::Layer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    if (!guide || !guide->needCure) return;
    // Cleared before the first tile is looked up, so the guide is tried once even when no card can
    // be shown.
    guide->needCure = false;
    cardLayer* first = firstTile();
    if (!first) {
        PLOG_WARN("cure") << "cure guide: no injured card to point at";
        return;
    }
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    eng::Node* homeTab = home && home->uiToolBar ? home->uiToolBar->tab(1) : nullptr;
    eng::Ptr<cardCureSelLayer> self(this);
    // The guide's action runs later, when the table may have rebuilt its cells; these references
    // keep the picker and the tile alive until then.
    eng::Ptr<cardLayer> keep(first);
    // Two steps: the first chooses the first listed card, the second leads to the main layer from
    // the home tab. homeTab is null when the running scene is no MainScene or has no toolbar.
    guide->guideByStep(kGuideStep, {{first->guidePic(), [self, keep] { self->chooseCard(keep.get()); }},
                                    {homeTab, [] { app().enterMainLayer(); }}});
}
