// From the login to the daily battles against the test server's role on loopback: the home, the
// invasion hub's way in, the daily sections as the campaign fixture has them, an entry bought
// and the count asked again, then an entry into a section through the loading screen to the
// stage map, and its first step to a fight.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/AppHooks.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/net/msgManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/levelSelScene.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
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

    // On the map the start button goes on from the first node; the server's answer walks the
    // marker to the fight at 300101, which opens the fight view.
    levelSelScene* map = nullptr;
    ASSERT_TRUE(world.runUntil([&] {
        map = dynamic_cast<levelSelScene*>(running());
        return map && map->isSubscribed();
    }));
    world.run(0.5);
    EXPECT_EQ(map->curLevelId, 300100);
    tap(map->startBtn());
    ASSERT_TRUE(world.runUntil([&] { return app().viewName().back() == "AttackView"; }));
    EXPECT_EQ(map->curLevelId, 300101);
    const auto goes = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(goes.size(), 3u);
    EXPECT_EQ(goes[2].body["MsgType"], 2);
    EXPECT_EQ(goes[2].body["Go"]["SectionID"], 3001);
    EXPECT_EQ(goes[2].body["Go"]["TollgateID"], 0);
    EXPECT_EQ(goes[2].body["Go"]["CurrTollgateID"], 300100);
    EXPECT_EQ(world.campaign->walkNode(), 300101);
}
