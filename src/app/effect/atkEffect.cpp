/*
 * Loads a fight's animation files and plays them on one parent node. effectPaths_ holds the files
 * this object has loaded or has booked for the next tick; a path in it is not loaded again until
 * it is removed. Scene effects give their file back when they complete, while skill effects are
 * queued ahead by loadSkillEffect and stay loaded for repeated play. Loading goes by file path but
 * playing by armature name, so the file must be loaded before the play call. After
 * removeAllEffect, removed_ stops further playing.
 */
#include "app/effect/atkEffect.h"

#include <map>

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrame.h"
#include "platform/Clock.h"
#include "platform/FileUtils.h"
#include "platform/Random.h"

namespace {
float x0() { return eng::director().getWinSize().width / 2; }
float y0() { return eng::director().getWinSize().height / 2; }
// Ratio to a height of 960: a window 1920 high gives 2, so the frequent factor screenScale() * 4
// becomes 8 there.
float screenScale() { return eng::director().getWinSize().height / 960.0f; }
float screenTop() { return eng::director().getWinSize().height; }
}  // namespace

const char* atkEffect::eff(const std::string& key) {
    static const std::map<std::string, const char*> files = {
        {"bairen", "effect/phy/bairenzhan.ExportJson"},
        {"campsel", "effect/zhenxing/zhenxing.ExportJson"},
        {"chase", "effect/zhuiji/zhuijituru.ExportJson"},
        {"chixu", "effect/chixu/chixu.ExportJson"},
        {"firefly", "effect/sceneEffect/3/yinghuochong_a.ExportJson"},
        {"hurt_high", "effect/zhongshang/zhongshang.ExportJson"},
        {"hurt_low", "effect/qingshangpoyi/qingshang.ExportJson"},
        {"jiban", "effect/jiban/jiban.ExportJson"},
        {"meteor", "effect/mainscene/liuxing/liuxing.ExportJson"},
        {"rain", "effect/sceneEffect/0/yu.ExportJson"},
        {"result", "effect/jiesuan/jiesuan.ExportJson"},
        {"scout", "effect/spy/zhenchaqingbao.ExportJson"},
        {"scout_buff", "effect/spySucFailBuff/tishengxiajiang.ExportJson"},
        {"scout_fail", "effect/spyFail/zhenchashibai.ExportJson"},
        {"scout_succ", "effect/spySuccess/zhenchachenggong.ExportJson"},
    };
    auto it = files.find(key);
    return it == files.end() ? "" : it->second;
}

std::string atkEffect::getEffectPath(int64_t id, const std::string& kind) {
    const std::string n = std::to_string(id);
    // 10005 with "hit" gives effect/10005/hit/hit_10005.ExportJson; the play methods build the
    // matching armature name, hit_10005, themselves.
    return "effect/" + n + "/" + kind + "/" + kind + "_" + n + ".ExportJson";
}

atkEffect::atkEffect(eng::Node* parent) : parent_(parent) {}

atkEffect::~atkEffect() {
    // The scheduled lambdas capture this, so they are cancelled before the object goes.
    eng::scheduler().unscheduleTarget(this);
}

void atkEffect::addEffect(const std::string& file) {
    if (effectPaths_.count(file) || !plat::FileUtils::instance().isFileExist(file)) return;
    // Recorded only after a successful load, so that removal gives back no reference that was not
    // taken.
    if (eng::armatureDataManager().addArmatureFileInfo(file)) effectPaths_.insert(file);
}

void atkEffect::addAppendEffect(int64_t appendId) {
    const std::string n = std::to_string(appendId);
    addEffect("effect/append_" + n + "/append_" + n + ".ExportJson");
}

void atkEffect::addEffectAsync(const std::string& file, std::function<void()> done) {
    const bool load = !effectPaths_.count(file) && plat::FileUtils::instance().isFileExist(file);
    // The path is booked before the tick that loads it, so a second request made in between does
    // not load the file again. isLoaded already answers true during that wait.
    if (load) effectPaths_.insert(file);
    eng::scheduler().scheduleOnce(
        [this, file, load, done = std::move(done)](double) {
            // A failed load withdraws the booking, so the file can be asked for again. done runs
            // either way and must not assume that the data is there.
            if (load && !eng::armatureDataManager().addArmatureFileInfo(file)) effectPaths_.erase(file);
            if (done) done();
        },
        0, this);
}

void atkEffect::removeEffect(const std::string& file) {
    // Nothing erased means no reference is held, so a repeated call or an unknown path gives
    // nothing back.
    if (!effectPaths_.erase(file)) return;
    eng::armatureDataManager().removeArmatureFileInfo(file);
}

