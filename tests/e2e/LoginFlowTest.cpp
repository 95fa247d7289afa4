// The login flow against the loopback servers, without the screen: directory tries, the world
// list rules, login() checks, auth, zone and the loading chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "LoginWorld.h"
#include "app/AppConfig.h"
#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginSceneFlow.h"
#include "config.h"
#include "message.h"
#include "platform/UserDefault.h"
#include "sdk/SdkManager.h"
#include "support/FakeHost.h"

using namespace MSG_TYPE;

namespace {

struct Screen {
    std::vector<int64_t> list;
    int64_t current = -1;
    std::vector<std::string> toasts;
    std::string loading;
    bool loadingShown = false;
    int backToList = 0, newRole = 0, notice = 0, entered = 0;

    login::FlowView view() {
        login::FlowView v;
        v.buildWorldList = [this](const std::vector<login::WorldRecord>& l) {
            for (const auto& w : l) list.push_back(w.WorldID);
        };
        v.showCurrentWorld = [this](const login::WorldRecord& w) { current = w.WorldID; };
        v.showLoading = [this](const std::string& t) {
            loading = t;
            loadingShown = true;
        };
        v.hideLoading = [this] { loadingShown = false; };
        v.toast = [this](const std::string& t) { toasts.push_back(t); };
        v.backToWorldList = [this] { ++backToList; };
        v.showNewRole = [this] { ++newRole; };
        v.showNotice = [this] { ++notice; };
        v.enterMain = [this] { ++entered; };
        return v;
    }
};

struct Login : ::testing::Test {
    e2e::LoginWorld world;
    Screen screen;
    std::unique_ptr<login::LoginFlow> flow;

    void start() {
        flow = std::make_unique<login::LoginFlow>(screen.view(), login::flowOptions());
        flow->startWebRequests(1203);
        flow->enter();
    }
    void toWorldList() {
        start();
        ASSERT_TRUE(world.runUntil([&] { return flow->listBuilt(); }));
    }
    void logIn() {
        flow->login();
        ASSERT_TRUE(world.runUntil([&] { return screen.entered > 0 || screen.newRole > 0 || screen.backToList > 0; }));
    }
    void nameAndCamp() {
        auto p = currentMainPlayer();
        net().send(NAME_CHG_REQ, {{"Name", "李四"}, {"Title", 0}});
        ASSERT_TRUE(world.runUntil([&] { return world.service->roles().begin()->second.name == "李四"; }));
        net().send(SELECT_CAMP_REQ, {{"Campidx", 3}});
        ASSERT_TRUE(world.runUntil([&] { return world.service->roles().begin()->second.camp == 3; }));
        p->startLoadingChain();  // as the new-role layer does after the camp
        ASSERT_TRUE(world.runUntil([&] { return screen.entered > 0; }));
    }
};

}  // namespace

TEST_F(Login, ColdStartToWorldListWithWebServices) {
    toWorldList();
    // Reverse order; the hidden world (4) is left out; the new world (21) is the only candidate.
    EXPECT_EQ(screen.list, (std::vector<int64_t>{21, 3, 2, 1}));
    EXPECT_EQ(screen.current, 21);
    EXPECT_EQ(flow->worldInfo().size(), 5u);  // hidden ones kept
    EXPECT_EQ(flow->getWorldName(4), "隐秘之境");
    EXPECT_EQ(app().getWorldName(4), "隐秘之境");  // short names kept for other screens, hidden ones too

    ASSERT_TRUE(world.runUntil([&] { return screen.notice == 1; }));
    const auto& reqs = world.web->sent();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(support::FakeHttpClient::pathOf(reqs[0].request.url), e2e::SWITCH_PATH);
    EXPECT_EQ(reqs[0].request.method, plat::HttpRequest::Method::Post);
    EXPECT_EQ(reqs[0].request.form, (plat::FormFields{{"rid", "3"}, {"version", "1203"}}));
    EXPECT_EQ(support::FakeHttpClient::pathOf(reqs[1].request.url), e2e::NOTICE_PATH);
    EXPECT_EQ(reqs[1].request.form, (plat::FormFields{{"rid", "3"}, {"wid", "1"}, {"os", "2"}}));
    EXPECT_TRUE(GAME_CONFIG()["NOTICE"]);
    EXPECT_EQ(msgText("GAME_NOTICE", "INFO"), "欢迎来到测试服务器！\n本服务器仅用于本机测试。");

    auto dirReqs = world.dir.requestsOf(DIR_REQ);
    ASSERT_FALSE(dirReqs.empty());
    EXPECT_EQ(dirReqs[0].body["LastVer"], 1203);
}

