/*
 * Runs four card pickers for the growth screens: one target card, a list of materials, fly-up
 * materials of one kind, and an assist card. The shared growthSelLayer filters the bag's cards
 * through isListed, lays them out as tiles and lets decorate add a picker's own marks. The target
 * and assist pickers hand back one card at once, while the material pickers collect wids in
 * stuffWids and return them on confirm. Target and material pickers look a card up again by wid
 * when it is chosen, since the bag can change while they are open.
 */
#include "app/layer/stren/StrenPickers.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/db/Row.h"
#include "app/data/playerCard.h"
#include "app/layer/stren/StrenCardLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenRules.h"
#include "app/layer/stren/TrainLayer.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/PageView.h"
#include "app/data/mainPlayer.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"

namespace {
constexpr const char* kPickMask = "zhezhaoban.png";
constexpr const char* kPressMask = "Json/EditCard/cardUI/cardMaskblack.png";
constexpr float kCardW = 98, kCardH = 275;

// The growth hub when it is the home's content layer; the guide steps reach its tabs through it.
strenLayer* growthHub() {
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    return home ? dynamic_cast<strenLayer*>(home->outLayer()) : nullptr;
}
eng::Node* firstToolBarTab() {
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    return home && home->uiToolBar ? home->uiToolBar->tab(1) : nullptr;
}
}  // namespace

// ---- shared rows ----

void growthSelLayer::markTile(cardLayer& tile, const char* name, const playerCard& card) {
    tile.setName(name);
    tile.setTag(static_cast<int>(card.getWid()));
    tile.showTeamIndexIcon();
}

// Rebuilds the list from nothing, keeping the order of the cards passed in. Null entries and cards
// refused by isListed drop out before any tile is laid out.
void growthSelLayer::placeListed(const std::vector<std::shared_ptr<playerCard>>& cards) {
    cardWids.clear();
    cardLayers.clear();
    std::vector<int64_t> wids;
    for (const auto& c : cards)
        if (c && isListed(*c)) wids.push_back(c->getWid());
    placeWids(wids, 1);
}

void growthSelLayer::resetCardLayer() {
    if (auto* cards = bag()) placeListed(cards->getPlayerCardList());
}
void growthSelLayer::resetCardByGrade(int64_t grade) {
    if (auto* cards = bag()) placeListed(cards->getPlayerCardListByGrade(grade));
}
void growthSelLayer::resetCardByCareer(int64_t career) {
    if (auto* cards = bag()) placeListed(cards->getPlayerCardListByCareer(career));
}

// Goes straight to eng::Layer, past cardSelLayer, so nothing that class might do at this moment
// runs for these pickers.
void growthSelLayer::onEnterTransitionDidFinish() { eng::Layer::onEnterTransitionDidFinish(); }

bool growthSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    if (!choosesOnRelease_) return cardSelLayer::onTouchBegan(x, y, tile);
    // With areaAtRelease_ set, every press is accepted and the table-area test waits for
    // onTouchEnded; otherwise a press outside the table is refused here.
    return areaAtRelease_ || isCardTouchEnabledInTableView(x, y);
}

void growthSelLayer::onTouchMoved(float x, float y, cardLayer* tile) {
    if (!choosesOnRelease_) cardSelLayer::onTouchMoved(x, y, tile);
}

void growthSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    if (!choosesOnRelease_) return cardSelLayer::onTouchEnded(x, y, tile);
    if (areaAtRelease_ && !isCardTouchEnabledInTableView(x, y)) return;
    if (listDragged() || !tile->getTouchLayer()->hitTest({x, y})) return;
    cardSelResponse(wid, tile);  // may close the picker: nothing after it
}

void growthSelLayer::dressTile(cardLayer& tile, const playerCard& card) {
    setCardTouchFunc(&tile);
    if (bShowDetail) tile.showCardDetailView();
    else tile.hideDetailView();
    decorate(tile, card);
}

// ---- target picker ----

eng::Ptr<cardStrenSelLayer> cardStrenSelLayer::create(Chosen cb) { return make<cardStrenSelLayer>(std::move(cb)); }

// Adapts the caller's callback to the base class: of the choice only pkgWid is passed on, which is
// why this picker's handBack calls fill pkgWid and leave teamWid at 0.
cardStrenSelLayer::cardStrenSelLayer(Chosen cb)
    : growthSelLayer(0, [cb = std::move(cb)](const cardSelChoice& c) { if (cb) cb(c.pkgWid); }, 0) {
    setName("cardStrenSelLayer");
}

