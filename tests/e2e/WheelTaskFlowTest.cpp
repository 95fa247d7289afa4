// The lucky wheel and the tasks end to end against the test server's role on loopback: the home's
// invasion hub leads to the wheel, whose free spin lands and shows its prize; a five-spin; the
// first box, reached by those spins, claimed. Then the toolbar's task tab: the finished main task
// claimed (its reward strip once the answer came), and a campaign task's go button lands on the
// section chooser.
#include <gtest/gtest.h>

#include "../../tools/testserver/WheelTaskService.h"
#include "LoginWorld.h"
#include "app/data/WheelSurfData.h"
#include "app/data/mainPlayer.h"
#include "app/data/missionManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/WheelBoxLayer.h"
#include "app/layer/WheelRewardLayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/layer/baselayer/TaskLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

struct WheelTaskFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::WheelTaskService> service;

    void SetUp() override {
        world.startScenes([] {
            installCampaignSubsystem();
            installWheelSurfSubsystem();
            installTaskSubsystem();
        });
        // Over the tables the scenes read.
        service = testserver::WheelTaskService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/wheeltask.json",
                                                         [] { return plat::clock().unixTime(); });
        ASSERT_TRUE(service);
        for (int id : testserver::WheelTaskService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                auto answers = service->answer(r.id, r.body);
                world.service->adopt(r.connection, answers);
                world.cards->adopt(answers);
                for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
            });
        // The role's values as the zone's login answer gives them.
        world.zone.onSend = [this](int id, const nlohmann::json& body) {
            if (id == LOGIN_RES || id == ROLE_INFO_CHG) service->adopt({{id, body}});
        };
    }
    static eng::Scene* running() { return eng::director().getRunningScene(); }
    static MainScene* home() { return dynamic_cast<MainScene*>(running()); }
    static fw::ui::Widget* w(eng::Node* root, const char* name) { return fw::ui::seekWidget(root, name); }
    template <class T>
    static T* popup(eng::Node* wheel) {
        for (const auto& c : wheel->getChildren())
            if (auto* p = dynamic_cast<T*>(c.get()); p && p->isVisible()) return p;
        return nullptr;
    }
    static size_t items(eng::Node* p) {
        auto* view = dynamic_cast<fw::ui::ScrollView*>(fw::ui::seekWidget(p, "scrollView"));
        return view ? view->getInnerContainer()->getChildrenCount() : 0;
    }
};

}  // namespace

TEST_F(WheelTaskFlow, SpinsAndABoxThenATaskClaimedAndACampaignLink) {
    ASSERT_TRUE(world.loginToHome());
    auto* model = currentMainPlayer()->getWheelSurfData();
    world.tap(w(home(), "Button_NaInvasion"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NaInvasionLayer"; }));
    world.run(1.0);
    world.tap(w(home()->contentLayer(), "diamondBtn"));
    WheelSurfLayer* wheel = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (wheel = dynamic_cast<WheelSurfLayer*>(home()->contentLayer())) != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return model->getCurTimes() == 8; }));
    EXPECT_TRUE(model->isFreeAvailable());

    // The free spin: no diamonds, a run to cell 7, its prize.
    const int64_t diamonds = currentMainPlayer()->getDiamond();
    world.tap(w(wheel->uiWidget, "oneButton"));
    EXPECT_FALSE(wheel->confirmBox()->isShown());
    ASSERT_TRUE(world.runUntil([&] { return popup<WheelRewardLayer>(wheel) != nullptr; }, 300));
    EXPECT_EQ(model->getCurWheelReward(), (std::vector<int64_t>{7}));
    EXPECT_EQ(items(popup<WheelRewardLayer>(wheel)->uiWidget), 1u);
    EXPECT_FALSE(model->isFreeAvailable());
    EXPECT_EQ(currentMainPlayer()->getDiamond(), diamonds);
    world.tap(w(popup<WheelRewardLayer>(wheel)->uiWidget, "okBtn"));
    world.run(1.0);
    EXPECT_FALSE(currentMainPlayer()->isMenuUpdatePaused());

    // Five spins for 2500 diamonds, asked first.
    world.tap(w(wheel->uiWidget, "fiveButton"));
    ASSERT_TRUE(wheel->confirmBox()->isShown());
    world.tap(wheel->confirmBox()->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return popup<WheelRewardLayer>(wheel) != nullptr; }, 400));
    EXPECT_EQ(items(popup<WheelRewardLayer>(wheel)->uiWidget), 5u);
    EXPECT_EQ(model->getCurTimes(), 14);
    world.tap(w(popup<WheelRewardLayer>(wheel)->uiWidget, "okBtn"));
    world.run(1.0);
    EXPECT_EQ(currentMainPlayer()->getDiamond(), diamonds - 2500 + 200);  // the server's count, a diamond prize in it

    // Box 1 opens at 10 spins.
    world.tap(w(w(wheel->uiWidget, "boxPanel_1"), "boxBtn"));
    auto* box = popup<WheelBoxLayer>(wheel);
    ASSERT_NE(box, nullptr);
    world.tap(w(box->uiWidget, "okBtn"));
    ASSERT_TRUE(world.runUntil([&] { return model->isBoxRewarded(1); }));
    world.run(0.5);
    EXPECT_EQ(world.zone.requestsOf(TURNTABLE_REQ).back().body["Type"], 5);

    // Tasks: the main tab with the finished level task first.
    world.tap(w(home(), "CheckBox_Task"));
    taskLayer* tasks = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (tasks = dynamic_cast<taskLayer*>(home()->contentLayer())) != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return tasks->list() && !tasks->list()->getItems().empty(); }));
    world.run(1.5);
    auto* first = tasks->list()->getItems()[0];
    ASSERT_TRUE(w(first, "finishBtn")->isVisible());
    world.tap(w(first, "finishBtn"));
    ASSERT_TRUE(world.runUntil([&] { return tasks->getChildByName("awardStrip") != nullptr; }));
    auto* missions = currentMainPlayer()->getMissionManager();
    EXPECT_EQ(missions->tasks().count(30006), 0u);
    EXPECT_EQ(missions->tasks().count(30007), 1u);  // the next level task took its place

    // The weekly fight task leads to the campaign's section chooser.
    world.tap(tasks->btnGroup[3]);
    world.run(1.5);
    fw::ui::Widget* go = nullptr;
    for (auto* bar : tasks->list()->getItems())
        if (auto* b = w(bar, "goBtn"); b && b->isVisible() && !go) go = b;
    ASSERT_NE(go, nullptr);
    world.tap(go);
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NormalBattleLayer"; }));
}
