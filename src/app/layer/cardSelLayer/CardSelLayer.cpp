/*
 * Shows the player's bag as rows of card tiles and reports one choice to the opener. Ids and tiles
 * are kept apart: the reset methods write card ids into `cardWids`, a table reload draws rows from
 * them, and each drawn row leaves its tiles in `cardLayers` for the guide to search. Filters and
 * sorts therefore go the same way, rewriting the ids first and reloading afterwards. Touches on a
 * tile share one set of press fields in the picker and end in a choice, a detail page or nothing.
 * A choice passes through `handBack`, which may destroy the picker, so callers must not touch
 * members after it.
 */
#include "app/layer/cardSelLayer/CardSelLayer.h"

#include <algorithm>
#include <cmath>

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/TeamEditLayer.h"
#include "app/views/TeamLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "engine/Input.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

constexpr int kFilters = 12, kSorts = cardSelLayer::kSortCount;

// A missing widget or one that is not a Text is skipped, so callers can pass the result of a
// lookup unchecked.
void setLabel(fw::ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<fw::ui::Text*>(w)) t->setString(text);
}

}  // namespace

cardSelLayer::cardSelLayer(int64_t wid_, Callback callBack_, int teamIndex_)
    : wid(wid_), callBack(std::move(callBack_)), teamIndex(teamIndex_) {
    setName("cardSelLayer");
}

cardSelLayer::~cardSelLayer() = default;

// Looked up anew on each call and null when there is no current player, which is why the callers
// test it.
cardManager* cardSelLayer::bag() const {
    const auto& player = currentMainPlayer();
    return player ? player->getCardManager() : nullptr;
}

// The button copies the count's coordinates but hangs from TopBg, or from the layout root without
// one, so the two line up only if the count has that same parent. HeroCountLabel is hidden
// separately only in a layout without TopBg.
void cardSelLayer::putInCountPlace(eng::Ptr<fw::ui::Button> button, float shift) {
    if (!uiWidget) return;
    auto* top = fw::ui::seekWidget(uiWidget, "TopBg");
    auto* count = fw::ui::seekWidget(uiWidget, "HeroNumBg");
    if (!count) count = fw::ui::seekWidget(uiWidget, "CountBg");
    if (count) {
        button->setPosition(count->getPosition().x + shift, count->getPosition().y);
        count->setVisible(false);
        if (auto* label = fw::ui::seekWidget(uiWidget, "HeroCountLabel"); label && !top) label->setVisible(false);
    }
    (top ? top : uiWidget)->addChild(button, 5);
}

// Because only whole seconds are read, the `> 1` test of the press rule needs two clock ticks. A
// press begun at 10.9 s reads 10 and counts as long at 12.0, after 1.1 s; one begun at 10.0 also
// has to wait for 12.0, a full 2 s.
int64_t cardSelLayer::wallSeconds() { return plat::clock().unixTime(); }

// ---- the screen ----

void cardSelLayer::initUI() {
    auto root = app().loadCCSJsonFile(kLayout);
    // An empty widget stands in for a layout that failed to load, so the steps below still have a
    // root to search and to attach to.
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    app().setWidgetScale(uiWidget);
    auto* cards = bag();
    if (cards)
        setLabel(widget("HeroCountLabel"),
                 std::to_string(cards->getMaxSlot()) + "/" + std::to_string(cards->getMaxGridNum()));
    // The order lives in the card manager and the rows are read from it, so the sort has to come
    // before `resetCardLayer`. Sorting here also means that an order chosen in an earlier picker
    // is not carried over.
    if (cards) cards->sortByCardAuto();
    resetCardLayer();
    // Measured in the layout's scaled units, so the scale must already have been set above.
    const eng::Size screen = layoutScreen();
    initTableView(screen.width, screen.height - 428, 0, -704);
    initHeroTypeSelLayer();
    initRankTypeSelLayer();
    addButtonListener();
    addListBackground(screen);
}

void cardSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    // Redrawing a row first empties its tile entries, so a card that has since left the bag cannot
    // leave its old tile behind in `cardLayers`.
    if (index < cardWids.size()) {
        if (cardLayers.size() < cardWids.size()) cardLayers.resize(cardWids.size());
        cardLayers[index].assign(cardWids[index].size(), nullptr);
    }
    auto* cards = bag();
    // The lambda captures locals by reference and must be run before this method returns; it must
    // not be stored.
    fillRow(cell, index, hasLeaveSlot(), [&](size_t j, int64_t id) -> eng::Ptr<eng::Node> {
        auto card = cards ? cards->getCardByWid(id) : nullptr;
        if (!card) {
            // The row is logged counting from 1. The null tile leaves the position empty, and the
            // tiles after it keep their places.
            PLOG_WARN("card") << "picker row " << index + 1 << " names card " << id << ", which left the bag";
            return nullptr;
        }
        auto tile = cardLayer::create(*card);
        dressTile(*tile, *card);
        if (index < cardLayers.size() && j < cardLayers[index].size()) cardLayers[index][j] = tile;
        return tile;
    });
}

void cardSelLayer::dressTile(cardLayer& tile, const playerCard& card) {
    tile.showTeamIndexIcon();
    // Must come before the team check, because it enables touches on the tile and would undo the
    // disabling below.
    setCardTouchFunc(&tile);
    if (isCardAlreadyOnTeam(card)) {
        tile.getTouchLayer()->setTouchEnabled(false);
        tile.showTeamAlreadyExistIcon();
    }
    // With a card in the slot only that card gets the mark; with an empty slot (`wid` 0) every
    // card that belongs to some team gets it.
    if (card.getWid() == wid || (wid == 0 && card.getTeamIndex() > 0)) tile.showAlreadyOnTeamIcon();
    if (bShowDetail) tile.showCardDetailView();
    else tile.hideDetailView();
}

// With an empty slot both ids are 0, so the callback has to accept a choice that names no card.
void cardSelLayer::leave() { handBack({.teamWid = wid, .pkgWid = 0}); }

// ---- rows ----

std::vector<int64_t> cardSelLayer::listable(const std::vector<std::shared_ptr<playerCard>>& cards) const {
    // The input order is kept, so the manager's sort carries through to the rows. The slot's card
    // is left out because `resetCardLayer` places it itself, ahead of the others.
    std::vector<int64_t> out;
    for (const auto& c : cards)
        if (c && c->getWid() != wid && !c->getIsGuard()) out.push_back(c->getWid());
    return out;
}

void cardSelLayer::placeWids(const std::vector<int64_t>& wids, int position) {
    for (int64_t id : wids) {
        // The position only selects the row; within it ids are appended, so they must arrive in
        // display order. Twelve ids from position 2 give 2 to 6 in row 0 (five ids), 7 to 12 in
        // row 1 (six) and 13 in row 2 (one).
        const auto row = static_cast<size_t>((position - 1) / kRowLength);
        if (cardWids.size() <= row) cardWids.resize(row + 1);
        cardWids[row].push_back(id);
        ++position;
    }
}

void cardSelLayer::resetCardLayer() {
    // One row exists even for an empty bag, so the table still has a first cell to carry the leave
    // slot. Position 1 belongs to that slot, so ids start at 2, or at 3 once the slot's card has
    // taken 2. The table shows the new rows only after `reloadData`.
    cardWids.assign(1, {});
    cardLayers.clear();
    int position = 2;
    if (wid != 0) {
        cardWids[0].push_back(wid);
        position = 3;
    }
    if (auto* cards = bag()) placeWids(listable(cards->getPlayerCardList()), position);
}

void cardSelLayer::resetCardByGrade(int64_t grade) {
    // Unlike the full list, a filtered one does not begin with the slot's card, and with no match
    // it has no rows at all.
    cardWids.clear();
    cardLayers.clear();
    if (auto* cards = bag()) placeWids(listable(cards->getPlayerCardListByGrade(grade)), 2);
}