cardStrenSelLayer::~cardStrenSelLayer() = default;

fw::ui::Widget* cardStrenSelLayer::find(const char* name) const {
    return uiWidget ? app().findWidget(uiWidget, name, kTargetLayout) : nullptr;
}

fw::ui::PageView* cardStrenSelLayer::pageView() const { return pages_.pageView(); }

fw::ui::Widget* cardStrenSelLayer::slotCard(int team, int slotNo) const {
    // Teams count from 1 but pages from 0, while slots count from 1 in both: team 1, slot 1 is
    // slot(0, 1). An empty slot has no TargetCard child, so the result is nullptr.
    auto* frame = pages_.slot(team - 1, slotNo);
    return frame ? dynamic_cast<fw::ui::Widget*>(frame->getChildByName("TargetCard")) : nullptr;
}

void cardStrenSelLayer::initUI() {
    auto root = app().loadCCSJsonFile(kTargetLayout);
    if (!root) root = fw::ui::Widget::create();
    uiWidget = root.get();
    addChild(root);
    app().setWidgetScale(uiWidget);
    initPageView();
    addBackKeyPadEvent();
    scrollViewPanel = find("Panel_Down");
    if (scrollViewPanel) scrollViewPanel->setVisible(false);
    pages_.showCurrent();
}

void cardStrenSelLayer::addBackKeyPadEvent() {
    for (const char* name : {"BackBtn", "BackBtn2"})
        if (auto* back = find(name))
            back->addClickEventListener([this](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::RETURNBTN);
                // removeFromParent can drop the last reference while this handler is still
                // running; keep holds the picker until it returns.
                eng::Ptr<cardSelLayer> keep(this);
                removeFromParent();
            });
}

void cardStrenSelLayer::initPageView() {
    pages_.wire(uiWidget, kTargetLayout, [this](int page) { pageCheckBoxSelected(page); }, "Page_", kPages);
    for (int team = 1; team <= TeamPages::kTeams; ++team) updateTeamPage(team);
    if (auto* view = pages_.pageView()) {
        // The all-cards page holds nothing itself: the list is drawn over it.
        auto all = fw::ui::Widget::create();
        all->setName("AllCardsPage");
        all->setContentSize(view->getContentSize());
        view->addPage(all.get());
    }
}

void cardStrenSelLayer::updateTeamPage(int team) {
    auto* cards = bag();
    const auto members = cards ? cards->getTeamByIndex(team) : cardManager::CardList{};
    for (int s = 1; s <= kSlots; ++s) {
        auto* frame = pages_.slot(team - 1, s);
        if (!frame) continue;
        if (auto* add = fw::ui::seekWidget(frame, "Button_AddCard")) add->setVisible(false);
        // Slot s shows member s - 1. With three members, slot 4 fails the size check and gets
        // nullptr, the same as a null entry in the list.
        const auto card = static_cast<size_t>(s) <= members.size() ? members[static_cast<size_t>(s - 1)] : nullptr;
        frame->setOpacity(card ? 0 : 255);
        if (!card) continue;
        auto view = createStrenTargetSelCard(*card, s);
        if (!view) continue;
        const auto size = frame->getContentSize();
        view->setName("TargetCard");
        view->setAnchorPoint({0.5f, 0.5f});
        view->setPosition(size.width / 2, size.height / 2);
        // Stops the frame's opacity of 0 from passing through the view to its parts.
        view->setCascadeOpacityEnabled(false);
        frame->addChild(view, 8);
    }
}

eng::Ptr<fw::ui::Widget> cardStrenSelLayer::createStrenTargetSelCard(const playerCard& card, int slotNo) {
    auto view = TeamPages::teamCardView(card, slotNo);
    if (!view) return view;
    for (const char* n : {"Label_Wuli", "Label_Zhili", "Label_Fangyu"})
        if (auto* t = fw::ui::seekWidget(view, n)) t->setPosition(t->getPosition().x, t->getPosition().y - 3);
    eng::Node* on = view.get();  // the template's root, Panel_Card
    auto mask = fw::ui::ImageView::create(kPressMask);
    mask->setName("PressMaskBlack");
    mask->setScale9Enabled(true);
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({kCardW, kCardH});
    mask->setPosition(kCardW / 2, kCardH / 2);
    mask->setVisible(false);
    on->addChild(mask, 30);
    auto area = eng::Node::create();
    area->setName("TouchArea");
    area->setContentSize({kCardW, kCardH});
    on->addChild(area, 31);
    // The callbacks hold mask and area as plain pointers. That works because both are children of
    // the view, so they live as long as the area that carries the callbacks.
    wireSlot(mask.get(), area.get(), card.getWid());
    return view;
}