TEST_F(Login, NoticeRequestNamesAndroidApartFromTheOtherHosts) {
    const std::pair<plat::HostPlatform, const char*> cases[] = {
        {plat::HostPlatform::Android, "1"}, {plat::HostPlatform::Ios, "2"}, {plat::HostPlatform::Windows, "2"}};
    size_t asked = 0;
    for (const auto& [platform, os] : cases) {
        support::FakeHost::Installed host(platform);
        start();
        ASSERT_TRUE(world.runUntil([&] { return world.web->sentTo(e2e::NOTICE_PATH).size() == asked + 1; }));
        ++asked;
        const auto form = world.web->sentTo(e2e::NOTICE_PATH).back().request.form;
        EXPECT_EQ(form, (plat::FormFields{{"rid", "3"}, {"wid", "1"}, {"os", os}})) << plat::hostPlatformName(platform);
    }
}

TEST_F(Login, NewRoleRunsTheChainInOrderAndEnters) {
    toWorldList();
    logIn();
    ASSERT_EQ(screen.newRole, 1);
    EXPECT_FALSE(screen.loadingShown);

    // Quick auth from the desktop build, with the stored (empty) identity.
    auto authReq = world.auth.requestsOf(AUTH_REQ).at(0).body;
    EXPECT_EQ(authReq["Type"], login::QUICK);
    EXPECT_EQ(authReq["Uin"], 0);
    EXPECT_EQ(authReq["Enc"], "");
    // The identity is stored, the session string is not.
    auto& store = plat::UserDefault::instance();
    EXPECT_EQ(store.getIntegerForKey("uin"), 10001);
    EXPECT_EQ(store.getIntegerForKey("worldId"), 21);
    EXPECT_EQ(store.getIntegerForKey("regionId"), 3);
    EXPECT_EQ(store.getStringForKey("worldName"), "新服-星辰大海");
    EXPECT_FALSE(store.hasKey("enc"));
    EXPECT_FALSE(CONFIG_CUSTOMER_DATA().enc.empty());

    auto loginReq = world.zone.requestsOf(LOGIN_REQ).at(0).body;
    EXPECT_EQ(loginReq["AccName"], "test");
    EXPECT_EQ(loginReq["Uin"], 10001);
    EXPECT_EQ(loginReq["Enc"], CONFIG_CUSTOMER_DATA().enc.reveal());
    EXPECT_EQ(loginReq["OldWorldId"], 21);

    nameAndCamp();
    EXPECT_EQ(world.zoneRequestIds(),
              (std::vector<int>{LOGIN_REQ, PLOY_SECTION_INFO_REQ, REG_TASK_REQ, MAIL_REQ, CLIENT_EXTEND_REQ, NAME_CHG_REQ, SELECT_CAMP_REQ, TUJIAN_REQ,
                                SIGNIN_REQ, LEVELUP_REWARD_REQ, MONTH_CARD_REQ, ACTIVITY_REQ, TASK_REQ, SHOP_REQ,
                                ROLE_DETAIL_INFO_REQ, JJC_REQ}));
    EXPECT_EQ(screen.loading, MESSAGE_TIPS("LOAD_DATA_DESC2"));
}

TEST_F(Login, ExistingRoleGoesStraightToTheChain) {
    toWorldList();
    logIn();
    nameAndCamp();
    // A second run of the same player: stored identity, existing role.
    flow.reset();
    screen = Screen();
    start();
    ASSERT_TRUE(world.runUntil([&] { return flow->listBuilt(); }));
    EXPECT_EQ(screen.current, 21);  // the stored world
    logIn();
    EXPECT_EQ(screen.newRole, 0);
    EXPECT_EQ(screen.entered, 1);
    EXPECT_EQ(world.auth.requestsOf(AUTH_REQ).back().body["Uin"], 10001);
}

TEST_F(Login, DirectoryIsTriedEvery3sWithBoundedSessionsAndOnlyTheFirstAnswerCounts) {
    world.dir.setSilent(true);
    start();
    world.run(9.5);  // tries at 0, 3, 6, 9 s
    EXPECT_EQ(world.dir.requestsOf(DIR_REQ).size(), 4u);
    int open = 0;
    for (int c = 0; c < world.dir.connectionCount(); ++c) open += world.dir.isOpen(c) ? 1 : 0;
    EXPECT_LE(open, 2);
    EXPECT_FALSE(flow->listBuilt());

    world.dir.setSilent(false);
    ASSERT_TRUE(world.runUntil([&] { return flow->listBuilt(); }));
    const auto tries = world.dir.requestsOf(DIR_REQ).size();
    world.run(6);
    EXPECT_EQ(world.dir.requestsOf(DIR_REQ).size(), tries);  // no more tries after an answer

    // A second answer on the open try changes nothing.
    world.dir.send(DIR_RES, {{"World", {{{"Name", "x"}, {"WorldID", 7}, {"StatFlag", 1}}}}});
    world.run(0.5);
    EXPECT_EQ(screen.list, (std::vector<int64_t>{21, 3, 2, 1}));
    EXPECT_FALSE(flow->worldInfo().count(7));
}

