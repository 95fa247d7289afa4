// A new role's tutorial against the test server on loopback: the login scene, the name and camp,
// the home with the story of episode 1 (black screen, speakers, the first fight's row), the enter
// request of the tutorial section with team 1 filled up, the stage map with the guide's first
// step on its start button and the walk its guided tap starts, and the episodes the client saved
// reaching the server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LoginWorld.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/RenameLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/guideFightLayer.h"
#include "app/layer/storyLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/Widget.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "support/TempDir.h"

using fw::ui::seekWidget;
using namespace MSG_TYPE;

namespace {

struct GuideFlow : ::testing::Test {
    e2e::LoginWorld world;
    support::TempDir writable;
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();

    void SetUp() override {
        auto& fu = plat::FileUtils::instance();
        fu.setWritablePath(writable.path());
        fu.setSearchPaths({GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
        eng::director().reset();
        eng::director().setDesignSize({640, 960});
        plat::installAudio(audio);
        screens::resetRegistry();
        resetApp();
        installLoginSubsystem();
        installCampaignSubsystem();
        installAppHooks();
        world.step = [this](double dt) {
            world.loop.clock().advance(dt);
            eng::director().mainLoop(dt);
        };
    }
    void TearDown() override {
        guideFightLayer::reset();
        eng::director().reset();
        resetApp();
        screens::resetRegistry();
        plat::resetAudio();
        plat::FileUtils::instance().setSearchPaths({});
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    void tapAt(eng::Vec2 p) {
        eng::director().input().touchBegan(1, p);
        eng::director().input().touchEnded(1, p);
        world.step(0.1);
    }
    void tap(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const auto s = n->getContentSize();
        tapAt(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    GameNoticeLayer* notice() const {
        for (const auto& c : running()->getChildren())
            if (auto* n = dynamic_cast<GameNoticeLayer*>(c.get())) return n;
        return nullptr;
    }
    int savedEpisode() const {
        const auto& roles = world.service->roles();
        if (roles.empty()) return -100;
        const auto record = nlohmann::json::parse(roles.begin()->second.extend, nullptr, false);
        return record.is_object() && record.contains("StoryEpisode") ? record["StoryEpisode"].get<int>() : -100;
    }
};

}  // namespace

TEST_F(GuideFlow, ANewRoleGoesThroughTheStoryIntoTheFirstFight) {
    app().enterLoginScene();
    world.step(0.1);
    auto* login = dynamic_cast<loginScene*>(running());
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(world.runUntil([&] {
        return login->flow().listBuilt() && login->layout()->isVisible() && notice() && notice()->box()->getScale() == 1.0f;
    }));
    tap(notice()->okButton());
    tap(seekWidget(running(), "LoginBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !world.service->roles().empty() && currentMainPlayer() != nullptr; }));
    // The new role has no record yet: the first one reaches the server.
    ASSERT_TRUE(world.runUntil([&] { return savedEpisode() == 0; }));
    EXPECT_EQ(world.service->roles().begin()->second.extend, guideManager::kFirstRecord);
    net().send(NAME_CHG_REQ, {{"Name", "李四"}, {"Title", 0}});
    net().send(SELECT_CAMP_REQ, {{"Campidx", 3}});
    ASSERT_TRUE(world.runUntil([&] { return world.service->roles().begin()->second.camp == 3; }));
    currentMainPlayer()->startLoadingChain();
    ASSERT_TRUE(world.runUntil([&] { return home() && home()->currentLayerName() == "MainLayer"; }));
    world.run(1.0);

    // The home scene holds the guide's mask and the story; the first story archives to 1.
    ASSERT_NE(home()->guideMask, nullptr);
    auto* story = dynamic_cast<storyLayer*>(home()->storyLayer);
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return savedEpisode() == 1; }));
    EXPECT_TRUE(story->blackScreen);

    // The free rename offered to a new role lies over the story: its name is kept.
    if (auto* rename = running()->getChildByName(RenameLayer::kName)) {
        tap(seekWidget(rename, "SureBtn"));
        ASSERT_TRUE(world.runUntil([&] { return running()->getChildByName(RenameLayer::kName) == nullptr; }));
    }
    // Four taps, a second apart, reach the row of the first fight.
    for (int row = 2; row <= 5; ++row) {
        world.run(1.1);
        tap(story->mask());
        EXPECT_EQ(story->curStep, row + 1);
    }
    EXPECT_NE(story->attackCover(), nullptr);
    ASSERT_TRUE(world.runUntil([&] { return !world.zone.requestsOf(TOLLGATE_REQ).empty(); }));
    const auto enter = world.zone.requestsOf(TOLLGATE_REQ).front().body;
    EXPECT_EQ(enter["MsgType"], 1);
    EXPECT_EQ(enter["EnterSection"]["SectionID"], 7011);
    EXPECT_EQ(enter["EnterSection"]["TeamIdx"], 0);

    // The accepted enter: team 1 full, the stage map pushed, the episode saved as 2 and the
    // guide's first step shown on the map's start button after 0.3 s.
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
    EXPECT_EQ(currentMainPlayer()->getCardManager()->getTeamPlayerNum(1), 6);
    ASSERT_TRUE(world.runUntil([&] { return savedEpisode() == 2; }));
    auto* guide = currentGuideManager();
    ASSERT_TRUE(world.runUntil([&] { return guide->guide() != nullptr; }));
    EXPECT_EQ(guide->guide()->getParent(), running());
    ASSERT_EQ(guide->widgets.size(), 1u);
    auto* start = guide->widgets[0].widget.get();
    EXPECT_EQ(start, seekWidget(running(), "startBtn"));
    tap(start);
    EXPECT_EQ(guide->guide(), nullptr);
    EXPECT_TRUE(guide->widgets.empty());
    // The guided tap stands for the start button: the team sets out on the map.
    ASSERT_TRUE(world.runUntil([&] { return world.zone.requestsOf(TOLLGATE_REQ).size() == 2; }));
    EXPECT_EQ(world.zone.requestsOf(TOLLGATE_REQ)[1].body["MsgType"], 2);
}
