/*
 * Plays the portrait cut-ins of a fight on one parent node. The banner reuses a single layout
 * attached in the constructor, while the perfect attack and the armour breaks each load a fresh
 * layout and remove it at the end. Those two report back through a done callback wrapped by once,
 * and each way out calls it, including a missing layout or a timeline that does not start.
 * Portrait paths collect in autoCleanupImages_ until releaseCache.
 */
#include "app/effect/skillLayer.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"

namespace {
float x0() { return eng::director().getWinSize().width / 2; }
float y0() { return eng::director().getWinSize().height / 2; }

void showImage(fw::ui::Widget* w, const std::string& path) {
    // A null widget or one that is not an image view is skipped, so callers pass seekWidget
    // results unchecked.
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

// Calls done once, whichever of the paths gets there first.
std::function<void()> once(std::function<void()> done) {
    // Copies of the returned function share this flag; a plain bool would be copied with each and
    // let done run once per copy.
    auto fired = std::make_shared<bool>(false);
    return [fired, done = std::move(done)] {
        // The flag is set before the call, so a done that leads back here finds it already spent.
        if (*fired) return;
        *fired = true;
        if (done) done();
    };
}
}  // namespace

skillLayer::skillLayer(eng::Node* parent) : parent_(parent) {
    hugeIconLayout_ = fw::ui::loadLayout(kHugeIconLayout);
    if (hugeIconLayout_ && parent_) {
        parent_->addChild(hugeIconLayout_.get(), 5);
        // Plain pointers into the layout, valid because hugeIconLayout_ keeps it alive.
        heroImg_ = fw::ui::seekWidget(hugeIconLayout_.get(), "Icon_Hero");
        enemyImg_ = fw::ui::seekWidget(hugeIconLayout_.get(), "EnemyIcon");
    }
    for (const char* path : {kPerfectLayout, kPoyiLayout})
        if (auto layout = fw::ui::loadLayout(path)) warm_.push_back(std::move(layout));
}

skillLayer::~skillLayer() = default;

std::optional<SkillInfo> skillLayer::getSkillInfo(int64_t skillId, int64_t level) { return SkillInfo::lookup(skillId, level); }

void skillLayer::markAutoCleanupImage(const std::string& path) { autoCleanupImages_.insert(path); }

void skillLayer::releaseCache() {
    for (const auto& p : autoCleanupImages_) eng::spriteFrameCache().removeSpriteFramesFromFile(p);
    autoCleanupImages_.clear();
    // Later cut-ins still play after this, since they load their own layout; they only lose the
    // preloaded pictures.
    warm_.clear();
}

void skillLayer::playBanner(bool own, int64_t iconId, const std::string& state) {
    // Any state other than "normal" picks the variant that shamePlay shows as broken.
    const std::string path = Common::getHugeIconPathById(iconId, state != "normal");
    markAutoCleanupImage(path);
    if (!hugeIconLayout_) return;
    showImage(own ? heroImg_ : enemyImg_, path);
    fw::ui::playTimeline(hugeIconLayout_.get(), own ? "leftToRight" : "rightToLeft");
    auto p = eng::ParticleSystem::create(own ? "particle/Particle_star_1.plist" : "particle/Particle_star_2.plist");
    p->setPosition(own ? x0() + 100 : x0() - 10, own ? y0() : y0() + 250);
    if (parent_) parent_->addChild(p.get(), 6);
}

void skillLayer::playPlayerAnime(int64_t iconId, const std::string& state) { playBanner(true, iconId, state); }

void skillLayer::playEnemyAnime(int64_t iconId, const std::string& state) { playBanner(false, iconId, state); }

void skillLayer::playPerfectAtk(int64_t /*cardId*/, int64_t iconId, std::function<void()> done) {
    done = once(std::move(done));
    auto layout = fw::ui::loadLayout(kPerfectLayout);
    if (!layout || !parent_) {
        if (done) done();  // a missing cut-in must not hold the fight
        return;
    }
    parent_->addChild(layout.get(), 5);
    // Fits the picture to the window height: 640 high in a window of 1280 is scaled by 2. The
    // check keeps a zero height out of the division.
    if (auto* bg = fw::ui::seekWidget(layout.get(), "bg"); bg && bg->getContentSize().height > 0)
        bg->setScale(eng::director().getWinSize().height / bg->getContentSize().height);
    const std::string path = Common::getHugeIconPathById(iconId);
    markAutoCleanupImage(path);
    for (const char* n : {"normalIcon", "bigIcon", "blackIcon"}) showImage(fw::ui::seekWidget(layout.get(), n), path);
    if (auto* holder = fw::ui::seekWidget(layout.get(), "particle")) {
        auto p = eng::ParticleSystem::create("particle/sakura.plist");
        p->setPosition(x0(), y0());
        holder->addChild(p.get());
    }
    fw::ui::Widget* raw = layout.get();
    // A false result means the timeline did not start, so the layout is removed and done called
    // below instead of in the end callback.
    if (!fw::ui::playTimeline(raw, "Animation0", [raw, done] {
            raw->runAction(eng::removeSelf());
            done();
        })) {
        raw->removeFromParent();
        done();
    }
}

void skillLayer::playPoyiEffect(AtkCardView* view, std::function<void()> done) { shamePlay(view, "qingshang", std::move(done)); }

void skillLayer::playHeavyPoyiEfect(AtkCardView* view, std::function<void()> done) {
    shamePlay(view, "zhongshang", std::move(done));
}

void skillLayer::shamePlay(AtkCardView* view, const std::string& kind, std::function<void()> done) {
    done = once(std::move(done));
    auto layout = fw::ui::loadLayout(kPoyiLayout);
    if (!layout || !parent_ || !view) {
        if (done) done();
        return;
    }
    auto armNode = Common::createGameArmature(kind, x0(), y0(), 2);
    armNode->setVisible(false);
    layout->setVisible(false);
    parent_->addChild(armNode.get(), 100);
    parent_->addChild(layout.get(), 5);
    // A view without a card falls back to icon id 0, and the sequence still runs to its end.
    const int64_t icon = view->getCard() ? view->getCard()->getIconId() : 0;
    const std::string intact = Common::getHugeIconPathById(icon, false);
    const std::string broken = Common::getHugeIconPathById(icon, true);
    markAutoCleanupImage(intact);
    markAutoCleanupImage(broken);
    fw::ui::Widget* raw = layout.get();
    eng::Node* arm = armNode.get();
    showImage(fw::ui::seekWidget(raw, "roleIcon"), intact);
    auto finish = [raw, arm, done] {
        raw->runAction(eng::removeSelf());
        arm->runAction(eng::removeSelf());
        done();
    };
    // view is held as a plain pointer through the delay and the first timeline, so it must live at
    // least that long.
    auto onBreak = [raw, broken, view, finish] {
        showImage(fw::ui::seekWidget(raw, "roleIcon"), broken);
        view->playPoYiVoice();
        if (!fw::ui::playTimeline(raw, "PoYi_Break", finish)) finish();
    };
    // Both nodes wait hidden for 0.35, then run PoYi_Normal, PoYi_Break and finish in turn; a
    // timeline that does not start hands straight on to the next step.
    parent_->runAction(eng::sequence(eng::delayTime(kPoyiShowDelay), eng::callFunc([raw, arm, kind, onBreak] {
        raw->setVisible(true);
        arm->setVisible(true);
        if (auto* a = dynamic_cast<eng::Armature*>(arm)) {
            a->getAnimation().setMovementEventCallback(
                [](eng::Armature* self, eng::MovementEventType t, const std::string& m) {
                    // The armature plays kind and then baoyi once; the name check keeps baoyi from
                    // restarting itself. The timelines, not this animation, decide when done is
                    // called.
                    if (t == eng::MovementEventType::Complete && m != "baoyi") self->getAnimation().play("baoyi");
                });
            a->getAnimation().play(kind);
        }
        if (!fw::ui::playTimeline(raw, "PoYi_Normal", onBreak)) onBreak();
    })));
}
