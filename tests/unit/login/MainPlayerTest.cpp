#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/chainManagers.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "sdk/SdkManager.h"
#include "support/FakeHost.h"

using nlohmann::json;

namespace {

// The role object's outside world: a recorded session whose answers the test delivers.
struct FakeWorld {
    playerdeps::Backend saved = playerdeps::backend();
    fw::EventComponent session;
    std::vector<std::pair<int, json>> sent;
    std::vector<int64_t> errors;
    int services = 0, ticks = 0;

    FakeWorld() {
        auto& b = playerdeps::backend();
        b.onAnswer = [this](int id, std::function<void(const json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const json& body) { sent.emplace_back(id, body); };
        b.showErrorTips = [this](int64_t c) { errors.push_back(c); };
        b.startLoginServices = [this](int64_t) { ++services; };
        b.startClockTick = [this] { ++ticks; };
        b.isNewRole = [] { return std::string("1"); };
    }
    ~FakeWorld() { playerdeps::backend() = saved; }

    void answer(int id, json data) { session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", data}}); }
    std::vector<int> sentIds() const {
        std::vector<int> ids;
        for (auto& [id, b] : sent) ids.push_back(id);
        return ids;
    }
};

json loginRes(int succ, int selectCamp, int seq = 0) {
    return {{"Succ", succ},
            {"PlayerData", {{"Uin", 9001}, {"Name", "勇者"}, {"BaseInfo", {{"Lvl", 17}, {"RMB", 50}, {"VipLvl", 2}}}}},
            {"SvrTime", 1700000000},
            {"IsSelectCamp", selectCamp},
            {"CreateTime", 1600000000},
            {"LoginSeq", seq}};
}

// A role object that drives its own chain, as the login scene does.
struct Chain {
    FakeWorld world;
    std::shared_ptr<mainPlayer> player = mainPlayer::create();
    std::vector<int> progress;
    int entered = 0, campSelect = 0;
    fw::SubscriptionBag subs;
    Chain() {
        subs.add(player->addEventListener(EVENT_CODE::LOGINPROESS, [this](const json& e) {
            progress.push_back(e.at("eventId").get<int>());
            player->progress(e.at("eventId").get<int>());
        }));
        subs.add(player->addEventListener(EVENT_CODE::ONENTERWORLD, [this](const json&) { ++entered; }));
        subs.add(player->addEventListener(EVENT_CODE::CAMPSELECT, [this](const json&) { ++campSelect; }));
    }
};

json withCards(int n) {
    json cards = json::array();
    for (int i = 0; i < n; ++i) cards.push_back({{"CardID", 100 + i}});
    return {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}};
}

}  // namespace

TEST(MainPlayer, ConstructorSendsNothing) {
    Chain c;
    EXPECT_TRUE(c.world.sent.empty());
    EXPECT_EQ(c.world.session.listenerCount(), 6u);
}

TEST(MainPlayer, ChainRunsInOrderToEnterWorld) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1, 4));
    EXPECT_EQ(c.player->loginSeq(), 5);
    EXPECT_EQ(c.world.services, 1);
    EXPECT_EQ(c.world.sentIds(), (std::vector<int>{MSG_TYPE::MAIL_REQ, MSG_TYPE::TUJIAN_REQ}));

    using namespace MSG_TYPE;
    c.world.answer(TUJIAN_RES, {{"CardID", {1, 2}}});
    c.world.answer(SIGNIN_RES, {{"Succ", 0}, {"MsgType", 2}});  // any MsgType advances
    c.world.answer(LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}});
    c.world.answer(MONTH_CARD_RES, {{"Succ", 0}});
    c.world.answer(ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 1}});
    c.world.answer(TASK_RES, {{"Succ", 7}, {"MsgType", 1}});  // no result check
    c.world.answer(ROLE_DETAIL_INFO_RES, withCards(2));
    c.world.answer(JJC_RES, {{"Succ", 3}, {"MsgType", 1}});

    EXPECT_EQ(c.progress, (std::vector<int>{TUJIAN_RES, SIGNIN_RES, LEVELUP_REWARD_RES, MONTH_CARD_RES, ACTIVITY_RSP,
                                            TASK_RES, ROLE_DETAIL_INFO_RES, JJC_RES}));
    EXPECT_EQ(c.world.sentIds(),
              (std::vector<int>{MAIL_REQ, TUJIAN_REQ, SIGNIN_REQ, LEVELUP_REWARD_REQ, MONTH_CARD_REQ, ACTIVITY_REQ,
                                TASK_REQ, SHOP_REQ, ROLE_DETAIL_INFO_REQ, JJC_REQ}));
    EXPECT_EQ(c.entered, 1);
    EXPECT_EQ(c.world.ticks, 1);

    // The queries' bodies.
    auto body = [&](int id) {
        for (auto& [i, b] : c.world.sent)
            if (i == id) return b;
        return json();
    };
    EXPECT_EQ(body(MAIL_REQ)["MsgType"], 1);
    EXPECT_EQ(body(TUJIAN_REQ)["xxoo"], 0);
    EXPECT_EQ(body(SIGNIN_REQ), (json{{"MsgType", 1}, {"Day", 0}}));
    EXPECT_EQ(body(LEVELUP_REWARD_REQ), (json{{"MsgType", 1}, {"Reward_id", 0}}));
    EXPECT_EQ(body(MONTH_CARD_REQ), (json{{"MsgType", 1}}));
    EXPECT_EQ(body(ACTIVITY_REQ), (json{{"MsgType", 1}, {"ActivityId", 0}, {"RewardId", 0}}));
    EXPECT_EQ(body(TASK_REQ), (json{{"MsgType", 1}, {"TaskID", 0}}));
    EXPECT_EQ(body(SHOP_REQ), (json{{"Type", 1}, {"ID", 0}}));
    EXPECT_EQ(body(ROLE_DETAIL_INFO_REQ), (json{{"Invaild", 0}}));
    EXPECT_EQ(body(JJC_REQ)["MsgType"], 1);

    // Later answers still publish progress but nobody drives a second entry.
    c.world.answer(JJC_RES, {{"MsgType", 1}});
    EXPECT_EQ(c.entered, 2);  // the scene stops listening after the first; this test does not
}

