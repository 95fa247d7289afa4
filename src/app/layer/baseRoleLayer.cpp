/*
 * Plays one card's part in a battle: its look, its attack and hit movements, its buffs and its HP.
 * An attack runs as timed actions on the card's widget and calls the hit methods of the target
 * layers, which lower HP through setHp when their own movement ends. setHp writes the HP to the
 * BattleCard, reads the resulting state back and picks the bar, the wound icon or the retreat. The
 * end of an attack is announced through events_, and toward() gives the vertical moves their
 * direction. The player and monster classes supply the pictures, voices and banners.
 */
#include "app/layer/baseRoleLayer.h"

#include <cmath>

#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/db/Tables.h"
#include "app/effect/GrayFilter.h"
#include "app/effect/SceneShake.h"
#include "app/effect/atkEffect.h"
#include "app/effect/skillLayer.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "platform/FileUtils.h"
#include "platform/Random.h"

namespace {
constexpr const char* kTypeBorder = "Json/cardTemplate/typeBorder/";
constexpr const char* kGodFrame = "Json/cardTemplate/typeBorder/god.png";
constexpr const char* kGodEffect = "effect/shenka/shenka.ExportJson";

void loadImage(fw::ui::Widget* w, const std::string& path) {
    if (auto* img = dynamic_cast<fw::ui::ImageView*>(w)) img->loadTexture(path);
}

float screenTop() { return eng::director().getWinSize().height; }

// The name plate of a kind, or, for a kind without its picture, the name in text on the plate's
// place (a missing picture would draw its file name, a bare number).
void showNamePlate(fw::ui::Widget* plate, int64_t groupId, const std::string& name) {
    auto* img = dynamic_cast<fw::ui::ImageView*>(plate);
    if (!img) return;
    const std::string picture = Common::getCardNameIconById(groupId);
    if (plat::FileUtils::instance().isFileExist(picture)) {
        img->loadTexture(picture);
        return;
    }
    img->loadTexture("");
    if (name.empty()) return;
    auto label = fw::ui::Text::create(name, TTF_FILE::FZDH, 16);
    label->setName("CardNameText");
    label->enableOutline({TTF_COLOR::BROWN.r, TTF_COLOR::BROWN.g, TTF_COLOR::BROWN.b, 255}, 2);
    const auto size = img->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    img->addChild(label);
}
}  // namespace

// One shake object serves all card views. It is built on the first call and lives until the
// program ends, so each shakeScreen call sets up the same object again before playing it.
SceneShake& sharedSceneShake() {
    static SceneShake shake;
    return shake;
}

baseRoleLayer::baseRoleLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex,
                             skillLayer* cutIns, atkEffect* effects, std::string type)
    : widget_(std::move(widget)), card_(card), index_(index), svrIndex_(svrIndex), skillLayer_(cutIns),
      effectPlayer_(effects), type_(std::move(type)) {
    // The other methods use widget_ without a null test, so a missing widget is replaced by an
    // empty one.
    if (!widget_) widget_ = fw::ui::Widget::create();
}

// Actions queued on the widget capture this object, so the widget has to leave the board together
// with it.
baseRoleLayer::~baseRoleLayer() {
    if (widget_) widget_->removeFromParent();
}

fw::ui::Widget* baseRoleLayer::seek(const char* name) const { return fw::ui::seekWidget(widget_.get(), name); }

// The wait is an action on the card's own widget, so it depends on that widget staying on the
// board. A negative time counts as 0.
void baseRoleLayer::after(double seconds, std::function<void()> fn) {
    widget_->runAction(eng::sequence(eng::delayTime(seconds < 0 ? 0 : seconds), eng::callFunc(std::move(fn))));
}

// The order is set on the widget's parent, so the whole board place moves above or below its
// neighbours. A widget without a parent is left alone.
void baseRoleLayer::setBoardZ(int z) {
    if (eng::Node* board = widget_->getParent()) board->setLocalZOrder(z);
}

// Quality is held to 1 to 5 before it indexes the names: 0 gives the green frame, 3 gives
// map_cardframe_purple2.png, and 6 or more gives the red one.
std::string baseRoleLayer::borderOf(int64_t quality) {
    static const char* names[] = {"green", "blue", "purple", "yellow", "red"};
    const int64_t q = quality < 1 ? 1 : quality > 5 ? 5 : quality;
    return std::string(kTypeBorder) + "map_cardframe_" + names[q - 1] + "2.png";
}

