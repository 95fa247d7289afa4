// The legion war end to end against the test server's legion and war services on loopback, on a
// short war of the shipped script: the president signs the legion up and puts a card into the
// pool, claims the last war's rank reward, and once the fighting phase has come attacks an enemy
// gate from the map's city: the fight view sends its line-up, the result push floats over the
// gate, a score reward is claimed, and with no attack left the gate's tap buys one and the same
// gate is attacked again.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/testserver/Fixture.h"
#include "../../tools/testserver/LegionService.h"
#include "../../tools/testserver/LegionWarService.h"
#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/legion/FightCardSelLayer.h"
#include "app/layer/legion/LegionSignUpLayer.h"
#include "app/layer/legion/LegionWarDetailLayer.h"
#include "app/layer/legion/LegionWarLayer.h"
#include "app/layer/legion/WarCityLayer.h"
#include "app/layer/legion/WarRewardLayer.h"
#include "app/layer/legion/WarRewardView.h"
#include "app/net/msgManager.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "app/views/attackScene.h"
#include "engine/Director.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "platform/Clock.h"
#include "message.h"
#include "platform/Json.h"

using namespace MSG_TYPE;
using nlohmann::json;

namespace {

struct LegionWarFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::LegionService> legion;
    std::unique_ptr<testserver::LegionWarService> war;

    void SetUp() override {
        world.startScenes([] {
            installLegionSubsystem();
            installBattleSubsystem();
        });
        const std::string fixtures = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
        auto now = [] { return plat::clock().unixTime(); };
        legion = testserver::LegionService::fromFile(fixtures + "legion.json", now);
        auto fx = testserver::readFixture(fixtures + "legionwar.json");
        ASSERT_TRUE(legion && fx);
        // A short war: sign-up and preparation, a moment of waiting, then the fight.
        (*fx)["phases"] = json::parse(R"([{"Type": 1, "seconds": 20}, {"Type": 2, "seconds": 5}, {"Type": 3, "seconds": 5},
                                          {"Type": 4, "seconds": 3600}, {"Type": 5, "seconds": 60}])");
        (*fx)["attackMax"] = 1;
        war = std::make_unique<testserver::LegionWarService>(std::move(*fx), legion.get(), world.cards.get(), now);
        world.zone.on(LOGIN_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            legion->adoptRequest(r.id, r.body);
            auto answers = world.zoneService(r);
            legion->adopt(answers);
            for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
        });
        for (int id : testserver::LegionService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                for (const auto& a : legion->answer(r.id, r.body)) s.send(a.id, a.body, {}, r.connection);
            });
        for (int id : testserver::LegionWarService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                auto answers = war->answer(r.id, r.body);
                legion->adopt(answers);
                world.cards->adopt(answers);
                for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
            });
    }
    // The role leads legion 101 on the server, the client knows its legion, and the legion scene
    // has its first war phase (which starts the war's clock).
    void enterAsPresident() {
        ASSERT_TRUE(world.loginToHome());
        auto& me = legion->player();
        me.clan = 101;
        (*legion->legion(101))["Members"].push_back(
            {{"Uin", me.uin}, {"WorldId", me.world}, {"Name", currentMainPlayer()->getPlayerName()}, {"Position", 3}});
        model()->initLegionIdAndLevel(101, 5);
        auto* home = dynamic_cast<MainLayer*>(dynamic_cast<MainScene*>(eng::director().getRunningScene())->outLayer());
        ASSERT_NE(home, nullptr);
        world.tap(home->widget("Button_Legion"));
        ASSERT_TRUE(world.runUntil([&] { return scene() && plat::jsonInt(model()->getCurPhaseInfo(), "Type") == 1; }));
    }
    legionScene* scene() const { return dynamic_cast<legionScene*>(eng::director().getRunningScene()); }
    template <class T>
    T* content() const {
        return scene() ? dynamic_cast<T*>(scene()->outLayer()) : nullptr;
    }
    template <class T>
    T* over() const {
        auto* running = eng::director().getRunningScene();
        if (!running) return nullptr;
        for (const auto& c : running->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    legionMgr* model() const { return currentMainPlayer()->getLegionMgr(); }
    std::vector<json> warRequests(int type) const {
        std::vector<json> out;
        for (const auto& r : world.zone.requestsOf(CLAN_WAR_REQ))
            if (plat::jsonInt(r.body, "Type") == type) out.push_back(r.body);
        return out;
    }
    void confirm(ConfirmBoxLayer* box) {
        ASSERT_TRUE(box && box->isShown());
        world.run(0.5);
        world.tap(box->confirmButton());
    }
    // The fight view from its push to its pop: the first formation, then the result screens.
    bool fightThrough() {
        if (!world.runUntil([&] { return !scene(); })) return false;
        for (int i = 0; i < 3000; ++i) {
            if (scene() && content<WarCityLayer>()) return true;
            auto* running = eng::director().getRunningScene();
            fw::ui::Widget* press = nullptr;
            if (running && !eng::director().isInTransition())
                for (const char* n : {"Button_1", "Panel_Center", "ContinueBtn"})
                    if (auto* w = fw::ui::seekWidget(running, n); !press && w && w->isVisible() && w->isRunning()) press = w;
            if (press) world.tap(press);  // may end the view: nothing of it is read after
            else world.run(0.1);
        }
        return false;
    }
};

}  // namespace

