// The test server's lucky wheel and tasks from their fixture: the free spin on the server clock,
// paid spins and their price, boxes, and tasks moved by the role's acts and claimed once.
#include <gtest/gtest.h>

#include "../../../tools/testserver/WheelTaskService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using namespace MSG_TYPE;
using testserver::WheelTaskService;

namespace {

struct WheelTaskServer : ::testing::Test {
    int64_t now = 1'700'000'000;
    std::unique_ptr<WheelTaskService> s;
    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        s = WheelTaskService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/wheeltask.json",
                                       [this] { return now; });
        ASSERT_TRUE(s);
        s->adopt({{LOGIN_RES, {{"PlayerData", {{"BaseInfo", {{"Lvl", 30}, {"RMB", 3000}, {"Gold", 0}}}}}}}});
    }
    void TearDown() override { db::setTableFolder(""); }
    json last(int id, json body) {
        auto a = s->answer(id, std::move(body));
        EXPECT_FALSE(a.empty());
        return a.empty() ? json::object() : a.back().body;
    }
    json spin(int type, int id = 0) { return last(TURNTABLE_REQ, {{"Type", type}, {"Id", id}}); }
};

}  // namespace

TEST_F(WheelTaskServer, FreeSpinOncePerIntervalPaidSpinsForTheirPriceAndBoxesOnceReached) {
    EXPECT_EQ(spin(1)["NextFreeTime"], 0);
    auto free = spin(2);
    EXPECT_EQ(free["Succ"], 0);
    EXPECT_EQ(free["Ids"], json({7}));
    EXPECT_EQ(free["NextFreeTime"], now + 28800);
    EXPECT_EQ(spin(2)["Succ"], WheelTaskService::kNoFreeSpin);
    EXPECT_EQ(spin(5, 1)["Succ"], WheelTaskService::kNotReached);  // 9 of 10 spins
    now += 28800;
    EXPECT_EQ(spin(2)["Succ"], 0);

    auto five = s->answer(TURNTABLE_REQ, {{"Type", 4}, {"Id", 0}});
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].id, ROLE_INFO_CHG);  // the diamonds go before the answer
    EXPECT_EQ(five[0].body["BaseInfo"]["RMB"], 3000 - 2500 + 200);  // cell 12 is 200 diamonds
    EXPECT_EQ(five[1].body["Ids"].size(), 5u);
    EXPECT_EQ(five[1].body["Count"], 15);
    EXPECT_EQ(spin(4)["Succ"], WheelTaskService::kNoDiamonds);
    EXPECT_EQ(spin(3)["Succ"], 0);
    EXPECT_EQ(spin(3)["Succ"], WheelTaskService::kNoDiamonds);  // 160 left

    auto box = spin(5, 1);
    EXPECT_EQ(box["Succ"], 0);
    EXPECT_EQ(box["Awardeds"], json({1}));
    EXPECT_EQ(spin(5, 1)["Succ"], WheelTaskService::kClaimed);
    EXPECT_EQ(spin(5, 9)["Succ"], WheelTaskService::kRefused);
}

TEST_F(WheelTaskServer, TasksMoveWithTheRolesActsAndGiveWayWhenClaimed) {
    // Two strengthens finish the daily task of three (one done already); a failed one counts nothing.
    EXPECT_TRUE(s->observe(CARD_STREN_REQ, {}, {{CARD_STREN_RES, {{"Succ", 3}}}}).empty());
    auto pushes = s->observe(CARD_STREN_REQ, {}, {{CARD_STREN_RES, {{"Succ", 0}}}});
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].body["One"], (json{{"ID", 70001}, {"Stat", 1}, {"Curr", 2}}));
    s->observe(CARD_STREN_REQ, {}, {{CARD_STREN_RES, {{"Succ", 0}}}});
    EXPECT_EQ(s->tasks().at(70001).stat, 2);
    s->observe(AWARD_REQ, {{"MsgType", 1}}, {{AWARD_RES, {{"Succ", 0}}}});
    EXPECT_EQ(s->tasks().at(70007).stat, 2);
    s->observe(TOLLGATE_REQ, {{"MsgType", 5}}, {{TOLLGATE_RES, {{"Succ", 0}, {"MsgType", 5}}}});
    EXPECT_EQ(s->tasks().at(91001).curr, 38);

    // A task in progress is not claimed; a finished one pays, leaves and brings its follower.
    EXPECT_EQ(last(TASK_REQ, {{"MsgType", 2}, {"TaskID", 70002}})["One"]["Stat"], 1);
    auto claim = s->answer(TASK_REQ, {{"MsgType", 2}, {"TaskID", 30006}});
    ASSERT_EQ(claim.size(), 3u);
    EXPECT_EQ(claim[0].id, ROLE_INFO_CHG);
    EXPECT_EQ(claim[0].body["BaseInfo"]["Gold"], 60000);
    EXPECT_EQ(claim[1].body["MsgType"], 1);
    EXPECT_EQ(claim[2].body["One"]["ID"], 30006);
    EXPECT_EQ(s->tasks().count(30006), 0u);
    EXPECT_EQ(s->tasks().at(30007).curr, 30);  // the next level task starts at the role's level
    EXPECT_EQ(s->tasks().at(30007).stat, 1);
    EXPECT_EQ(last(TASK_REQ, {{"MsgType", 2}, {"TaskID", 30006}})["One"]["Stat"], 0);  // claimed once
}
