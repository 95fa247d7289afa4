// From the login to the daily battles against the test server's role on loopback: the home, the
// invasion hub's way in, the daily sections as the campaign fixture has them, an entry bought
// and the count asked again, then an entry into a section through the loading screen to the
// stage map.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/cardManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/NaInvasionLayer.h"
#include "app/layer/sectionSelLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/net/msgManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Audio.h"
#include "platform/FileUtils.h"
#include "support/TempDir.h"

using fw::ui::seekWidget;
using namespace MSG_TYPE;

namespace {

struct CampaignFlow : ::testing::Test {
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
        eng::director().reset();
        resetApp();
        screens::resetRegistry();
        plat::resetAudio();
        plat::FileUtils::instance().setSearchPaths({});
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    fw::ui::Widget* w(const std::string& name) const { return seekWidget(running(), name); }
    void tap(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const auto s = n->getContentSize();
        const auto p = n->convertToWorldSpace({s.width / 2, s.height / 2});
        eng::director().input().touchBegan(1, p);
        eng::director().input().touchEnded(1, p);
        world.step(0.1);
    }
    GameNoticeLayer* notice() const {
        for (const auto& c : running()->getChildren())
            if (auto* n = dynamic_cast<GameNoticeLayer*>(c.get())) return n;
        return nullptr;
    }
    // The existing test role logs in and reaches the home layer.
    void toHome() {
        world.existingRole();
        app().enterLoginScene();
        world.step(0.1);
        auto* login = dynamic_cast<loginScene*>(running());
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(world.runUntil([&] {
            return login->flow().listBuilt() && login->layout()->isVisible() && notice() &&
                   notice()->box()->getScale() == 1.0f;
        }));
        tap(notice()->okButton());
        tap(w("LoginBtn"));
        ASSERT_TRUE(world.runUntil([&] { return home() && home()->currentLayerName() == "MainLayer"; }));
        world.run(1.0);
    }
    std::string label(const std::string& name) const {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name));
        return t ? t->getString() : "<none>";
    }
};

}  // namespace

TEST_F(CampaignFlow, HomeToDailyBattlesBuyAndEnter) {
    toHome();
    auto* levels = currentMainPlayer()->getLevelManager();
    EXPECT_EQ(levels->getMaxSecInfo().curSectionId, 23);  // the role detail answer's progress
    EXPECT_TRUE(levels->isSecPass(5012));                  // the daily answer's passed sections

    // The hub's fight button leads to the daily battles.
    tap(w("Button_NaInvasion"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NaInvasionLayer"; }));
    world.run(1.0);
    tap(w("fightBtn"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<NaIncidentLayer*>(home()->contentLayer()) != nullptr; }));
    world.run(1.5);
    auto* daily = dynamic_cast<NaIncidentLayer*>(home()->contentLayer());
    EXPECT_EQ(daily->sectionId(), 3001);
    EXPECT_EQ(label("attacklabel"), "3 /5");

    // One entry for 100 diamonds (one bought today): the server's count comes with the next query.
    tap(w("addBtn"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    world.run(0.3);  // the box has opened
    tap(home()->confirmBox->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return label("attacklabel") == "4 /5"; }));
    EXPECT_EQ(world.campaign->entriesLeft(), 4);
    EXPECT_EQ(currentMainPlayer()->getDiamond(), 360 - 100);

    // Four teams hold cards: the picker shows; team 2 enters 3001, the loading screen runs, the
    // stage map is pushed.
    tap(w("fightBtn"));
    ASSERT_TRUE(w("teamSel")->isVisible());
    EXPECT_TRUE(world.zone.requestsOf(TOLLGATE_REQ).size() == 1);
    tap(w("team_2"));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
    EXPECT_EQ(world.campaign->entriesLeft(), 3);
    const auto enters = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(enters.size(), 2u);  // the purchase, then one entry
    EXPECT_EQ(enters[1].body["EnterSection"]["SectionID"], 3001);
    EXPECT_EQ(enters[1].body["EnterSection"]["TeamIdx"], 1);
}

TEST_F(CampaignFlow, HomeToNormalChooserEnterLoadingStageMap) {
    toHome();
    tap(w("Button_Fight"));  // the campaign's panel, with the chapter button
    world.run(0.5);
    tap(w("Button_Chapter"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NormalBattleLayer"; }));
    world.run(1.5);  // the chapter drawn, the container moved in
    auto* chooser = dynamic_cast<sectionSelLayer*>(home()->contentLayer());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->mode(), sectionSelLayer::secType::NORMAL);
    EXPECT_EQ(chooser->sectionId(), 23);  // the highest open section of the role's progress
    EXPECT_EQ(chooser->chapterId(), 2);

    // The role is above level 10 with four teams: the picker; team 1 enters the selected section.
    const size_t before = world.zone.requestsOf(TOLLGATE_REQ).size();
    tap(w("fightBtn"));
    ASSERT_TRUE(w("teamSel")->isVisible());
    tap(w("team_1"));
    tap(w("team_1"));  // a second tap waits for the answer
    ASSERT_TRUE(world.runUntil([&] { return running()->getChildByName("atkPreLoadingLayer") != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
    const auto enters = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(enters.size(), before + 1);
    EXPECT_EQ(enters.back().body["MsgType"], 1);
    EXPECT_EQ(enters.back().body["EnterSection"]["SectionID"], 23);
    EXPECT_EQ(enters.back().body["EnterSection"]["TeamIdx"], 0);
    EXPECT_EQ(enters.back().body["EnterSection"]["Extreme"], 0);
}

TEST_F(CampaignFlow, HomeToInvasionHubBadgeRecruit) {
    toHome();
    auto* bag = currentMainPlayer()->getCardManager();
    const int cards = bag->getMaxSlot();
    tap(w("Button_NaInvasion"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<NaInvasionLayer*>(home()->contentLayer()) != nullptr; }));
    auto* hub = dynamic_cast<NaInvasionLayer*>(home()->contentLayer());
    // Entering asks for the notices; their answer rolls the marquee.
    ASSERT_TRUE(world.runUntil([&] { return hub->marquee() != nullptr; }));
    EXPECT_EQ(label("totalVal"), "15");

    tap(w("badgeBtn"));
    ASSERT_TRUE(hub->confirmBox()->isShown());
    world.run(0.3);
    tap(hub->confirmBox()->confirmButton());
    // The server's pushes come first: the new card and the badges, then the answer with its reveal.
    ASSERT_TRUE(world.runUntil([&] { return running()->getChildByName("newCardLayer") != nullptr; }));
    EXPECT_EQ(bag->getMaxSlot(), cards + 1);
    EXPECT_EQ(currentMainPlayer()->getBadge(), 5);
    EXPECT_EQ(label("totalVal"), "5");
    EXPECT_EQ(world.zone.requestsOf(AWARD_REQ).back().body["MsgType"], 6);
    EXPECT_EQ(hub->marquee()->text(),
              formatText(msgText("NOTICE_MESSAGE", "BROADCAST_GET_CARD_3"), {currentMainPlayer()->getName(), "岑昭彰"}));
}
