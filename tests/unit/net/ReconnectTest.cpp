#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/layer/reconnectLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "platform/ProtoCodec.h"
#include "support/FakeGameServer.h"
#include "support/ManualLoop.h"
#include "support/Schema.h"

using nlohmann::json;
using support::FakeGameServer;

namespace {

int holdOnLayers() {
    int n = 0;
    for (auto& c : eng::director().getRunningScene()->getChildren())
        if (dynamic_cast<reconnectLayer*>(c.get())) ++n;
    return n;
}

// A logged-in zone session: the server answers heartbeats with its own time (100 s ahead of the
// device) and logins with success; the clock and the reconnect object exist as after the login.
class ReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::loadSchema();
        scene = eng::Scene::create();
        eng::director().runWithScene(scene);
        server.attach();
        server.on(MSG_TYPE::HEART_REQ, [this](FakeGameServer& s, const FakeGameServer::Request& r) {
            s.send(MSG_TYPE::HEART_RES, {{"SvrTime", serverNow()}}, {}, r.connection);
        });
        server.answerWith(MSG_TYPE::LOGIN_REQ, MSG_TYPE::LOGIN_RES, {{"Succ", 1}});
        auto& who = CONFIG_CUSTOMER_DATA();
        who.uin = 4242;
        who.enc = plat::Secret("enc-text");
        who.worldId = 7;
        setEnterLoginSceneHook([this] { ++loginScenes; });

        setNet(netManager::create());
        net().connect("127.0.0.1", server.port());
        loop.run(3);
        ASSERT_TRUE(net().getIsConnected());
        createTimeManager().update(serverNow());
        currentTimeManager()->startTick();
        createReconnectManager();
    }
    void TearDown() override {
        resetReconnectManager();
        resetTimeManager();
        resetNet();
        setEnterLoginSceneHook(nullptr);
        reconnectLayer::hooks() = {};
        eng::director().reset();
        plat::resetProtoCodec();
    }
    int64_t serverNow() { return loop.clock().unixTime() + 100; }
    size_t logins() { return server.requestsOf(MSG_TYPE::LOGIN_REQ).size(); }

    support::ManualLoop loop;
    FakeGameServer server;
    eng::Ptr<eng::Scene> scene;
    int loginScenes = 0;
};

}  // namespace

TEST_F(ReconnectTest, TheOffsetIsFixedAtTheFirstServerTime) {
    auto& clock = *currentTimeManager();
    EXPECT_EQ(clock.getSvrTime(), loop.clock().unixTime() + 100);
    clock.update(loop.clock().unixTime() + 5000);  // a later time moves the last time only
    EXPECT_EQ(clock.getCurSvrTime(), loop.clock().unixTime() + 5000);
    loop.run(100);
    EXPECT_EQ(clock.getSvrTime(), loop.clock().unixTime() + 100);
    // Ticks at 2 s to 10 s; the fifth request is still on its way. The last answer is the one to the
    // heartbeat of 8 s.
    EXPECT_EQ(server.requestsOf(MSG_TYPE::HEART_REQ).size(), 4u);
    EXPECT_EQ(clock.getCurSvrTime(), serverNow() - 2);

    // A first time equal to the device's own still fixes a zero offset.
    timeManager fresh;
    fresh.update(loop.clock().unixTime());
    fresh.update(loop.clock().unixTime() + 50);
    EXPECT_EQ(fresh.offset(), 0);
    // Texts of the last server time, device time zone (Asia/Shanghai in tests).
    fresh.update(1700000000);  // 2023-11-15 06:13:20 +08
    EXPECT_EQ(fresh.getSvrMonth(), 11);
    EXPECT_EQ(fresh.getSvrHour(), "06");
    EXPECT_EQ(fresh.getSvrMin(), "13");
    EXPECT_EQ(fresh.getSvrSecond(), "20");
}

