// Exploration end to end against the test server's role on loopback: the home's explore button
// opens the explore screen; an action's new event flies into the library, is started, sped up and
// claimed; a boss event's dialogue leads to its stage map and fight, and the screen asks again
// when the map closes; a venture is sent, its countdown ends and it is claimed.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/exploreManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/roleValues.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/explore/VentureLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/ExploreScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "app/views/attackScene.h"
#include "app/views/levelSelScene.h"
#include "engine/Director.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;
using EM = exploreManager;

namespace {

struct ExploreFlow : ::testing::Test {
    e2e::LoginWorld world;
    exploreScene* scene = nullptr;

    void SetUp() override {
        world.startScenes([] {
            installCampaignSubsystem();
            installBattleSubsystem();
            installExploreSubsystem();
        });
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    fw::ui::Widget* w(const std::string& name, eng::Node* root = nullptr) const {
        return fw::ui::seekWidget(root ? root : running(), name);
    }
    EM& model() const { return *currentMainPlayer()->getExploreManager(); }
    int64_t money(int64_t id) const { return currentMainPlayer()->getMaterialNumById(id).value_or(0); }
    size_t asked(int code) const {
        size_t n = 0;
        for (const auto& r : world.zone.requestsOf(SEEK_REQ))
            if (r.body.value("MsgType", -1) == code) ++n;
        return n;
    }
    bool enterExplore() {
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        auto* layer = home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
        if (!layer) return false;
        // The fight button opens the panel that holds the explore button.
        world.tap(layer->widget("Button_Fight"));
        world.run(1.5);
        world.tap(layer->widget("Button_Explore"));
        const bool drawn = world.runUntil([&] {
            scene = dynamic_cast<exploreScene*>(running());
            return scene && model().getEventNum() > 0;
        });
        world.run(1);  // the fade in
        return drawn;
    }
    fw::ui::Widget* slotIcon(int k) const { return w("eventIcon", w("event_" + std::to_string(k))); }
    void confirm() {
        world.run(0.3);
        world.tap(w("Confirm", scene->confirmBox()));
    }
};

}  // namespace

TEST_F(ExploreFlow, ActionNewEventStartSpeedUpAndClaim) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterExplore());
    EXPECT_EQ(asked(EM::EXPLORE_MSG::GET_ALL_INFO), 1u);
    ASSERT_EQ(model().getEventNum(), 3);
    // The library holds a finished event: it stands first, and the action's event flies in second.
    world.tap(w("action_1"));
    ASSERT_TRUE(world.runUntil([&] { return scene->getChildByName("flyEvent") != nullptr; }));
    EXPECT_EQ(model().getEventNum(), 4);
    EXPECT_FALSE(w("event_2")->isVisible());
    ASSERT_TRUE(world.runUntil([&] { return scene->getChildByName("flyEvent") == nullptr && w("event_2")->isVisible(); }));
    EXPECT_EQ(model().getEvent(2)->id, 11);
    EXPECT_EQ(currentMainPlayer()->getTsValInfo(), 44);

    // Claim the finished one; the new event then leads the library.
    const int64_t crystal = money(2);
    world.tap(slotIcon(1));
    ASSERT_TRUE(world.runUntil([&] { return w("awardTips")->isVisible(); }));
    ASSERT_TRUE(world.runUntil([&] { return money(2) > crystal; }));
    ASSERT_EQ(model().getEvent(1)->id, 11);
    world.run(0.6);

    // Start it through the role dialogue; it runs, and the reels speed it up.
    world.tap(slotIcon(1));
    world.run(0.6);
    world.tap(w("confirmBtn"));
    ASSERT_TRUE(world.runUntil([&] { return scene->haveEventRunning(); }));
    EXPECT_TRUE(w("Running")->isVisible());
    EXPECT_GT(scene->eventFinishSurplus(), 10);
    const int64_t reels = currentMainPlayer()->getQReelInfo();
    world.tap(w("speedUpBtn"));
    confirm();
    ASSERT_TRUE(world.runUntil([&] { return model().getEvent(1)->stat == EM::EVENT_STAT::AWARD; }));
    EXPECT_EQ(currentMainPlayer()->getQReelInfo(), reels - 1);
    EXPECT_FALSE(scene->haveEventRunning());
    world.run(0.6);
    const size_t before = model().getEventNum();
    world.tap(slotIcon(1));
    ASSERT_TRUE(world.runUntil([&] { return static_cast<size_t>(model().getEventNum()) == before - 1; }));
    EXPECT_TRUE(w("awardTips")->isVisible());
}