void cardSelLayer::resetCardByCareer(int64_t career) {
    // Same rules as for the grade filter: ids start at position 2, without the slot's card.
    cardWids.clear();
    cardLayers.clear();
    if (auto* cards = bag()) placeWids(listable(cards->getPlayerCardListByCareer(career)), 2);
}

// ---- controls ----

eng::Ptr<fw::ui::Widget> cardSelLayer::loadPopup(const char* path, const char* center) {
    // A full-screen holder swallows every touch while the pop-up shows, beyond the scaled
    // layout's edges too; a touch on the background closes it.
    auto holder = fw::ui::Widget::create();
    holder->setAnchorPoint({0, 0});
    holder->setContentSize(getContentSize());
    holder->setTouchEnabled(true);
    holder->setVisible(false);
    // The listeners hold a raw pointer because an owning one, stored inside the holder's own
    // listener, would keep the holder alive forever.
    fw::ui::Widget* raw = holder.get();
    holder->addTouchEventListener([this, raw](fw::ui::Widget*, fw::ui::TouchEventType type) {
        if (type == fw::ui::TouchEventType::Began) showPopup(raw, false);
    });
    auto root = app().loadCCSJsonFile(path);
    if (root) {
        holder->addChild(root);
        app().setWidgetScale(root.get());
        if (auto* bg = app().findWidget(root.get(), center, path)) {
            bg->setTouchEnabled(true);
            bg->addTouchEventListener([this, raw](fw::ui::Widget*, fw::ui::TouchEventType type) {
                if (type == fw::ui::TouchEventType::Began) showPopup(raw, false);
            });
        }
    }
    // Being a child keeps the pop-up alive as long as the picker has it, which lets the callers
    // store only a raw pointer. The holder is returned even if the layout failed to load.
    addChild(holder, kPopupZ);
    return holder;
}

void cardSelLayer::showPopup(fw::ui::Widget* popup, bool on) {
    if (popup) popup->setVisible(on);
}

void cardSelLayer::initHeroTypeSelLayer() {
    auto popup = loadPopup(kFilterLayout, "Filter_Center");
    heroTypeSelLayer = popup.get();
    // Buttons are found by number and a missing one is skipped, so a layout may offer fewer than
    // twelve.
    for (int i = 1; i <= kFilters; ++i) {
        auto* b = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(popup.get(), "Type" + std::to_string(i)));
        if (!b) continue;
        b->setTitleText(msgText("MESSAGE_HEROTYPE", i));
        b->addClickEventListener([this, i](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            filterCardByType(i);
        });
    }
}

void cardSelLayer::initRankTypeSelLayer() {
    auto popup = loadPopup(kRankLayout, "Panel_Center");
    rankTypeSelLayer = popup.get();
    for (int i = 1; i <= kSorts; ++i) {
        auto* b = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(popup.get(), "RankBtn" + std::to_string(i)));
        if (!b) continue;
        b->setTitleText(msgText("MESSAGE_RANKTYPE", i));
        b->addClickEventListener([this, i](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // Closed here because `rankCardByType` does not do it, whereas `filterCardByType`
            // closes its own pop-up.
            showPopup(rankTypeSelLayer, false);
            rankCardByType(i);
        });
    }
    // The last sort is the automatic one, the order `initUI` has already applied, so the label
    // matches the first list shown.
    setLabel(widget("RankLabel"), msgText("MESSAGE_RANKTYPE", kSorts));
}

void cardSelLayer::filterCardByType(int i) {
    if (i < 1 || i > kFilters) return;
    // Buttons 1 to 6 are grades, 7 to 11 are careers 1 to 5 and 12 is the full list; button 9, for
    // example, asks for career 3. The resets are virtual, so a derived picker's rows are used here
    // too.
    if (i <= 6) resetCardByGrade(i);
    else if (i <= 11) resetCardByCareer(i - 6);
    else resetCardLayer();
    reloadData();
    showPopup(heroTypeSelLayer, false);
    setLabel(widget("RoleTypeLabel"), msgText("MESSAGE_HEROTYPE", i));
}