void atkEffect::removeAllEffect() {
    for (const auto& f : effectPaths_) eng::armatureDataManager().removeArmatureFileInfo(f);
    effectPaths_.clear();
    eng::spriteFrameCache().removeUnusedSpriteFrames();
    // Cancels the pending async loads, the preload queue and the meteor tick together; a done
    // callback still waiting on one of them does not run.
    eng::scheduler().unscheduleTarget(this);
    // The handles are zeroed so that a later loadSkillEffect does not try to unschedule a dead
    // one.
    loadQueueHandler_ = tickScheduler_ = 0;
    skillQueue_.clear();
    callback_ = nullptr;
    // Nothing sets this back to false, so playOnce, playSceneEffect and playMeteor refuse from
    // here on; loading is not blocked by it.
    removed_ = true;
}

// Loads one queued file per tick, which spreads the reading over several frames. A new call
// replaces a queue that is still running, and the earlier done is dropped with it.
void atkEffect::loadSkillEffect(const std::vector<int64_t>& effectIds, std::function<void()> done) {
    if (loadQueueHandler_) eng::scheduler().unschedule(loadQueueHandler_);
    skillQueue_.clear();
    queueIdx_ = 0;
    // Skips duplicates: effectIds {7, 7} gives the 6 fixed files plus 2 for id 7, so 8 ticks load
    // and the ninth calls done.
    auto add = [this](const std::string& f) {
        for (const auto& q : skillQueue_)
            if (q == f) return;
        skillQueue_.push_back(f);
    };
    add(getEffectPath(kPerfectEffect, "attack"));
    add(getEffectPath(kPerfectEffect, "hit"));
    for (const char* k : {"hurt_low", "hurt_high", "jiban", "chixu"}) add(eff(k));
    for (int64_t id : effectIds) {
        add(getEffectPath(id, "attack"));
        add(getEffectPath(id, "hit"));
    }
    callback_ = std::move(done);
    loadQueueHandler_ = eng::scheduler().schedule(
        [this](double) {
            if (queueIdx_ < skillQueue_.size()) {
                addEffect(skillQueue_[queueIdx_++]);
                return;
            }
            eng::scheduler().unschedule(loadQueueHandler_);
            loadQueueHandler_ = 0;
            skillQueue_.clear();
            // The callback is moved out and the handle cleared before the call, so done may itself
            // start another loadSkillEffect without its new state being wiped.
            auto cb = std::move(callback_);
            callback_ = nullptr;
            if (cb) cb();
        },
        kPreloadTick, false, this);
}

eng::Node* atkEffect::playOnce(const std::string& armature, const std::string& animation, float x, float y, float scale,
                               int z, float rotation) {
    if (!parent_ || removed_) return nullptr;
    auto node = Common::createGameArmature(armature, x, y, scale);
    auto* arm = static_cast<eng::Armature*>(node.get());
    arm->setRotation(rotation);
    parent_->addChild(arm, z);
    // Set before play so that the completion has a listener. The armature leaves through an action
    // instead of being detached inside its own callback.
    arm->getAnimation().setMovementEventCallback([](eng::Armature* a, eng::MovementEventType t, const std::string&) {
        if (t == eng::MovementEventType::Complete) a->runAction(eng::removeSelf());
    });
    // Without a started animation no completion would come to remove the node, so it is taken off
    // here and the caller gets null.
    if (!arm->getAnimation().play(animation)) {
        arm->removeFromParent();
        return nullptr;
    }
    return arm;
}

eng::Node* atkEffect::playSceneEffect(const std::string& file, const std::string& armature, const std::string& animation,
                                      float x, float y, float scale) {
    if (!parent_ || removed_) return nullptr;
    auto node = Common::createGameArmature(armature, x, y, scale);
    auto* arm = static_cast<eng::Armature*>(node.get());
    parent_->addChild(arm, 2);
    eng::Node* parent = parent_;
    auto finish = [this, file, parent](eng::Armature* a) {
        a->runAction(eng::removeSelf());
        // The file is given back after one play, so showing the effect again needs a new load.
        removeEffect(file);
        // This runs on the parent because the armature is removing itself and could not carry a
        // delayed action. The wait lets its frames fall out of use before the purge.
        parent->runAction(eng::sequence(eng::delayTime(1), eng::callFunc([] {
                                            eng::spriteFrameCache().removeUnusedSpriteFrames();
                                        })));
    };
    arm->getAnimation().setMovementEventCallback(
        [finish](eng::Armature* a, eng::MovementEventType t, const std::string&) {
            if (t == eng::MovementEventType::Complete) finish(a);
        });
    if (!arm->getAnimation().play(animation)) {
        arm->removeFromParent();
        return nullptr;
    }
    return arm;
}

