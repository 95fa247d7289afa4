// The role object against the loopback zone serving the test server's role: the login to the
// world, the role values, a second login answer, a failing chain step, level reports and the
// charge order.
#include <gtest/gtest.h>

#include <fstream>

#include "LoginWorld.h"
#include "app/data/chainManagers.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerManagers.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginSceneFlow.h"
#include "config.h"
#include "platform/Clock.h"
#include "sdk/SdkManager.h"

using namespace MSG_TYPE;
using nlohmann::json;

namespace {

struct Role : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<login::LoginFlow> flow;
    int newRole = 0, entered = 0;
    std::vector<sdk::ExtraData> extra;
    std::vector<int64_t> levels;
    std::vector<sdk::PayValues> pays;

    Role() {
        auto& m = sdk::sdkManager();
        m.submitExtraData = [this](const sdk::ExtraData& d) { extra.push_back(d); };
        m.onRoleLevelUpgrade = [this](int64_t lv) { levels.push_back(lv); };
        m.pay = [this](const sdk::PayValues& v) { pays.push_back(v); };
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    }
    ~Role() override { db::setTableFolder(""); }

    // A new player from the cold start: world list, login, name and camp, then the chain.
    void login() {
        login::FlowView view;
        view.showNewRole = [this] { ++newRole; };
        view.enterMain = [this] { ++entered; };
        flow = std::make_unique<login::LoginFlow>(view, login::flowOptions());
        flow->startWebRequests(1203);
        flow->enter();
        ASSERT_TRUE(world.runUntil([&] { return flow->listBuilt(); }));
        flow->login();
        ASSERT_TRUE(world.runUntil([&] { return newRole > 0; }));
        net().send(NAME_CHG_REQ, {{"Name", "李四"}, {"Title", 0}});
        net().send(SELECT_CAMP_REQ, {{"Campidx", 3}});
        ASSERT_TRUE(world.runUntil([&] { return world.service->roles().begin()->second.camp == 3; }));
        player().startLoadingChain();
    }
    mainPlayer& player() { return *currentMainPlayer(); }
    size_t count(int id) const { return world.zone.requestsOf(id).size(); }
};

}  // namespace

TEST_F(Role, EntersTheWorldOnceWithTheFixtureRole) {
    login();
    ASSERT_TRUE(world.runUntil([&] { return entered > 0; }));
    EXPECT_EQ(world.zoneRequestIds(),
              (std::vector<int>{LOGIN_REQ, PLOY_SECTION_INFO_REQ, REG_TASK_REQ, MAIL_REQ, CLIENT_EXTEND_REQ, NAME_CHG_REQ, SELECT_CAMP_REQ, TUJIAN_REQ,
                                SIGNIN_REQ, LEVELUP_REWARD_REQ, MONTH_CARD_REQ, ACTIVITY_REQ, TASK_REQ, SHOP_REQ,
                                ROLE_DETAIL_INFO_REQ, JJC_REQ}));
    auto& p = player();
    EXPECT_EQ(p.getUin(), 10001);
    EXPECT_EQ(p.getLv(), 30);
    EXPECT_EQ(p.getVip(), 3);
    EXPECT_EQ(p.getDiamond(), 19360);
    EXPECT_EQ(p.getPlayerTitle(), 0);  // a new role picks its title in the tutorial's story
    EXPECT_EQ(p.getPhyStrenMax(), 1600);
    EXPECT_EQ(p.getMaterialNumById(1), 2580000);
    EXPECT_EQ(p.getMaterialNumById(50), 2);
    EXPECT_EQ(p.getMaterialNumById(64), 0);             // owned: none of them
    EXPECT_EQ(p.getMaterialNumById(31), std::nullopt);  // not a money of the lookup
    EXPECT_EQ(p.getCardManager()->getMaxSlot(), static_cast<int>(world.cards->cards().size()));
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].kind, 3);  // entered the world

    // A login answer after a reconnect: same managers, no second chain; the role values are the
    // answer's and the role details are asked again (what the lost answers changed).
    const auto* cards = p.getCardManager();
    const size_t details = count(ROLE_DETAIL_INFO_REQ);
    world.zone.send(LOGIN_RES, {{"Succ", 1},
                                {"PlayerData", {{"Uin", 10001}, {"Name", "别人"}, {"BaseInfo", {{"Lvl", 30}, {"RMB", 472}}}}},
                                {"IsSelectCamp", 1},
                                {"LoginSeq", 1}});
    world.run(3);
    EXPECT_EQ(p.getCardManager(), cards);
    EXPECT_EQ(p.getLv(), 30);
    EXPECT_EQ(p.getDiamond(), 472);
    EXPECT_EQ(count(ROLE_DETAIL_INFO_REQ), details + 1);
    EXPECT_EQ(p.getPlayerName(), "");  // the name the first answer gave
    EXPECT_EQ(count(MAIL_REQ), 1u);
    EXPECT_EQ(count(TUJIAN_REQ), 1u);
    EXPECT_EQ(entered, 1);

    // A level change pushed by the server: reported, then the upgrade.
    world.zone.send(ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 31}, {"RMB", 360}}}});
    ASSERT_TRUE(world.runUntil([&] { return !levels.empty(); }));
    EXPECT_EQ(extra.back().kind, 4);
    EXPECT_EQ(levels, std::vector<int64_t>{31});
    EXPECT_EQ(p.getPhyStrenMax(), 1650);
}