TEST(MainPlayer, ChainStopsOnAnswersThatFailTheirCondition) {
    using namespace MSG_TYPE;
    struct Case {
        int id;
        json res;
        bool advances;
        bool error;
    } cases[] = {
        {SIGNIN_RES, {{"Succ", 5}, {"MsgType", 1}}, false, true},
        {LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 3}}, false, false},
        {LEVELUP_REWARD_RES, {{"Succ", 2}, {"MsgType", 1}}, false, false},
        {MONTH_CARD_RES, {{"Succ", 4}}, false, true},
        {ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 2}}, false, false},
        {TASK_RES, {{"Succ", 0}, {"MsgType", 2}}, false, false},
        {JJC_RES, {{"Succ", 0}, {"MsgType", 2}}, false, false},
    };
    for (const auto& k : cases) {
        Chain c;
        c.world.answer(LOGIN_RES, loginRes(1, 1));
        c.world.answer(k.id, k.res);
        EXPECT_EQ(!c.progress.empty(), k.advances) << k.id << " " << k.res;
        EXPECT_EQ(!c.world.errors.empty(), k.error) << k.id << " " << k.res;
    }
}

TEST(MainPlayer, EmptyCardBagEndsTheChainWithoutEntering) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    c.world.answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, withCards(0));
    c.world.answer(MSG_TYPE::JJC_RES, {{"MsgType", 1}});
    EXPECT_EQ(c.entered, 0);
    EXPECT_EQ(c.world.ticks, 0);
}

