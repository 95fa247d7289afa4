#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/net/ConnectionCount.h"
#include "app/net/RequestFifo.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"
#include "support/FakeGameServer.h"
#include "support/LoopbackTcpPeer.h"
#include "support/ManualLoop.h"
#include "support/Schema.h"

using nlohmann::json;
using support::FakeGameServer;

namespace {

// Runs a session against the fake server on the manual clock and writes down, step by step, every
// event the session raises.
class NetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::loadSchema();
        logSink = plat::setLogSink([this](plat::LogLevel, std::string_view, std::string_view m) { logs.emplace_back(m); });
        fresh();
    }
    // A new server and a new session, listened to.
    void fresh() {
        subs.clear();
        session.reset();
        server = std::make_unique<FakeGameServer>();
        server->attach();  // before the session's timers: answers are written, then read, in one step
        session = netManager::create();
        for (const char* e : {netManager::EVENT_CONNECTED, netManager::EVENT_CLOSE, netManager::EVENT_CLOSED,
                              netManager::EVENT_CONNECT_FAILURE})
            subs.add(session->addEventListener(e, [this, e](const json&) { note(e); }));
        for (int id : {MSG_TYPE::HEART_RES, MSG_TYPE::LOGIN_RES, MSG_TYPE::SYS_TIP, MSG_TYPE::AUTH_RES})
            subs.add(session->addEvent(id, [this, id](const json& ev) { note(std::to_string(id) + " " + ev["data"].dump()); }));
    }
    void TearDown() override {
        plat::setLogSink(logSink);
        plat::resetProtoCodec();
    }

    void note(const std::string& what) { events.push_back("@" + std::to_string(steps) + " " + what); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            loop.step(0.1);
        }
    }
    void connect() {
        session->connect("127.0.0.1", server->port());
        for (int i = 0; i < 5 && !session->getIsConnected(); ++i) step();
        ASSERT_TRUE(session->getIsConnected());
        step();  // the server accepts
        ASSERT_EQ(server->connectionCount(), 1);
        events.clear();
        steps = 0;
    }
    bool logged(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    support::ManualLoop loop;
    std::unique_ptr<FakeGameServer> server;
    std::shared_ptr<netManager> session;
    fw::SubscriptionBag subs;
    std::vector<std::string> events;
    std::vector<std::string> logs;
    plat::LogSink logSink;
    int steps = 0;
};

const json kHeart{{"SvrTime", 1700000123}};
const std::string kHeartData = "10 {\"SvrTime\":1700000123}";
const std::string kTipData = "8 {\"Tip\":\"hi\"}";

}  // namespace