void cardSelLayer::rankCardByType(int i) {
    auto* cards = bag();
    if (!cards || i < 1 || i > kSorts) return;
    // The manager's list is reordered first and the rows are then read back from it.
    // `resetCardLayer` knows nothing of filters, so sorting brings back the whole list.
    switch (i) {
        case 1: cards->sortByCardTypeDown(); break;
        case 2: cards->sortByCardTypeUp(); break;
        case 3: cards->sortByCardLvDown(); break;
        case 4: cards->sortByCardLvUp(); break;
        case 5: cards->sortByQualityDown(); break;
        case 6: cards->sortByQualityUp(); break;
        default: cards->sortByCardAuto(); break;
    }
    resetCardLayer();
    reloadData();
    setLabel(widget("RankLabel"), msgText("MESSAGE_RANKTYPE", i));
}

void cardSelLayer::addBackKeyPadEvent() {
    if (auto* back = widget("BackBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::RETURNBTN);
            // Removal may drop the last reference to the picker, and with it this running
            // listener, so it is held until the handler ends. Going back makes no choice, so the
            // callback is not called.
            eng::Ptr<cardSelLayer> keep(this);
            removeFromParent();
        });
}

void cardSelLayer::addButtonListener() {
    addBackKeyPadEvent();
    if (auto* b = widget("ShowTypeBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            showPopup(heroTypeSelLayer, true);
        });
    if (auto* b = widget("RankBtn"))
        b->addClickEventListener([this](fw::ui::Widget*) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            showPopup(rankTypeSelLayer, true);
        });
    if (auto* box = dynamic_cast<fw::ui::CheckBox*>(widget("DetalBtn")))
        box->addEventListener([this](fw::ui::CheckBox*, fw::ui::CheckBox::EventType type) {
            app().playSound(SOUNDS_FX::NORMALBTN);
            // Set before the reload, since `dressTile` reads it for each tile it draws.
            bShowDetail = type == fw::ui::CheckBox::EventType::Selected;
            setLabel(widget("DetailLabel"), msgText("MESSAGE_DETAIL", bShowDetail ? "OPEN" : "CLOSE"));
            reloadData();
        });
}

// ---- touches ----

bool cardSelLayer::listDragged() const { return tableView && tableView->isTouchMoved(); }

bool cardSelLayer::pointRectJudge(float x, float y) const {
    // A square reaching 45 units each way from the start, edges included: a press begun at (100,
    // 200) stays inside for x from 55 to 145 and y from 155 to 245.
    return !(x < touchBeganX - kPressSquare || x > touchBeganX + kPressSquare || y < touchBeganY - kPressSquare ||
             y > touchBeganY + kPressSquare);
}

void cardSelLayer::setCardTouchFunc(cardLayer* tile) {
    eng::Node* area = tile->getTouchLayer();
    area->setTouchEnabled(true);
    // The touch must also reach the table below, or a drag that starts on a tile could not scroll
    // the list.
    area->setSwallowTouches(false);
    // Tiles and picker are alive while the touch node runs: the dispatcher skips stopped nodes.
    area->setTouchCallbacks({
        .began = [this, tile](eng::Touch& t) { return onTouchBegan(t.location.x, t.location.y, tile); },
        .moved = [this, tile](eng::Touch& t) { onTouchMoved(t.location.x, t.location.y, tile); },
        .ended = [this, tile](eng::Touch& t) { onTouchEnded(t.location.x, t.location.y, tile); },
        .cancelled = [tile](eng::Touch&) { tile->getBlackMask()->setVisible(false); },
    });
}

bool cardSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    // Refuses touches outside the list's visible area, where a tile may still lie after scrolling.
    // Inside it the touch is accepted even if it misses this tile; the hit test only decides the
    // dark mask here and is repeated before any action. The press fields belong to the picker, and
    // tiles following the same touch write the same start into them.
    if (!isCardTouchEnabledInTableView(x, y)) return false;
    if (tile->getTouchLayer()->hitTest({x, y})) tile->getBlackMask()->setVisible(true);
    touchBeganX = x;
    touchBeganY = y;
    touchBegan = wallSeconds();
    isExecute = false;
    return true;
}

