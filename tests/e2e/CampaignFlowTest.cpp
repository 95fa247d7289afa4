// From the login to the daily battles against the test server's role on loopback: the home, the
// invasion hub's way in, the daily sections as the campaign fixture has them, an entry bought
// and the count asked again, then an entry into a section through the loading screen to the
// stage map.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/net/msgManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

using fw::ui::seekWidget;
using namespace MSG_TYPE;

namespace {

struct CampaignFlow : ::testing::Test {
    e2e::LoginWorld world;

    void SetUp() override { world.startScenes(installCampaignSubsystem); }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    fw::ui::Widget* w(const std::string& name) const { return seekWidget(running(), name); }
    void tap(eng::Node* n) { world.tap(n); }
    void toHome() { ASSERT_TRUE(world.loginToHome()); }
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
