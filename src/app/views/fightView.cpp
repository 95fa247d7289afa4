/*
 * Builds the stage a fight is played on and carries out what the base class asks of it: card
 * views, layout animations, spotlight and banner. The constructor sets up backgrounds, layouts and
 * effects; createCardView then clones a card template for each card and hangs it on the numbered
 * board. views_ owns the card views, while callers and the base class work with plain pointers
 * that hold only until dropCardView. The fightCard adapter lets the fight read and change a shared
 * card object.
 */
#include "app/views/fightView.h"

#include <algorithm>

#include "app/MyApp.h"
#include "app/data/monsterCard.h"
#include "app/data/playerCard.h"
#include "app/layer/baseRoleLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/ui/LayoutLoader.h"

namespace {
float x0() { return eng::director().getWinSize().width / 2; }
float y0() { return eng::director().getWinSize().height / 2; }
}  // namespace

// --- fightCard --------------------------------------------------------------------------------

fightCard::fightCard(std::shared_ptr<monsterCard> card) : card_(std::move(card)) {}
// The getters read the shared card at the time of the call and keep no copy; the card must not be
// null.
int64_t fightCard::getId() const { return card_->getId(); }
int64_t fightCard::getIconId() const { return card_->getIconId(); }
int64_t fightCard::getHp() const { return card_->getHp(); }
int64_t fightCard::getMaxHp() const { return card_->getMaxHp(); }
std::string fightCard::getState() const { return std::string(card_->getState()); }
// Writes into the shared card itself, so other holders of the same object see the change.
void fightCard::setAtkStateHp(int64_t hp, int64_t maxHp) { card_->setAtkStateHp(hp, maxHp); }
// Only a playerCard has a group id of its own; for other cards the card id serves as the group.
int64_t fightCard::getGroupId() const {
    if (auto* p = dynamic_cast<const playerCard*>(card_.get())) return p->getGroupId();
    return card_->getId();
}
int64_t fightCard::getQuality() const { return card_->getQuality(); }
int64_t fightCard::getBorder() const { return card_->getBorder(); }
int64_t fightCard::getGrade() const { return card_->getGrade(); }
int64_t fightCard::getCareer() const { return card_->getCareer(); }
std::string fightCard::getName() const { return std::string(card_->getName()); }

// --- the view ---------------------------------------------------------------------------------

fightView::fightView(const std::string& name, int spy, const Look& look)
    : baseAtkView(effects_, cutIns_, *this, spy), effects_(this), cutIns_(this) {
    // The bases are constructed before effects_ and cutIns_, so baseAtkView's constructor may keep
    // the references it is given but must not use the objects yet.
    setName(name);
    // Both large pictures go into the texture cache in 16 bits and leave it with the view.
    for (const auto& path : {look.nightBg, look.dayBg}) {
        // Has to come before the sprites are created below, because creating them loads the
        // pictures.
        app().setLowQuality(path);
        pictures_.push_back(path);
    }
    auto night = eng::Sprite::create(look.nightBg);
    auto day = eng::Sprite::create(look.dayBg);
    for (auto* s : {night.get(), day.get()}) s->setPosition(x0(), y0());
    // The day picture lies over the night one (-2 against -3) and starts invisible, so changing
    // its opacity alone turns night into day and back.
    day->setOpacity(0);
    addChild(night.get(), -3);
    addChild(day.get(), -2);
    nightBg_ = night.get();
    dayBg_ = day.get();
    layout_ = fw::ui::loadLayout(kBattleLayout);
    if (layout_) addChild(layout_.get());
    heroTemplate_ = fw::ui::loadLayout(kHeroLayout);
    // Without an enemy layout the template stays null and makeEnemyView receives a null widget.
    if (look.enemyLayout) enemyTemplate_ = fw::ui::loadLayout(look.enemyLayout);
    effects_.loadAtKSceneEffect(look.weather);
}

// exitFight runs while the card views still exist. views_ is declared after effects_ and cutIns_,
// so the views are destroyed before the two players they point to.
fightView::~fightView() {
    exitFight();
    releaseBackgrounds();
}

// The list is emptied, so the destructor's call does nothing if a mode has released the pictures
// earlier.
void fightView::releaseBackgrounds() {
    for (const auto& path : pictures_) eng::textureCache().removeTexture(path);
    pictures_.clear();
}

baseRoleLayer* fightView::cardView(int index) const {
    for (const auto& v : views_)
        if (v->getIndex() == index) return v.get();
    return nullptr;
}

// An override may return null; createCardView then places nothing and returns null itself.
std::unique_ptr<baseRoleLayer> fightView::makeEnemyView(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index,
                                                        int svrIndex) {
    return std::make_unique<monsterLayer>(std::move(widget), card, index, svrIndex, &cutIns_, &effects_);
}