TEST_F(Login, LoginChecksGuardAndMaintenance) {
    toWorldList();
    flow->selectWorld(3);  // forbidden
    flow->login();
    EXPECT_EQ(screen.toasts, std::vector<std::string>{MESSAGE_TIPS("GAME_MAINTENACE")});
    flow->selectWorld(4);  // hidden, shown only with SERVER_HIDE
    flow->login();
    EXPECT_EQ(screen.toasts.size(), 2u);
    EXPECT_TRUE(world.auth.requests().empty());

    flow->selectWorld(1);
    flow->login();
    world.run(2.0);
    flow->login();  // within 3 whole seconds: nothing
    world.run(0.5);
    EXPECT_EQ(world.auth.requestsOf(AUTH_REQ).size(), 1u);
    world.run(1.6);  // more than 3 whole seconds after the first press
    flow->login();  // later: starts over at the auth server, dropping the session then current
    ASSERT_TRUE(world.runUntil([&] { return world.auth.requestsOf(AUTH_REQ).size() == 2; }));
}

TEST_F(Login, HiddenWorldIsListedAndEnterableWithServerHide) {
    login::flowOptions().serverHide = true;
    toWorldList();
    EXPECT_EQ(screen.list, (std::vector<int64_t>{21, 4, 3, 2, 1}));
    flow->selectWorld(4);
    logIn();
    EXPECT_TRUE(screen.toasts.empty());
    EXPECT_EQ(screen.newRole, 1);
}

TEST_F(Login, AuthOrZoneFailureShowsAToastAndReturnsToTheList) {
    toWorldList();
    world.auth.refuse();
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return screen.backToList == 1; }));
    EXPECT_EQ(screen.toasts, std::vector<std::string>{msgText("CONNECT_FAIL")});
    EXPECT_FALSE(screen.loadingShown);
}

TEST_F(Login, RefusedAuthAnswerShowsAToast) {
    toWorldList();
    world.auth.on(AUTH_REQ, [](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        s.send(AUTH_RES, {{"Uin", 0}}, {}, r.connection);
    });
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return screen.backToList == 1; }));
    EXPECT_TRUE(world.zone.requests().empty());
    EXPECT_EQ(screen.toasts.size(), 1u);
}

// A phone build with a channel: the SDK's login first, then a partner authentication with the
// channel user id.
TEST_F(Login, ChannelLoginThenPartnerAuth) {
    support::FakeHost::Installed host(plat::HostPlatform::Android);
    sdk::chooseSdkManager(false, GAME_SDK_ID::K7);
    host->answer("isLoginSucc", false);
    toWorldList();
    flow->login();
    ASSERT_NE(host->lastCall("login"), nullptr);  // the channel's login screen, nothing else
    world.run(0.5);
    EXPECT_TRUE(world.auth.requests().empty());
    EXPECT_FALSE(screen.loadingShown);

    host->answer("isLoginSucc", true);
    host->answer("getSDKUserId", int64_t{4242});
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return !world.auth.requestsOf(AUTH_REQ).empty(); }));
    auto req = world.auth.requestsOf(AUTH_REQ).at(0).body;
    EXPECT_EQ(req["Type"], login::PARTNER);
    EXPECT_EQ(req["partner_id"], "4242");
    EXPECT_EQ(req["partner_channel"], GAME_CHANNEL());
    sdk::chooseSdkManager(CONFIG_TEST_VERSION, GAME_CHANNEL());
}

namespace {

// Where the zone goes quiet in the loading chain of an existing role, and the requests whose
// answers that took with it.
struct ChainStall {
    int request;
    std::vector<int> lost;
};

void PrintTo(const ChainStall& c, std::ostream* os) { *os << MSG_NAME(c.request); }

struct ReconnectInTheChain : Login, ::testing::WithParamInterface<ChainStall> {};

}  // namespace

