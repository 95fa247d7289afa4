/*
 * Lets the player pick one formation and reports it once through the choice callback. show makes
 * the chooser visible and live; then a button or the time limit, whichever comes first, sets
 * selCamp_ and shuts out the other. Both end in leave, which fades the chooser and calls back
 * last.
 */
#include "app/layer/pvpChooseLayout.h"

#include "app/data/Common.h"
#include "app/effect/atkEffect.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"

namespace {
// In the order of Button_1 to Button_5, so the button number less one is the index.
const char* kFormations[] = {"QLONG", "BH", "ZQ", "XW", "QL"};
}

pvpChooseLayout::pvpChooseLayout(atkEffect* effects, Choice choice) : effects_(effects), choice_(std::move(choice)) {
    layout_ = fw::ui::loadLayout(kLayout);
    if (!layout_) layout_ = fw::ui::Widget::create();
    const eng::Size win = eng::director().getWinSize();
    // The node sits at the screen's centre with the layout anchored on its own, so the scaling in
    // leave grows it evenly outwards.
    setPosition(win.width / 2, win.height / 2);
    layout_->setAnchorPoint({0.5f, 0.5f});
    addChild(layout_.get());
    // Makes the layout follow the node's opacity, so the fades can run on the node alone.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    if (auto* fast = fw::ui::seekWidget(layout_.get(), "FastFightBtn")) fast->setVisible(false);
    for (const char* n : {"Count", "LeftCountBg"})
        if (auto* w = fw::ui::seekWidget(layout_.get(), n)) w->setVisible(false);
    auto arm = Common::createGameArmature("zhenxing", 0, 0, 2);
    arm->setVisible(false);
    layout_->addChild(arm.get(), 3);
    formation_ = arm.get();
    if (auto* black = fw::ui::seekWidget(layout_.get(), "Panel_Black")) black->setOpacity(0);
}

void pvpChooseLayout::show() {
    runAction(eng::fadeIn(kFadeIn));
    // The listeners are added only here, so a tap before show chooses nothing.
    for (int i = 1; i <= 5; ++i) {
        auto* b = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(layout_.get(), "Button_" + std::to_string(i)));
        if (b) b->addClickEventListener([this, i](fw::ui::Widget* sender) { onFormation(sender, i); });
    }
}

// The number only picks the animation; the formation reported comes from the button's tag, so tag
// 1003 gives 3.
void pvpChooseLayout::onFormation(fw::ui::Widget* button, int number) {
    if (selCamp_) return;
    selCamp_ = true;
    if (auto* black = fw::ui::seekWidget(layout_.get(), "Panel_Black")) black->runAction(eng::fadeIn(0.3));
    auto* arm = static_cast<eng::Armature*>(formation_);
    const eng::Vec2 p = button->getPosition();
    arm->setPosition(p.x, p.y + 16);
    arm->setVisible(true);
    arm->getAnimation().setMovementEventCallback(
        [effects = effects_, self = this](eng::Armature* a, eng::MovementEventType t, const std::string&) {
            if (t != eng::MovementEventType::Complete) return;
            // The armature is removed by an action instead of directly inside its own callback.
            // The unused frames are dropped 1 s later, when it is gone and no longer holds its
            // own.
            a->runAction(eng::removeSelf());
            if (effects) effects->removeEffect(atkEffect::eff("campsel"));
            self->runAction(eng::sequence(eng::delayTime(1), eng::callFunc([] {
                                              eng::spriteFrameCache().removeUnusedSpriteFrames();
                                          })));
        });
    // If the animation can't play, the armature is hidden and the choice still goes through.
    if (!arm->getAnimation().play(kFormations[number - 1])) arm->setVisible(false);
    // The callback comes after 0.8 s of waiting, 0.3 s of fading and 0.3 s more, 1.4 s in all.
    leave(kLeaveAfter, kSendAfterFade, button->getTag() - kTagBase);
}

// With both waits at 0 only the 0.3 s fade is left before formation 0 is reported.
void pvpChooseLayout::timeOut() {
    if (selCamp_) return;
    selCamp_ = true;
    leave(0, 0, 0);
}

void pvpChooseLayout::leave(double after, double sendAfterFade, int formation) {
    runAction(eng::sequence(eng::delayTime(after), eng::spawn(eng::fadeOut(kFadeOut), eng::scaleTo(kFadeOut, 2)),
                            eng::delayTime(sendAfterFade), eng::callFunc([this, formation] {
                                if (choice_) choice_(formation);
                            })));
}
