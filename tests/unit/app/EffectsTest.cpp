/*
 * Covers the visual helpers: animation files counted across screens, greying a node and restoring
 * it, touch bursts that remove themselves, and the first frame of the flash sprites. The animation
 * test is about ownership: each UIEffect holds at most one reference per file in the shared
 * armature manager and gives it back through removeEffect() or when it is destroyed. A file stays
 * loaded as long as one screen still holds it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "app/effect/GrayFilter.h"
#include "app/effect/UIEffect.h"
#include "app/flashSprite/FlashSprite.h"
#include "app/layer/TouchEffectLayer.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "message.h"
#include "unit/engine/EngineFiles.h"

using apptest::AppFixture;

namespace {

// The %s is filled in per file, so the armature in fx/a.json is named "a", the name
// createEffectSp() is later given.
const char* kArmature = R"({"name": "%s", "bones": [{"name": "b"}], "movements": {"play": {"duration": 1}}})";

struct Effects : AppFixture {
    EngineFiles files;
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    void SetUp() override {
        AppFixture::SetUp();
        for (const char* n : {"a", "b", "c"}) files.text(std::string("fx/") + n + ".json", formatText(kArmature, {n}));
        eng::director().runWithScene(scene);
    }
    // The armature manager outlives the test, so its data is cleared here to keep reference counts
    // from carrying over.
    void TearDown() override {
        eng::armatureDataManager().clear();
        AppFixture::TearDown();
    }
};

}  // namespace

TEST_F(Effects, AnimationFilesAreSharedBetweenScreens) {
    auto& mgr = eng::armatureDataManager();
    {
        // The inner block ends the life of both screens, so the checks after it see what their
        // destruction released.
        UIEffect home;
        UIEffect cure;
        home.loadEffect("fx/a.json");
        home.loadEffect("fx/a.json");  // once per screen
        EXPECT_EQ(mgr.referenceCount("fx/a.json"), 1);
        cure.addEffect(nlohmann::json::array({"fx/a.json", "fx/b.json", "fx/c.json"}));
        EXPECT_EQ(cure.effectPaths().size(), 3u);
        EXPECT_EQ(mgr.referenceCount("fx/a.json"), 2);

        // Takes fx/a.json from 2 references to 1, so it stays loaded, and fx/b.json from 1 to 0,
        // so it is unloaded.
        cure.removeEffect();  // the home screen still has its file
        EXPECT_TRUE(mgr.isLoaded("fx/a.json"));
        EXPECT_FALSE(mgr.isLoaded("fx/b.json"));
        auto arm = home.createEffectSp("a");
        EXPECT_TRUE(arm->hasData());
        home.playEffectAni(arm, "play");
        EXPECT_TRUE(arm->getAnimation().isPlaying());

        cure.addEffect(42);  // logged, nothing loaded
        // One entry that is not a string spoils the whole list: fx/b.json is not kept either, as
        // the empty path list below shows.
        cure.addEffect(nlohmann::json::array({"fx/b.json", 7}));
        cure.loadEffect("fx/missing.json");
        EXPECT_TRUE(cure.effectPaths().empty());
        cure.loadEffect("fx/b.json");  // loads again after removeEffect
        EXPECT_TRUE(mgr.isLoaded("fx/b.json"));
    }
    // Leaving screens give back what they still held.
    EXPECT_FALSE(mgr.isLoaded("fx/a.json"));
    EXPECT_FALSE(mgr.isLoaded("fx/b.json"));
}

TEST_F(Effects, GreyAndBack) {
    auto s = eng::Sprite::create("x.png");
    // Colour and opacity differ from plain white and opaque, so a restore that merely wrote
    // defaults would fail.
    s->setColor({10, 20, 30});
    s->setOpacity(128);
    grayFilter::setNodeGray(s);
    EXPECT_TRUE(s->isGrey());
    grayFilter::setNodeColorBack(s);
    EXPECT_FALSE(s->isGrey());
    EXPECT_EQ(s->getColor(), (eng::Color3B{10, 20, 30}));
    EXPECT_EQ(s->getOpacity(), 128);
    grayFilter::setImageViewGray(s);
    grayFilter::setVirtualRendererColorBack(s);  // restores what the image view form greyed
    EXPECT_FALSE(s->isGrey());
    // A null node must be tolerated.
    grayFilter::setNodeGray(nullptr);
}

TEST_F(Effects, TouchBurstsLeaveAfterTwoSecondsAndPassTheTouchOn) {
    auto fx = touchEffectLayer::create();
    scene->addChild(fx, 10);
    auto below = eng::Node::create();
    below->setContentSize({640, 960});
    below->setTouchEnabled(true);
    int reached = 0;
    // Returning true claims the touch for this lower node. It is reached both times only if the
    // effect layer above does not swallow touches.
    below->setTouchCallbacks({[&](eng::Touch&) { ++reached; return true; }, {}, {}, {}, {}});
    scene->addChild(below, 0);
    loop.step(0.1);
    loop.tap({100, 100});
    loop.run(5);
    loop.tap({200, 200}, 1);
    EXPECT_EQ(fx->getChildrenCount(), 2u);
    EXPECT_EQ(reached, 2);
    // With steps of 0.1 s the second burst is only about 1.6 s old here, so it remains; five more
    // steps take it past two seconds.
    loop.run(16);  // 2.1 s after the first
    EXPECT_EQ(fx->getChildrenCount(), 1u);
    loop.run(5);
    EXPECT_EQ(fx->getChildrenCount(), 0u);
}

TEST_F(Effects, FlashSpritesShowTheirFirstFrame) {
    auto g = gold::create();
    EXPECT_EQ(g->getImageName(), "effect_coin_000.png");
    EXPECT_FLOAT_EQ(g->getScale(), 0.7f);
    auto s = star::create();
    EXPECT_EQ(s->getImageName(), "star14.png");
    auto sh = shuijing::create();
    EXPECT_EQ(sh->getImageName(), "effect_shining0000.png");
    EXPECT_FLOAT_EQ(spark::create()->getScale(), 5.0f);
}
