/*
 * Runs timed actions on nodes of a live scene and checks the nodes' state after known amounts of
 * hand-stepped time. A test builds a Stage, adds a node, starts an action and advances the loop,
 * one count of run being 0.1 s, so the expected values can be worked out by hand. The cases go
 * from single tweens through sequences, spawns and repeats to easing curves, pausing and a
 * callback that throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ManualLoop.h"

using namespace eng;

namespace {
struct Stage {
    // Declared first, so the loop is built before the scene and destroyed after it.
    support::ManualLoop loop;
    Ptr<Scene> scene = Scene::create();
    Stage() { director().runWithScene(scene); }
    Ptr<Node> add() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
};
bool seen(const Node& n) { return n.isVisible() && n.getDisplayedOpacity() > 0 && n.getScaleY() > 0; }
}  // namespace

TEST(Actions, AFadeIsExactOnTheManualClock) {
    Stage s;
    auto n = s.add();
    n->setOpacity(0);
    n->runAction(fadeIn(0.2));
    s.loop.step(0.1);
    // Half of the 0.2 s gives 127.5, hence the tolerance of one for rounding.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    s.loop.step(0.1);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Actions, ToastSequenceIsSeenFromTwoTenthsToOnePointFour) {
    Stage s;
    auto toast = s.add();
    toast->setOpacity(0);
    toast->setScaleY(0);
    // The fade ends at 0.2 s with the height still zero, so nothing shows until the scaling
    // starts. That ends at 0.4 s, and the delay brings hide() to 1.4 s.
    toast->runAction(sequence(fadeIn(0.2), scaleYTo(0.2, 1), delayTime(1), hide()));
    std::vector<bool> shown;
    for (int i = 0; i < 16; ++i) {
        s.loop.step(0.1);
        shown.push_back(seen(*toast));
    }
    // after steps at 0.1 .. 1.6 s
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true, true, true, true, true, true, true, true, true,
                                        false, false, false}));
    EXPECT_EQ(toast->getOpacity(), 255);
    EXPECT_FLOAT_EQ(toast->getScaleX(), 1);  // only y was scaled
}

TEST(Actions, ToastRestartedMidwayShowsAFullSecondAfterItsScaleIn) {
    Stage s;
    auto toast = s.add();
    auto showToast = [&] {
        // Without this the first run's hide() would still fire at 1.4 s, only 0.4 s after the
        // restart at 1.0 s.
        toast->stopAllActions();
        toast->setVisible(true);
        toast->setScaleY(0);
        toast->setOpacity(0);
        toast->runAction(sequence(fadeIn(0.2), scaleYTo(0.2, 1), delayTime(1), hide()));
    };
    showToast();
    s.loop.run(10);
    showToast();
    s.loop.run(13);
    EXPECT_TRUE(toast->isVisible());
    s.loop.run(1);
    EXPECT_FALSE(toast->isVisible());
}

TEST(Actions, SpawnRunsTogetherAndRemoveSelfEndsTheNode) {
    Stage s;
    // Held by a raw pointer only, so n must not be touched once removeSelf() has run and may have
    // freed it.
    Node* n = new Node();
    s.scene->addChild(n);
    n->setOpacity(255);
    std::vector<std::string> log;
    n->runAction(sequence(spawn(moveBy(0.6, {0, 150}), fadeOut(0.6)), callFunc([&] { log.push_back("end"); }),
                          removeSelf(), callFunc([&] { log.push_back("after removal"); })));
    s.loop.run(3);
    EXPECT_NEAR(n->getPositionY(), 75, 1e-3);
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    s.loop.run(3);
    EXPECT_EQ(s.scene->getChildrenCount(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));  // removal stopped the rest
}

TEST(Actions, RepeatAndRepeatForeverCarryTimeAcrossPasses) {
    Stage s;
    auto a = s.add(), b = s.add();
    int passes = 0;
    a->runAction(repeat(sequence(moveBy(0.3, {10, 0}), callFunc([&] { ++passes; })), 3));
    b->runAction(repeatForever(rotateBy(0.4, 90)));
    s.loop.run(5);  // 0.5 s
    EXPECT_EQ(passes, 1);
    // The first pass ends at 0.3 s and the 0.2 s left over goes into the second: 10 + 10 * 0.2 /
    // 0.3 = 16.667.
    EXPECT_NEAR(a->getPositionX(), 16.667, 1e-2);
    EXPECT_NEAR(b->getRotation(), 112.5, 1e-3);
    s.loop.run(10);
    EXPECT_EQ(passes, 3);
    EXPECT_NEAR(a->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(b->getRotation(), 337.5, 1e-3);
}

TEST(Actions, TweensReachTheirTargets) {
    Stage s;
    auto n = s.add();
    // Going forward from 350 to 10 passes 360 at half time, which reads as 0; going back would
    // read 180 there.
    n->setRotation(350);
    n->runAction(spawn(rotateTo(0.2, 10), scaleTo(0.2, 2, 3), tintTo(0.2, {100, 0, 50}), moveTo(0.2, {5, 6})));
    s.loop.step(0.1);
    EXPECT_NEAR(n->getRotation(), 0, 1e-3);  // the short way round
    s.loop.step(0.1);
    EXPECT_NEAR(n->getRotation(), 10, 1e-3);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getColor(), (Color3B{100, 0, 50}));
    EXPECT_EQ(n->getPosition(), Vec2(5, 6));
}

TEST(Actions, EasingsStartAtZeroAndEndAtOne) {
    for (int k = 0; k <= static_cast<int>(Ease::ElasticInOut); ++k) {
        auto kind = static_cast<Ease>(k);
        // The choice of parameter relies on the enum's order: kinds from ElasticIn on get 0.3,
        // those before it 2.
        EXPECT_NEAR(easeValue(kind, 0, kind >= Ease::ElasticIn ? 0.3f : 2.0f), 0, 1e-3) << k;
        EXPECT_NEAR(easeValue(kind, 1, kind >= Ease::ElasticIn ? 0.3f : 2.0f), 1, 1e-3) << k;
    }
    Stage s;
    auto n = s.add();
    n->runAction(easeIn(moveTo(1.0, {100, 0}), 2));
    s.loop.run(5);
    // Half time eased with rate 2 is 0.5 squared, a quarter of the 100.
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
}

TEST(Actions, ActionsPauseWithTheNodeAndAThrowingCallbackDoesNotStopTheLoop) {
    Stage s;
    auto n = s.add();
    int calls = 0;
    n->runAction(sequence(callFunc([&] {
                              ++calls;
                              // The sequence must step past the throwing call without repeating
                              // it, so the move still ends after 0.2 s.
                              throw std::runtime_error("boom");
                          }),
                          moveBy(0.2, {10, 0})));
    n->pause();
    s.loop.run(3);
    EXPECT_EQ(calls, 0);
    n->resume();
    s.loop.run(2);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
}