// One press has three outcomes. Released after 0.4 seconds, it hands the card back; held for over
// a second, it opens the details, from .moved if the finger stirs or from .ended if it does not; a
// release that pointRectJudge or the hit test refuses chooses nothing.
void cardStrenSelLayer::wireSlot(fw::ui::Widget* mask, eng::Node* area, int64_t cardWid) {
    area->setTouchEnabled(true);
    area->setSwallowTouches(false);  // a drag still turns the pages
    area->setTouchCallbacks({
        .began = [this, area, mask](eng::Touch& t) {
            if (!area->hitTest(t.location)) return false;
            mask->setVisible(true);
            touchBeganX = t.location.x;
            touchBeganY = t.location.y;
            touchBegan = wallSeconds();
            isExecute = false;
            return true;
        },
        .moved = [this, area, cardWid](eng::Touch& t) {
            if (!pointRectJudge(t.location.x, t.location.y) || isExecute || wallSeconds() - touchBegan <= 1) return;
            if (!area->hitTest(t.location)) return;
            auto* cards = bag();
            auto card = cards ? cards->getCardByWid(cardWid) : nullptr;
            if (!card) return;
            // Set before the details open, so further moves do not open them again and the release
            // that follows does not choose the card.
            isExecute = true;
            showDetailLayer(*card);
        },
        .ended = [this, area, mask, cardWid](eng::Touch& t) {
            mask->setVisible(false);
            if (isExecute || !pointRectJudge(t.location.x, t.location.y) || !area->hitTest(t.location)) return;
            auto* cards = bag();
            auto card = cards ? cards->getCardByWid(cardWid) : nullptr;
            if (!card) return;  // left the bag while the picker was open
            // A finger held still may send no move events, so the one-second test is made again
            // here.
            if (wallSeconds() - touchBegan > 1) {
                showDetailLayer(*card);
                return;
            }
            handBack({.teamWid = 0, .pkgWid = cardWid});  // closes the picker: nothing after it
        },
        .cancelled = [mask](eng::Touch&) { mask->setVisible(false); },
    });
}

void cardStrenSelLayer::pageCheckBoxSelected(int page) {
    // The totals box tells a team: over the all-cards list it would cover the list's second row
    // with the zeros of a team that page does not show.
    if (auto* totals = uiWidget ? fw::ui::seekWidget(uiWidget, "TotalsBg") : nullptr) totals->setVisible(page < kPages);
    // Three cases: a team page hides the list, a return to the list shows the existing table, and
    // the first visit builds it. Only that first visit sorts and fills.
    if (page < kPages) {
        if (tableView) tableView->setVisible(false);
        if (scrollViewPanel) scrollViewPanel->setVisible(false);
    } else if (tableView) {
        tableView->setVisible(true);
        if (scrollViewPanel) scrollViewPanel->setVisible(true);
    } else {
        // Sorting has to come first, because resetCardLayer takes the cards in the order the bag
        // gives them, and the table is created once they are placed.
        if (auto* cards = bag()) cards->sortByQualityDown();
        resetCardLayer();
        initTableView(layoutScreen().width, kListHeight, 0, -704);
        if (scrollViewPanel) scrollViewPanel->setVisible(true);
    }
    updateTeamData(page);
}

void cardStrenSelLayer::updateTeamData(int team) {
    if (auto* cards = bag()) TeamPages::showTotals(uiWidget, *cards, team);
}

void cardStrenSelLayer::onEnterTransitionDidFinish() {
    growthSelLayer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    auto* cards = bag();
    if (!guide || guide->episode != 16 || !cards) return;
    auto leader = cards->getTeamPlayerByIndex(1, 1);
    auto* view = slotCard(1, 1);
    if (!leader || !view) return;  // an empty slot starts no step
    eng::Node* at = fw::ui::seekWidget(view, "RoleIcon");
    auto* hub = growthHub();
    auto* tab = hub ? hub->strenCardLayer : nullptr;
    eng::Node* addRes = tab ? fw::ui::seekWidget(tab, "AddResButton") : nullptr;
    eng::Ptr<cardStrenSelLayer> self(this);
    const int64_t wid = leader->getWid();
    guide->guideByStep(28, {{at ? at : view, [self, wid] { self->handBack({.teamWid = 0, .pkgWid = wid}); }},
                            {addRes, [] {
                                 // The hub is looked up again when the step runs, since the
                                 // earlier step closes this picker and the hub or its tab may have
                                 // changed by then.
                                 auto* h = growthHub();
                                 if (h && h->strenCardLayer)
                                     h->strenCardLayer->addResCardResponse(fw::ui::seekWidget(h->strenCardLayer, "AddResButton"));
                             }}});
}