std::string baseRoleLayer::backgroundOf(int64_t quality) {
    static const char* names[] = {"green", "blue", "purple", "yellow", "red"};
    const int64_t q = quality < 1 ? 1 : quality > 5 ? 5 : quality;
    return std::string(kTypeBorder) + "map_" + names[q - 1] + "bg2.png";
}

// Places 1 to 6 run left to right near the bottom. Places 7 to 12 run right to left, 300 below the
// top, so 7 stands at x 536 above 6, and 12 at x 11 above 1. Any other index gives the origin.
eng::Vec2 baseRoleLayer::bloodAnchor(int index) {
    static const float xs[6] = {11, 115, 220, 325, 431, 536};
    if (index >= 1 && index <= 6) return {xs[index - 1], 40};
    if (index >= 7 && index <= 12) return {xs[12 - index], screenTop() - 300};
    return {0, 0};
}

void baseRoleLayer::initCardType() {
    if (!card_) return;
    loadImage(seek("GradePic"), "Json/EditCard/cardUI/grade/grade_" + std::to_string(card_->getGrade()) + ".png");
    loadImage(seek("CareerPic"), "Json/cardTemplate/career/career_" + std::to_string(card_->getCareer()) + ".png");
}

void baseRoleLayer::initGodFrame() {
    fw::ui::Widget* frame = seek("CardBorder");
    if (!frame) return;
    // The frame's own picture becomes transparent. Turning the cascade off keeps its children, the
    // armature and the still sprite, from fading with it.
    frame->setOpacity(0);
    frame->setCascadeOpacityEnabled(false);
    if (effectPlayer_) effectPlayer_->addEffect(kGodEffect);
    const eng::Size s = frame->getContentSize();
    auto arm = Common::createGameArmature("shenka", s.width / 2 - 1, s.height / 2 + 2, 1);
    frame->addChild(arm.get(), 1);
    static_cast<eng::Armature*>(arm.get())->getAnimation().play("Animation1");
    for (const char* n : {"GradePic", "CareerPic"})
        if (auto* w = seek(n)) w->setLocalZOrder(2);
    // This still picture of the frame stays hidden while the card fights; showDeadRoleGray reveals
    // it when the card falls.
    if (!godSprite_) {
        auto god = eng::Sprite::create(kGodFrame);
        god->setPosition(s.width / 2 - 1, s.height / 2 + 2);
        god->setVisible(false);
        frame->addChild(god.get(), 1);
        godSprite_ = god.get();
    }
}

// --- HP ---------------------------------------------------------------------------------------

bool baseRoleLayer::isPoyi() const { return bPoyi_ && GAME_CONFIG()["SEXPIC"]; }

