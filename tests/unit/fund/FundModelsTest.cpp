// The month fund, growth fund and web event models over a recorded session: activity days,
// answer handling with its refused cases, the fund digits, row windows and lists, and the routing
// of web-event answers to the two screens.
#include <gtest/gtest.h>

#include "../mall/MallTestWorld.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/FundMgr.h"
#include "app/data/MonthFundData.h"
#include "app/data/WebEventData.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/mainPlayerManagers.h"
#include "config.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Every test gets its own world and reaches the four models through its player. `heard` records
// event names in the order they fire, so the tests can check both order and silence. Members are
// destroyed in reverse order, so `subs` goes before the `heard` its listeners write to and before
// the world whose components they listen on; keep it declared last.
struct FundModels : ::testing::Test {
    malltest::RoleWorld world;
    MonthFundData& fund() { return *world.player->getMonthFundData(); }
    fundMgr& growth() { return *world.player->getFundMgr(); }
    DoubleElevenMgr& rules() { return *world.player->getDoubleElevenMgr(); }
    WebEventData& web() { return *world.player->getWebEventData(); }
    std::vector<std::string> heard;
    fw::SubscriptionBag subs;
    // Each listener captures the raw name pointer, not a copy of the text, so pass constants that
    // live as long as the subscriptions.
    void listen(fw::EventComponent& c, std::initializer_list<const char*> names) {
        for (const char* n : names) subs.add(c.addEventListener(n, [this, n](const json&) { heard.push_back(n); }));
    }
};

db::Row windowRow(const std::string& start, const std::string& over) {
    db::Row r(1);
    r.addDesignField("start", start);
    r.addDesignField("over", over);
    r.seal();
    return r;
}

int64_t at(const char* text) { return db::timeCycle(text).value(); }

}  // namespace

// The expected days equal (now - R - 16 days) / 1 day, rounded up. At R + 14 days that gives
// exactly -2, one second later -1, and at R + 16 days 0, so a new day starts one second after its
// boundary. With the month card the fund shows from day -1 through day 20; -2 and 21 are the first
// hidden days on each side.
TEST_F(FundModels, ActivityDayAndShownAroundTheWindow) {
    const int64_t R = 1'600'000'000, day = 86400;
    fund().setRegisterTime(R);
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}});
    struct Case {
        int64_t now, activityDay;
        bool shown;
    } cases[] = {{R + 14 * day + 1, -1, true}, {R + 14 * day, -2, false}, {R + 16 * day, 0, true},
                 {R + 16 * day + 1, 1, true}, {R + 36 * day, 20, true},  {R + 36 * day + 1, 21, false}};
    for (const auto& c : cases) {
        world.now = c.now;
        EXPECT_EQ(fund().getActivityDay(), c.activityDay) << c.now - R;
        EXPECT_EQ(fund().isShown(), c.shown) << c.now - R;
    }
    // Without the month-card flag the fund shows only before the start.
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 0}});
    world.now = R + 16 * day;
    EXPECT_TRUE(fund().isShown());
    world.now = R + 17 * day;
    EXPECT_FALSE(fund().isShown());
}