// What arrives, and what the session publishes on which step. Each script runs right after the
// connect: what it sends at once is read on step 1, later pieces one step after they go out.
TEST_F(NetManagerTest, CutsTheStreamIntoFramesAndPublishesThemInOrder) {
    struct Case {
        const char* name;
        std::function<void(FakeGameServer&)> script;
        int steps;
        std::vector<std::string> expected;
        int silenceTenths;
    };
    auto frame = [this](int id, const json& body) { return server->encodeFrame(id, body); };
    const std::vector<Case> cases = {
        {"two frames in one read",
         [&](FakeGameServer& s) { s.sendRaw(frame(10, kHeart) + frame(8, {{"Tip", "hi"}})); }, 1,
         {"@1 " + kHeartData, "@1 " + kTipData}, 1},
        {"split inside the header",
         [&](FakeGameServer& s) { s.sendRaw(frame(10, kHeart), {.chunk = 3}); }, 3, {"@3 " + kHeartData}, 1},
        {"split inside the body, then a whole frame",
         [&](FakeGameServer& s) {
             std::string f = frame(10, kHeart);
             s.sendRaw(f.substr(0, 8));
             s.sendRaw(f.substr(8), {.delay = 0.2});
             s.send(8, {{"Tip", "hi"}}, {.delay = 0.2});
         },
         2, {"@2 " + kHeartData, "@2 " + kTipData}, 1},
        {"body length 0 reads as defaults",
         [&](FakeGameServer& s) { s.sendRaw(support::makeFrame(6, "")); }, 1,
         {"@1 6 " + [] {
              plat::ProtoCodec c;
              support::loadSchemaInto(c);
              json d;
              c.decode("LOGIN_RES", "", d);
              return d.dump();
          }()},
         1},
        {"unknown ids are consumed and dropped",
         [&](FakeGameServer& s) {
             s.sendRaw(support::makeFrame(23, "abc") + support::makeFrame(65535, std::string(40000, 'x')) +
                       frame(10, kHeart));
         },
         1, {"@1 " + kHeartData}, 1},
        {"a body that does not decode is dropped, the next frame is not",
         [&](FakeGameServer& s) { s.sendRaw(support::makeFrame(10, "\xff\xff") + frame(8, {{"Tip", "hi"}})); }, 1,
         {"@1 " + kTipData}, 1},
        {"peer close right after one frame",
         [&](FakeGameServer& s) {
             s.send(10, kHeart);
             s.close();
         },
         2, {"@1 " + kHeartData, "@1 SOCKET_TCP_CLOSE", "@1 SOCKET_TCP_CLOSED"}, netManager::kPeerClosedTenths},
        {"peer close in the middle of a frame",
         [&](FakeGameServer& s) {
             s.sendRaw(frame(8, {{"Tip", "hi"}}) + frame(10, kHeart).substr(0, 7));
             s.close();
         },
         2, {"@1 " + kTipData, "@1 SOCKET_TCP_CLOSE", "@1 SOCKET_TCP_CLOSED"}, netManager::kPeerClosedTenths},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();  // each case on its own server and session
        connect();
        c.script(*server);
        step(c.steps);
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(session->getNetOutTenths(), c.silenceTenths);
    }
    EXPECT_TRUE(logged("unknown id 23"));
    EXPECT_TRUE(logged("dropped HEART_RES"));
}

TEST_F(NetManagerTest, SilenceGrowsATenthPerEmptyReadAndResetsOnData) {
    connect();
    server->send(10, kHeart);
    step();
    EXPECT_EQ(session->getNetOutTenths(), 1);  // the read that ended the receiving run
    step(38);
    EXPECT_EQ(session->getNetOutTenths(), 39);
    EXPECT_LT(session->getNetOutTime(), 4.0);
    step();
    EXPECT_EQ(session->getNetOutTenths(), 40);  // the fortieth empty read
    EXPECT_DOUBLE_EQ(session->getNetOutTime(), 4.0);
    server->sendRaw(server->encodeFrame(10, kHeart).substr(0, 1));  // any byte resets it
    step();
    EXPECT_EQ(session->getNetOutTenths(), 1);
}

TEST_F(NetManagerTest, RemoveEventEndsOnlyTheLatestRegistration) {
    int first = 0, second = 0;
    auto a = session->addEvent(MSG_TYPE::HEART_RES, [&](const json&) { ++first; });
    auto b = session->addEvent(MSG_TYPE::HEART_RES, [&](const json&) { ++second; });
    session->removeEvent(MSG_TYPE::HEART_RES);
    session->removeEvent(MSG_TYPE::HEART_RES);  // nothing remembered any more: no effect
    session->removeEvent(MSG_TYPE::TEAM_RES);
    connect();
    server->send(10, kHeart);
    step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    a.reset();  // the owner goes: its handler goes with it
    server->send(10, kHeart);
    step();
    EXPECT_EQ(first, 1);
}