// Sets the HP to an absolute value, so callers subtract the damage themselves. Passing maxHp also
// replaces the stored maximum and is the one way to update a card that has already left. Without a
// card nothing happens.
void baseRoleLayer::setHp(int64_t hp, std::optional<int64_t> maxHp) {
    if (!card_) return;
    if (left_ && !maxHp) return;  // a fallen card shows no later change
    if (maxHp) atkMaxHp_ = *maxHp;
    auto* label = dynamic_cast<fw::ui::TextBMFont*>(seek("BitmapLabelHp"));
    if (label) label->setFntFile("num/cardHpNum.fnt");
    bPoyi_ = false;
    const int64_t before = card_->getHp();
    // The roll is made only on the change that takes the card from at least half to below half
    // without killing it. With a maximum of 1000, going from 600 to 400 rolls, while 400 to 300
    // does not and leaves the flag false. Doubling avoids the rounding of an integer half. The old
    // HP has to be read before the card is updated below.
    if (2 * before >= atkMaxHp_ && hp > 0 && 2 * hp < atkMaxHp_) bPoyi_ = rollPoyi();
    if (hp < 0) hp = 0;
    if (auto* t = dynamic_cast<fw::ui::Text*>(seek("BitmapLabelHp")))
        t->setString(std::to_string(hp) + "/" + std::to_string(atkMaxHp_));
    // The card must get the new HP before getState is asked, since that state chooses the bar. All
    // three bars are hidden first so that no earlier colour stays visible.
    card_->setAtkStateHp(hp, atkMaxHp_);
    for (const char* n : {"HpBarG", "HpBarY", "HpBarR"})
        if (auto* w = seek(n)) w->setVisible(false);
    const std::string state = card_->getState();
    // The percent is rounded down, so 299 of 300 shows 99 and 1 of 300 shows an empty bar although
    // the card still stands. A maximum of 0 gives 0 instead of a division by zero.
    const float percent = atkMaxHp_ > 0 ? std::floor(static_cast<float>(hp) * 100.f / static_cast<float>(atkMaxHp_)) : 0;
    auto bar = [&](const char* name) {
        if (auto* b = dynamic_cast<fw::ui::LoadingBar*>(seek(name))) {
            b->setVisible(true);
            b->setPercent(percent);
        }
    };
    fw::ui::Widget* hurt = seek("HurtIcon");
    if (state == "normal") {
        if (hurt) hurt->setVisible(false);
        bar("HpBarG");
    } else if (state == "qingshang" || state == "zhongshang") {
        const bool light = state == "qingshang";
        bar(light ? "HpBarY" : "HpBarR");
        if (hurt) {
            loadImage(hurt, light ? "Json/cardTemplate/ui/map_state_lightinjured.png"
                                  : "Json/cardTemplate/ui/map_state_heavyinjured.png");
            hurt->setVisible(true);
        }
        loadImage(seek("RoleIcon"), Common::getPkIconById(getIconId(), true));
    } else if (state == "dead") {
        onLeave();
    }
}

// Marking the card as left comes first; from then on setHp ignores plain HP changes, so a late hit
// cannot start the retreat a second time.
void baseRoleLayer::onLeave() {
    left_ = true;
    if (fw::ui::Widget* hurt = seek("HurtIcon")) {
        loadImage(hurt, "Json/cardTemplate/ui/map_state_retreat.png");
        hurt->setVisible(true);
    }
    if (fw::ui::Widget* icon = seek("RoleIcon")) {
        loadImage(icon, Common::getPkIconById(getIconId(), card_->isPoYi()));
        GrayFilter::setImageViewGray(icon);
    }
    showDeadRoleGray();
    // Outside the plot round the card has normally stepped 30 forward, so sinking 55 leaves it 25
    // behind its resting place. In the plot round it sinks 29 from that place.
    const float sink = round_ == "plot" ? 29.f : 55.f;
    widget_->runAction(eng::easeIn(eng::moveBy(0.14, {0, -toward() * sink}), 2));
}

void baseRoleLayer::showDeadRoleGray() {
    for (const char* n : {"RoleBg", "CardBorder"})
        if (auto* w = seek(n)) GrayFilter::setImageViewGray(w);
    // A god frame's own picture is transparent, so the still sprite has to stand in for it on a
    // fallen card.
    if (godSprite_) godSprite_->setVisible(true);
}

// --- damage numbers and shake -----------------------------------------------------------------

void baseRoleLayer::flyBloodFont(int64_t value, int kind) {
    eng::Scene* scene = eng::director().getRunningScene();
    if (!scene) return;
    const bool strong = kind == KIND_CRIT || kind == KIND_KILL || kind == KIND_MISS;
    auto label = fw::ui::TextBMFont::create(value == 0 ? "M" : std::to_string(value),
                                            strong ? "num/comboNum1.fnt" : "num/comboNum2.fnt");
    label->setFontSize(strong ? 44 : 36);
    label->setColor(strong ? eng::Color3B{255, 70, 40} : eng::Color3B{255, 220, 60});
    label->setAnchorPoint({0.5f, 0.5f});
    const eng::Vec2 a = bloodAnchor(index_);
    label->setPosition(a.x + 50, a.y + 150 + static_cast<float>(plat::random().range(-50, 50)));
    label->setScale(0.3f);
    label->setName("bloodFont");
    scene->addChild(label.get(), 101);
    label->runAction(eng::sequence(eng::scaleTo(0.1, 1), eng::scaleTo(0.2, 0.5f), eng::delayTime(0.6),
                                   eng::scaleTo(0.1, 0.3f), eng::removeSelf()));
}