TEST_F(FundModels, MonthFundAnswersAndTheClaimMark) {
    listen(fund(), {EVENT_CODE::UPDATE_MONTH_FUND});
    // Goods id 4 marks tier 2 as bought. The lists arrive as reward1, reward2 and so on but are
    // kept in `rewards` from index 0, so reward2 is read below as rewards[1].
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"charged_shopid", {4, 7}}, {"reward2", {1, 3}}});
    EXPECT_FALSE(fund().tierBought(1));
    EXPECT_TRUE(fund().tierBought(2));
    EXPECT_FALSE(fund().tierBought(3));  // goods 7 is no tier
    EXPECT_TRUE(heard.empty());          // no claim pending: silent

    // Sending a claim is what arms the event: UPDATE_MONTH_FUND is raised for a success answer
    // that arrives while the claim is pending, and that answer ends the claim.
    fund().sendReward(MonthFundData::MONTH_FUND_REWARD);
    ASSERT_EQ(world.sentOf(MONTH_FUND_REQ).size(), 1u);
    EXPECT_EQ(world.sentOf(MONTH_FUND_REQ)[0]["MsgType"], 2);
    // A refusal takes the flag and the lists, keeps the tiers, ends the claim and shows its text.
    world.answer(MONTH_FUND_RSP, {{"succ", 12}, {"monthcard", 0}, {"reward1", {2}}});
    EXPECT_EQ(world.errors, std::vector<int64_t>{12});
    EXPECT_EQ(fund().getMsg().monthcard, 0);
    // The refused answer names reward1 alone, and the lists are replaced as a set: rewards[1]
    // loses the 1 and 3 it held. It carries no charged_shopid, and tier 2 stays bought.
    EXPECT_EQ(fund().getMsg().rewards[0], std::vector<int64_t>{2});
    EXPECT_TRUE(fund().getMsg().rewards[1].empty());
    EXPECT_TRUE(fund().tierBought(2));
    EXPECT_FALSE(fund().claimPending());
    // So a later push does not report that claim as done.
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}});
    EXPECT_TRUE(heard.empty());

    fund().sendReward(MonthFundData::MONTH_FUND_REWARD);
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"reward2", {5}}});
    EXPECT_EQ(heard.size(), 1u);
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"reward2", {5}}});
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(FundModels, MonthFundGridAndTodaysDot) {
    // Tier 2 holds 20 rows, as many as the fund has activity days, and its payType 4 is the goods
    // id that buys that tier. Tier 0 does not exist and yields an empty set rather than a failure.
    const auto& tier2 = fund().getMonthFundPayTepy(2);
    ASSERT_EQ(tier2.size(), 20u);
    EXPECT_EQ(tier2.at(1)->intOr("payType"), 4);
    EXPECT_EQ(tier2.at(1)->intOr("rewardNum"), 2 * fund().getMonthFundPayTepy(1).at(1)->intOr("rewardNum"));
    EXPECT_TRUE(fund().getMonthFundPayTepy(0).empty());
    // No answer: no tier bought, and each day of the purchase period shows the hub's dot.
    world.now = fund().startTime();
    EXPECT_TRUE(fund().isTodayReceive());
    EXPECT_FALSE(fund().canClaimToday(1, 0));
    world.answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"charged_shopid", {3}}, {"reward3", {0}}});
    EXPECT_FALSE(fund().isTodayReceive());
}

