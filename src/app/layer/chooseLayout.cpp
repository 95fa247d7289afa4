/*
 * Lets the player pick a formation, or skip ahead with a fast fight, on a panel laid over the
 * battle view. The constructor builds the panel hidden and attaches it to the view; `show` fades
 * it in and only then connects the formation buttons. Either choice goes through
 * `onButtonClicked`, which locks out further choices, plays the closing animation, tells the view
 * what was chosen and removes the panel.
 */
#include "app/layer/chooseLayout.h"

#include "app/MyApp.h"
#include "app/data/Common.h"
#include "app/data/chainManagers.h"
#include "app/data/db/Tables.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/effect/atkEffect.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/views/attackScene.h"
#include "config.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/Text.h"
#include "message.h"

namespace {
// Animation names in button order: Button_3 uses index 2 and plays "ZQ".
const char* kFormations[] = {"QLONG", "BH", "ZQ", "XW", "QL"};
}

chooseLayout::chooseLayout(attackScene* view, int sectionId, int tollgateId, int /*sectionType*/)
    : parent_(view), fightSectionId_(sectionId), levelId_(tollgateId) {
    layoutWidget_ = fw::ui::loadLayout(kLayout);
    if (!layoutWidget_) layoutWidget_ = fw::ui::Widget::create();
    const eng::Size win = eng::director().getWinSize();
    layoutWidget_->setAnchorPoint({0.5f, 0.5f});
    layoutWidget_->setPosition(win.width / 2, win.height / 2);
    addChild(layoutWidget_.get());
    setVisible(false);
    if (parent_) parent_->addChild(this, 20);
    auto arm = Common::createGameArmature("zhenxing", 0, 0, 2);
    arm->setVisible(false);
    layoutWidget_->addChild(arm.get(), 3);
    // A raw pointer is enough because the layout widget owns the armature as its child.
    // `onButtonClicked` casts it back without a check, so it must stay an Armature.
    formation_ = arm.get();
    // Starts transparent, so that the fade-in after a choice has something to darken.
    if (auto* black = fw::ui::seekWidget(layoutWidget_.get(), "Panel_Black")) black->setOpacity(0);

    auto player = currentMainPlayer();
    // Read once: the label and the click handler both use this value, so a later change to the
    // player's count does not show here.
    const int64_t count = player ? player->getFastFightCount() : 0;
    if (auto* label = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(layoutWidget_.get(), "Count"))) {
        label->setFontName("num/totalSignInNum.fnt");
        label->setString(std::to_string(count));
    }
    auto* fast = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(layoutWidget_.get(), "FastFightBtn"));
    if (!fast) return;
    const db::Row* stage = db::tollgateDef().row(levelId_);
    levelManager* levels = player ? player->getLevelManager() : nullptr;
    // Offered only in a passed section and not for a stage of type 1. A stage absent from the
    // table does not count as type 1, while a missing player hides the button together with its
    // count.
    const bool shown = !(stage && stage->intOr("type") == 1) && levels && levels->isSecPass(fightSectionId_);
    fast->setVisible(shown);
    for (const char* n : {"Count", "LeftCountBg"})
        if (auto* w = fw::ui::seekWidget(layoutWidget_.get(), n)) w->setVisible(shown);
    fast->addClickEventListener([this, fast, count](fw::ui::Widget*) {
        if (selCamp_) return;
        if (count <= 0) {
            auto toast = MessageBoxLayer::create();
            if (parent_) parent_->addChild(toast.get(), 100);
            toast->showTextWithTime(MESSAGE_TIPS("FAST_FIGHT_NOT_ENOUGH"), 0.5);
            return;
        }
        fast->setTouchEnabled(false);
        // No button and index 0 mean no formation animation and no wait before the closing
        // sequence.
        onButtonClicked(nullptr, 0, [view = parent_] {
            view->bFastFight = true;
            view->fastFight();
        });
    });
}

void chooseLayout::show() {
    setVisible(true);
    runAction(eng::fadeIn(0.2));
    layoutWidget_->runAction(eng::fadeIn(0.5));
    createLayoutBtn();
}

void chooseLayout::createLayoutBtn() {
    for (int i = 1; i <= 5; ++i) {
        auto* b = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(layoutWidget_.get(), "Button_" + std::to_string(i)));
        if (!b) continue;
        b->addClickEventListener([this, i](fw::ui::Widget* sender) {
            // Two numberings meet here: the button's tag gives the formation sent to the view,
            // while `i` selects the animation.
            const int formation = sender->getTag() - kTagBase;
            onButtonClicked(sender, i, [view = parent_, formation] { view->selectedLineUp(formation); });
        });
    }
}

void chooseLayout::fadeOutIcons() {
    std::vector<std::string> names = {"FastFightBtn", "Count", "LeftCountBg"};
    for (int i = 1; i <= 5; ++i) names.push_back("Button_" + std::to_string(i));
    // The 0.3 s fade matches the scaling that `onButtonClicked` starts right after this call, so
    // the two run together.
    for (const auto& n : names)
        if (auto* w = fw::ui::seekWidget(layoutWidget_.get(), n)) w->runAction(eng::fadeOut(0.3));
    if (auto* black = fw::ui::seekWidget(layoutWidget_.get(), "Panel_Black")) black->runAction(eng::fadeOut(0.5));
}

void chooseLayout::onButtonClicked(fw::ui::Widget* button, int index, std::function<void()> callback) {
    // Shared by the formation buttons and the fast fight; it is never cleared, because the panel
    // goes away after one choice.
    if (selCamp_) return;
    selCamp_ = true;
    if (button && index >= 1 && index <= 5) {
        auto* arm = static_cast<eng::Armature*>(formation_);
        const eng::Vec2 p = button->getPosition();
        arm->setPosition(p.x, p.y + 16);
        arm->setVisible(true);
        atkEffect* effects = parent_ ? &parent_->effectPlayer() : nullptr;
        arm->getAnimation().setMovementEventCallback(
            [effects, view = parent_](eng::Armature* a, eng::MovementEventType t, const std::string&) {
                if (t != eng::MovementEventType::Complete) return;
                a->runAction(eng::removeSelf());
                if (effects) effects->removeEffect(atkEffect::eff("campsel"));
                // Run on the view, because the panel and its actions may be removed before the
                // second is over.
                if (view) view->runAction(eng::sequence(eng::delayTime(1), eng::callFunc([] {
                                                            eng::spriteFrameCache().removeUnusedSpriteFrames();
                                                        })));
            });
        // An animation that cannot be played would leave a still armature on the button, so it is
        // hidden again.
        if (!arm->getAnimation().play(kFormations[index - 1])) arm->setVisible(false);
        if (auto* black = fw::ui::seekWidget(layoutWidget_.get(), "Panel_Black")) black->runAction(eng::fadeIn(0.3));
    }
    const double wait = button ? 1.0 : 0.0;
    // After a formation button the callback comes at about 2.3 s (1 waiting, 0.3 scaling, 1 more
    // waiting); for the fast fight it comes at about 1.3 s.
    runAction(eng::sequence(eng::delayTime(wait), eng::callFunc([this] { fadeOutIcons(); }),
                            eng::scaleTo(0.3, 2), eng::delayTime(1), eng::callFunc([this, callback] {
                                // Holds the panel through the callback and its own removal, either
                                // of which may drop the last other reference.
                                eng::Ptr<eng::Node> keep(this);
                                if (callback) callback();
                                removeFromParent();
                            })));
}