TEST_F(ReconnectTest, SilenceStartsAttemptsBehindOneHoldOnLayerAndOneLoginPerConnect) {
    // Heartbeats flow: nothing happens.
    loop.run(60);
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());

    // The server goes quiet and stops accepting. The last bytes (the answer to the heartbeat of
    // 4 s) came at 4.1 s; the silence reaches 4 s with the fortieth empty read, at 8 s, just in
    // time for that tick.
    server.setSilent(true);
    server.refuse();
    loop.run(19);
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    EXPECT_EQ(net().getNetOutTenths(), 39);
    loop.run(1);
    EXPECT_TRUE(currentReconnectManager()->isReconnecting());
    loop.run(1);  // the heartbeat of that tick went out just before the disconnect
    const size_t heartsBefore = server.requestsOf(MSG_TYPE::HEART_REQ).size();
    EXPECT_FALSE(net().getIsConnected());
    EXPECT_EQ(holdOnLayers(), 1);
    EXPECT_EQ(scene->getChildByName("reconnectLayer")->getLocalZOrder(), 999);

    loop.run(99);  // ten seconds of attempts from the loop and the clock
    EXPECT_EQ(holdOnLayers(), 1);
    EXPECT_EQ(logins(), 0u);
    EXPECT_EQ(server.requestsOf(MSG_TYPE::HEART_REQ).size(), heartsBefore);  // dropped while down

    // The server is back: the next attempt connects and logs in once; its answer ends it all.
    server.setSilent(false);
    server.resume();
    loop.run(25);
    ASSERT_EQ(logins(), 1u);
    auto login = server.requestsOf(MSG_TYPE::LOGIN_REQ)[0].body;
    EXPECT_EQ(login, (json{{"AccName", "test"}, {"Uin", 4242}, {"Enc", "enc-text"}, {"OldWorldId", 7}}));
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    EXPECT_EQ(holdOnLayers(), 0);
    EXPECT_TRUE(net().getIsConnected());
    loop.run(50);
    EXPECT_EQ(logins(), 1u);
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    EXPECT_EQ(loginScenes, 0);
}

TEST_F(ReconnectTest, AConnectAfterAReplacedSceneGetsANewHoldOnLayer) {
    server.setSilent(true);
    server.refuse();
    loop.run(100);
    ASSERT_EQ(holdOnLayers(), 1);
    auto next = eng::Scene::create();
    eng::director().replaceScene(next);
    eng::director().mainLoop(0);
    scene = next;
    EXPECT_EQ(currentReconnectManager()->getReconnectLayer(), nullptr);
    loop.run(20);
    EXPECT_EQ(holdOnLayers(), 1);
}

TEST_F(ReconnectTest, APeerCloseReturnsToTheLoginSceneAndStopsEveryTimer) {
    int resends = 0;
    currentReconnectManager()->addCustomReconnect(5, [&] { ++resends; });
    loop.run(10);
    server.close();
    loop.run(10);
    EXPECT_EQ(net().getNetOutTenths(), netManager::kPeerClosedTenths);
    EXPECT_EQ(loginScenes, 1);
    EXPECT_FALSE(currentTimeManager()->isTicking());
    EXPECT_FALSE(currentReconnectManager()->hasCustomReconnect());
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    loop.run(100);
    EXPECT_EQ(loginScenes, 1);
    EXPECT_EQ(resends, 0);
    EXPECT_EQ(logins(), 0u);
}

TEST_F(ReconnectTest, StopTickEndsTheHeartbeatAndItsAnswers) {
    auto& clock = *currentTimeManager();
    loop.run(20);
    const int64_t last = clock.getCurSvrTime();
    clock.stopTick();
    server.send(MSG_TYPE::HEART_RES, {{"SvrTime", last + 999}});
    loop.run(30);
    EXPECT_EQ(clock.getCurSvrTime(), last);
    EXPECT_EQ(server.requestsOf(MSG_TYPE::HEART_REQ).size(), 1u);
}

TEST_F(ReconnectTest, OneResendTimerAtATime) {
    auto& r = *currentReconnectManager();
    int first = 0, second = 0;
    r.addCustomReconnect(2, [&] { ++first; });
    r.addCustomReconnect(1, [&] { ++second; });
    loop.run(60);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    r.stopCustomReconnect();
    r.addCustomReconnect([&] { ++second; });  // 10 s when no period is given
    loop.run(99);
    EXPECT_EQ(second, 0);
    loop.run(1);
    EXPECT_EQ(second, 1);
}

TEST_F(ReconnectTest, ALongOutageOffersTheConfirmBoxWhoseCancelGoesToTheLoginScene) {
    std::string shownText;
    reconnectLayer::hooks().showConfirm = [&](reconnectLayer&, const std::string& text, auto, auto) { shownText = text; };
    server.setSilent(true);
    server.refuse();
    loop.run(40 + 290);
    auto* layer = currentReconnectManager()->getReconnectLayer();
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->isConfirmShown());
    loop.run(20);
    EXPECT_TRUE(layer->isConfirmShown());
    EXPECT_FALSE(shownText.empty());
    layer->confirmCancel();
    EXPECT_EQ(loginScenes, 1);
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    EXPECT_FALSE(currentTimeManager()->isTicking());
    EXPECT_EQ(holdOnLayers(), 0);
}

TEST_F(ReconnectTest, TheHoldOnLayerTakesEveryTouch) {
    auto layer = reconnectLayer::create();
    eng::Touch t{};
    EXPECT_TRUE(layer->onTouchBegan(t));
    EXPECT_TRUE(layer->isSwallowTouches());
    EXPECT_TRUE(layer->isTouchEnabled());
}