// The digits have four places: 10000 is capped to 9999 and 7 is padded to 0007. buyNum is read
// after the digits and then gives 9999 as well, not the 10000 sent, so keep the two checks in this
// order.
TEST_F(FundModels, GrowthFundDigitsAndRowStates) {
    struct Case {
        int64_t count;
        std::array<std::string, 4> digits;
        int64_t after;
    } cases[] = {{10000, {"9", "9", "9", "9"}, 9999}, {7, {"0", "0", "0", "7"}, 7}, {0, {"0", "0", "0", "0"}, 0}};
    for (const auto& c : cases) {
        world.answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 1}, {"world_bought", c.count}});
        EXPECT_EQ(growth().getBuyNumByDigital(), c.digits) << c.count;
        EXPECT_EQ(growth().buyNum(), c.after);
    }

    // Subscribed only now, so the query answers of the loop above leave nothing in `heard`.
    listen(growth(), {fundMgr::FUND_QUERY, fundMgr::FUND_BUY, fundMgr::FUND_REWARD, fundMgr::FUND_WORLD});
    // Ids in the lists start at 1 and rows at index 0: id 2 is getFundData()[1] and id 12 is
    // getWealData()[11]. In a row, `valid` means claimable and `get` means claimed. The 99 matches
    // no row and must not disturb the others.
    world.answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 1}, {"bought", 1}, {"reward", {1, 2, 99}}, {"world_reward", {12}}});
    EXPECT_TRUE(growth().whetherBuy());
    EXPECT_TRUE(growth().getFundData()[1].valid);
    EXPECT_FALSE(growth().getFundData()[1].get);
    EXPECT_FALSE(growth().getFundData()[2].valid);
    EXPECT_TRUE(growth().getWealData()[11].valid);
    // Claimed after claimable; rows the answer leaves out keep their flags.
    world.answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 3}, {"bought", 1}, {"reward_already", {2}}});
    EXPECT_TRUE(growth().getFundData()[1].get);
    EXPECT_TRUE(growth().getFundData()[0].valid);
    EXPECT_FALSE(growth().getFundData()[0].get);
    // A refusal changes nothing; an unknown code is applied without an event.
    world.answer(FUND_RSP, {{"Succ", 5}, {"MsgType", 2}, {"bought", 0}, {"world_bought", 3}});
    EXPECT_TRUE(growth().whetherBuy());
    EXPECT_EQ(world.errors, std::vector<int64_t>{5});
    world.answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 9}, {"bought", 1}, {"world_bought", 3}});
    EXPECT_EQ(growth().buyNum(), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{fundMgr::FUND_QUERY, fundMgr::FUND_REWARD}));

    growth().onWealRewardReq(4);
    ASSERT_EQ(world.sentOf(FUND_REQ).size(), 1u);
    EXPECT_EQ(world.sentOf(FUND_REQ)[0], (json{{"MsgType", 4}, {"Id", 4}}));
}

// The time of day in `start` is ignored: a start of 18:00:00 is already open at 00:00:01 that day,
// though not at midnight itself. The end keeps its time and is exclusive, so 23:59:59 on the eve
// is in and 00:00:00 is out. A start that does not parse leaves the window closed.
TEST_F(FundModels, WindowsStartFromTheStartDate) {
    int64_t now = 0;
    rules().now = [&now] { return now; };
    struct Case {
        const char *start, *over, *now;
        bool open;
    } cases[] = {
        {"2019-03-05 18:00:00", "2019-03-09 00:00:00", "2019-03-05 00:00:01", true},  // the date only
        {"2019-03-05 18:00:00", "2019-03-09 00:00:00", "2019-03-05 00:00:00", false},
        {"2019-03-05 00:00:01", "2019-03-09 00:00:00", "2019-03-09 00:00:00", false},  // the end is out
        {"2019-03-05 00:00:01", "2019-03-09 00:00:00", "2019-03-08 23:59:59", true},
        {"2018-03-1 00:00:01", "2018-03-31 23:59:59", "2018-03-01 08:00:00", true},   // a one-digit day
        {"not a date", "2018-03-31 23:59:59", "2018-03-01 08:00:00", false},
    };
    for (const auto& c : cases) {
        now = at(c.now);
        EXPECT_EQ(rules().getTime(windowRow(c.start, c.over)), c.open) << c.start << " at " << c.now;
    }
    EXPECT_EQ(DoubleElevenMgr::DateCycle("2018-01-01 00:00:01").M, "01");
    EXPECT_EQ(DoubleElevenMgr::DateCycle("2019-12-31 23:59:59").D, "31");
}

TEST_F(FundModels, CurrentRowAndLists) {
    int64_t now = at("2017-06-01 12:00:00");
    rules().now = [&now] { return now; };
    EXPECT_EQ(rules().getCurIdx(), 68);
    EXPECT_FALSE(rules().isHalloween());  // outside the one row's window, which stays current
    EXPECT_EQ(rules().getCurIdx(), 68);
    now = at("2018-06-01 12:00:00");
    EXPECT_TRUE(rules().isHalloween());
    EXPECT_EQ(rules().getShowDate(), "01月01日 - 12月31日");

    const auto shop = rules().getTimeLimitShopInfo();
    ASSERT_FALSE(shop.empty());
    EXPECT_EQ(shop.front()->key(), 460);
    const auto packs = rules().getwebEventCharge();
    std::vector<int64_t> keys;
    for (const auto& p : packs) keys.push_back(p.row->key());
    EXPECT_EQ(keys, (std::vector<int64_t>{1, 2, 3, 4, 156, 157, 505, 510, 512}));
    // `idx` is not the row key: the fifth pack has key 156 and idx 5, its place counted from 1.
    EXPECT_EQ(packs[4].idx, 5);
}