void baseRoleLayer::shakeScreen() {
    SceneShake& shake = sharedSceneShake();
    shake.createShake(0.03, 3, false, true);
    if (eng::Scene* scene = eng::director().getRunningScene()) shake.playShake(scene, 1);
}

// --- stances ----------------------------------------------------------------------------------

void baseRoleLayer::readyPhyFight() {
    round_ = "phy";
    if (!isDead()) widget_->runAction(eng::moveBy(0.05, {0, toward() * 30}));
}

void baseRoleLayer::backToPlotFight() {
    // Without this test a second call, or one with no readyPhyFight before it, would push the card
    // 30 behind its resting place.
    if (round_ != "phy") return;
    round_ = "plot";
    if (!isDead()) widget_->runAction(eng::moveBy(0.05, {0, -toward() * 30}));
}

// --- stratagem --------------------------------------------------------------------------------

void baseRoleLayer::plotMoveOut(std::function<void()> then) {
    fw::ui::Widget* panel = seek("Panel_Card");
    setBoardZ(100);
    if (!panel) {
        if (then) then();
        return;
    }
    // With the anchor at the bottom centre the panel grows upward and evenly to both sides. The x
    // position is set to half the width to suit the new anchor.
    panel->setAnchorPoint({0.5f, 0});
    panel->setPosition(panel->getContentSize().width / 2, panel->getPositionY());
    panel->runAction(eng::sequence(eng::moveBy(0.1, {0, toward() * 20}), eng::scaleTo(0.1, 1.2f), eng::scaleTo(0.1, 1.1f),
                                   eng::callFunc(std::move(then))));
}

void baseRoleLayer::plotMoveBack() {
    fw::ui::Widget* panel = seek("Panel_Card");
    if (!panel) {
        setBoardZ(0);
        return;
    }
    // The panel returns to the fixed height plotRestY() instead of undoing the earlier offset, so
    // repeated attacks cannot make it drift. The board place drops back only after the 0.4
    // seconds, which keeps the card on top while it shrinks.
    panel->runAction(eng::sequence(
        eng::spawn(eng::scaleTo(0.4, 1), eng::moveTo(0.4, {panel->getPositionX(), plotRestY()})),
        eng::callFunc([this] { setBoardZ(0); })));
}

void baseRoleLayer::attack_Plot(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList,
                                const std::vector<BuffEntry>& buffList) {
    if (skill.combSkillId != 0 && effectPlayer_) effectPlayer_->playCombBanner(skill.combSkillId);
    if (skill.append != 0 && effectPlayer_) effectPlayer_->addAppendEffect(skill.append);
    const double hit = static_cast<double>(skill.hitTime) / 1000.0;
    // The lambdas copy the records because they run after this call has returned, but the layers
    // named in the lists are plain pointers and must still exist then. With combSkillTime 1000 and
    // hitTime 800, the card moves out at 1.0 s, its effect starts at 1.3 s, the targets are hit at
    // 1.8 s and the end event comes at 3.3 s.
    after(static_cast<double>(skill.combSkillTime) / 1000.0, [this, record, skill, hitList, buffList, hit] {
        plotMoveOut([this, skill] {
            if (!effectPlayer_) return;
            effectPlayer_->playPlotEffect(skill.effectid, side());
            if (skill.append != 0) effectPlayer_->playPlotAppendEffect(skill.append, side());
        });
        playPlotVoice();
        after(hit, [record, skill, hitList] {
            // The idx of a hit counts from 1, so 2 means record.List[1]. An idx of 0 or one past
            // the list is skipped.
            for (const auto& h : hitList)
                if (h.idx >= 1 && static_cast<size_t>(h.idx) <= record.List.size())
                    static_cast<baseRoleLayer*>(h.card)->hit_Plot(skill, record.List[h.idx - 1]);
        });
        // Buffs are handed over now and wait by themselves in doBuf. Their delay comes from
        // hittime, a separate field from the hitTime that times the blow.
        for (const auto& b : buffList)
            if (b.buffid != 0) static_cast<baseRoleLayer*>(b.list)->doBuf(b, skill.hittime);
        after(hit + 1.5, [this, side = record.AttkSide] {
            events_.dispatchEvent({{"name", ONPLOTHITEND}, {"index", index_}, {"atkSide", side}});
            plotMoveBack();
        });
    });
}