void cardSelLayer::onTouchMoved(float x, float y, cardLayer* tile) {
    // Opens the detail page while the finger is still down, but only when a move event arrives; a
    // finger held quite still is dealt with in `onTouchEnded`. `isExecute` keeps later moves from
    // opening a second page and the release from choosing the card.
    if (!pointRectJudge(x, y) || isExecute || wallSeconds() - touchBegan <= 1) return;
    if (!tile->getTouchLayer()->hitTest({x, y})) return;
    isExecute = true;
    if (auto card = tile->cardInfo()) showDetailLayer(*card);
}

void cardSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    // Cleared before the early returns, so that a drag or a long press does not leave the tile
    // dark.
    tile->getBlackMask()->setVisible(false);
    if (listDragged() || isExecute || !tile->getTouchLayer()->hitTest({x, y})) return;
    if (wallSeconds() - touchBegan > 1) {
        if (auto card = tile->cardInfo()) showDetailLayer(*card);
        return;
    }
    cardSelResponse(wid, tile);  // may close the picker: nothing after it
}

void cardSelLayer::showDetailLayer(const playerCard& card) {
    auto* scene = eng::director().getRunningScene();
    if (!scene) return;
    // The page hangs from the scene rather than the picker, so removing the picker does not take
    // it away.
    scene->addChild(cardDetailLayer::create(card), kDetailZ);
}

// ---- choices ----

void cardSelLayer::handBack(const cardSelChoice& choice) {
    // Further taps or guide actions can arrive after the first choice; the flag lets only one
    // reach the callback. `keep` protects the picker only until this method returns.
    if (handedBack_) return;
    handedBack_ = true;
    eng::Ptr<cardSelLayer> keep(this);
    auto cb = callBack;
    removeFromParent();
    if (cb) cb(choice);
}

void cardSelLayer::cardSelResponse(int64_t teamWid, cardLayer* tile) {
    if (!tile) return;
    // The slot id is a parameter because the guide passes 0 where a tap passes `wid`.
    handBack({.teamWid = teamWid, .pkgWid = tile->getWid()});
}

// ---- same-group rule ----

bool cardSelLayer::isCardOnTeam(int64_t groupId) const {
    auto* cards = bag();
    // With `teamIndex` 0 the answer is no for any group, which switches the same-group rule off.
    if (teamIndex == 0 || !cards) return false;
    const auto& list = cards->getPlayerCardList();
    return std::any_of(list.begin(), list.end(), [&](const auto& c) {
        return c->getGroupId() == groupId && c->getTeamIndex() == teamIndex;
    });
}

bool cardSelLayer::isSameTypeCardSel(const playerCard& card) const {
    auto* cards = bag();
    auto slot = cards ? cards->getCardByWid(wid) : nullptr;
    return slot && slot->getGroupId() == card.getGroupId();
}

bool cardSelLayer::isCardAlreadyOnTeam(const playerCard& card) const {
    // Blocks a card in no team whose group is already in this one. If team 2 holds a card of group
    // 7, other free group 7 cards are blocked, except when the slot's own card is of group 7: the
    // swap then removes the one that clashes.
    return isCardOnTeam(card.getGroupId()) && card.getTeamIndex() == 0 && !isSameTypeCardSel(card) &&
           card.getWid() != wid;
}

// ---- guide ----

cardLayer* cardSelLayer::getCardSlotById(int64_t id) const {
    // Matches the card's `getId`, not its instance id, and returns the first hit in row order.
    // Rows that have not been drawn since the last reset have no tiles and are not found.
    for (const auto& row : cardLayers)
        for (const auto& tile : row)
            if (tile)
                if (auto card = tile->cardInfo(); card && card->getId() == id) return tile.get();
    return nullptr;
}

