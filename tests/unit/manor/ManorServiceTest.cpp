// The test server's manor: the server's side of its rules (free and paid levies, level caps,
// costs, the rank order and its exploit, one production at a time, speed-up prices, the salary).
#include <gtest/gtest.h>

#include "../../../tools/testserver/ManorService.h"
#include "app/data/Manor.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

using nlohmann::json;
using S = testserver::ManorService;
using M = Manor::MsgType;

namespace {

struct ManorServer : ::testing::Test {
    int64_t clock = 1'700'000'000;
    std::unique_ptr<S> manor;
    json role = {{"Gold", 1'000'000}, {"Shuijing", 100'000}, {"RMB", 5}, {"Wood", 100}, {"Iron", 100}, {"Cloth", 100},
                 {"Exploit", 120}};

    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        json fixture = {{"buildings", {{{"Buildingid", 2}}, {{"Buildingid", 11}}, {{"Buildingid", 21}}, {{"Buildingid", 32}}}},
                        {"LineupLevels", {1, 0, 0, 0, 0}},
                        {"MoneyFreeCount", 9}};
        manor = std::make_unique<S>(fixture, [this] { return clock; });
        manor->adopt({{MSG_TYPE::LOGIN_RES, {{"PlayerData", {{"BaseInfo", role}}}}}});
    }
    void TearDown() override { db::setTableFolder(""); }
    // The answer's code; the role push (when one came first) lands in `role`.
    int64_t ask(int64_t type, int64_t building, json extra = json::object()) {
        extra["MsgType"] = type;
        extra["Buildingid"] = building;
        const auto out = manor->answer(MSG_TYPE::MANOR_REQ, extra);
        for (const auto& a : out)
            if (a.id == MSG_TYPE::ROLE_INFO_CHG) role = a.body["BaseInfo"];
        return out.empty() ? -1 : plat::jsonInt(out.back().body, "Succ");
    }
};

TEST_F(ManorServer, LeviesAreFreeThenPaidWithRisingPrices) {
    EXPECT_EQ(ask(M::MONEY, 2), 0);  // the last free one
    EXPECT_EQ(role["Gold"], 1'000'000 + Manor::goldYield(2, 9));
    EXPECT_EQ(ask(M::MONEY, 2), 0);  // paid: 2 diamonds
    EXPECT_EQ(role["RMB"], 3);
    EXPECT_EQ(ask(M::MONEY, 2), S::kDiamondShort);  // 4 diamonds now, 3 left
    EXPECT_EQ(role["RMB"], 3);
    EXPECT_EQ(ask(M::MONEY, 3), S::kBadRequest);  // not the role's castle
    const json info = manor->info();
    EXPECT_EQ(info["MoneyFreeCount"], 10);
    EXPECT_EQ(info["MoneyRMBCount"], 1);
}

TEST_F(ManorServer, LevelUpsRespectTheCastleCostsAndTime) {
    EXPECT_EQ(ask(M::LEVELUP, 32), S::kLevelLow);  // the mine is at the castle's level
    role["Cloth"] = 5;
    manor->adopt({{MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", role}}}});
    EXPECT_EQ(ask(M::LEVELUP, 2), S::kMaterialShort);  // the castle's next level needs 10 cloth
    EXPECT_EQ(role["Gold"], 1'000'000);  // nothing taken
    EXPECT_EQ(ask(M::LEVELUP, 11), 0);  // the studio: 40000 gold, 20 iron, 1800 s
    EXPECT_EQ(role["Iron"], 80);
    EXPECT_EQ(ask(M::LEVELUP, 11), S::kBusy);
    EXPECT_EQ(ask(M::CD, 11), S::kDiamondShort);  // 60 diamonds
    clock += 1800;
    EXPECT_EQ(manor->info()["buildings"][1]["Buildingid"], 12);  // done on time
    EXPECT_EQ(ask(M::LINEUP, 21, {{"LineupId", 1}}), S::kLevelLow);  // at the hall's level
    EXPECT_EQ(ask(M::LINEUP, 21, {{"LineupId", 2}}), 0);
    EXPECT_EQ(manor->info()["LineupLevels"][1], 1);
}

TEST_F(ManorServer, RanksInOrderWithExploitAndDiamonds) {
    EXPECT_EQ(ask(M::LEVELUP, 42), S::kBadRequest);  // not the next rank
    EXPECT_EQ(ask(M::LEVELUP, 41), S::kDiamondShort);  // 100 diamonds
    role["RMB"] = 400;
    manor->adopt({{MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", role}}}});
    EXPECT_EQ(ask(M::LEVELUP, 41), 0);
    EXPECT_EQ(role["RMB"], 300);
    EXPECT_EQ(ask(M::LEVELUP, 42), S::kLevelLow);  // 300 exploit needed
    EXPECT_EQ(ask(M::SALARY, 41), 0);
    EXPECT_EQ(role["RMB"], 400);  // 100 diamonds of rank 41's salary
    EXPECT_EQ(ask(M::SALARY, 41), S::kUsedUp);
    EXPECT_EQ(manor->info()["NextSalaryTime"], clock + 86400);
}

TEST_F(ManorServer, OneProductionAtATimeTakenWhenDone) {
    EXPECT_EQ(ask(M::FORGE, 11, {{"ForgeId", 12}}), S::kBadRequest);  // not offered by studio 11
    EXPECT_EQ(ask(M::FORGE, 11, {{"ForgeId", 11}}), 0);
    EXPECT_EQ(ask(M::FORGE, 11, {{"ForgeId", 11}}), S::kBusy);
    EXPECT_EQ(ask(M::FORGE_FINISH, 11), S::kBusy);
    clock += 300;
    EXPECT_EQ(ask(M::FORGE_FINISH, 11), 0);
    EXPECT_EQ(role["Wood"], 102);
    EXPECT_EQ(manor->info()["ForgeId"], 0);
}

}  // namespace