void baseRoleLayer::hit_Plot(const SkillInfo& skill, const HurtTarget& target) {
    if (skill.isShake == 1) shakeScreen();
    flyBloodFont(target.Hp, KIND_NONE);
    const int64_t loss = target.Hp;
    // The four moves add up to 0, so the card ends where it stood. HP is read when they are over,
    // not when the hit starts, so another loss taken in between is kept.
    widget_->runAction(eng::sequence(eng::moveBy(0.03, {0, -7}), eng::moveBy(0.03, {0, 7}), eng::moveBy(0.03, {0, 7}),
                                     eng::moveBy(0.03, {0, -7}),
                                     eng::callFunc([this, loss] { setHp(card_->getHp() - loss); })));
}

// --- melee ------------------------------------------------------------------------------------

void baseRoleLayer::attack_Phy(const HurtRecord& record, const SkillInfo& skill, const std::vector<HitEntry>& hitList,
                               int phase, const std::vector<BuffEntry>& buffList, bool isCut) {
    if (skill.combSkillId != 0 && effectPlayer_) effectPlayer_->playCombBanner(skill.combSkillId);
    const double hit = static_cast<double>(skill.hitTime) / 1000.0;
    // The targets are told at once, since hit_Phy waits for the hit time itself; in attack_Plot it
    // is the attacker that waits.
    after(static_cast<double>(skill.combSkillTime) / 1000.0, [this, record, skill, hitList, buffList, hit, phase, isCut] {
        for (const auto& h : hitList)
            if (h.idx >= 1 && static_cast<size_t>(h.idx) <= record.List.size())
                static_cast<baseRoleLayer*>(h.card)->hit_Phy(record.List[h.idx - 1], skill, isCut);
        for (const auto& b : buffList)
            if (b.buffid != 0) static_cast<baseRoleLayer*>(b.list)->doBuf(b, skill.hittime);
        playBanner();
        playPhyVoice();
        if (effectPlayer_) effectPlayer_->playSkillAtkEffet(skill, side(), index_, isCut);
        const float t = toward();
        // The dash takes 0.1 s of the hit time, so the wait covers the rest and the thrust starts
        // at the moment of the hit. With hitTime 500 the thrust comes at 0.5 s and the end event
        // at 0.85 s; a hitTime under 100 leaves no wait. The moves cancel out, which returns the
        // card to its place.
        widget_->runAction(eng::sequence(
            eng::moveBy(0.1, {0, t * 45}), eng::delayTime(hit > 0.1 ? hit - 0.1 : 0), eng::moveBy(0.1, {0, t * 20}),
            eng::moveBy(0.1, {0, -t * 20}), eng::moveBy(0.1, {0, -t * 45}), eng::delayTime(0.05),
            eng::callFunc([this, phase] {
                events_.dispatchEvent({{"name", ONPHYHITEND}, {"index", index_}, {"attackType", phase}});
            })));
    });
}

void baseRoleLayer::hit_Phy(const HurtTarget& target, const SkillInfo& skill, bool isCut) {
    // The board order changes before the wait, so it is already in force when the attacker
    // arrives. After the blow only a card for which own() holds is put back to 0 here.
    setBoardZ(hitZOrder());
    const double hit = static_cast<double>(skill.hitTime) / 1000.0;
    after(hit, [this, target, skill, isCut] {
        if (effectPlayer_) effectPlayer_->playSkillDefEffect(skill.effectid, side(), index_, isCut, target.AttkType);
        flyBloodFont(target.Hp, target.AttkType);
        if (skill.isShake == 1) shakeScreen();
        const float t = toward();
        const int64_t loss = target.Hp;
        widget_->runAction(eng::sequence(eng::moveBy(0.1, {0, -t * 10}), eng::moveBy(0.1, {0, t * 10}),
                                         eng::callFunc([this, loss] {
                                             setHp(card_->getHp() - loss);
                                             if (own()) setBoardZ(0);
                                         })));
    });
}