// ---- material picker ----

eng::Ptr<cardStuffSelLayer> cardStuffSelLayer::create(int64_t targetWid, Picked cb, std::vector<int64_t> picks) {
    return make<cardStuffSelLayer>(targetWid, std::move(cb), std::move(picks));
}

cardStuffSelLayer::cardStuffSelLayer(int64_t targetWid, Picked cb, std::vector<int64_t> picks, int limit)
    : growthSelLayer(targetWid, nullptr, 0), picked_(std::move(cb)), limit_(std::max(0, limit)) {
    setName("cardStuffSelLayer");
    for (int64_t w : picks) {
        // Earlier picks are filtered as they are restored: past the limit, doubled, or equal to
        // the target, they are skipped. With limit 3, target 9 and picks 5, 5, 9, 7, 8 the list
        // becomes 5, 7, 8, numbered 1, 2, 3. Locks and bag membership are left to confirm.
        if (static_cast<int>(stuffWids.size()) >= limit_ || isCardSel(w) || w == targetWid) continue;
        stuffWids.push_back(w);
        stuffSeqIds[w] = static_cast<int>(stuffWids.size());
    }
}

void cardStuffSelLayer::initUI() {
    growthSelLayer::initUI();
    auto btn = fw::ui::Button::create(kConfirmNormal, kConfirmPressed);
    btn->setName("ConfirmBtn");
    confirmBtn = btn.get();
    putInCountPlace(btn, 20);
    btn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        confirm();
    });
    auto* guide = currentGuideManager();
    if (!guide || guide->episode != 16) return;
    // Finds the first tile, row by row, whose card id is not 11; that id is the one
    // assistCardSelLayer's guide step looks for. If there is none, the guide step is not started.
    cardLayer* first = nullptr;
    for (const auto& row : cardLayers)
        for (const auto& t : row)
            if (!first && t)
                if (auto c = t->cardInfo(); c && c->getId() != 11) first = t.get();
    if (!first) return;
    const int64_t guideWid = first->getWid();
    eng::Ptr<cardStuffSelLayer> self(this);
    auto* hub = growthHub();
    eng::Node* start = hub && hub->strenCardLayer ? hub->strenCardLayer->stenCardBtn : nullptr;
    guide->guideByStep(30, {{first->getTouchLayer(), [self, guideWid] { self->stuffSelResponse(guideWid); }},
                            {confirmBtn, [self, guideWid] {
                                 auto cb = self->picked_;
                                 self->removeFromParent();
                                 if (cb) cb({guideWid});
                             }},
                            {start, [] {
                                 auto* h = growthHub();
                                 if (h && h->strenCardLayer) h->strenCardLayer->strenCardResponse();
                             }},
                            {firstToolBarTab(), [] { app().enterMainLayer(); }}});
}

bool cardStuffSelLayer::isListed(const playerCard& card) const { return stren::isFreeMaterial(card, wid); }

// Gives the tile its mask and number label up front, so that picking only toggles them; renumber
// finds them by the names selMask and seqIcon, so those must match. Tiles rebuilt after a grade or
// career filter read stuffSeqIds here and show the picks still held.
void cardStuffSelLayer::decorate(cardLayer& tile, const playerCard& card) {
    if (bShowDetail && expDetail_) tile.showGetExpDetailView();
    if (card.getisLock()) tile.showLockIcon();
    auto mask = fw::ui::ImageView::create(kPickMask);
    mask->setName("selMask");
    mask->setScale9Enabled(true);
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({100, maskHeight_});
    mask->setPosition(cardLayer::kWidth / 2, cardLayer::kHeight / 2);
    tile.addChild(mask, 20);
    auto seq = fw::ui::Text::create("", "", 40);
    seq->setName("seqIcon");
    seq->setPosition(cardLayer::kWidth / 2, cardLayer::kHeight / 2);
    tile.addChild(seq, 21);
    const auto it = stuffSeqIds.find(card.getWid());
    mask->setVisible(it != stuffSeqIds.end());
    seq->setVisible(numbered_ && it != stuffSeqIds.end());
    if (it != stuffSeqIds.end()) seq->setString(std::to_string(it->second));
}

