#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/LegionScene.h"
#include "app/layer/RegActivityLayer.h"
#include "app/scenes/ActivityScene.h"
#include "app/ScreenRegistry.h"
#include "support/ScreenDoubles.h"
#include "app/layer/campaignLayers.h"
#include "app/views/levelSelScene.h"
#include "engine/Label.h"
#include "framework/ui/Widget.h"

using apptest::AppFixture;

namespace {

struct Navigation : AppFixture {
    // Starts at the home scene with the first fade done.
    MainScene* atHome() {
        app().enterMainScene();
        loop.run(5);
        return dynamic_cast<MainScene*>(app().rootScene());
    }
};

}  // namespace

TEST_F(Navigation, EnterMainSceneFromAFightViewPopsItAndFades) {
    auto* home = atHome();
    ASSERT_NE(home, nullptr);
    app().enterMainScene();  // already home, nothing pushed: nothing happens
    loop.step(0.1);
    EXPECT_EQ(app().rootScene(), home);

    app().pushAttackView(101, 2, {{"Round", 1}}, 1, 0);
    loop.step(0.1);
    auto* view = dynamic_cast<AttackViewDouble*>(running());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->section, 101);
    EXPECT_EQ(view->stage, 2);
    EXPECT_EQ(view->spy["Round"], 1);
    EXPECT_FALSE(eng::director().isInTransition());  // fight views come without a transition

    app().enterMainScene();
    EXPECT_TRUE(app().viewName().empty());
    EXPECT_NE(app().rootScene(), home);
    EXPECT_EQ(app().rootScene()->getName(), "MainScene");
    loop.step(0.1);
    EXPECT_TRUE(eng::director().isInTransition());
    EXPECT_EQ(eng::director().getSceneCount(), 1u);
    loop.run(3);
    EXPECT_FALSE(eng::director().isInTransition());
    EXPECT_EQ(running(), app().rootScene());
}

TEST_F(Navigation, AViewOnTheStackIsNotPushedAgain) {
    atHome();
    app().pushAttackView(101, 2, {}, 1, 0);
    loop.step(0.1);
    auto* first = running();
    app().pushAttackView(999, 9, {}, 2, 1);  // other arguments, same name
    loop.step(0.1);
    EXPECT_EQ(running(), first);
    EXPECT_EQ(app().viewName(), std::vector<std::string>{"AttackView"});
    EXPECT_EQ(eng::director().getSceneCount(), 2u);

    EXPECT_FALSE(app().addView("AttackView"));
    // A view that leaves on the back key under the arena fight's name.
    screens::registerView("PvpAttackView", [](const SceneArgs&) -> eng::Ptr<eng::Scene> {
        return eng::make<ViewDouble>("PvpAttackView");
    });
    app().pushPvpAttackView({{"x", 1}});
    loop.step(0.1);
    EXPECT_EQ(app().viewName(), (std::vector<std::string>{"AttackView", "PvpAttackView"}));
    loop.pressBack();  // the view leaves with popView
    loop.step(0.1);
    EXPECT_EQ(app().viewName(), std::vector<std::string>{"AttackView"});
    app().popToRoot();
    app().popView();  // nothing pushed: nothing happens
    loop.step(0.1);
    EXPECT_EQ(running(), app().rootScene());
    app().enterView("", true);
    EXPECT_TRUE(app().viewName().empty());
}

TEST_F(Navigation, ReleaseCacheFollowsEachEntryByTwoSecondsUnlessTheSceneWasLeft) {
    installActivitySubsystem();
    // Plain scenes under the names of the forge and the manor, whose subsystems this program lacks.
    for (const char* name : {"ForgeScene", "ManorScene"})
        screens::registerScene(name, [name](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<SceneDouble>(name); });
    app().enterActivityScene();
    loop.run(19);
    EXPECT_EQ(app().releaseCacheRuns(), 0);
    loop.run(2);
    EXPECT_EQ(app().releaseCacheRuns(), 1);

    app().enterActivityScene();
    loop.run(10);                  // left after 1 s...
    app().enterForgeScene();
    loop.run(15);                  // ...so the activity scene's purge never comes
    EXPECT_EQ(app().releaseCacheRuns(), 1);
    loop.run(6);                   // the forge scene's, 2 s after its entry
    EXPECT_EQ(app().releaseCacheRuns(), 2);

    app().enterManorScene();       // no delayed purge after the manor
    loop.run(40);
    EXPECT_EQ(app().releaseCacheRuns(), 2);

    app().pushArmSelView([](int64_t) {});  // a faded push purges as well
    loop.run(25);
    EXPECT_EQ(app().releaseCacheRuns(), 3);
}

TEST_F(Navigation, HomeShortcutsShowTheirLayerOnce) {
    installMallSubsystem();
    installRegActivitySubsystem();
    app().enterLoginScene();
    loop.step(0.1);
    app().enterMallLayer();
    auto* home = dynamic_cast<MainScene*>(app().rootScene());
    ASSERT_NE(home, nullptr);
    loop.run(5);
    EXPECT_EQ(home->currentLayerName(), "MallLayer");
    auto* mall = home->contentLayer();
    app().enterMallLayer();
    loop.run(5);
    EXPECT_EQ(app().rootScene(), home);
    EXPECT_EQ(home->contentLayer(), mall);
    app().enterRegActivityLayer(2);
    EXPECT_EQ(home->currentLayerName(), "RegActivityLayer");
    app().enterMainLayer();
    EXPECT_EQ(home->currentLayerName(), "MainLayer");
    loop.run(5);  // the mall's way out, then the home layer
    EXPECT_EQ(app().getLayerManager().getLayerState(), layerManager::STATE::MAIN);
    EXPECT_EQ(home->contentLayer()->getName(), "MainLayer");
}

TEST_F(Navigation, SceneArgumentsAndTheLegionReturn) {
    installLegionSubsystem();
    app().enterLegionScene();
    auto* legion = dynamic_cast<legionScene*>(app().rootScene());
    ASSERT_NE(legion, nullptr);
    loop.run(5);
    legion->showHallLayer();
    app().enterLegionScene();  // already there: back to its base view, no new scene
    EXPECT_EQ(app().rootScene(), legion);
    EXPECT_EQ(legion->curlayerName(), "");
    EXPECT_EQ(legion->outLayer(), nullptr);

    installCampaignSubsystem();
    app().pushLevelSelScene(3, 12, 1, 2);
    loop.run(5);
    auto* map = dynamic_cast<levelSelScene*>(running());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->chapterid, 3);
    EXPECT_EQ(map->sectionid, 12);
    EXPECT_EQ(map->teamIdx, 1);
    EXPECT_EQ(map->secType, 2);
}

TEST_F(Navigation, ArmPickerHandsBackTheArmAndLeaves) {
    atHome();
    int64_t got = 0;
    app().pushArmSelView([&](int64_t wid) { got = wid; });
    loop.run(5);
    auto* picker = dynamic_cast<ArmSelViewDouble*>(running());
    ASSERT_NE(picker, nullptr);
    picker->choose(77);
    EXPECT_EQ(got, 77);
    EXPECT_TRUE(app().viewName().empty());
}