// --- buffs ------------------------------------------------------------------------------------

void baseRoleLayer::doBuf(const BuffEntry& entry, int64_t delayMs) {
    // The smallest 64-bit value has no positive counterpart, so negating it for the lookup below
    // would overflow.
    if (entry.buffid == 0 || entry.buffid == INT64_MIN) return;
    after(static_cast<double>(delayMs) / 1000.0, [this, entry] {
        const db::Row* row = db::skillBuffDef().row(entry.buffid > 0 ? entry.buffid : -entry.buffid);
        const int64_t effectId = row ? row->intOr("effectId") : 0;
        if (entry.buffid > 0 && effectId != 0) {
            auto old = buffs_.find(effectId);
            if (old != buffs_.end()) {  // a second add replaces the armature shown
                old->second->removeFromParent();
                buffs_.erase(old);
            }
            if (fw::ui::Widget* icon = seek("RoleIcon")) {
                auto arm = Common::createGameArmature("chixu", 48, 140, 2);
                icon->addChild(arm.get(), 5);
                // Two effects have named animations; any other plays the one named after its
                // number, so effect 21005 plays "21005".
                static_cast<eng::Armature*>(arm.get())
                    ->getAnimation()
                    .play(effectId == 21001 ? "bingdong" : effectId == 21000 ? "ranshao" : std::to_string(effectId));
                buffs_[effectId] = arm.get();
            }
        } else if (entry.buffid < 0) {
            auto it = buffs_.find(effectId);
            if (it != buffs_.end()) {
                it->second->removeFromParent();
                buffs_.erase(it);
            }
        }
        // The HP loss is separate from the armature: it applies on adding and on removing, and
        // also when the buff has no table row or no effect.
        if (entry.hpDec != 0) {
            flyBloodFont(entry.hpDec, KIND_NONE);
            setHp(card_->getHp() - entry.hpDec);
        }
    });
}

// --- own view ---------------------------------------------------------------------------------

playerLayer::playerLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex, skillLayer* cutIns,
                         atkEffect* effects)
    : baseRoleLayer(std::move(widget), card, index, svrIndex, cutIns, effects, "hero") {
    if (!card_) return;
    loadImage(seek("RoleIcon"), Common::getPkIconById(getIconId(), card_->isPoYi()));
    showNamePlate(seek("CardName"), card_->getGroupId(), card_->getName());
    const int64_t q = card_->getQuality();
    // Quality 6 and above takes the god frame and leaves RoleBg as the layout has it. Lower
    // qualities get a background and a frame of the same colour.
    if (q >= 6) {
        loadImage(seek("CardBorder"), kGodFrame);
        initGodFrame();
    } else {
        loadImage(seek("RoleBg"), backgroundOf(q));
        loadImage(seek("CardBorder"), borderOf(q));
    }
    initCardType();
}

// The order staggers the armatures of several cards: order 0 starts after 1 second and order 3
// after 1.3. A spy value of 1 plays "tisheng", 20 higher than the "xiajiang" of any other value.
void playerLayer::addSpyBuff(int spy, int order) {
    fw::ui::Widget* frame = seek("CardBorder");
    if (!frame) return;
    const eng::Size s = frame->getContentSize();
    auto node = Common::createGameArmature("tishengxiajiang", s.width / 2, s.height / 2 + 20, 4);
    auto* arm = static_cast<eng::Armature*>(node.get());
    arm->setVisible(false);
    frame->addChild(arm, 100);
    const std::string anim = spy == 1 ? "tisheng" : "xiajiang";
    if (spy != 1) arm->setPosition(s.width / 2, s.height / 2);
    arm->getAnimation().setMovementEventCallback([](eng::Armature* a, eng::MovementEventType t, const std::string&) {
        // The removal is queued as an action, so the armature is not taken away directly inside
        // its own animation callback.
        if (t == eng::MovementEventType::Complete) a->runAction(eng::removeSelf());
    });
    arm->runAction(eng::sequence(eng::delayTime(1 + 0.1 * order), eng::show(), eng::callFunc([arm, anim] {
                                     // An animation that cannot start never reports its
                                     // completion, so the armature has to be removed here.
                                     if (!arm->getAnimation().play(anim)) arm->runAction(eng::removeSelf());
                                 })));
}