bool cardStuffSelLayer::onTouchBegan(float x, float y, cardLayer* tile) {
    if (!isCardTouchEnabledInTableView(x, y) || !tile->getTouchLayer()->hitTest({x, y})) return false;
    touchBeganX = x;
    touchBeganY = y;
    touchBegan = wallSeconds();
    isExecute = false;
    return true;
}

// Uses the time and point stored by onTouchBegan: released after 0.4 seconds the card is toggled,
// after 1.5 seconds its details open instead.
void cardStuffSelLayer::onTouchEnded(float x, float y, cardLayer* tile) {
    if (!pointRectJudge(x, y) || isExecute || !tile->getTouchLayer()->hitTest({x, y})) return;
    if (wallSeconds() - touchBegan > 1) {
        if (auto card = tile->cardInfo()) showDetailLayer(*card);
        return;
    }
    stuffSelResponse(tile->getWid());
}

void cardStuffSelLayer::addBackKeyPadEvent() {
    if (auto* back = widget("BackBtn"))
        back->addClickEventListener([this](fw::ui::Widget*) {
            eng::Ptr<cardStuffSelLayer> keep(this);
            removeFromParent();
        });
}

void cardStuffSelLayer::stuffSelResponse(int64_t cardWid) {
    auto* cards = bag();
    auto card = cards ? cards->getCardByWid(cardWid) : nullptr;
    if (!card) return;
    // The picked test precedes the lock and limit tests, so a card can be taken off again even if
    // it has been locked since or the list is full.
    if (isCardSel(cardWid)) {
        removeCardFromResList(cardWid);
        return;
    }
    if (card->getisLock()) {
        if (auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene()))
            home->showMessageBox(MESSAGE_TIPS("CARDLOCK"));
        return;
    }
    if (static_cast<int>(stuffWids.size()) >= limit_) return;
    addCardToResList(cardWid);
}

void cardStuffSelLayer::addCardToResList(int64_t cardWid) {
    stuffWids.push_back(cardWid);
    renumber();
}

// Later picks move up to close the gap: with 5, 7, 8 picked, removing 7 changes the number of 8
// from 3 to 2.
void cardStuffSelLayer::removeCardFromResList(int64_t cardWid) {
    stuffWids.erase(std::remove(stuffWids.begin(), stuffWids.end(), cardWid), stuffWids.end());
    renumber();
}

void cardStuffSelLayer::clearPicks() {
    stuffWids.clear();
    renumber();
}

// Rebuilds the number map and the tile marks from stuffWids, which alone decides the order. Any
// change to the list once tiles exist has to end here, or they would show old numbers.
void cardStuffSelLayer::renumber() {
    stuffSeqIds.clear();
    for (size_t i = 0; i < stuffWids.size(); ++i) stuffSeqIds[stuffWids[i]] = static_cast<int>(i) + 1;
    for (const auto& row : cardLayers)
        for (const auto& t : row) {
            if (!t) continue;
            const auto it = stuffSeqIds.find(t->getWid());
            const bool on = it != stuffSeqIds.end();
            if (auto* m = t->getChildByName("selMask")) m->setVisible(on);
            if (auto* s = dynamic_cast<fw::ui::Text*>(t->getChildByName("seqIcon"))) {
                s->setVisible(on && numbered_);
                s->setString(on ? std::to_string(it->second) : "");
            }
        }
}

// Returns the surviving picks in pick order; if none survive, or there is no bag, the callback
// still runs with an empty list.
void cardStuffSelLayer::confirm() {
    // Picks made before a card left the bag, joined a team or became a guard are not materials.
    std::vector<int64_t> out;
    auto* cards = bag();
    for (int64_t w : stuffWids) {
        auto c = cards ? cards->getCardByWid(w) : nullptr;
        if (c && isListed(*c) && !c->getisLock()) out.push_back(w);
        else PLOG_INFO("stren") << "material " << w << " is no longer free; dropped";
    }
    // The picker is taken off the scene before the callback runs, so the callback can open another
    // layer without this one in the way; keep holds the object until the end.
    auto cb = picked_;
    eng::Ptr<cardStuffSelLayer> keep(this);
    removeFromParent();
    if (cb) cb(out);
}

// ---- fly-up material picker ----