std::vector<cardLayer*> cardSelLayer::getCanAddCards() const {
    // Compares against team 1 whatever team the picker serves, and a second copy of a member's
    // card is excluded by its id as well.
    auto* cards = bag();
    const auto team = cards ? cards->getTeamByIndex(1) : cardManager::CardList{};
    struct Candidate {
        cardLayer* tile;
        std::shared_ptr<playerCard> card;
    };
    std::vector<Candidate> found;
    for (const auto& row : cardLayers)
        for (const auto& tile : row) {
            auto card = tile ? tile->cardInfo() : nullptr;
            if (!card) continue;
            const bool inFirst = std::any_of(team.begin(), team.end(), [&](const auto& m) {
                return m->getWid() == card->getWid() || m->getId() == card->getId();
            });
            if (!inFirst) found.push_back({tile.get(), card});
        }
    // Highest quality first, then most stars, then lowest level. Of (quality 5, star 3, level 10),
    // (5, 3, 1) and (4, 5, 1), the second comes first and the third last. Full ties keep their
    // screen order.
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.card->getQuality() != b.card->getQuality()) return a.card->getQuality() > b.card->getQuality();
        if (a.card->getStar() != b.card->getStar()) return a.card->getStar() > b.card->getStar();
        return a.card->getLv() < b.card->getLv();
    });
    // The pointers are owned by `cardLayers` and hold only until their rows are redrawn or reset;
    // keep a Ptr to use one later.
    std::vector<cardLayer*> out;
    for (const auto& c : found) out.push_back(c.tile);
    return out;
}

namespace {

MainScene* homeScene() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }

// Null unless the home scene is running with the team page as its outer layer, so the result must
// be tested.
TeamEditLayer* teamEditor() {
    auto* home = homeScene();
    auto* team = home ? dynamic_cast<teamLayer*>(home->outLayer()) : nullptr;
    return team ? team->teamEditLayer : nullptr;
}

}  // namespace

void cardSelLayer::guideSelOneCard(int step, cardLayer* tile, eng::Node* scene) {
    auto* guide = currentGuideManager();
    // Without a tile to point at, the step is not started at all.
    if (!guide || !tile) return;
    auto* home = homeScene();
    eng::Node* homeTab = home && home->uiToolBar ? home->uiToolBar->tab(1) : nullptr;
    // The guide may run its actions after the picker closed: they keep the picker and the tile.
    eng::Ptr<cardSelLayer> self(this);
    eng::Ptr<cardLayer> keep(tile);
    guide->guideByStep(step,
                       {{tile->roleIcon(), [self, keep] { self->cardSelResponse(0, keep.get()); }},
                        {homeTab, [] { app().enterMainLayer(); }}},
                       scene);
}

void cardSelLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    auto* scene = eng::director().getRunningScene();
    if (!guide) return;
    // Taken from the drawn tiles, so it is empty if no row has been drawn by the end of the
    // transition.
    const auto candidates = getCanAddCards();
    cardLayer* first = candidates.empty() ? nullptr : candidates.front();
    switch (guide->episode) {
        case 5:
        case 11: guideSelOneCard(6, first, scene); break;
        case 18: guideSelOneCard(6, getCardSlotById(11), scene); break;
        case 10: {
            auto* cards = bag();
            // The member count decides the step: exactly three runs step 6, two or fewer run step
            // 47, and more than three run nothing. With two members the add button asked for is
            // `addButton(0, 4)`.
            const size_t n = cards ? cards->getTeamByIndex(1).size() : 0;
            if (n == 3) guideSelOneCard(6, first, scene);
            if (n > 2 || !first) break;
            auto* editor = teamEditor();
            eng::Node* add = editor ? editor->addButton(0, static_cast<int>(n) + 2) : nullptr;
            eng::Ptr<cardSelLayer> self(this);
            eng::Ptr<cardLayer> keep(first);
            guide->guideByStep(47,
                               {{first->roleIcon(), [self, keep] { self->cardSelResponse(0, keep.get()); }},
                                {add, [] {
                                     // The editor is looked up again because this runs after the
                                     // choice, when the one found above may be gone.
                                     if (auto* e = teamEditor()) e->showCardSelLayer(0);
                                 }}},
                               scene);
            break;
        }
        default: break;
    }
}