void playerLayer::playPlotVoice() { app().playSound("voices/plot/" + std::to_string(getIconId()) + ".mp3"); }

void playerLayer::playPhyVoice() {
    // The voice follows the icon of the group's row in the card table, not getIconId(). Without a
    // card or a row the attack is silent.
    const db::Row* row = card_ ? db::cardDef().row(card_->getGroupId()) : nullptr;
    if (row) app().playSound("voices/phy/" + std::to_string(row->intOr("icon")) + ".mp3");
}

void playerLayer::playBanner() {
    if (skillLayer_ && card_) skillLayer_->playPlayerAnime(getIconId(), card_->getState());
}

void playerLayer::playPoYiVoice() {
    // The row is looked up by the card's own id here, while playPhyVoice uses the group id. A row
    // without hitVoice plays nothing.
    const db::Row* row = card_ ? db::cardDef().row(card_->getId()) : nullptr;
    if (row && row->has("hitVoice")) app().playSound("voices/hit/" + std::string(row->strOr("hitVoice")) + ".mp3");
}

// --- enemy view -------------------------------------------------------------------------------

monsterLayer::monsterLayer(eng::Ptr<fw::ui::Widget> widget, BattleCard* card, int index, int svrIndex,
                           skillLayer* cutIns, atkEffect* effects, bool showName)
    : baseRoleLayer(std::move(widget), card, index, svrIndex, cutIns, effects, "monster") {
    if (!card_) return;
    loadImage(seek("RoleIcon"), Common::getPkIconById(getIconId()));
    if (showName) {
        showNamePlate(seek("CardName"), card_->getGroupId(), card_->getName());
        if (auto* w = seek("CardName")) w->setVisible(true);
    }
    const int64_t q = card_->getQuality();
    std::string frame = borderOf(q);
    // Border values 1 and 2 replace the frame chosen by quality; the background further down still
    // follows the quality.
    if (card_->getBorder() == 1) frame = std::string(kTypeBorder) + "bossgold.png";
    if (card_->getBorder() == 2) frame = std::string(kTypeBorder) + "bosssliver.png";
    loadImage(seek("CardBorder"), frame);
    if (q >= 6) initGodFrame();
    loadImage(seek("RoleBg"), backgroundOf(q));
    initCardType();
}

void monsterLayer::setPvpMonsterBorder(int64_t quality) { loadImage(seek("CardBorder"), borderOf(quality)); }

void monsterLayer::setPvpMonsterGrade(int64_t grade) {
    if (auto* w = seek("GradePic")) loadImage(w, "Json/EditCard/cardUI/grade/grade_" + std::to_string(grade) + ".png");
}

void monsterLayer::onLeave() {
    // The portrait is tinted first, then the common retreat swaps its picture and applies the grey
    // filter.
    if (auto* icon = seek("RoleIcon")) icon->setColor({166, 166, 166});
    baseRoleLayer::onLeave();
}

// The first two digits of the id set the chance. Ids starting with 28 or 29 succeed without a
// draw, those with 25 need a draw of 50 or less, and the rest need 8 or less. So a draw of 30
// passes for 2512 but not for 2612. A missing card counts as id 0 and falls under the last rule.
bool monsterLayer::rollPoyi() const {
    const std::string id = std::to_string(card_ ? card_->getId() : 0);
    const std::string head = id.substr(0, 2);
    if (head == "29" || head == "28") return true;
    const int64_t draw = plat::random().range(1, 100);
    return head == "25" ? draw <= 50 : draw <= 8;
}

void monsterLayer::playPhyVoice() { app().playSound("voices/phy/" + std::to_string(getIconId()) + ".mp3"); }

void monsterLayer::playBanner() {
    if (skillLayer_ && card_) skillLayer_->playEnemyAnime(getIconId(), card_->getState());
}

void monsterLayer::playPoYiVoice() {
    // Monsters have their own table, so the hit voice comes from monDef here and not from cardDef.
    const db::Row* row = card_ ? db::monDef().row(card_->getId()) : nullptr;
    if (row && row->has("hitVoice")) app().playSound("voices/hit/" + std::string(row->strOr("hitVoice")) + ".mp3");
}
