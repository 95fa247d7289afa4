#include <gtest/gtest.h>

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
    EXPECT_EQ(ticks, 2);

    auto view = Scene::create();
    director().pushScene(view);
    loop.run(5);
    EXPECT_EQ(director().getRunningScene(), view.get());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(clock->getPositionX(), 20, 1e-3);

    director().popScene();
    loop.run(1);
    EXPECT_EQ(director().getRunningScene(), home.get());
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(clock->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(view->isRunning());
}

TEST(Director, ReplaceWithAFadeSwapsAtHalfTimeAndCleansTheOldScene) {
    support::ManualLoop loop;
    auto& rec = director().nullRenderer();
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
    EXPECT_EQ(rec.records().back().color.a, 128);  // a quarter through: half dark
    loop.step(0.1);
    EXPECT_EQ(rec.records().back().color.a, 255);
    loop.run(2);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(doneHooks, 1);
    const int ticksAtEnd = oldTicks;
    loop.run(3);
    EXPECT_EQ(oldTicks, ticksAtEnd);  // the old scene's timers were stopped
    EXPECT_FALSE(login->isRunning());
}

TEST(Director, PopOfTheLastSceneIsRefusedAndDesignHeightFollowsTheScreen) {
    support::ManualLoop loop;
    auto only = Scene::create();
    director().runWithScene(only);
    director().popScene();
    loop.step(0.1);
    EXPECT_EQ(director().getRunningScene(), only.get());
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
    view->setTouchCallbacks({.began = [&](Touch&) { return ++taps > 0; }});
    director().pushScene(view, 0.3);
    loop.step(0.1);
    loop.tap({10, 10});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(exits, 0);  // still on screen for the first half
    loop.run(2);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(director().isInTransition());
    loop.tap({10, 10});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(home->isPaused());
}
