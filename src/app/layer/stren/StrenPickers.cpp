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
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "config.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "app/data/mainPlayer.h"
#include "framework/ui/TableView.h"
#include "framework/ui/Text.h"
#include "message.h"
#include "platform/Log.h"

namespace {
constexpr float kRowY = 205.5f;
constexpr const char* kPickMask = "zhezhaoban.png";
float placeX(int k) { return 105.0f * static_cast<float>(k) - 50; }
}  // namespace

// ---- shared rows ----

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

void growthSelLayer::onEnterTransitionDidFinish() { eng::Layer::onEnterTransitionDidFinish(); }

void growthSelLayer::addContentToCell(fw::ui::TableView&, fw::ui::TableViewCell& cell, size_t index) {
    auto holder = eng::make<eng::Node>();
    holder->setContentSize({kCellWidth, kCellHeight});
    cell.addChild(holder);
    if (index >= cardWids.size()) return;
    if (cardLayers.size() < cardWids.size()) cardLayers.resize(cardWids.size());
    auto& registry = cardLayers[index];
    registry.assign(cardWids[index].size(), nullptr);
    auto* cards = bag();
    for (size_t j = 0; j < cardWids[index].size(); ++j) {
        auto card = cards ? cards->getCardByWid(cardWids[index][j]) : nullptr;
        if (!card) continue;  // left the bag since the rows were built
        auto tile = cardLayer::create(*card);
        tile->setAnchorPoint({0.5f, 0.5f});
        tile->setPosition(placeX(static_cast<int>(j) + 1), kRowY);
        holder->addChild(tile);
        setCardTouchFunc(tile.get());
        if (bShowDetail) tile->showCardDetailView();
        else tile->hideDetailView();
        decorate(*tile, *card);
        registry[j] = tile;
    }
}

// ---- target picker ----

eng::Ptr<cardStrenSelLayer> cardStrenSelLayer::create(Chosen cb) { return make<cardStrenSelLayer>(std::move(cb)); }

cardStrenSelLayer::cardStrenSelLayer(Chosen cb)
    : growthSelLayer(0, [cb = std::move(cb)](const cardSelChoice& c) { if (cb) cb(c.pkgWid); }, 0) {
    setName("cardStrenSelLayer");
}

void cardStrenSelLayer::decorate(cardLayer& tile, const playerCard&) { tile.showTeamIndexIcon(); }