TEST_F(FundModels, AnswersAreRoutedByWhatTheySay) {
    listen(web(), {EVENT_CODE::DOUBLEELEVEN, EVENT_CODE::HOLIDAYGIFT});
    // With the mall as the last asker, the cases show that the asker does not decide the routing:
    // pack 1 still goes to the web event screen alone and pack 156 to the mall's event alone. A
    // query answer raises both events, HOLIDAYGIFT first.
    web().shopInfoReq(WebEventData::kMallTag);  // the mall asked last
    struct Case {
        json answer;
        std::vector<std::string> events;
    } cases[] = {
        {{{"Succ", 0}, {"MsgType", 1}}, {EVENT_CODE::HOLIDAYGIFT, EVENT_CODE::DOUBLEELEVEN}},
        {{{"Succ", 0}, {"MsgType", 5}, {"ID", 1}}, {EVENT_CODE::DOUBLEELEVEN}},    // a web-event pack
        {{{"Succ", 0}, {"MsgType", 8}, {"ID", 156}}, {EVENT_CODE::HOLIDAYGIFT}},   // a mall pack
        {{{"Succ", 0}, {"MsgType", 5}, {"ID", 9999}}, {}},                         // no such pack
        {{{"Succ", 0}, {"MsgType", 6}, {"ID", 2679}}, {EVENT_CODE::DOUBLEELEVEN}},
        {{{"Succ", 0}, {"MsgType", 7}, {"ID", 460}}, {EVENT_CODE::DOUBLEELEVEN}},
        {{{"Succ", 0}, {"MsgType", 3}}, {}},
        {{{"Succ", 4}, {"MsgType", 5}, {"ID", 156}}, {EVENT_CODE::DOUBLEELEVEN}},  // failures: the screen only
    };
    for (const auto& c : cases) {
        heard.clear();
        world.answer(WEB_EVENT_RSP, c.answer);
        EXPECT_EQ(heard, c.events) << c.answer.dump();
        EXPECT_EQ(web().getWebmsg(), c.answer);
    }
    // The failure's text shows once, from the rules half.
    EXPECT_EQ(world.errors, std::vector<int64_t>{4});
}

TEST_F(FundModels, WebEventRequests) {
    web().getAward(2679);
    web().getGift(460);
    web().timeShopBuyReq(156, WebEventData::kMallTag);
    const auto sent = world.sentOf(WEB_EVENT_REQ);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (json{{"MsgType", 6}, {"ID", 2679}}));
    EXPECT_EQ(sent[1], (json{{"MsgType", 7}, {"ID", 460}}));
    EXPECT_EQ(sent[2], (json{{"MsgType", 5}, {"ID", 156}}));
    // The tag is remembered by the model but not sent: the request holds just MsgType and ID. A
    // query without a tag sets it back to 0.
    EXPECT_EQ(web().giftType(), WebEventData::kMallTag);
    web().shopInfoReq();
    EXPECT_EQ(web().giftType(), 0);

    web().holidayShopReq(2, 1, 30);
    const auto orders = world.sentOf(CHARGE_ORDER_REQ);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["Type"], GAME_CHARGE_INFO::CHARGE_TYPE::HOLIDAY);
    EXPECT_EQ(orders[0]["Value"], 2);
    EXPECT_EQ(orders[0]["Rmb"], 30);
}