TEST_F(LegionWarFlow, SignUpSubmitFightBuyAndRewards) {
    ASSERT_NO_FATAL_FAILURE(enterAsPresident());
    auto* p = currentMainPlayer().get();

    // Sign-up: the officer's confirmation, then one card of the bag into the pool.
    world.run(1.2);
    world.tap(scene()->button("hallBuildBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<LegionSignUpLayer>() != nullptr; }));
    world.run(1);
    auto* signUp = content<LegionSignUpLayer>();
    world.tap(signUp->widget("applyBtn"));
    confirm(signUp->confirmBox());
    ASSERT_TRUE(world.runUntil([&] { return model()->isJoinWar(); }));
    world.run(1.2);
    world.tap(signUp->widget("applyBtn"));
    ASSERT_TRUE(world.runUntil([&] { return over<FightCardSelLayer>() != nullptr; }));
    world.run(0.5);
    auto* picker = over<FightCardSelLayer>();
    ASSERT_FALSE(picker->cardLayers.empty());
    ASSERT_FALSE(picker->cardLayers[0].empty());
    picker->setSelectCard(picker->cardLayers[0][0].get());
    const int64_t chosen = picker->selectedWid();
    world.tap(picker->confirmButton());
    confirm(picker->confirmBox());
    // The officer's card is in: the defence tab takes over.
    ASSERT_TRUE(world.runUntil([&] { return over<LegionWarDetailLayer>() != nullptr && model()->isSubCard(); }));
    const auto adds = warRequests(5);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]["TeamChg"]["Add"]["WID"], chosen);
    world.tap(over<LegionWarDetailLayer>()->widget("backBtn"));
    ASSERT_TRUE(world.runUntil([&] { return over<LegionWarDetailLayer>() == nullptr; }));

    // The last war's rank reward (rank 3 in the script): its button, the pop-up, the claim.
    ASSERT_TRUE(world.runUntil([&] { return scene()->button("warRewardBtn")->isVisible(); }));
    world.run(1.2);
    world.tap(scene()->button("warRewardBtn"));
    ASSERT_TRUE(world.runUntil([&] { return over<WarRewardView>() != nullptr; }));
    EXPECT_EQ(over<WarRewardView>()->bandId(), 3);
    world.tap(fw::ui::seekWidget(over<WarRewardView>()->root(), "confirmBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !plat::jsonArray(model()->getWarRewardInfo(), "TopAwarded").empty(); }));
    EXPECT_FALSE(scene()->button("warRewardBtn")->isVisible());

    // The fighting phase: the war building opens the map, the map the first enemy's city.
    ASSERT_TRUE(world.runUntil([&] { return plat::jsonInt(model()->getCurPhaseInfo(), "Type") == 4; }, 3000));
    world.run(1.2);
    world.tap(scene()->button("hallBuildBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<LegionWarLayer>() && model()->getEnemyInfo(1); }));
    content<LegionWarLayer>()->openCity(1);
    ASSERT_TRUE(world.runUntil([&] { return content<WarCityLayer>() != nullptr; }));
    world.run(0.5);
    const int64_t target = plat::jsonInt(plat::jsonObject(*model()->getEnemyInfo(1), "Info"), "Id");
    world.tap(fw::ui::seekWidget(content<WarCityLayer>()->gatePanel(1), "doorBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    ASSERT_TRUE(fightThrough());
    ASSERT_EQ(warRequests(10).size(), 1u);  // the line-up
    // Back in the city: the result floats over the gate and is forgotten.
    auto* city = content<WarCityLayer>();
    ASSERT_TRUE(world.runUntil([&] { return city->gatePanel(1)->getChildByName("resultHurt") != nullptr; }, 50));
    EXPECT_NE(city->gatePanel(1)->getChildByName("resultScore"), nullptr);
    EXPECT_TRUE(model()->getWarResultInfo().is_null());

    // A score reward of the personal tab (the script's base score reaches the first rows).
    world.run(1.6);
    world.tap(city->widget("rewardBtn"));
    ASSERT_TRUE(world.runUntil([&] { return over<WarRewardLayer>() != nullptr; }));
    auto* rewards = over<WarRewardLayer>();
    auto* first = rewards->list(WarRewardLayer::PERSON)->getItem(0);
    ASSERT_NE(first, nullptr);
    world.tap(fw::ui::seekWidget(first, "getBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !plat::jsonArray(model()->getWarRewardInfo(), "ScoreAwarded").empty(); }));
    world.tap(fw::ui::seekWidget(rewards->root(), "backBtn"));
    ASSERT_TRUE(world.runUntil([&] { return over<WarRewardLayer>() == nullptr; }));

    // No attack left: the gate's tap offers a purchase, and the bought attack goes to that gate.
    ASSERT_TRUE(world.runUntil([&] { return plat::jsonInt(model()->getWarSelfInfo(), "AttkNum") == 0; }));
    const int64_t diamonds = p->getDiamond();
    world.run(1.6);
    world.tap(fw::ui::seekWidget(city->gatePanel(1), "doorBtn"));
    EXPECT_EQ(city->waitingGate(), 1);
    confirm(city->confirmBox());
    ASSERT_TRUE(world.runUntil([&] { return warRequests(9).size() == 2; }));
    EXPECT_EQ(warRequests(11).size(), 1u);
    EXPECT_EQ(warRequests(9)[1]["Enter"], (json{{"Target", target}, {"Pos", 1}, {"TeamIdx", 0}}));
    ASSERT_TRUE(world.runUntil([&] { return p->getDiamond() == diamonds - 50; }));
}

// A legion that does not sign up, its president in the hall, the well and the shop while the
// sign-up runs out: the scene asks for each new phase as its time passes, the sign-up screen gives
// way once the war has begun, the war building then says the legion is not in it, and a late
// sign-up is refused with the reason.
TEST_F(LegionWarFlow, ALegionEnteringLateFollowsTheWarIntoItsFight) {
    ASSERT_NO_FATAL_FAILURE(enterAsPresident());
    const int64_t start = plat::clock().unixTime();  // the war's clock starts at this first query
    auto phase = [&] { return plat::jsonInt(model()->getCurPhaseInfo(), "Type"); };

    world.run(1.2);
    world.tap(scene()->button("boardRoomBtn"));
    world.run(8);
    scene()->showDonationLayer();
    world.run(8);
    scene()->showLegionShop();
    ASSERT_TRUE(world.runUntil([&] { return phase() == 2; }, 100));  // the sign-up's 20 s are over
    // In the preparation the officer may still sign up: the war building offers it.
    scene()->showLegionScene();
    world.run(1.2);
    world.tap(scene()->button("hallBuildBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<LegionSignUpLayer>() != nullptr; }));
    // The waiting and the fighting phase each follow within a tick or two of their start.
    ASSERT_TRUE(world.runUntil([&] { return phase() == 3; }, 100));
    EXPECT_LE(plat::clock().unixTime(), start + 28);
    ASSERT_TRUE(world.runUntil([&] { return phase() == 4; }, 100));
    EXPECT_LE(plat::clock().unixTime(), start + 33);
    // A legion that did not sign up keeps the sign-up screen, its phase text as it was.
    auto* signUp = content<LegionSignUpLayer>();
    ASSERT_NE(signUp, nullptr);
    auto* desc = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(signUp->root(), "DCDescTxt"));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getString(), MESSAGE_TIPS("LEGION_WAR_TIME_DESC"));

    // A sign-up now is refused, and the toast tells the reason.
    model()->warJoinReq();
    const char* why = GAME_ERR(testserver::LegionWarService::kWrongPhase);
    ASSERT_NE(why, nullptr);
    ASSERT_TRUE(world.runUntil([&] {
        auto* running = eng::director().getRunningScene();
        if (!running) return false;
        for (const auto& c : running->getChildren())
            if (auto* box = dynamic_cast<MessageBoxLayer*>(c.get()); box && box->text() == why) return true;
        return false;
    }, 20));
    EXPECT_FALSE(model()->isJoinWar());
}