// A refused step shows its error and the chain goes on, so the role still enters the world.
TEST_F(Role, AFailedChainStepStillEntersTheWorld) {
    world.zone.on(MONTH_CARD_REQ, [](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        s.send(MONTH_CARD_RES, {{"Succ", 4}, {"MsgType", 1}}, {}, r.connection);
    });
    login();
    ASSERT_TRUE(world.runUntil([&] { return entered > 0; }));
    EXPECT_EQ(count(MONTH_CARD_REQ), 1u);
    EXPECT_EQ(count(ACTIVITY_REQ), 1u);
    EXPECT_EQ(count(JJC_REQ), 1u);
}

TEST_F(Role, ChargeOrderRoundTrip) {
    login();
    ASSERT_TRUE(world.runUntil([&] { return entered > 0; }));
    auto& p = player();
    p.getShopData()->rmbShopReq(101, 6, 5);
    p.getShopData()->rmbShopReq(102, 6, 1);  // refused: the first still waits
    ASSERT_TRUE(world.runUntil([&] { return !pays.empty(); }));
    world.run(1);
    EXPECT_EQ(count(CHARGE_ORDER_REQ), 1u);
    ASSERT_EQ(pays.size(), 1u);
    EXPECT_EQ(pays[0].rmb, 30);
    EXPECT_EQ(pays[0].productId, 101);
    EXPECT_EQ(pays[0].itemName, "钻石");
    EXPECT_EQ(pays[0].payCode, "0");
    EXPECT_EQ(pays[0].transaction, "T10001-1");
    EXPECT_EQ(pays[0].extension, "10001,3,21,T10001-1");
    EXPECT_EQ(pays[0].level, 30);

    // An answer to an order the client never placed is ignored.
    p.getShopData()->holidayShopReq(7, 10, 2);
    world.zone.send(CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T-forged"}, {"Seq", 99}});
    ASSERT_TRUE(world.runUntil([&] { return pays.size() == 2; }));
    world.run(1);
    ASSERT_EQ(pays.size(), 2u);
    EXPECT_EQ(pays[1].transaction, "T10001-2");
    EXPECT_EQ(pays[1].payCode, "6");

    // A refused type: no pay, and the next order may go.
    p.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::RMB, 1, 6, "x");
    ASSERT_TRUE(world.runUntil([&] { return !p.hasPendingOrder(); }));
    EXPECT_EQ(pays.size(), 2u);
    EXPECT_EQ(p.transactionInfo().chargeType, GAME_CHARGE_INFO::CHARGE_TYPE::RMB);
}

// A server that answers the order as {Succ, Transaction, param}, without our Seq.
TEST_F(Role, ChargeOrderWithAServerThatAnswersWithoutSeq) {
    std::ifstream in(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/login.json");
    auto fixture = json::parse(in);
    fixture["charge"]["echoSeq"] = false;
    world.service = std::make_unique<testserver::LoginService>(fixture);
    world.service->setEndpoints("127.0.0.1", world.auth.port(), world.zone.port());
    world.service->setClock([] { return plat::clock().unixTime(); });
    login();
    ASSERT_TRUE(world.runUntil([&] { return entered > 0; }));
    auto& p = player();
    p.getShopData()->rmbShopReq(101, 6, 5);
    ASSERT_TRUE(world.runUntil([&] { return !pays.empty(); }));
    EXPECT_EQ(pays[0].transaction, "T10001-1");
    EXPECT_EQ(p.transactionInfo().chargeType, GAME_CHARGE_INFO::CHARGE_TYPE::SHOP);
    EXPECT_FALSE(p.hasPendingOrder());
    p.getShopData()->holidayShopReq(7, 10, 2);  // the next order goes and is paid too
    ASSERT_TRUE(world.runUntil([&] { return pays.size() == 2; }));
    EXPECT_EQ(pays[1].transaction, "T10001-2");
}