TEST(MainPlayer, OnlyTheFirstAcceptedLoginAnswerCounts) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(0, 1));  // refused: nothing
    EXPECT_EQ(c.player->managers(), nullptr);
    EXPECT_TRUE(c.world.sent.empty());
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 0));  // new role
    EXPECT_EQ(c.campSelect, 1);
    EXPECT_EQ(c.world.sentIds(), std::vector<int>{MSG_TYPE::MAIL_REQ});  // no card book before the camp
    auto* cards = c.player->getCardManager();
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1, 9));  // after a reconnect
    EXPECT_EQ(c.player->getCardManager(), cards);
    EXPECT_EQ(c.player->loginSeq(), 1);
    EXPECT_EQ(c.campSelect, 1);
    EXPECT_EQ(c.world.services, 1);
    EXPECT_EQ(c.world.sent.size(), 1u);
}

TEST(MainPlayer, ReportsFollowTheBridge) {
    resetConfig();
    CONFIG_CUSTOMER_DATA().uin = 9001;
    CONFIG_CUSTOMER_DATA().regionId = 3;
    CONFIG_CUSTOMER_DATA().worldId = 5;
    CONFIG_CUSTOMER_DATA().worldName = "5区-烈焰";
    support::FakeHost::Installed host(plat::HostPlatform::Android);
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));

    sdk::chooseSdkManager(false, GAME_SDK_ID::QD::ANDROID);  // role and level reports, no extra data
    c.player->submitUserData(3);
    c.player->setRoleInfo();
    EXPECT_TRUE(host->callsOf("submitUserData").empty());
    ASSERT_TRUE(host->lastCall("setRoleInfo"));
    EXPECT_EQ(host->lastCall("setRoleInfo")->args,
              (std::vector<plat::HostValue>{std::string("50"), std::string("9001"), std::string("5"),
                                            std::string("17"), std::string("5区-烈焰"), std::string("勇者"),
                                            std::string(""), std::string("2"), std::string("1")}));
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 18}}}});
    ASSERT_TRUE(host->lastCall("onRoleLevelUpgrade"));
    EXPECT_EQ(host->lastCall("onRoleLevelUpgrade")->args, std::vector<plat::HostValue>{int64_t{18}});

    sdk::chooseSdkManager(false, GAME_SDK_ID::K7);  // the reverse
    host->clearCalls();
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 19}}}});
    c.player->setRoleInfo();
    EXPECT_TRUE(host->callsOf("setRoleInfo").empty());
    EXPECT_TRUE(host->callsOf("onRoleLevelUpgrade").empty());
    ASSERT_EQ(host->callsOf("submitUserData").size(), 1u);
    EXPECT_EQ(std::get<int64_t>(host->lastCall("submitUserData")->args[0]), 4);
    sdk::chooseSdkManager(true, GAME_CHANNEL());
    resetConfig();
}

TEST(MainPlayer, ChargeOrderHandsTheLatestOrderToPay) {
    resetConfig();
    GAME_CHANNEL() = 3000;
    support::FakeHost::Installed host(plat::HostPlatform::Android);
    sdk::chooseSdkManager(false, GAME_SDK_ID::K7);
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    c.player->onPayReq(1, 7, 30);
    EXPECT_EQ(c.player->transactionInfo().itemName, "not define");
    EXPECT_EQ(c.player->transactionInfo().productid, 7);
    c.player->onPayReq(6, 1, 30, "超级月卡");  // overwrites the first
    EXPECT_EQ(c.world.sent.back().second, (json{{"Channel", 3000}, {"Type", 6}, {"Value", 1}, {"Rmb", 30}}));

    c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 12}});
    EXPECT_EQ(c.world.errors, std::vector<int64_t>{12});
    EXPECT_TRUE(host->callsOf("pay").empty());

    c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T77"}});
    const auto* pay = host->lastCall("pay");
    ASSERT_TRUE(pay);
    ASSERT_EQ(pay->args.size(), 14u);
    EXPECT_EQ(pay->args[2], plat::HostValue{int64_t{30}});
    EXPECT_EQ(pay->args[3], plat::HostValue{std::string("1")});
    EXPECT_EQ(pay->args[4], plat::HostValue{std::string("超级月卡")});
    EXPECT_EQ(pay->args[12], plat::HostValue{std::string("9001,0,0,T77")});
    EXPECT_EQ(pay->args[13], plat::HostValue{std::string("T77")});
    sdk::chooseSdkManager(true, GAME_CHANNEL());
    resetConfig();
}