AtkCardView* fightView::createCardView(BattleCard* card, int index, int svrIndex) {
    // Positions 1 to 6 are the own side: index 7 clones the enemy template and goes on the board
    // "RoleBg7".
    const bool own = index <= 6;
    const auto& tmpl = own ? heroTemplate_ : enemyTemplate_;
    auto widget = tmpl ? tmpl->clone() : nullptr;
    std::unique_ptr<baseRoleLayer> v;
    if (own)
        v = std::make_unique<playerLayer>(widget, card, index, svrIndex, &cutIns_, &effects_);
    else
        v = makeEnemyView(widget, card, index, svrIndex);
    if (!v) return nullptr;
    if (layout_)
        if (auto* board = fw::ui::seekWidget(layout_.get(), "RoleBg" + std::to_string(index)))
            board->addChild(v->widget(), 1, 1);
    // Each view sits behind its own pointer, so the address returned stays valid when the vector
    // grows.
    views_.push_back(std::move(v));
    return views_.back().get();
}

void fightView::dropCardView(AtkCardView* view) {
    // The base class lets go of the view first, while it is still alive; the erase below destroys
    // it and the caller's pointer with it.
    removeCardView(view);
    auto it = std::find_if(views_.begin(), views_.end(), [view](const auto& v) { return v.get() == view; });
    if (it == views_.end()) return;
    if (auto* w = (*it)->widget()) w->removeFromParent();
    views_.erase(it);
}

// --- the stage --------------------------------------------------------------------------------

void fightView::playLayoutAnimation(const std::string& name, std::function<void()> done) {
    // If there is no layout or the timeline does not start, done runs at once so that the fight
    // goes on. It must therefore be callable, not empty.
    if (!layout_ || !fw::ui::playTimeline(layout_.get(), name, done)) done();
}

void fightView::playSound(const std::string& path) { app().playSound(path); }

void fightView::startSpotlight() {
    auto circle = eng::Sprite::create("circle.png");
    circle->setPosition(x0(), y0());
    circle->setScale(0);
    auto clip = eng::ClippingNode::create(circle.get());
    // Inverted, the clip draws the dark layer everywhere except inside the circle; at scale 0 the
    // whole screen is dark.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    auto dark = eng::LayerColor::create({0, 0, 0, 200});
    clip->addChild(dark.get());
    addChild(clip.get(), 10);
    spotlight_ = clip.get();
    spotCircle_ = circle.get();
    const float X = x0(), Y = y0();
    // Three sweeps of 1 s each, through the Bézier control points of the scouting pass, sampled.
    auto bezier = [](eng::Vec2 p0, eng::Vec2 c1, eng::Vec2 c2, eng::Vec2 p3) {
        std::vector<eng::ActionPtr> steps;
        // Ten moves of 0.1 s make one sweep. The start point is left out because the circle is
        // already there, and t = 1 gives exactly p3. On the first sweep t = 0.5 gives X + 81.25
        // and Y - 131.25.
        for (int i = 1; i <= 10; ++i) {
            const float t = static_cast<float>(i) / 10, u = 1 - t;
            const eng::Vec2 p{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                              u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
            steps.push_back(eng::moveTo(0.1, p));
        }
        return eng::sequenceOf(std::move(steps));
    };
    // Each sweep starts where the one before ended, so the circle does not jump; after 3.2 s it is
    // back in the middle.
    circle->runAction(eng::sequence(eng::scaleTo(0.2, 1),
                                    bezier({X, Y}, {X + 20, Y}, {X + 120, Y - 350}, {X + 230, Y}),
                                    bezier({X + 230, Y}, {X + 120, Y + 350}, {X - 120, Y - 350}, {X - 230, Y}),
                                    bezier({X - 230, Y}, {X - 120, Y + 350}, {X, Y}, {X, Y})));
}

void fightView::endSpotlight(int spy) {
    // A spy of 1 widens the hole to 15 times its size and lights the scene; other values close it
    // to darkness.
    if (spotCircle_) spotCircle_->runAction(eng::scaleTo(0.5, spy == 1 ? 15.f : 0.f));
}

void fightView::removeSpotlight() {
    if (spotlight_) spotlight_->removeFromParent();
    // The circle is the clip's stencil and goes with it, so both pointers are cleared and a later
    // endSpotlight does nothing.
    spotlight_ = spotCircle_ = nullptr;
}

void fightView::showSpyBanner(int spy) {
    auto banner = eng::Sprite::create(spy != 0 ? "fightUI/xianshou.png" : "fightUI/houshou.png");
    banner->setPosition(x0(), spy != 0 ? 350.f : 450.f);
    addChild(banner.get(), 20);
    app().playSound(spy != 0 ? SOUNDS_FX::ADDBUFF : SOUNDS_FX::DECBUFF);
    // With spy set the banner rises from 350 to 450, otherwise it sinks from 450 to 350, fading
    // over the same 1.5 s before it removes itself.
    banner->runAction(eng::sequence(
        eng::ease(eng::spawn(eng::fadeOut(1.5), eng::moveBy(1.5, {0, spy != 0 ? 100.f : -100.f})), eng::Ease::SineOut),
        eng::removeSelf()));
}
