/*
 * Checks how the director moves scenes on and off its stack, at once or through a timed fade, and
 * what happens to the scenes' timers, actions and hooks meanwhile. A covered scene stays on the
 * stack but stands still, and one that leaves the stack is cleaned up. A fade brings its colour up
 * over the old scene, swaps at half time and clears again over the new one. Changes are asked for
 * first and their effects checked after the loop has been stepped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "support/ManualLoop.h"

using namespace eng;

TEST(Director, ACoveredSceneIsPausedAndEnteredAgainWhenUncovered) {
    support::ManualLoop loop;
    auto home = Scene::create();
    int enters = 0, exits = 0, ticks = 0;
    home->setOnEnterCallback([&] { ++enters; });
    home->setOnExitCallback([&] { ++exits; });
    auto clock = Node::create();
    home->addChild(clock);
    clock->schedule([&](double) { ++ticks; }, 0.1);
    clock->runAction(moveBy(1.0, {100, 0}));
    director().runWithScene(home);
    loop.run(2);
    // Two steps of 0.1 s give two ticks, and the move of 100 a second stands at 20.
    EXPECT_EQ(ticks, 2);

    auto view = Scene::create();
    director().pushScene(view);
    loop.run(5);
    EXPECT_EQ(director().getRunningScene(), view.get());
    EXPECT_EQ(exits, 1);
    // The five steps under the covering scene count for neither the timer nor the action, which
    // both go on from here after the pop.
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(clock->getPositionX(), 20, 1e-3);

    director().popScene();
    loop.run(1);
    EXPECT_EQ(director().getRunningScene(), home.get());
    // Entered once at the start and once more when uncovered.
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(clock->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(view->isRunning());
}

TEST(Director, ReplaceWithAFadeSwapsAtHalfTimeAndCleansTheOldScene) {
    support::ManualLoop loop;
    auto& rec = director().nullRenderer();
    // Must be on before the frames are drawn, as the fade is judged by its drawn colour.
    rec.setRecording(true);
    auto login = Scene::create();
    auto home = Scene::create();
    int oldTicks = 0, doneHooks = 0;
    login->schedule([&](double) { ++oldTicks; }, 0.1);
    home->setOnEnterTransitionDidFinishCallback([&] { ++doneHooks; });
    director().runWithScene(login);
    director().replaceScene(home, 0.4, Color3B::black());
    EXPECT_EQ(director().getRunningScene(), home.get());  // already the one on top
    loop.step(0.1);
    EXPECT_TRUE(director().isInTransition());
    ASSERT_FALSE(rec.records().empty());
    // The fade's cover is drawn last, over the scene. It is fully dark at 0.2 s, half of the 0.4,
    // so 0.1 s gives half of 255.
    EXPECT_EQ(rec.records().back().color.a, 128);  // a quarter through: half dark
    loop.step(0.1);
    EXPECT_EQ(rec.records().back().color.a, 255);
    loop.run(2);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(doneHooks, 1);
    // Taken once the fade is over, since the old timer may still run during its first half.
    const int ticksAtEnd = oldTicks;
    loop.run(3);
    EXPECT_EQ(oldTicks, ticksAtEnd);  // the old scene's timers were stopped
    EXPECT_FALSE(login->isRunning());
}

TEST(Director, PopOfTheLastSceneIsRefusedAndDesignHeightFollowsTheScreen) {
    support::ManualLoop loop;
    auto only = Scene::create();
    director().runWithScene(only);
    // The stack must not become empty, so this pop leaves the scene running.
    director().popScene();
    loop.step(0.1);
    EXPECT_EQ(director().getRunningScene(), only.get());
    // The width is fixed at 640 and the height keeps the screen's shape: 1920 * 640 / 1080 =
    // 1137.8, rounded to 1138.
    EXPECT_EQ(Director::designSizeForScreen(1080, 1920), Size(640, 1138));
    EXPECT_EQ(Director::designSizeForScreen(320, 480), Size(640, 960));
}

TEST(Director, AFadedPushCoversTheSceneAtTheEndAndIgnoresTouchesMeanwhile) {
    support::ManualLoop loop;
    auto home = Scene::create();
    int exits = 0, taps = 0;
    home->setOnExitCallback([&] { ++exits; });
    director().runWithScene(home);
    auto view = Scene::create();
    // Counts the touch and claims it, as the count is above zero by then.
    view->setTouchCallbacks({.began = [&](Touch&) { return ++taps > 0; }});
    director().pushScene(view, 0.3);
    loop.step(0.1);
    loop.tap({10, 10});
    // The new scene is already on top of the stack, yet a tap during the fade must not reach it.
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(exits, 0);  // still on screen for the first half
    // The swap falls at 0.15 s, between the first step and these two, and the fade ends at 0.3 s.
    loop.run(2);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(director().isInTransition());
    loop.tap({10, 10});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(home->isPaused());
}

namespace {
// A scene whose own action holds it, as a screen's entry animation does; `gone` when freed.
struct HeldScene : Scene {
    // Points at a flag of the test, which must outlive the scene because the destructor writes to
    // it.
    bool* gone;
    explicit HeldScene(bool* g) : gone(g) {
        // The scene owns the action and the action's callback owns the scene. Only stopping the
        // action breaks this ring, as the delay of 100 s does not run out within the test.
        Ptr<Scene> self(this);
        runAction(sequence(delayTime(100), callFunc([self] {})));
    }
    ~HeldScene() override { *gone = true; }
};
}  // namespace

// However a scene leaves the stack (covered and then dropped, or pushed and replaced before it was
// shown, or mid-fade at a reset) it is cleaned up, so an action holding it cannot keep it alive.
TEST(Director, EveryWayOffTheStackCleansTheSceneUp) {
    support::ManualLoop loop;
    struct Case {
        const char* what;
        std::function<void(Ptr<Scene>)> drop;
    } cases[] = {
        {"covered, then the root replaced after a pop to it",
         [&](Ptr<Scene> s) {
             director().runWithScene(s.get());
             director().pushScene(Scene::create().get());
             loop.run(1);
             director().popToRootScene();
             // Replaced before the loop runs again, so the uncovered scene leaves without having
             // been shown a second time.
             director().replaceScene(Scene::create().get());
             loop.run(1);
         }},
        {"covered, then popped from under a pushed scene",
         [&](Ptr<Scene> s) {
             director().runWithScene(Scene::create().get());
             director().pushScene(s.get());
             loop.run(1);
             director().pushScene(Scene::create().get());
             loop.run(1);
             director().popToRootScene();
             loop.run(1);
         }},
        {"pushed and replaced in one frame, never shown",
         [&](Ptr<Scene> s) {
             director().runWithScene(Scene::create().get());
             director().pushScene(s.get());
             // The pushed scene is dropped before a frame has entered it, so cleaning up cannot
             // depend on its having run.
             director().replaceScene(Scene::create().get());
             loop.run(1);
         }},
        {"fading out when the director resets",
         [&](Ptr<Scene> s) {
             director().runWithScene(s.get());
             director().replaceScene(Scene::create().get(), 1.0);
             // Only 0.2 s of a 1 s fade, so the swap at 0.5 s has not happened and the old scene
             // is still the one shown.
             loop.run(2);
             director().reset(false);
         }},
    };
    for (const auto& c : cases) {
        bool gone = false;
        {
            // This reference ends with the block, so it cannot be what keeps the scene alive at
            // the check below.
            Ptr<Scene> s(new HeldScene(&gone));
            c.drop(s);
        }
        director().reset();
        EXPECT_TRUE(gone) << c.what;
    }
}