void atkEffect::loadAtKSceneEffect(int64_t backgroundId) {
    // Only 0 and 3 add anything. For 3 the stars go up at once, while the armatures wait for their
    // load tick.
    if (backgroundId == 0) {
        addEffectAsync(eff("rain"), [this] { playSceneEffect(eff("rain"), "yu", "yu", x0(), y0(), 4); });
    } else if (backgroundId == 3) {
        addEffectAsync(eff("firefly"), [this] {
            playSceneEffect(eff("firefly"), "yinghuochong_a", "yinghuochong", x0(), y0(), 2);
        });
        addEffectAsync(eff("meteor"), [this] { playMeteor(); });
        if (parent_) {
            auto stars = eng::ParticleSystem::create("particle/little star.plist");
            stars->setPosition(x0(), screenTop() - 184);
            parent_->addChild(stars.get());
        }
    }
}

void atkEffect::playMeteor() {
    if (!parent_ || removed_) return;
    for (int i = 0; i < 2; ++i) {
        auto m = Common::createGameArmature("liuxing", x0(), y0() + 380);
        parent_->addChild(m.get());
        meteors_.push_back(m);
        // Zero lets both meteors start on the first tick.
        meteorCountdown_[i] = 0;
    }
    plat::random().seed(static_cast<uint64_t>(plat::clock().unixTime()));
    tickScheduler_ = eng::scheduler().schedule(
        [this](double) {
            for (size_t i = 0; i < meteors_.size() && i < 2; ++i) {
                if (meteorCountdown_[i] > 0) {
                    // The pause counts from the start of a run, not its end: a draw of 2 lasts
                    // about 2 / 0.016 = 125 ticks, and a draw of 0 starts the next run on the
                    // following tick.
                    meteorCountdown_[i] -= kMeteorTick;
                    continue;
                }
                auto& r = plat::random();
                meteorCountdown_[i] = static_cast<double>(r.range(0, 3));
                auto* m = static_cast<eng::Armature*>(meteors_[i].get());
                m->setRotation(static_cast<float>(r.range(-59, -30)));
                // Only the first meteor gets a random x; the second stays at x0() + 150 and varies
                // by angle and pause.
                m->setPositionX(i == 0 ? x0() + static_cast<float>(r.range(-150, 150)) : x0() + 150);
                m->getAnimation().play("liuxingFX");
            }
        },
        kMeteorTick, false, this);
}

void atkEffect::loadScoutEffect() {
    addEffectAsync(eff("scout"), [this] {
        playSceneEffect(eff("scout"), "zhenchaqingbao", "zhenchaqingbao", x0(), y0());
    });
}

void atkEffect::loadScoutResultEffect(int spy) {
    // Only 1 picks the success file; every other value picks the failure one. Nothing plays here,
    // so playScoutSucc or playScoutFail has to follow once the load tick has passed.
    addEffectAsync(eff(spy == 1 ? "scout_succ" : "scout_fail"), nullptr);
    addEffectAsync(eff("scout_buff"), nullptr);
}

void atkEffect::playScoutSucc() {
    playSceneEffect(eff("scout_succ"), "zhenchachenggong", "zhenchachenggong", x0(), y0() + 60, 1);
}

void atkEffect::playScoutFail() {
    playSceneEffect(eff("scout_fail"), "zhenchashibai", "zhenchashibai", x0(), y0() + 60, 1);
}

void atkEffect::loadCampEffect(std::function<void()> done) { addEffectAsync(eff("campsel"), std::move(done)); }

void atkEffect::loadBairenEffect() {
    addEffectAsync(eff("bairen"), [this] { playSceneEffect(eff("bairen"), "bairenzhan", "bairenzhan", x0(), y0()); });
}

void atkEffect::loadChaseEffect(std::function<void()> done) { addEffectAsync(eff("chase"), std::move(done)); }

void atkEffect::playChase() { playSceneEffect(eff("chase"), "zhuijituru", "zhuijituru", x0(), y0()); }

void atkEffect::loadResultEffect(std::function<void()> done) { addEffectAsync(eff("result"), std::move(done)); }

void atkEffect::playCombBanner(int64_t combSkillId) {
    static const std::map<int64_t, const char*> names = {
        {30001, "nanmanruqin"}, {30002, "nanmanlieyan"}, {30003, "nanmanbingshuang"}};
    auto it = names.find(combSkillId);
    if (it == names.end()) return;
    // The jiban armature is among the fixed files of loadSkillEffect. Order 3 keeps the banner
    // below the attack and hit effects, which use 5.
    playOnce("jiban", it->second, x0(), y0(), screenScale() * 2, 3);
}

