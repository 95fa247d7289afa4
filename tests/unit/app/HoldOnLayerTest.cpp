/*
 * Follows a lost connection from start to end with the real application, network and reconnect
 * managers against a fake game server. The server stops answering and refuses connections, a
 * single hold-on layer appears, and after a longer outage it offers the confirm box. Once the
 * server resumes, a login completes the reconnect and the layer goes away.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/AppHooks.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/reconnectLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "config.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/FileUtils.h"
#include "platform/ProtoCodec.h"
#include "support/FakeGameServer.h"
#include "support/Schema.h"

using apptest::AppFixture;
using support::FakeGameServer;

namespace {

// Looks only at the direct children of the running scene. The pointers are borrowed from the
// scene, so they are good only while the layer is still attached.
std::vector<reconnectLayer*> holdOnLayers() {
    std::vector<reconnectLayer*> out;
    for (auto& c : eng::director().getRunningScene()->getChildren())
        if (auto* l = dynamic_cast<reconnectLayer*>(c.get())) out.push_back(l);
    return out;
}

// The application started as on the desktop, in the game on a zone session that the fake server
// answers (heartbeats, logins).
struct HoldOn : AppFixture {
    FakeGameServer server;

    // The order matters: the schema and the server's answers are ready before connect(), so that
    // the first requests find a reply. The managers for time and reconnecting come last, on a
    // session that is already up. If the connection fails, the ASSERT makes gtest skip the test
    // body, while TearDown still runs.
    void SetUp() override {
        AppFixture::SetUp();
        plat::FileUtils::instance().setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});
        support::loadSchema();
        server.attach();
        server.on(MSG_TYPE::HEART_REQ, [](FakeGameServer& s, const FakeGameServer::Request& r) {
            s.send(MSG_TYPE::HEART_RES, {{"SvrTime", 1'700'000'000}}, {}, r.connection);
        });
        server.answerWith(MSG_TYPE::LOGIN_REQ, MSG_TYPE::LOGIN_RES, {{"Succ", 1}});
        app().run();
        loop.run(3);
        setNet(netManager::create());
        net().connect("127.0.0.1", server.port());
        loop.run(3);
        ASSERT_TRUE(net().getIsConnected());
        createTimeManager().update(1'700'000'000);
        currentTimeManager()->startTick();
        createReconnectManager();
    }
    // Takes the managers down before the network they work with, and the base fixture before the
    // codec and search paths.
    void TearDown() override {
        resetReconnectManager();
        resetTimeManager();
        resetNet();
        reconnectLayer::hooks() = {};
        AppFixture::TearDown();
        plat::resetProtoCodec();
        plat::FileUtils::instance().setSearchPaths({});
    }
};

}  // namespace

TEST_F(HoldOn, AReconnectShowsOneHoldOnLayerUntilItCompletes) {
    // Silence starves the open connection of heartbeat answers, while refusing makes every new
    // attempt fail; together they keep the outage going.
    server.setSilent(true);
    server.refuse();
    loop.run(100);  // the outage starts attempts every 2 s
    auto layers = holdOnLayers();
    ASSERT_EQ(layers.size(), 1u);
    reconnectLayer* layer = layers[0];
    auto* root = fw::ui::seekWidget(layer, "Reconnect");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), eng::director().getWinSize());
    // The hold-on animation keeps turning, run after run.
    auto* sign = fw::ui::seekWidget(layer, "HoldOn");
    ASSERT_NE(sign, nullptr);
    int turns = 0;
    float last = sign->getRotation();
    for (int i = 0; i < 60; ++i) {
        loop.step(0.05);
        // The angle falls below its last value only when the animation starts over, so each drop
        // counts one turn. The loop covers 60 * 0.05 = 3 s.
        turns += sign->getRotation() < last;
        last = sign->getRotation();
    }
    EXPECT_GE(turns, 2);
    // The confirm box is prepared hidden, and offered with its text once the outage is long.
    auto* box = layer->getChildByName<ConfirmBoxLayer>("ReconnectConfirm");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isShown());
    loop.run(250);
    // Further failed attempts must reuse the layer instead of stacking another on top.
    ASSERT_EQ(holdOnLayers().size(), 1u);
    EXPECT_TRUE(box->isShown());
    EXPECT_EQ(box->text(), msgText("MESSAGE_RECONNECT"));

    server.setSilent(false);
    server.resume();
    loop.run(25);
    // Exactly one login, although many connection attempts came before it.
    EXPECT_EQ(server.requestsOf(MSG_TYPE::LOGIN_REQ).size(), 1u);
    EXPECT_FALSE(currentReconnectManager()->isReconnecting());
    EXPECT_TRUE(holdOnLayers().empty());
}
