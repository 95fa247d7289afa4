// The test server's side of the fund and web-event rules, request to answer: purchases and claims
// that a server refuses (bought already, VIP, diamonds, counts, levels, month card, windows,
// limits, currencies) and the pushes that come before a granting answer.
#include <gtest/gtest.h>

#include "../../tools/testserver/FundService.h"
#include "../../tools/testserver/MallService.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

struct FundServiceRules : ::testing::Test {
    int64_t now = db::timeCycle("2019-07-10 12:00:00").value();
    testserver::MallService mall;
    std::unique_ptr<testserver::FundService> funds;
    json base{{"Lvl", 30}, {"VipLvl", 3}, {"RMB", 20000}, {"Gold", 0}, {"TimeActScore", 10}, {"ConsumeScore", 0}};

    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        mall.now = [this] { return now; };
        funds = std::make_unique<testserver::FundService>(
            json{{"fund", {{"worldBought", 40}}},
                 {"webEvent", {{"tasks", {{{"ID", 2679}, {"reached", 2}}, {{"ID", 2682}, {"reached", 10}}}}}}},
            [this] { return now; }, &mall);
        login(now - 20 * 86400);
    }
    void TearDown() override { db::setTableFolder(""); }
    void login(int64_t registered) {
        const std::vector<testserver::LoginService::Answer> a{
            {LOGIN_RES, {{"RegTaskDay", registered}, {"PlayerData", {{"BaseInfo", base}}}}}};
        funds->adopt(a);
        mall.adopt(a);
    }
    // The code of the answer of id `answerId` among the frames, and whether a role push came first.
    static std::pair<int64_t, bool> outcome(const std::vector<testserver::LoginService::Answer>& out, int answerId) {
        bool pushed = false;
        for (const auto& a : out) {
            if (a.id == ROLE_INFO_CHG) pushed = true;
            if (a.id == answerId) return {a.body.value("Succ", a.body.value("succ", -1)), pushed};
        }
        return {-1, pushed};
    }
    int64_t code(int id, json body, int answerId) { return outcome(funds->answer(id, body), answerId).first; }
};

}  // namespace

TEST_F(FundServiceRules, GrowthFund) {
    EXPECT_EQ(code(FUND_REQ, {{"MsgType", 3}, {"Id", 1}}, FUND_RSP), testserver::FundService::kNotNow);  // not bought
    base["VipLvl"] = 1;
    login(0);
    EXPECT_EQ(code(FUND_REQ, {{"MsgType", 2}}, FUND_RSP), testserver::FundService::kVipShort);
    base["VipLvl"] = 2, base["RMB"] = 9999;
    login(0);
    EXPECT_EQ(code(FUND_REQ, {{"MsgType", 2}}, FUND_RSP), testserver::FundService::kDiamondShort);
    base["RMB"] = 10000;
    login(0);
    const auto bought = outcome(funds->answer(FUND_REQ, {{"MsgType", 2}}), FUND_RSP);
    EXPECT_EQ(bought, std::make_pair(int64_t{0}, true));
    EXPECT_EQ(code(FUND_REQ, {{"MsgType", 2}}, FUND_RSP), testserver::FundService::kClaimed);
    struct Case {
        int type, index;
        int64_t code;
    } cases[] = {
        {3, 1, 0},                                    // level 10
        {3, 1, testserver::FundService::kClaimed},
        {3, 7, testserver::FundService::kNotNow},     // level 75
        {3, 8, testserver::FundService::kRefused},    // no such row
        {4, 2, 0},                                    // 30 bought of 41
        {4, 3, testserver::FundService::kNotNow},     // 50 needed
    };
    for (const auto& c : cases) EXPECT_EQ(code(FUND_REQ, {{"MsgType", c.type}, {"Id", c.index}}, FUND_RSP), c.code) << c.type << "/" << c.index;
}

TEST_F(FundServiceRules, MonthFundNeedsTheCardATierAndItsDay) {
    EXPECT_EQ(code(MONTH_FUND_REQ, {{"MsgType", 2}}, MONTH_FUND_RSP), testserver::FundService::kNoCard);
    mall.answer(MONTH_CARD_REQ, {{"MsgType", 2}});
    EXPECT_EQ(code(MONTH_FUND_REQ, {{"MsgType", 2}}, MONTH_FUND_RSP), testserver::FundService::kClaimed);  // no tier
    std::vector<testserver::LoginService::Answer> pushed;
    funds->afterMall(SHOP_REQ, pushed = mall.answer(SHOP_REQ, {{"Type", 0}, {"ID", 3}}));
    ASSERT_EQ(pushed.back().id, MONTH_FUND_RSP);
    EXPECT_EQ(pushed.back().body["charged_shopid"], json::array({3}));
    EXPECT_EQ(pushed.back().body["monthcard"], 1);
    const auto claim = funds->answer(MONTH_FUND_REQ, {{"MsgType", 2}});
    EXPECT_EQ(outcome(claim, MONTH_FUND_RSP), std::make_pair(int64_t{0}, true));
    EXPECT_EQ(claim.back().body["reward1"], json::array({4}));
    EXPECT_EQ(code(MONTH_FUND_REQ, {{"MsgType", 2}}, MONTH_FUND_RSP), testserver::FundService::kClaimed);
    login(now - 10 * 86400);  // before the start
    EXPECT_EQ(code(MONTH_FUND_REQ, {{"MsgType", 2}}, MONTH_FUND_RSP), testserver::FundService::kNotNow);
}

TEST_F(FundServiceRules, WebEventClaimsAndPurchases) {
    struct Case {
        int type, id;
        int64_t code;
    } cases[] = {
        {7, 2014, testserver::FundService::kShort},   // 13 points, 10 held
        {6, 2679, testserver::FundService::kNotNow},  // 2 of 3
        {6, 2682, 0},                                 // 20 points granted
        {6, 2682, testserver::FundService::kClaimed},
        {6, 2681, testserver::FundService::kNotNow},  // no progress record
        {7, 459, testserver::FundService::kNotNow},   // below the rows offered
        {7, 460, 0},                                  // 500 diamonds, one per player
        {7, 460, testserver::FundService::kSoldOut},
        {5, 2, 0},
        {5, 9999, testserver::FundService::kNotNow},  // no such pack
    };
    for (const auto& c : cases)
        EXPECT_EQ(code(WEB_EVENT_REQ, {{"MsgType", c.type}, {"ID", c.id}}, WEB_EVENT_RSP), c.code) << c.type << "/" << c.id;
    now = db::timeCycle("2019-07-16 00:00:00").value();  // the tasks' and shops' windows have closed
    EXPECT_EQ(code(WEB_EVENT_REQ, {{"MsgType", 7}, {"ID", 461}}, WEB_EVENT_RSP), testserver::FundService::kNotNow);
    const auto state = funds->answer(WEB_EVENT_REQ, {{"MsgType", 1}, {"ID", 0}}).back().body;
    EXPECT_EQ(state["Infos"].size(), 2u);  // 460 and pack 2; refused purchases leave no record
}