TEST_F(NetManagerTest, ListenersReceiveTheSameRecordAndMaySendOrCloseFromInside) {
    const json* seen[2] = {nullptr, nullptr};
    auto a = session->addEvent(MSG_TYPE::HEART_RES, [&](const json& ev) { seen[0] = &ev["data"]; });
    auto b = session->addEvent(MSG_TYPE::HEART_RES, [&](const json& ev) {
        seen[1] = &ev["data"];
        session->send(MSG_TYPE::HEART_REQ, {{"SvrTime", ev["data"]["SvrTime"]}});
        session->close();
    });
    connect();
    server->sendRaw(server->encodeFrame(10, kHeart) + server->encodeFrame(8, {{"Tip", "hi"}}));
    step(2);
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_EQ(server->requestsOf(MSG_TYPE::HEART_REQ).size(), 1u);
    EXPECT_EQ(server->requestsOf(MSG_TYPE::HEART_REQ)[0].body, kHeart);
    // The close stopped the run: the tip after the heartbeat answer was not published.
    EXPECT_EQ(events, (std::vector<std::string>{"@1 " + kHeartData, "@1 SOCKET_TCP_CLOSE"}));
    EXPECT_TRUE(session->getIsConnected());  // close leaves the mark
}

TEST_F(NetManagerTest, SendsFramesAndDropsWhatCannotGo) {
    session->send(MSG_TYPE::HEART_REQ, kHeart);  // not connected: silently dropped
    connect();
    auto team = *getMsgInfo(MSG_TYPE::TEAM_REQ);
    team["Op"] = 3;
    team["TeamCardWID"] = (int64_t{1} << 40) + 7;
    session->send(MSG_TYPE::TEAM_REQ, team);
    session->send(MSG_TYPE::TEAM_REQ, {{"Op", "three"}});  // wrong kind: dropped with a line
    session->send(999, json::object());                      // no such message
    json huge{{"Say", std::string(70000, 'a')}};
    session->send(MSG_TYPE::CHAT_REQ, huge);  // over 65,535 bytes: refused
    step();
    auto& got = server->requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, MSG_TYPE::TEAM_REQ);
    EXPECT_EQ(got[0].body, team);
    EXPECT_TRUE(logged("TEAM_REQ.Op"));
    EXPECT_TRUE(logged("id 999"));
    EXPECT_TRUE(logged("is over 65535"));
}

TEST_F(NetManagerTest, ABodyOfFortyThousandBytesRoundTrips) {
    std::string text(40000, 'z');
    server->on(MSG_TYPE::CHAT_REQ, [](FakeGameServer& s, const FakeGameServer::Request& r) {
        s.send(MSG_TYPE::SYS_TIP, {{"Tip", r.body["Say"]}}, {}, r.connection);
    });
    std::string echoed;
    auto h = session->addEvent(MSG_TYPE::SYS_TIP, [&](const json& ev) { echoed = ev["data"]["Tip"]; });
    connect();
    session->send(MSG_TYPE::CHAT_REQ, {{"Say", text}});
    step(2);
    EXPECT_EQ(echoed.size(), text.size());
    EXPECT_EQ(echoed, text);
    EXPECT_EQ(session->bufferedBytes(), 0u);
}

// A server that writes twice for one request (a push, then the answer) must not have its second
// write held back until the client acknowledges the first: on the manual clock that ack comes only
// with the client's next request, and every later answer would land one request late.
TEST_F(NetManagerTest, APushAndTheAnswerToEachRequestArriveOnTheStepOfTheRequest) {
    server->on(MSG_TYPE::HEART_REQ, [](FakeGameServer& s, const FakeGameServer::Request& r) {
        s.send(MSG_TYPE::SYS_TIP, {{"Tip", "hi"}}, {}, r.connection);
        s.send(MSG_TYPE::HEART_RES, kHeart, {}, r.connection);
    });
    connect();
    std::vector<std::string> expected;
    for (int round = 1; round <= 40; ++round) {
        session->send(MSG_TYPE::HEART_REQ, kHeart);
        step();
        expected.push_back("@" + std::to_string(round) + " " + kTipData);
        expected.push_back("@" + std::to_string(round) + " " + kHeartData);
    }
    EXPECT_EQ(events, expected);
}