eng::Ptr<FlyUpLayer> FlyUpLayer::create(int64_t targetWid, Picked cb, std::vector<int64_t> picks) {
    const auto& player = currentMainPlayer();
    auto* cards = player ? player->getCardManager() : nullptr;
    auto target = cards ? cards->getCardByWid(targetWid) : nullptr;
    const int64_t kind = target ? target->getCardInfo().intOr("RebornCostCard") : 0;
    const int64_t num = target ? target->getCardInfo().intOr("RebornCostCardNum") : 0;
    // Clamping happens in 64 bits before the cast to int, so a huge count becomes kMaxStuff and a
    // negative one 0. A missing target gives kind 0 and limit 0, a picker that lists nothing.
    return make<FlyUpLayer>(targetWid, std::move(cb), std::move(picks), kind,
                            static_cast<int>(std::clamp<int64_t>(num, 0, kMaxStuff)));
}

FlyUpLayer::FlyUpLayer(int64_t targetWid, Picked cb, std::vector<int64_t> picks, int64_t costKind, int limit)
    : cardStuffSelLayer(targetWid, std::move(cb), std::move(picks), limit), costKind_(costKind) {
    setName("FlyUpLayer");
    numbered_ = false;
    expDetail_ = false;  // the detail switch shows force, intellect and defence
    maskHeight_ = 325;
}

void FlyUpLayer::initRankTypeSelLayer() {
    // The base has to run first, as the buttons below are looked up inside the popup; the handlers
    // set here clear the picks before sorting.
    cardSelLayer::initRankTypeSelLayer();
    for (int i = 1; i <= kSortCount; ++i)
        if (auto* b = fw::ui::seekWidget(rankTypeSelLayer, "RankBtn" + std::to_string(i)))
            b->addClickEventListener([this, i](fw::ui::Widget*) {
                app().playSound(SOUNDS_FX::NORMALBTN);
                showPopup(rankTypeSelLayer, false);
                clearPicks();
                rankCardByType(i);
            });
}

void FlyUpLayer::resetCardByGrade(int64_t grade) {
    // Picks are cleared before the list is rebuilt, because decorate reads stuffSeqIds and would
    // mark the new tiles. The plain material picker keeps its picks through a filter.
    clearPicks();
    cardStuffSelLayer::resetCardByGrade(grade);
}

void FlyUpLayer::resetCardByCareer(int64_t career) {
    clearPicks();
    cardStuffSelLayer::resetCardByCareer(career);
}

// The target is never offered, even when its own kind is its cost kind.
bool FlyUpLayer::isListed(const playerCard& card) const {
    // getId is the kind and wid the single card, so several cards can match one costKind_. The
    // test for above 0 keeps a missing target or cost row from matching any card.
    return costKind_ > 0 && card.getId() == costKind_ && stren::isFreeMaterial(card, wid);
}

// ---- assist picker ----

eng::Ptr<assistCardSelLayer> assistCardSelLayer::create(Callback cb) { return make<assistCardSelLayer>(std::move(cb)); }

assistCardSelLayer::assistCardSelLayer(Callback cb) : growthSelLayer(0, std::move(cb), 0) {
    setName("assistCardSelLayer");
    // Together these accept a press anywhere and decide on release, where the finger must be in
    // the table area, on the tile, and not ending a drag.
    choosesOnRelease_ = true;
    areaAtRelease_ = true;
}

void assistCardSelLayer::decorate(cardLayer& tile, const playerCard&) { tile.showTeamIndexIcon(); }

void assistCardSelLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    if (!guide || guide->episode != 17) return;
    cardLayer* tile = getCardSlotById(11);
    if (!tile) return;
    eng::Ptr<assistCardSelLayer> self(this);
    // Holds the tile as well as the picker, since refilling the list clears cardLayers and could
    // free it before the step runs.
    eng::Ptr<cardLayer> keep(tile);
    auto* hub = growthHub();
    eng::Node* train = hub && hub->trainLayer ? hub->trainLayer->trainBtn : nullptr;
    auto trainCard = [] {
        auto* h = growthHub();
        if (h && h->trainLayer) h->trainLayer->trainCard();
    };
    // The train button is listed twice, for two guided presses in a row. The 0 passed to
    // cardSelResponse is the same value the constructor gives growthSelLayer as its first
    // argument.
    guide->guideByStep(37, {{tile->roleIcon(), [self, keep] { self->cardSelResponse(0, keep.get()); }},
                            {train, trainCard},
                            {train, trainCard},
                            {firstToolBarTab(), [] { app().enterMainLayer(); }}});
}