TEST_F(ExploreFlow, BossDialogueStageMapFightAndBackAskedAgain) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterExplore());
    // The finished event first, then the boss.
    world.tap(slotIcon(1));
    ASSERT_TRUE(world.runUntil([&] { return model().getEventNum() == 2; }));
    world.run(0.6);
    ASSERT_EQ(model().getEvent(1)->sectId, 6011);
    world.tap(slotIcon(1));
    world.run(1);
    world.tap(w("maskLayer"));
    world.run(1);
    world.tap(w("maskLayer"));
    world.run(0.5);
    ASSERT_EQ(scene->dialogStep(), 3);
    world.tap(w("confirmBtn"));
    levelSelScene* map = nullptr;
    ASSERT_TRUE(world.runUntil([&] {
        map = dynamic_cast<levelSelScene*>(running());
        return map && map->isSubscribed();
    }));
    EXPECT_EQ(app().viewName(), std::vector<std::string>{"LevelSelView"});
    EXPECT_EQ(world.campaign->walkNode(), 601100);
    world.run(0.5);
    world.tap(map->startBtn());
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty() && app().viewName().back() == "AttackView"; }));
    EXPECT_EQ(world.campaign->walkNode(), 601101);

    // Out of the fight and off the map: the explore screen runs again and asks for its state.
    app().popView();
    ASSERT_TRUE(world.runUntil([&] { return running() == map; }));
    world.run(1);
    world.tap(map->retreatBtn());
    world.run(0.5);
    world.tap(w("Confirm"));
    const size_t queries = asked(EM::EXPLORE_MSG::GET_ALL_INFO);
    ASSERT_TRUE(world.runUntil([&] { return running() == scene; }));
    ASSERT_TRUE(world.runUntil([&] { return asked(EM::EXPLORE_MSG::GET_ALL_INFO) > queries; }));
    // The map was left before its end: the boss waits to be fought again.
    ASSERT_TRUE(world.runUntil([&] { return model().getEvent(1)->stat == EM::EVENT_STAT::FAILURE; }));
    EXPECT_TRUE(app().viewName().empty());
}

TEST_F(ExploreFlow, VentureSentCountsDownAndIsClaimed) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterExplore());
    world.tap(w("ventureBtn"));
    ventureLayer* v = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (v = scene->venture()) && v->drawnView(1) == ventureLayer::SlotView::Free; }));
    EXPECT_EQ(v->drawnView(2), ventureLayer::SlotView::Add);
    world.run(0.5);
    world.tap(w("btnGroup", w("Team_1", v)));
    ASSERT_TRUE(v->createShown());
    const int64_t points = currentMainPlayer()->getTsValInfo();
    world.tap(w("createBtn", v));
    ASSERT_TRUE(world.runUntil([&] { return v->drawnView(1) == ventureLayer::SlotView::Going; }));
    EXPECT_FALSE(v->createShown());
    ASSERT_TRUE(world.runUntil([&] { return currentMainPlayer()->getTsValInfo() == points - 20; }));
    // Sixty minutes last 10 s on the test server; the tick notices the end and asks again.
    const size_t queries = world.zone.requestsOf(RISK_REQ).size();
    ASSERT_TRUE(world.runUntil([&] { return v->drawnView(1) == ventureLayer::SlotView::Finish; }, 150));
    ASSERT_TRUE(world.runUntil([&] { return world.zone.requestsOf(RISK_REQ).size() > queries; }));
    world.run(0.5);
    const int64_t gold = money(1);
    world.tap(w("btnGroup", w("Team_1", v)));
    ASSERT_TRUE(world.runUntil([&] { return v->drawnView(1) == ventureLayer::SlotView::Free; }));
    EXPECT_TRUE(w("awardTips", v)->isVisible());
    ASSERT_TRUE(world.runUntil([&] { return money(1) == gold + 10; }));
}

TEST_F(ExploreFlow, PlunderOpensTheArenaFightView) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterExplore());
    world.tap(slotIcon(1));  // the finished event first
    ASSERT_TRUE(world.runUntil([&] { return model().getEventNum() == 2; }));
    world.run(0.6);
    ASSERT_EQ(model().getEvent(2)->id, 30);
    world.tap(slotIcon(2));
    world.run(0.6);
    world.tap(w("confirmBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName(), std::vector<std::string>{"PvpAttackView"});
    world.run(2);
    app().popView();
    ASSERT_TRUE(world.runUntil([&] { return running() == scene; }));
    ASSERT_TRUE(world.runUntil([&] { return model().getEventNum() == 2 && model().haveEventAward(); }));
}