void cardStrenSelLayer::onEnterTransitionDidFinish() {
    growthSelLayer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    auto* cards = bag();
    if (!guide || guide->episode != 16 || !cards) return;
    auto leader = cards->getTeamPlayerByIndex(1, 1);
    if (!leader) return;  // an empty slot starts no step
    eng::Node* at = uiWidget;
    for (const auto& row : cardLayers)
        for (const auto& t : row)
            if (t && t->getWid() == leader->getWid()) at = t->roleIcon();
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    auto* hub = home ? dynamic_cast<strenLayer*>(home->outLayer()) : nullptr;
    auto* tab = hub ? hub->strenCardLayer : nullptr;
    eng::Node* addRes = tab ? fw::ui::seekWidget(tab, "AddResButton") : nullptr;
    eng::Ptr<cardStrenSelLayer> self(this);
    const int64_t wid = leader->getWid();
    guide->guideByStep(28, {{at, [self, wid] { self->handBack({.teamWid = 0, .pkgWid = wid}); }},
                            {addRes, [home] {
                                 auto* h = home ? dynamic_cast<strenLayer*>(home->outLayer()) : nullptr;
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
    // The count's place takes the button; the layout names it HeroNumBg or CountBg.
    auto* top = fw::ui::seekWidget(uiWidget, "TopBg");
    auto* count = fw::ui::seekWidget(uiWidget, "HeroNumBg");
    if (!count) count = widget("CountBg");
    if (count) {
        btn->setPosition(count->getPosition().x + 20, count->getPosition().y);
        count->setVisible(false);
        if (auto* label = fw::ui::seekWidget(uiWidget, "HeroCountLabel"); label && !top) label->setVisible(false);
    }
    (top ? top : uiWidget)->addChild(btn, 5);
    btn->addClickEventListener([this](fw::ui::Widget*) {
        app().playSound(SOUNDS_FX::NORMALBTN);
        confirm();
    });
    auto* guide = currentGuideManager();
    if (!guide || guide->episode != 16) return;
    cardLayer* first = nullptr;
    for (const auto& row : cardLayers)
        for (const auto& t : row)
            if (!first && t)
                if (auto c = t->cardInfo(); c && c->getId() != 11) first = t.get();
    if (!first) return;
    const int64_t guideWid = first->getWid();
    eng::Ptr<cardStuffSelLayer> self(this);
    auto* home = dynamic_cast<MainScene*>(eng::director().getRunningScene());
    eng::Node* homeTab = home && home->uiToolBar ? home->uiToolBar->tab(1) : nullptr;
    guide->guideByStep(30, {{first->getTouchLayer(), [self, guideWid] { self->stuffSelResponse(guideWid); }},
                            {confirmBtn, [self, guideWid] {
                                 auto cb = self->picked_;
                                 self->removeFromParent();
                                 if (cb) cb({guideWid});
                             }},
                            {homeTab, [] { app().enterMainLayer(); }}});
}

bool cardStuffSelLayer::isListed(const playerCard& card) const { return stren::isFreeMaterial(card, wid); }

void cardStuffSelLayer::decorate(cardLayer& tile, const playerCard& card) {
    if (bShowDetail) tile.showGetExpDetailView();
    if (card.getisLock()) tile.showLockIcon();
    auto mask = fw::ui::ImageView::create(kPickMask);
    mask->setName("selMask");
    mask->setScale9Enabled(true);
    mask->ignoreContentAdaptWithSize(false);
    mask->setContentSize({100, 270});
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

void cardStuffSelLayer::removeCardFromResList(int64_t cardWid) {
    stuffWids.erase(std::remove(stuffWids.begin(), stuffWids.end(), cardWid), stuffWids.end());
    renumber();
}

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

void cardStuffSelLayer::confirm() {
    // Picks made before a card left the bag, joined a team or became a guard are not materials.
    std::vector<int64_t> out;
    auto* cards = bag();
    for (int64_t w : stuffWids) {
        auto c = cards ? cards->getCardByWid(w) : nullptr;
        if (c && isListed(*c) && !c->getisLock()) out.push_back(w);
        else PLOG_INFO("stren") << "material " << w << " is no longer free; dropped";
    }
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
    return make<FlyUpLayer>(targetWid, std::move(cb), std::move(picks), kind,
                            static_cast<int>(std::clamp<int64_t>(num, 0, kMaxStuff)));
}

FlyUpLayer::FlyUpLayer(int64_t targetWid, Picked cb, std::vector<int64_t> picks, int64_t costKind, int limit)
    : cardStuffSelLayer(targetWid, std::move(cb), std::move(picks), limit), costKind_(costKind) {
    setName("FlyUpLayer");
    numbered_ = false;
}

// The target is never offered, even when its own kind is its cost kind.
bool FlyUpLayer::isListed(const playerCard& card) const {
    return costKind_ > 0 && card.getId() == costKind_ && stren::isFreeMaterial(card, wid);
}

// ---- assist picker ----

eng::Ptr<assistCardSelLayer> assistCardSelLayer::create(Callback cb) { return make<assistCardSelLayer>(std::move(cb)); }

assistCardSelLayer::assistCardSelLayer(Callback cb) : growthSelLayer(0, std::move(cb), 0) {
    setName("assistCardSelLayer");
}

void assistCardSelLayer::decorate(cardLayer& tile, const playerCard&) { tile.showTeamIndexIcon(); }

void assistCardSelLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    auto* guide = currentGuideManager();
    if (!guide || guide->episode != 17) return;
    cardLayer* tile = getCardSlotById(11);
    if (!tile) return;
    eng::Ptr<assistCardSelLayer> self(this);
    eng::Ptr<cardLayer> keep(tile);
    guide->guideByStep(37, {{tile->roleIcon(), [self, keep] { self->cardSelResponse(0, keep.get()); }}});
}