// An outage while the chain waits for an answer: one reconnect, one login on it, the same role
// with the same managers, clock and reconnect object, the lost query asked again, and the role
// enters once.
TEST_P(ReconnectInTheChain, KeepsTheRoleAndAsksAgainForTheLostAnswer) {
    const ChainStall stall = GetParam();
    world.existingRole();
    world.stallZoneAt(stall.request);
    toWorldList();
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return world.zoneStalled; }));
    auto player = currentMainPlayer();  // held, so a replaced one stays comparable
    auto* cards = player->getCardManager();
    auto* clock = currentTimeManager();
    auto* reconnect = currentReconnectManager();

    ASSERT_TRUE(world.endZoneOutage());
    ASSERT_TRUE(world.runUntil([&] { return screen.entered > 0; }));
    world.run(1.0);
    EXPECT_EQ(screen.entered, 1);
    EXPECT_EQ(screen.newRole, 0);
    EXPECT_EQ(currentMainPlayer(), player);
    EXPECT_EQ(player->getCardManager(), cards);
    EXPECT_EQ(currentTimeManager(), clock);
    EXPECT_EQ(currentReconnectManager(), reconnect);

    std::map<int, int> sent;
    for (int id : world.zoneRequestIds()) ++sent[id];
    for (int id : {LOGIN_REQ, MAIL_REQ, TUJIAN_REQ, SIGNIN_REQ, LEVELUP_REWARD_REQ, MONTH_CARD_REQ, ACTIVITY_REQ,
                   TASK_REQ, SHOP_REQ, ROLE_DETAIL_INFO_REQ, JJC_REQ}) {
        const bool again = id == LOGIN_REQ || std::count(stall.lost.begin(), stall.lost.end(), id) > 0;
        EXPECT_EQ(sent[id], again ? 2 : 1) << MSG_NAME(id);
    }
}

INSTANTIATE_TEST_SUITE_P(EachStep, ReconnectInTheChain,
                         ::testing::Values(ChainStall{TUJIAN_REQ, {TUJIAN_REQ}}, ChainStall{SIGNIN_REQ, {SIGNIN_REQ}},
                                           ChainStall{LEVELUP_REWARD_REQ, {LEVELUP_REWARD_REQ}},
                                           ChainStall{MONTH_CARD_REQ, {MONTH_CARD_REQ}},
                                           ChainStall{ACTIVITY_REQ, {ACTIVITY_REQ}},
                                           ChainStall{TASK_REQ, {TASK_REQ, SHOP_REQ}},
                                           ChainStall{ROLE_DETAIL_INFO_REQ, {ROLE_DETAIL_INFO_REQ}},
                                           ChainStall{JJC_REQ, {JJC_REQ}}),
                         [](const auto& info) { return std::string(MSG_NAME(info.param.request)); });

// The player starts over in the middle of the chain while slow auth and zone servers answer
// after more than the watchdog's 4 s: the first attempt's clock and reconnect leave the new
// sessions alone, so the auth server hears only authentication and the new zone connection
// one login before anything else.
TEST_F(Login, StartingOverMidChainLeavesTheNewSessionsToTheNewAttempt) {
    world.existingRole();
    world.zone.on(SIGNIN_REQ, [](support::FakeGameServer&, const support::FakeGameServer::Request&) {});
    toWorldList();
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return !world.zone.requestsOf(SIGNIN_REQ).empty(); }));
    world.run(4.0);  // past the login button's guard; the first attempt's clock ticks on

    const support::FakeSendOptions slow{5.0};
    world.auth.on(AUTH_REQ, [&](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        for (auto& a : world.service->auth(r.id, r.body)) s.send(a.id, a.body, slow, r.connection);
    });
    world.zoneAnswers(LOGIN_REQ, slow);
    world.zoneAnswers(SIGNIN_REQ);
    flow->login();
    ASSERT_TRUE(world.runUntil([&] { return screen.entered > 0 || screen.backToList > 0; }, 400));
    EXPECT_EQ(screen.entered, 1);
    EXPECT_TRUE(screen.toasts.empty());

    std::vector<int> authIds;
    for (const auto& r : world.auth.requests()) authIds.push_back(r.id);
    EXPECT_EQ(authIds, (std::vector<int>{AUTH_REQ, AUTH_REQ}));
    std::vector<int> newZone;
    for (const auto& r : world.zone.requests())
        if (r.connection == world.zone.connectionCount() - 1) newZone.push_back(r.id);
    ASSERT_GE(newZone.size(), 5u);
    EXPECT_EQ(std::vector<int>(newZone.begin(), newZone.begin() + 5),
              (std::vector<int>{LOGIN_REQ, PLOY_SECTION_INFO_REQ, REG_TASK_REQ, MAIL_REQ, TUJIAN_REQ}));
    EXPECT_EQ(world.zone.requestsOf(LOGIN_REQ).size(), 2u);
}
