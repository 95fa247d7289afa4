/*
 * Drives the player's role object from the login answer to payment against a recorded session.
 * FakeWorld replaces the playerdeps hooks: requests land in `sent`, and answer() dispatches a
 * server answer to the handlers the role object registered. Chain adds the listener that hands
 * each finished step back to progress(), which moves the loading chain on until the world is
 * entered. Checkout puts a manual clock and BridgeRecorder around a logged-in Chain for the charge
 * orders. Role values, config, clock and channel bridge are process-wide, so tests that change
 * them must reset or restore them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/cardManager.h"
#include "app/data/chainManagers.h"
#include "app/data/loadingChain.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/mainPlayerManagers.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "sdk/SdkManager.h"
#include "support/FakeHost.h"
#include "support/ManualLoop.h"

using nlohmann::json;

namespace {

// The role object's outside world: a recorded session whose answers the test delivers.
struct FakeWorld {
    // Copied by its initializer before the constructor body replaces the hooks; the destructor
    // puts this copy back.
    playerdeps::Backend saved = playerdeps::backend();
    fw::EventComponent session;
    std::vector<std::pair<int, json>> sent;
    std::vector<int64_t> errors;
    std::vector<std::string> tips;
    int services = 0, ticks = 0;
    // Server time in seconds, read by the svrNow hook on each call, so a test can move time on by
    // changing this field.
    int64_t now = 1'700'000'000;

    // A fresh run of the client unless the role values of an earlier login are to be kept.
    explicit FakeWorld(bool freshRun = true) {
        // The hooks capture `this`, so the object must stay where it was built until its
        // destructor has restored the backend.
        auto& b = playerdeps::backend();
        // Returns the session's subscription to the caller, so a handler lives as long as its
        // registrant keeps that. Only the event's data part is passed on.
        b.onAnswer = [this](int id, std::function<void(const json&)> fn) {
            return session.addEventListener("EVENT_DATA_" + std::to_string(id),
                                            [fn](const json& e) { fn(e.at("data")); });
        };
        b.send = [this](int id, const json& body) { sent.emplace_back(id, body); };
        b.showErrorTips = [this](int64_t c) { errors.push_back(c); };
        b.startLoginServices = [this](int64_t) { ++services; };
        b.startClockTick = [this] { ++ticks; };
        b.isNewRole = [] { return std::string("1"); };
        b.showSysTip = [this](const std::string& t) { tips.push_back(t); };
        b.svrNow = [this] { return now; };
        // The role values outlive a role object. Without this reset, a level left by an earlier
        // test would make the next login look like a level change.
        if (freshRun) roleValues() = RoleValues{};
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    }
    ~FakeWorld() {
        playerdeps::backend() = saved;
        db::setTableFolder("");
    }

    // Wraps the data in the event shape the onAnswer hook unpacks. The handlers run inside this
    // call, so a test can check the effects on its next line.
    void answer(int id, json data) { session.dispatchEvent({{"name", "EVENT_DATA_" + std::to_string(id)}, {"data", data}}); }
    std::vector<int> sentIds() const {
        std::vector<int> ids;
        for (auto& [id, b] : sent) ids.push_back(id);
        return ids;
    }
};

// In the login answer Succ 1 means accepted, whereas the other answers use 0 for success. The
// level 17, RMB 50 and VIP 2 given here return in the report and payment checks. A selectCamp of 0
// marks a role that still has to choose its camp.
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
    // Declared first, so the hooks are in place before mainPlayer::create() runs, and destroyed
    // last, so the role object can still drop its handlers from a living session.
    FakeWorld world;
    std::shared_ptr<mainPlayer> player = mainPlayer::create();
    std::vector<int> progress;
    int entered = 0, campSelect = 0;
    // Declared last and so released first: the listeners capture `this` and write to the members
    // above.
    fw::SubscriptionBag subs;
    explicit Chain(bool freshRun = true) : world(freshRun) {
        // The id is recorded before progress() runs, since progress() may lead to further events;
        // this keeps `progress` in the order the steps ended.
        subs.add(player->addEventListener(EVENT_CODE::LOGINPROESS, [this](const json& e) {
            progress.push_back(e.at("eventId").get<int>());
            player->progress(e.at("eventId").get<int>());
        }));
        subs.add(player->addEventListener(EVENT_CODE::ONENTERWORLD, [this](const json&) { ++entered; }));
        subs.add(player->addEventListener(EVENT_CODE::CAMPSELECT, [this](const json&) { ++campSelect; }));
    }
};

// Cards get the ids 100, 101 and so on; n = 0 gives the valid but empty bag that bars entry to the
// world.
json withCards(int n) {
    json cards = json::array();
    for (int i = 0; i < n; ++i) cards.push_back({{"CardID", 100 + i}});
    return {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}};
}

}  // namespace

TEST(MainPlayer, ConstructorSendsNothing) {
    Chain c;
    EXPECT_TRUE(c.world.sent.empty());
    // Six answer handlers belong to the role object itself before any login. The last test uses
    // the same number to tell the managers' handlers apart, so both change together.
    EXPECT_EQ(c.world.session.listenerCount(), 6u);
}

TEST(MainPlayer, ChainRunsInOrderToEnterWorld) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1, 4));
    // The role object holds the answer's LoginSeq plus one: 4 becomes 5, and a login with 0 gives
    // 1.
    EXPECT_EQ(c.player->loginSeq(), 5);
    EXPECT_EQ(c.world.services, 1);
    // The campaign model asks for the daily progress when it is made.
    EXPECT_EQ(c.world.sentIds(),
              (std::vector<int>{MSG_TYPE::PLOY_SECTION_INFO_REQ, MSG_TYPE::REG_TASK_REQ, MSG_TYPE::MAIL_REQ, MSG_TYPE::TUJIAN_REQ}));

    using namespace MSG_TYPE;
    // From here each answer ends one step and its handler sends the next query. A new step needs
    // an answer here, an entry in both lists below and one in goodAnswers().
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
    // Twelve requests against eight progress steps: three come from the managers, and SHOP_REQ is
    // sent along the way without being waited for, as no shop answer is delivered here.
    EXPECT_EQ(c.world.sentIds(),
              (std::vector<int>{PLOY_SECTION_INFO_REQ, REG_TASK_REQ, MAIL_REQ, TUJIAN_REQ, SIGNIN_REQ, LEVELUP_REWARD_REQ,
                                MONTH_CARD_REQ, ACTIVITY_REQ, TASK_REQ, SHOP_REQ, ROLE_DETAIL_INFO_REQ, JJC_REQ}));
    EXPECT_EQ(c.entered, 1);
    EXPECT_EQ(c.world.ticks, 1);

    // The queries' bodies.
    auto body = [&](int id) {
        // Finds the first body sent under an id. An id that was never sent gives null, which fails
        // the comparisons below instead of ending the test with an exception.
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

    // A later answer publishes its progress, but the chain has ended: no second entry.
    c.world.answer(JJC_RES, {{"MsgType", 1}});
    EXPECT_EQ(c.entered, 1);
}

namespace {
// Each step's accepted answer, in the chain's order.
std::vector<std::pair<int, json>> goodAnswers() {
    using namespace MSG_TYPE;
    // The order is part of the contract: the time-out test stops at a position in this list and
    // takes up again behind it.
    return {{TUJIAN_RES, {{"CardID", {1, 2}}}},
            {SIGNIN_RES, {{"Succ", 0}, {"MsgType", 1}}},
            {LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}}},
            {MONTH_CARD_RES, {{"Succ", 0}}},
            {ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 1}}},
            {TASK_RES, {{"Succ", 0}, {"MsgType", 1}}},
            {ROLE_DETAIL_INFO_RES, withCards(2)},
            {JJC_RES, {{"Succ", 0}, {"MsgType", 1}}}};
}

int countSent(const FakeWorld& w, int id) {
    int n = 0;
    // The comparison gives 0 or 1, so each match adds one.
    for (const auto& [i, b] : w.sent) n += i == id;
    return n;
}
}  // namespace

// A refused answer shows its error and still ends its step, so the role reaches the world.
TEST(MainPlayer, ChainMovesOnPastRefusedAnswers) {
    using namespace MSG_TYPE;
    // `error` tells the two kinds of unusable answer apart. A non-zero Succ must show an error; a
    // Succ of 0 with a MsgType other than the query's 1 must stay silent. Both end the step.
    struct Case {
        int id;
        json res;
        bool error;
    } cases[] = {
        {SIGNIN_RES, {{"Succ", 5}, {"MsgType", 1}}, true},
        {LEVELUP_REWARD_RES, {{"Succ", 2}, {"MsgType", 1}}, true},
        {LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 3}}, false},  // not the query's echo
        {MONTH_CARD_RES, {{"Succ", 4}}, true},
        {ACTIVITY_RSP, {{"Succ", 3}, {"MsgType", 1}}, true},
        {ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 2}}, false},
        {TASK_RES, {{"Succ", 0}, {"MsgType", 2}}, false},
        {JJC_RES, {{"Succ", 0}, {"MsgType", 2}}, false},
    };
    for (const auto& k : cases) {
        Chain c;
        c.world.answer(LOGIN_RES, loginRes(1, 1));
        // Only the step under test gets the odd answer. The others succeed, so a missing entry or
        // a progress count other than 8 points to that one step.
        for (const auto& [id, res] : goodAnswers()) c.world.answer(id, id == k.id ? k.res : res);
        EXPECT_EQ(c.entered, 1) << k.id << " " << k.res;
        EXPECT_EQ(c.progress.size(), 8u) << k.id << " " << k.res;
        EXPECT_EQ(!c.world.errors.empty(), k.error) << k.id << " " << k.res;
    }
}

// A step without an answer is sent once more after the time-out and given up after a second one;
// its late answer then changes nothing.
TEST(MainPlayer, ChainStepWithoutAnswerIsResentOnceThenSkipped) {
    using namespace MSG_TYPE;
    // Covers steps early, in the middle and at the end of the chain. JJC_RES is the last one,
    // where giving up must itself lead to the entry, since no later answer follows.
    const std::pair<int, int> silent[] = {{SIGNIN_RES, SIGNIN_REQ}, {LEVELUP_REWARD_RES, LEVELUP_REWARD_REQ},
                                          {ACTIVITY_RSP, ACTIVITY_REQ}, {JJC_RES, JJC_REQ}};
    for (const auto& [answer, request] : silent) {
        // Declared before the chain, so the loop outlives the role object whose time-outs run on
        // it.
        support::ManualLoop loop;
        Chain c;
        c.world.answer(LOGIN_RES, loginRes(1, 1));
        for (const auto& [id, res] : goodAnswers()) {
            if (id == answer) break;
            c.world.answer(id, res);
        }
        EXPECT_EQ(countSent(c.world, request), 1) << answer;
        // One run step is a tenth of a second: 79 steps are 7.9 s, just short of the time-out, and
        // 2 more reach 8.1 s, when the query goes out again.
        loop.run(79);
        EXPECT_EQ(countSent(c.world, request), 1) << answer;
        loop.run(2);
        EXPECT_EQ(countSent(c.world, request), 2) << answer;
        // Another 8.5 s covers the second time-out as well, after which the step is skipped and
        // the chain waits for the next answer.
        loop.run(85);
        bool after = false;
        // `after` is set behind the delivery, so the silent step's own answer is left out and only
        // those following it are sent.
        for (const auto& [id, res] : goodAnswers()) {
            if (after) c.world.answer(id, res);
            after = after || id == answer;
        }
        EXPECT_EQ(c.entered, 1) << answer;
        // Taken after the entry, so any request set off by the late or repeated answers would
        // raise the count.
        const auto sentBefore = c.world.sent.size();
        for (const auto& [id, res] : goodAnswers()) c.world.answer(id, res);  // late and repeated answers
        EXPECT_EQ(c.world.sent.size(), sentBefore) << answer;
        EXPECT_EQ(c.entered, 1) << answer;
    }
}

// A reconnect sends the waited query again and gives it a fresh time-out.
TEST(MainPlayer, ChainResendsTheWaitedQueryOnResume) {
    using namespace MSG_TYPE;
    support::ManualLoop loop;
    Chain c;
    c.world.answer(LOGIN_RES, loginRes(1, 1));
    c.world.answer(TUJIAN_RES, {{"CardID", json::array()}});
    // 6 s of waiting before the resume and 7 s after it make 13 s in all. If the old time-out
    // still ran, it would strike at about 8 s and send a third SIGNIN_REQ.
    loop.run(60);
    c.player->resumeLoadingChain();
    EXPECT_EQ(countSent(c.world, SIGNIN_REQ), 2);
    loop.run(70);
    EXPECT_EQ(countSent(c.world, SIGNIN_REQ), 2);  // 7 s after the resume: no time-out yet
    // awaited() names the answer waited for, not the request, so SIGNIN_RES shows that the chain
    // is still on the same step.
    EXPECT_EQ(c.player->getLoadingChain()->awaited(), SIGNIN_RES);
}

TEST(MainPlayer, EmptyCardBagEndsTheChainWithoutEntering) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    // All eight steps end as usual and publish their progress. The empty bag only withholds the
    // entry, and the clock tick stays off with it.
    for (auto [id, res] : goodAnswers()) c.world.answer(id, id == MSG_TYPE::ROLE_DETAIL_INFO_RES ? withCards(0) : res);
    EXPECT_EQ(c.progress.size(), 8u);
    EXPECT_EQ(c.entered, 0);
    EXPECT_EQ(c.world.ticks, 0);
}

TEST(MainPlayer, OnlyTheFirstAcceptedLoginAnswerCounts) {
    Chain c;
    // A refused login leaves no managers and sends nothing, so the later accepted answer still
    // counts as the first.
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(0, 1));  // refused: nothing
    EXPECT_EQ(c.player->managers(), nullptr);
    EXPECT_TRUE(c.world.sent.empty());
    // IsSelectCamp 0 raises CAMPSELECT in place of the chain's first query; the managers are
    // created all the same and send their three requests.
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 0));  // new role
    EXPECT_EQ(c.campSelect, 1);
    EXPECT_EQ(c.world.sentIds(), (std::vector<int>{MSG_TYPE::PLOY_SECTION_INFO_REQ, MSG_TYPE::REG_TASK_REQ, MSG_TYPE::MAIL_REQ}));  // no card book before the camp
    auto* cards = c.player->getCardManager();
    // The second accepted answer carries LoginSeq 9, which would give 10. The sequence staying at
    // 1, the same card manager and the unchanged counts show that the whole answer is ignored.
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1, 9));  // after a reconnect
    EXPECT_EQ(c.player->getCardManager(), cards);
    EXPECT_EQ(c.player->loginSeq(), 1);
    EXPECT_EQ(c.campSelect, 1);
    EXPECT_EQ(c.world.services, 1);
    EXPECT_EQ(c.world.sent.size(), 3u);
}

TEST(MainPlayer, ReportsFollowTheBridge) {
    // The config is shared by the whole process, so it is reset before the test's own values go in
    // and again at the end.
    resetConfig();
    CONFIG_CUSTOMER_DATA().uin = 9001;
    CONFIG_CUSTOMER_DATA().regionId = 3;
    CONFIG_CUSTOMER_DATA().worldId = 5;
    CONFIG_CUSTOMER_DATA().worldName = "5区-烈焰";
    support::FakeHost::Installed host(plat::HostPlatform::Android);
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));

    // Which reports go out depends on the chosen channel manager. This one takes the role info and
    // level calls, so submitUserData must not reach the host at all.
    sdk::chooseSdkManager(false, GAME_SDK_ID::QD::ANDROID);  // role and level reports, no extra data
    c.player->submitUserData(3);
    c.player->setRoleInfo();
    EXPECT_TRUE(host->callsOf("submitUserData").empty());
    ASSERT_TRUE(host->lastCall("setRoleInfo"));
    // The host takes text by position: diamonds 50, uin, world id (5, not the region's 3), level,
    // world name, role name, an empty text and VIP 2 come in this order. Two swapped arguments
    // would still compile, so the list is compared whole.
    EXPECT_EQ(host->lastCall("setRoleInfo")->args,
              (std::vector<plat::HostValue>{std::string("50"), std::string("9001"), std::string("5"),
                                            std::string("17"), std::string("5区-烈焰"), std::string("勇者"),
                                            std::string(""), std::string("2"), std::string("1")}));
    // From level 17 to 18: the level report goes out by itself on the pushed change, as a number
    // and not as text.
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 18}}}});
    ASSERT_TRUE(host->lastCall("onRoleLevelUpgrade"));
    EXPECT_EQ(host->lastCall("onRoleLevelUpgrade")->args, std::vector<plat::HostValue>{int64_t{18}});

    sdk::chooseSdkManager(false, GAME_SDK_ID::K7);  // the reverse
    // Drops the calls recorded for the first channel, so the empty and single-call checks below
    // see only this one.
    host->clearCalls();
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 19}}}});
    c.player->setRoleInfo();
    EXPECT_TRUE(host->callsOf("setRoleInfo").empty());
    EXPECT_TRUE(host->callsOf("onRoleLevelUpgrade").empty());
    ASSERT_EQ(host->callsOf("submitUserData").size(), 1u);
    // Kind 4 is the level-up report; it comes from the push to level 19, as setRoleInfo() leaves
    // no call on this channel.
    EXPECT_EQ(std::get<int64_t>(host->lastCall("submitUserData")->args[0]), 4);
    // The chosen manager is process-wide, so the default one for the channel is put back for the
    // tests that follow.
    sdk::chooseSdkManager(true, GAME_CHANNEL());
    resetConfig();
}

namespace {

// Records what the role object hands the channel bridge, in call order.
struct BridgeRecorder {
    std::vector<std::string> calls;
    std::vector<sdk::ExtraData> extra;
    std::vector<int64_t> levels;
    // Payments go here only and not into `calls`, which holds just the order of the two report
    // functions.
    std::vector<sdk::PayValues> pays;
    BridgeRecorder() {
        // Overwrites three functions of the process-wide manager with ones that capture `this`.
        // The destructor chooses the manager anew, which replaces them before the recorder is
        // gone.
        auto& m = sdk::sdkManager();
        m.submitExtraData = [this](const sdk::ExtraData& d) {
            calls.push_back("submitExtraData");
            extra.push_back(d);
        };
        m.onRoleLevelUpgrade = [this](int64_t lv) {
            calls.push_back("onRoleLevelUpgrade");
            levels.push_back(lv);
        };
        m.pay = [this](const sdk::PayValues& v) { pays.push_back(v); };
    }
    ~BridgeRecorder() { sdk::chooseSdkManager(true, GAME_CHANNEL()); }
};

json fullBaseInfo() {
    // Nearly all amounts differ, so a field read from the wrong key shows up as a wrong number.
    // Other tests rely on these exact values.
    json b{{"Exp", 320}, {"Lvl", 12}, {"Gold", 25800}, {"Shuijing", 1500}, {"RMB", 360}, {"ZhanjiQb", 2},
           {"BingqiTz", 1}, {"QuickSearch", 3}, {"QCure", 4}, {"FreeAward", 1}, {"JjcGlory", 120},
           {"Wood", 40}, {"Iron", 35}, {"Cloth", 30}, {"Rock", 25}, {"XuanIron", 6}, {"Silk", 5}, {"QiRock", 2},
           {"XLReel", 8}, {"XLReelGao", 2}, {"QReel", 3}, {"TSVal", 45}, {"MaxTSVal", 100},
           {"QuickFightItem", 5}, {"CardScore", 210}, {"ClanDonation", 7}, {"Badge", 15},
           {"CardMatrixIcons", {61, 62, 63, 64, 65, 66}}, {"ArmMaterial1", 12}, {"ArmMaterial2", 6},
           {"ArmMaterial3", 0}, {"Tili", 72}, {"VipLvl", 3}, {"ChongZhiCount", 300},
           {"DayInfo", {{"NextResetTime", 1700050000}, {"AddTiliMoneyCount", 1}, {"AwardMoneyCount", 2}}}};
    // Builds the keys for A to E: CardEvolveItemA to E hold 10 to 14 and CardRebornItemA to E hold
    // 20 to 24.
    for (int k = 0; k < 5; ++k) {
        b[std::string("CardEvolveItem") + char('A' + k)] = 10 + k;
        b[std::string("CardRebornItem") + char('A' + k)] = 20 + k;
    }
    return b;
}

}  // namespace

// One full answer is followed into each place it must reach: the role object's own fields, the
// role values and the managers. The closing part sends a second, different login to show that none
// of it is overwritten.
TEST(MainPlayer, FirstAcceptedLoginCreatesTheManagersInOrderAndFillsTheRole) {
    Chain c;
    json res = loginRes(1, 1);
    res["PlayerData"]["BaseInfo"] = fullBaseInfo();
    res["PlayerData"]["Title"] = 4;
    // The extension info is JSON text inside a string field and must come back character for
    // character.
    res["PlayerData"]["extend"] = R"({"StoryEpisode":3})";
    res["PlayerData"]["ClanInfo"] = {{"Id", 77}, {"Level", 3}};
    res["RenameFree"] = 1;
    res["RegTaskDay"] = 6;
    c.world.answer(MSG_TYPE::LOGIN_RES, res);

    ASSERT_TRUE(c.player->managers());
    // The full list in its exact order: adding, removing or moving a manager means changing it
    // here too.
    EXPECT_EQ(c.player->managers()->creationOrder(),
              (std::vector<std::string_view>{"cardManager", "levelManager", "armManager", "missionManager", "pvpManager",
                                             "commentManager", "exploreManager", "forgeMgr", "signInData",
                                             "lvUpGiftData", "monthCardData", "giftDataManager", "shopData",
                                             "regTaskMgr", "fundMgr", "monthFundData", "doubleElevenMgr",
                                             "WebEventData", "legionMgr", "wheelSurfData", "recruitData", "NewMonthCardData",
                                             "DimensionAltarData", "MailMgr", "battleAmongManager"}));
    const auto& p = *c.player;
    EXPECT_EQ(p.getUin(), 9001);
    EXPECT_EQ(p.getName(), "勇者");
    EXPECT_EQ(p.getPlayerTitle(), 4);
    EXPECT_EQ(p.getPlayerExtendInfo(), R"({"StoryEpisode":3})");
    EXPECT_EQ(p.getLegionId(), 77);
    EXPECT_EQ(p.getLegionLv(), 3);
    EXPECT_TRUE(p.canRename());
    EXPECT_EQ(p.getRoleCreateTime(), 1600000000);
    // RegTaskDay is handed through to a manager rather than kept on the role object.
    EXPECT_EQ(p.managers()->monthFundData->getRegisterTime(), 6);
    EXPECT_EQ(p.getLv(), 12);
    EXPECT_EQ(p.getVip(), 3);
    EXPECT_EQ(p.getPhyStrenNum(), 72);
    EXPECT_EQ(p.getMaxExp(), 875);  // rolelvlDef row 12
    // Neither 700 nor 875 is in the answer. They are looked up by level in the game tables, which
    // is why FakeWorld sets the table folder.
    EXPECT_EQ(p.getPhyStrenMax(), 700);
    EXPECT_EQ(p.getNextMaxExp(), 875);
    EXPECT_EQ(p.getNextResetTime(), 1700050000);
    EXPECT_EQ(p.getGoldBuyTiliCount(), 1);
    EXPECT_EQ(p.getGoldRecruitCount(), 2);
    // Quality counts from 1: 5 picks CardEvolveItemE with 14, and 1 picks CardRebornItemA with 20.
    // Quality 6 has no item and gives 0.
    EXPECT_EQ(p.getEvolveCoinByQuality(5), 14);
    EXPECT_EQ(p.getFlyUpCoinByQuality(1), 20);
    EXPECT_EQ(p.getFlyUpCoinByQuality(6), 0);
    // The fixed order is Wood, Iron, Cloth, Rock, XuanIron, Silk, QiRock, whatever the order in
    // the answer.
    EXPECT_EQ(p.getAllStuffInfo(), (std::vector<int64_t>{40, 35, 30, 25, 6, 5, 2}));

    // A reconnect's answer with other values changes nothing.
    const auto* cards = p.getCardManager();
    json again = loginRes(1, 1, 3);
    again["PlayerData"]["Name"] = "别人";
    c.world.answer(MSG_TYPE::LOGIN_RES, again);
    EXPECT_EQ(p.getCardManager(), cards);
    EXPECT_EQ(p.getName(), "勇者");
    EXPECT_EQ(p.getLv(), 12);
}

TEST(MainPlayer, MoneyLookupTellsNoneFromZero) {
    Chain c;
    json res = loginRes(1, 1);
    res["PlayerData"]["BaseInfo"] = fullBaseInfo();
    c.world.answer(MSG_TYPE::LOGIN_RES, res);
    // A known material with nothing in stock gives 0, an id that is no material gives no value.
    // Some ids run in rows: 26 to 30 are the evolve items 10 to 14, 35 to 39 the reborn items 20
    // to 24, and 46 to 51 the six icons 61 to 66.
    const std::pair<int64_t, std::optional<int64_t>> cases[] = {
        {1, 25800}, {2, 1500}, {3, 360}, {7, 4}, {8, 0}, {10, 120}, {11, 40}, {17, 2}, {21, 45}, {24, 5},
        {25, 210}, {26, 10}, {30, 14}, {34, 7}, {35, 20}, {39, 24}, {41, 15}, {46, 61}, {50, 65}, {51, 66},
        {52, 0},  // beyond the icons sent so far
        {59, 0}, {62, 12}, {64, 0},  // a present 0
        {0, std::nullopt}, {22, std::nullopt}, {23, std::nullopt}, {31, std::nullopt}, {33, std::nullopt},
        {40, std::nullopt}, {45, std::nullopt}, {60, std::nullopt}, {61, std::nullopt}, {65, std::nullopt}};
    for (const auto& [id, amount] : cases) EXPECT_EQ(c.player->getMaterialNumById(id), amount) << id;

    // A shorter icon list keeps the entries beyond it.
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 12}, {"CardMatrixIcons", {1, 2}}}}});
    EXPECT_EQ(c.player->getMaterialNumById(46), 1);
    EXPECT_EQ(c.player->getMaterialNumById(50), 65);

    // No amount sets the diamonds to 0 instead of leaving the 360 as they were. An amount is added
    // without a floor, so -5 goes below zero.
    c.player->addTempDiamond(std::nullopt);
    EXPECT_EQ(c.player->getDiamond(), 0);
    c.player->addTempDiamond(-5);
    EXPECT_EQ(c.player->getDiamond(), -5);
}

TEST(MainPlayer, LevelChangesAreReportedThenUpgraded) {
    BridgeRecorder bridge;
    {
        // A scope of its own: the first role object and its FakeWorld are gone, and the hooks
        // restored, before the second ones are built.
        Chain first;  // held level 0: the first fill reports nothing
        first.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
        EXPECT_TRUE(bridge.calls.empty());
        first.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"RMB", 9}}}});
        EXPECT_TRUE(bridge.calls.empty());  // same level
        first.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 18}}}});
        // The extra data goes out before the level call, and it already carries the new level 18.
        EXPECT_EQ(bridge.calls, (std::vector<std::string>{"submitExtraData", "onRoleLevelUpgrade"}));
        EXPECT_EQ(bridge.extra.back().kind, 4);
        EXPECT_EQ(bridge.extra.back().level, 18);
        EXPECT_EQ(bridge.levels, std::vector<int64_t>{18});
    }
    // A new login (a new role object) into level 17 while the record still holds 18.
    bridge.calls.clear();
    // Passing false skips the reset of the role values, as when a player logs in again without
    // restarting the client.
    Chain second(false);
    EXPECT_EQ(second.player->getLv(), 18);  // the record outlives the role object
    second.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    // From 18 down to 17 is reported as well: the test is for a different level, not a higher one.
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"submitExtraData", "onRoleLevelUpgrade"}));
    EXPECT_EQ(bridge.levels.back(), 17);
}

TEST(MainPlayer, RoleUpdatesPauseAndRelay) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    int updates = 0;
    json stamina;
    // The subscriptions are held in locals so that both listeners stay registered until the test
    // ends.
    auto s1 = c.player->addEventListener(EVENT_CODE::UPDATEROLE, [&](const json&) { ++updates; });
    auto s2 = c.player->addEventListener(EVENT_CODE::TILIOPTIONRES, [&](const json& e) { stamina = e["data"]; });

    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Gold", 1}}}});
    EXPECT_EQ(updates, 1);
    // Switching the pause on and switching it off publish one update each. Only the push in
    // between is held back, so the count goes 1, 2, 2, 3, and updateMenu() makes it 4.
    c.player->setMenuUpdateVariable(true);
    EXPECT_EQ(updates, 2);
    c.world.answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"Gold", 2}}}});
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(c.player->getGoldNum(), 2);  // applied all the same
    c.player->setMenuUpdateVariable(false);
    EXPECT_EQ(updates, 3);
    c.player->updateMenu();
    EXPECT_EQ(updates, 4);

    c.world.answer(MSG_TYPE::TILI_ACTION_RES, {{"Succ", 5}});  // no result check
    EXPECT_EQ(stamina, (json{{"Succ", 5}}));
    c.world.answer(MSG_TYPE::SYS_TIP, {{"Tip", "服务器将于今晚维护"}});
    EXPECT_EQ(c.world.tips, std::vector<std::string>{"服务器将于今晚维护"});

    // Two role detail answers leave each card in the bag once.
    json detail = withCards(3);
    detail["Section"] = {{"MaxSectionID", 12}};
    c.world.answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, detail);
    c.world.answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, detail);
    EXPECT_EQ(c.player->getCardManager()->getMaxSlot(), 3);
    // The section record comes from the same role detail answer as the cards, yet lands in the
    // level manager.
    EXPECT_EQ(c.player->getLevelManager()->getMaxSecInfo().maxSectionId, 12);

    // The held text changes at once, without waiting for an answer, and goes to the server as the
    // last request.
    c.player->savePlayerExtendInfo(R"({"guideVersion":2})");
    EXPECT_EQ(c.player->getPlayerExtendInfo(), R"({"guideVersion":2})");
    EXPECT_EQ(c.world.sent.back(), (std::pair<int, json>{MSG_TYPE::CLIENT_EXTEND_REQ, {{"extend", R"({"guideVersion":2})"}}}));
}

TEST(MainPlayer, DueTestsReadTheServerTime) {
    Chain c;
    c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    // A reference to the shared record itself: the cases below write the times directly instead of
    // sending a push for each.
    auto& v = roleValues();
    const int64_t now = c.world.now;
    // Either way to a free recruit is enough: the normal time has come, or the VIP time has come
    // and the VIP level is at least 5. The last row has the normal time equal to now, which
    // already counts as due.
    struct Case {
        int64_t normal, vipTime, vip;
        bool due;
    } recruit[] = {
        {now + 60, now - 60, 4, false},  // VIP free recruit only from VIP 5
        {now + 60, now - 60, 5, true},
        {now + 60, now + 60, 9, false},
        {now, now + 60, 0, true},
    };
    for (const auto& k : recruit) {
        v.nextFreeAwardTime = k.normal;
        v.nextVipFreeAwardTime = k.vipTime;
        v.vip = k.vip;
        EXPECT_EQ(c.player->isTimeToFreeRecruit(), k.due) << k.normal - now << " " << k.vipTime - now << " " << k.vip;
    }
    // One second ahead is not yet due; once the server time has moved on by one, both are equal
    // and the stamina may be taken.
    v.freeTiliTime = now + 1;
    EXPECT_FALSE(c.player->isTimeToGetFreeTili());
    c.world.now += 1;
    EXPECT_TRUE(c.player->isTimeToGetFreeTili());

    // The stand-ins hold nothing: no sign-in yet, no month-card reward time, no wheel count-down.
    EXPECT_TRUE(c.player->isTimeToSignIn());
    EXPECT_TRUE(c.player->isTimeToGetMonthCardReward());
    EXPECT_TRUE(c.player->isTimeToGetReward());
    EXPECT_TRUE(c.player->showNewMonthCard());
    EXPECT_FALSE(c.player->showSevenDay());
    EXPECT_FALSE(c.player->showAlatr());
}

// Sign-in is due on another calendar date in the device's zone (the tests pin Asia/Shanghai).
TEST(MainPlayer, SignInDayIsTheCalendarDate) {
    // Turns local time text into seconds. Text that can't be parsed fails the test by name instead
    // of quietly comparing time 0.
    auto at = [](const char* text) {
        int64_t t = 0;
        EXPECT_TRUE(plat::parseLocalTime(text, t)) << text;
        return t;
    };
    // The rows separate the calendar date from simpler tests: two seconds a day's length apart may
    // share a date, one second across midnight may not, and an equal day number needs the same
    // month and year too.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"2026-12-27 00:00:01", "2026-12-27 23:59:59", true},
        {"2026-12-27 23:59:59", "2026-12-28 00:00:00", false},
        {"2026-11-27 12:00:00", "2026-12-27 12:00:00", false},  // the same day of another month
        {"2025-12-27 12:00:00", "2026-12-27 12:00:00", false},
    };
    for (const auto& k : cases) EXPECT_EQ(sameLocalDate(at(k.a), at(k.b)), k.same) << k.a << " " << k.b;
}

namespace {
// A role object after its login, on a manual clock, with the bridge's pay recorded.
struct Checkout {
    // Members are initialised in this order, so the manual clock is already installed when the
    // role object is created, and order time-outs follow advance().
    std::shared_ptr<plat::ManualClock> clock = std::make_shared<plat::ManualClock>();
    std::shared_ptr<plat::Clock> previous = plat::setClock(clock);
    // Declared before the chain and so destroyed after it: the bridge functions still exist while
    // the role object goes.
    BridgeRecorder bridge;
    Chain c;
    Checkout() {
        resetConfig();
        GAME_CHANNEL() = 3000;
        CONFIG_CUSTOMER_DATA().regionId = 3;
        CONFIG_CUSTOMER_DATA().worldId = 21;
        CONFIG_CUSTOMER_DATA().worldName = "新服-星辰大海";
        c.world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    }
    ~Checkout() {
        resetConfig();
        plat::setClock(previous);
    }
    // Reads the most recent request, so it must be called right after an accepted onPayReq(). If
    // something else was sent since, at() throws for the missing Seq.
    int64_t lastSeq() const { return c.world.sent.back().second.at("Seq").get<int64_t>(); }
    // Here Succ 0 accepts the order, unlike in the login answer.
    void answer(int64_t seq, int succ = 0, const char* transaction = "T9001-1") {
        c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", succ}, {"Transaction", transaction}, {"Seq", seq}});
    }
};
}  // namespace

TEST(MainPlayer, ChargeOrderHandsTheAnsweredOrderToPay) {
    Checkout k;
    ASSERT_TRUE(k.c.player->onPayReq(6, 1, 30, "超值卡"));
    const auto& req = k.c.world.sent.back();
    EXPECT_EQ(req.first, MSG_TYPE::CHARGE_ORDER_REQ);
    // Seq is compared with itself, so its value stays open; the other fields are pinned: charge
    // type 6, product 1, price 30, channel 3000.
    EXPECT_EQ(req.second, (json{{"Channel", 3000}, {"Type", 6}, {"Value", 1}, {"Rmb", 30}, {"Seq", k.lastSeq()}}));
    k.answer(k.lastSeq());
    ASSERT_EQ(k.bridge.pays.size(), 1u);
    const auto& p = k.bridge.pays[0];
    EXPECT_EQ(p.one, 1);
    // The 50 diamonds are the balance from the login, not the amount bought.
    EXPECT_EQ(p.diamonds, 50);
    EXPECT_EQ(p.rmb, 30);
    EXPECT_EQ(p.productId, 1);
    EXPECT_EQ(p.itemName, "超值卡");
    EXPECT_EQ(p.diamondDesc, playerdeps::diamondDesc());
    EXPECT_EQ(p.uin, 9001);
    EXPECT_EQ(p.vip, 2);
    EXPECT_EQ(p.level, 17);
    EXPECT_EQ(p.roleName, "勇者");
    EXPECT_EQ(p.worldId, 21);
    EXPECT_EQ(p.worldName, "新服-星辰大海");
    // Joined as uin, region, world and transaction, so the pieces must stay in this order.
    EXPECT_EQ(p.extension, "9001,3,21,T9001-1");
    EXPECT_EQ(p.transaction, "T9001-1");
    EXPECT_EQ(p.payCode, "4");
    EXPECT_EQ(p.fixed300, "300");
    EXPECT_EQ(p.legionName, "");
    // Handed over: the record stays for the bridge until the next order, which may go now.
    EXPECT_EQ(k.c.player->transactionInfo().chargeType, 6);
    EXPECT_EQ(k.c.player->transactionInfo().itemName, "超值卡");
    EXPECT_FALSE(k.c.player->hasPendingOrder());

    // Without a name and a product id.
    ASSERT_TRUE(k.c.player->onPayReq(1, 7, 60));
    EXPECT_EQ(k.c.player->transactionInfo().itemName, "not define");
    EXPECT_EQ(k.c.player->transactionInfo().productid, 7);
    EXPECT_EQ(k.c.player->transactionInfo().chargeType, 1);
}

// A server that answers only the fields {Succ, Transaction, param} answers the pending order.
TEST(MainPlayer, ChargeAnswerWithoutSeqPaysThePendingOrder) {
    Checkout k;
    auto& p = *k.c.player;
    k.c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T-none"}, {"param", ""}});
    EXPECT_TRUE(k.bridge.pays.empty());  // nothing pending: nothing to pay

    ASSERT_TRUE(p.onPayReq(2, 1, 25, "月卡"));
    // With no Seq to compare, the answer is taken for whichever order is pending, and it pays that
    // one.
    k.c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T9001-7"}, {"param", ""}});
    ASSERT_EQ(k.bridge.pays.size(), 1u);
    EXPECT_EQ(k.bridge.pays[0].transaction, "T9001-7");
    EXPECT_EQ(k.bridge.pays[0].payCode, "1");
    EXPECT_FALSE(p.hasPendingOrder());
    k.c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T9001-7"}});
    EXPECT_EQ(k.bridge.pays.size(), 1u);  // a repeated answer finds no pending order

    // A refusal without Seq settles the order too; the record keeps the refused order.
    ASSERT_TRUE(p.onPayReq(1, 9, 6, "钻石"));
    // This refusal has no Transaction either. The error shows and the pending order is released,
    // but nothing reaches pay().
    k.c.world.answer(MSG_TYPE::CHARGE_ORDER_RSP, {{"Succ", 12}});
    EXPECT_EQ(k.c.world.errors, std::vector<int64_t>{12});
    EXPECT_FALSE(p.hasPendingOrder());
    EXPECT_EQ(p.transactionInfo().productid, 9);
    EXPECT_EQ(k.bridge.pays.size(), 1u);
}

TEST(MainPlayer, PayCodeFollowsTheChargeType) {
    // Types 4, 5 and 8 share the code "6", so the type can't be worked out again from the pay
    // code.
    const std::pair<int, const char*> cases[] = {{1, "0"}, {2, "1"}, {4, "6"}, {5, "6"}, {6, "4"}, {7, "7"}, {8, "6"}};
    for (const auto& [type, code] : cases) {
        // A new Checkout for each type, so no pending order or recorded payment carries over to
        // the next.
        Checkout k;
        ASSERT_TRUE(k.c.player->onPayReq(type, 5, 6, "x"));
        k.answer(k.lastSeq());
        ASSERT_EQ(k.bridge.pays.size(), 1u) << type;
        EXPECT_EQ(k.bridge.pays[0].payCode, code) << type;
    }
}

TEST(MainPlayer, OneOrderAtATimeAndOnlyItsAnswerPays) {
    Checkout k;
    std::string logged;
    // The sink writes into the local `logged`, so it must not stay installed once this test has
    // ended.
    auto previousSink = plat::setLogSink([&](plat::LogLevel, std::string_view, std::string_view m) {
        // The line break keeps the end of one message and the start of the next from forming a
        // false match in the search below.
        logged.append(m).append("\n");
    });
    auto& p = *k.c.player;
    ASSERT_TRUE(p.onPayReq(1, 7, 30, "钻石"));
    const int64_t first = k.lastSeq();
    const size_t sent = k.c.world.sent.size();
    // The refusal happens before anything is touched: no request goes out and the record still
    // describes the first order, type 1.
    EXPECT_FALSE(p.onPayReq(6, 1, 30, "超值卡"));  // refused while the first waits
    EXPECT_EQ(k.c.world.sent.size(), sent);
    EXPECT_EQ(p.transactionInfo().chargeType, 1);

    // A Seq that matches no pending order neither pays nor frees the slot, so the real answer can
    // still arrive.
    k.answer(first + 1);  // an answer to no order of ours
    EXPECT_TRUE(k.bridge.pays.empty());
    EXPECT_TRUE(p.hasPendingOrder());

    k.answer(first, 12);  // refused by the server: the error shows, the record stays, the slot frees
    EXPECT_EQ(k.c.world.errors, std::vector<int64_t>{12});
    EXPECT_TRUE(k.bridge.pays.empty());
    EXPECT_EQ(p.transactionInfo().productid, 7);
    // This answer reports success for the very Seq that was just refused. The order is settled, so
    // it must not pay after all.
    k.answer(first);  // a repeated answer to the settled order
    EXPECT_TRUE(k.bridge.pays.empty());

    // An order without an answer gives way after its time.
    ASSERT_TRUE(p.onPayReq(2, 1, 25, "月卡"));
    const int64_t lost = k.lastSeq();
    // One second before the limit the waiting order still blocks; at exactly kChargeAnswerSeconds
    // the new one is let through.
    k.clock->advance(mainPlayer::kChargeAnswerSeconds - 1);
    EXPECT_FALSE(p.onPayReq(2, 1, 25, "月卡"));
    k.clock->advance(1);
    ASSERT_TRUE(p.onPayReq(2, 1, 25, "月卡"));
    // The replacement order has a Seq of its own, so the late answer no longer matches. Matching
    // on "some order is pending" would pay the wrong one.
    k.answer(lost);  // the lost order's late answer
    EXPECT_TRUE(k.bridge.pays.empty());
    k.answer(k.lastSeq());
    EXPECT_EQ(k.bridge.pays.size(), 1u);

    // The refusals and the ignored answers were logged without the player's or the order's data.
    plat::setLogSink(previousSink);
    EXPECT_NE(logged.find("ignored"), std::string::npos);
    // Plain substring search: any logged number that contains 25 or 30 fails too, so the messages
    // on these paths must stay free of amounts and ids.
    for (const char* secret : {"9001", "T9001", "勇者", "钻石", "月卡", "30", "25"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in " << logged;
}

TEST(MainPlayer, ManagersDropTheirAnswerHandlersWithTheRoleObject) {
    // Uses FakeWorld without Chain, so the test holds the only shared pointer to the role object
    // and no progress listener is attached.
    FakeWorld world;
    auto player = mainPlayer::create();
    world.answer(MSG_TYPE::LOGIN_RES, loginRes(1, 1));
    EXPECT_GT(world.session.listenerCount(), 6u);  // the managers' handlers came with the login
    player.reset();
    // Zero includes the role object's own six handlers. A manager that kept its subscription, or a
    // handler that kept the role object alive, would leave a count here.
    EXPECT_EQ(world.session.listenerCount(), 0u);
    world.answer(MSG_TYPE::TUJIAN_RES, {{"CardID", {1}}});  // reaches nobody, harms nothing
}