void atkEffect::playSkillAtkEffet(const SkillInfo& skill, int side, int /*index*/, bool isCut) {
    plat::random().seed(static_cast<uint64_t>(plat::clock().unixTime()));
    if (!parent_) return;
    // Drawn now and captured, so that a reseed by another effect during the 1.2 wait cannot change
    // it.
    int draw = static_cast<int>(plat::random().range(1, 3));
    parent_->runAction(eng::sequence(eng::delayTime(1.2), eng::callFunc([this, skill, side, isCut, draw] {
        const float s = screenScale() * 4;
        // A cut ignores the skill's own effect and plays the fixed attack_10005.
        if (isCut) {
            const std::string n = "attack_" + std::to_string(kPerfectEffect);
            playOnce(n, n, x0(), y0(), s, 5);
            return;
        }
        const std::string arm = "attack_" + std::to_string(skill.effectid);
        if (skill.random == 0) {
            // With a draw of 2, side 1 plays attack_2 and any other side attack_m_2.
            const std::string anim = (side == 1 ? "attack_" : "attack_m_") + std::to_string(draw);
            playOnce(arm, anim, x0(), y0(), s, 5);
        } else {
            // Here one animation serves both sides, turned by half a circle for side 0.
            playOnce(arm, "attack", x0(), y0(), s, 5, side == 0 ? 180.f : 0.f);
        }
    })));
}

eng::Vec2 atkEffect::hitAnchor(int index) {
    static const float xs[6] = {56, 150, 265, 370, 476, 581};
    if (index >= 1 && index <= 6) return {xs[index - 1], 200};
    // The upper row runs backwards: 7 takes xs[5] = 581 and 12 takes xs[0] = 56, so 7 stands above
    // 6 and 12 above 1. Positions outside 1-12 fall to the screen centre.
    if (index >= 7 && index <= 12) return {xs[12 - index], screenTop() - 200};
    return {x0(), y0()};
}

void atkEffect::playSkillDefEffect(int64_t effectId, int side, int index, bool isCut, int attkType) {
    auto& r = plat::random();
    // Adding index gives positions hit within the same second different seeds, so they need not
    // all show the same variant.
    r.seed(static_cast<uint64_t>(plat::clock().unixTime() + index));
    // Leaves before the sound as well, so this effect id is neither seen nor heard.
    if (effectId == kSilentHitEffect) return;
    const eng::Vec2 at = hitAnchor(index);
    if (isCut) {
        const std::string n = "hit_" + std::to_string(kPerfectEffect);
        playOnce(n, n, at.x, at.y, 2, 5, static_cast<float>(r.range(0, 360)));
    } else {
        const std::string arm = "hit_" + std::to_string(effectId);
        const db::Row* row = db::effectDef().row(effectId);
        // An effect without a table row is treated like random 0: one of the numbered animations,
        // not turned.
        if (!row || row->intOr("random") == 0) {
            playOnce(arm, "hit_" + std::to_string(r.range(1, 3)), at.x, at.y, 2, 5);
        } else {
            // Side 1 varies by 60 degrees either way around a half turn (120 to 240), the other
            // side by the same around upright.
            const float turn = side == 1 ? static_cast<float>(r.range(120, 240)) : static_cast<float>(r.range(-60, 60));
            playOnce(arm, "hit", at.x, at.y, screenScale() * 4, 5, turn);
        }
    }
    // Does not depend on playOnce, so the hit is heard even when its animation could not be shown.
    app().playSound(attkType == ATTK_TYPE::CRIT ? EFFECTSOUNDS_FX::HARDHIT : EFFECTSOUNDS_FX::HIT);
}

void atkEffect::playPlotEffect(int64_t effectId, int side) {
    const std::string n = std::to_string(effectId);
    // Side 1 stays upright and any other side is turned by 180 degrees.
    playOnce("attack_" + n, "attack", x0(), y0(), screenScale() * 4, 5, side == 1 ? 0.f : 180.f);
    app().playSound("music/sounds/plot/" + n + ".mp3");
}

void atkEffect::playPlotAppendEffect(int64_t appendId, int side) {
    // The armature comes from the file that addAppendEffect loads, so that call has to come first.
    // Unlike playPlotEffect, this plays no sound.
    playOnce("append_" + std::to_string(appendId), "attack", x0(), y0(), screenScale() * 4, 5, side == 1 ? 0.f : 180.f);
}
