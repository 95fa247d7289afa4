// The loading screen's frame-counted bar and hand-over, and the fight warnings' schedules.
#include <gtest/gtest.h>

#include "../app/AppTestSupport.h"
#include "app/data/db/Tables.h"
#include "app/layer/LevelWarnLayer.h"
#include "app/layer/atkPreLoadingLayer.h"
#include "config.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Widget.h"
#include "platform/FileUtils.h"

using apptest::AppFixture;

namespace {
// Steps the loading screen and the fight warnings through hand-fed frames on a running scene and
// checks them between steps. The fixture gives each test a new scene, reads the campaign tables
// from the fixtures folder and steps once before a layer is added. Each test then adds its layer,
// drives the loop and reads back widgets, call counts, played sounds and parents.
struct PreFight : AppFixture {
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    void SetUp() override {
        AppFixture::SetUp();
        plat::FileUtils::instance().addSearchPath(std::string(GAME_SOURCE_RES_DIR) + "/");
        db::resetTables();
        db::setTableFolder(std::string(GAME_FIXTURES_DIR) + "/tables/campaign");
        eng::director().runWithScene(scene);
        loop.step(0.1);
    }
    // Tables, table folder and search paths are shared beyond one test, so they are put back
    // before the base fixture goes down.
    void TearDown() override {
        db::resetTables();
        db::setTableFolder("");
        plat::FileUtils::instance().setSearchPaths({});
        AppFixture::TearDown();
    }
};
}  // namespace

TEST_F(PreFight, LoadingRunsTheCallbackOnceAtFrame61) {
    int calls = 0;
    auto layer = atkPreLoadingLayer::create(12, [&] { ++calls; });
    atkPreLoadingLayer* l = layer.get();
    scene->addChild(layer, 100);
    auto* bar = dynamic_cast<fw::ui::LoadingBar*>(app().seekWidget(l, "Loading"));
    ASSERT_NE(bar, nullptr);
    auto* fx = app().seekWidget(l, "effectPic");
    const float startX = fx->getPositionX();
    float last = -1;
    // Frames, not time: long and short frames fill the bar alike.
    for (int f = 1; f <= 60; ++f) {
        // Odd frames last 0.5 s and even ones 0.001 s, so a bar driven by time would grow
        // unevenly.
        loop.step(f % 2 ? 0.5 : 0.001);
        EXPECT_GE(bar->getPercent(), last);
        last = bar->getPercent();
    }
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);  // the bar stops at full
    // The layer's own count runs past the bar: 60 frames of 1.67 make 100.2, and the effect moves
    // 4.85 px for each percent, about 486 px.
    EXPECT_NEAR(l->percent(), 100.2, 0.01);
    EXPECT_NEAR(fx->getPositionX() - startX, 100.2 * 4.85, 0.1);
    loop.step(0.016);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(l->releasedPaths(), (std::vector<std::string>{"photo/loading/bg12.png", "photo/loading/chapter1.png",
                                                            "photo/loading/loading12.png"}));
    loop.step(0.2);
    EXPECT_EQ(layer->getParent(), scene.get());
    loop.run(3);
    // The layer pointer still holds the object, so its parent can be read after the removal.
    EXPECT_EQ(layer->getParent(), nullptr);  // gone 0.3 s after the callback
    EXPECT_EQ(calls, 1);
}

TEST_F(PreFight, WarningsPopTheirTextsOnSchedule) {
    auto boss = LevelWarnLayer::create(LevelWarnLayer::BOSS);
    scene->addChild(boss, 1000);
    EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{SOUNDS_FX::BOSSWARN});
    auto* frame = boss->getChildByName("frame");
    ASSERT_NE(frame, nullptr);
    auto text = [&](int i) { return frame->getChildByName("text" + std::to_string(i)); };
    ASSERT_NE(text(7), nullptr);
    EXPECT_FLOAT_EQ(text(1)->getPositionX(), 102);
    EXPECT_FLOAT_EQ(text(7)->getPositionX(), 552);
    for (int i = 0; i < 44; ++i) loop.step(0.01);  // 0.44 s: texts 1 to 4 are out, 5 waits for 0.5 s
    EXPECT_EQ(text(4)->getOpacity(), 255);
    EXPECT_EQ(text(5)->getOpacity(), 0);
    // Eight more steps reach 0.52 s, just past the fifth text's start.
    for (int i = 0; i < 8; ++i) loop.step(0.01);
    EXPECT_EQ(text(5)->getOpacity(), 255);
    loop.run(40);  // 4 s more: still there, the banners gone aside
    EXPECT_EQ(boss->getParent(), scene.get());
    EXPECT_NEAR(boss->getChildByName("bannerTop")->getPositionX(), -1000, 0.5);

    audio->clear();
    // A kind with no warning of its own gives an empty, silent layer; the boss sound was cleared
    // above so that it can't be counted here.
    auto none = LevelWarnLayer::create(7);
    scene->addChild(none);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    EXPECT_TRUE(audio->effectsPlayed().empty());
}