TEST_F(NetManagerTest, ConnectGivesUpAtTheThirtiethPollAndEachConnectCountsAfresh) {
    const uint16_t dead = support::LoopbackTcpPeer::unusedPort();
    session->connect("127.0.0.1", dead);
    step(29);
    EXPECT_TRUE(events.empty());
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"@30 SOCKET_TCP_CLOSE", "@30 SOCKET_TCP_CONNECT_FAILURE"}));
    step(40);
    EXPECT_EQ(events.size(), 2u);  // no retry of its own

    // A close cuts an attempt short; the next connect waits its own full 3 s.
    events.clear();
    steps = 0;
    session->connect();
    step(20);
    session->close();
    session->connect();
    step(29);
    EXPECT_EQ(events, (std::vector<std::string>{"@20 SOCKET_TCP_CLOSE"}));
    step();
    EXPECT_EQ(events.back(), "@50 SOCKET_TCP_CONNECT_FAILURE");
    EXPECT_EQ(session->host(), "127.0.0.1");
    EXPECT_EQ(session->port(), dead);
}

TEST_F(NetManagerTest, DisconnectEndsTheSessionAtTheNextReadAsAPeerClose) {
    connect();
    session->disconnect();
    EXPECT_FALSE(session->getIsConnected());
    step();
    EXPECT_EQ(events, (std::vector<std::string>{"@0 SOCKET_TCP_CLOSED", "@1 SOCKET_TCP_CLOSE",
                                                "@1 SOCKET_TCP_CONNECT_FAILURE"}));
    EXPECT_EQ(session->getNetOutTenths(), netManager::kPeerClosedTenths);
    // Reconnecting the same object: the silence stays until bytes arrive; it is a new connection.
    const uint64_t before = netconn::current();
    session->connect();
    step(2);
    EXPECT_TRUE(session->getIsConnected());
    EXPECT_EQ(netconn::current(), before + 1);
    EXPECT_EQ(session->getNetOutTenths(), netManager::kPeerClosedTenths + 1);
    server->send(10, kHeart);
    step();
    EXPECT_EQ(session->getNetOutTenths(), 1);
}

TEST_F(NetManagerTest, AResetConnectionCountsAsNotConnected) {
    connect();
    support::LoopbackTcpPeer peer;
    session->connect("127.0.0.1", peer.port());
    step();
    ASSERT_TRUE(peer.accept());
    events.clear();
    peer.resetClient();
    step();
    EXPECT_EQ(session->getNetOutTenths(), netManager::kNotConnectedTenths);
    EXPECT_FALSE(session->getIsConnected());
    EXPECT_EQ(events.back(), "@" + std::to_string(steps) + " SOCKET_TCP_CLOSED");
}

TEST(RequestQueueTest, AnswersGoToTheOldestRequestOfTheirConnection) {
    RequestFifo q;
    q.sent(1);
    q.sent(2);
    EXPECT_EQ(q.answered(), 1);
    // The answer to 2 is lost with the connection; 3 and 4 are sent on the next one.
    netconn::connected();
    EXPECT_EQ(q.pending(), 0u);
    q.sent(3);
    q.sent(4);
    EXPECT_FALSE(q.anyWaiting([](int r) { return r == 2; }));
    EXPECT_EQ(q.pending(), 2u);
    EXPECT_EQ(q.answered(), 3);
    EXPECT_EQ(q.answered(), 4);
    EXPECT_EQ(q.answered(), std::nullopt);
}

TEST(NetGlobal, TheGlobalSessionCanBeReplacedAndReset) {
    auto first = netPtr();
    EXPECT_FALSE(net().getIsConnected());
    auto next = netManager::create("127.0.0.1", 1);
    setNet(next);
    EXPECT_EQ(&net(), next.get());
    resetNet();
    EXPECT_NE(netPtr(), next);
}
