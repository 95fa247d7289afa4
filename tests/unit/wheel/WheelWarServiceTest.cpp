// The test server's wheel war from its own fixtures: fights of two and three rounds, the team
// rules, attacks that run out and the purchase limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/WheelWarService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

struct WheelServer : ::testing::Test {
    std::string fixtures = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
    std::unique_ptr<testserver::CardService> cards = testserver::CardService::fromFile(fixtures + "cards.json");
    std::unique_ptr<testserver::WheelWarService> wheel = testserver::WheelWarService::fromFile(fixtures + "wheelwar.json", cards.get());
    void SetUp() override {
        ASSERT_TRUE(cards && wheel);
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    }
    void TearDown() override { db::setTableFolder(""); }
    json last(json body) {
        auto a = wheel->answer(WHEEL_WAR_REQ, std::move(body));
        EXPECT_FALSE(a.empty());
        return a.empty() ? json::object() : a.back().body;
    }
    json card(int op, int team, int64_t in, int64_t out = 0) {
        return last({{"msgtype", 2}, {"wheelcard", {{"op", op}, {"WheelTeamID", team}, {"WheelCardWID", in}, {"ChkWID", out}}}});
    }
};

TEST_F(WheelServer, WheelWarsOfTwoAndThreeRounds) {
    for (auto [uin, n] : {std::pair<int64_t, size_t>{2, 2}, {3, 3}}) {
        const json rounds = wheel->wheelFight(uin);
        ASSERT_EQ(rounds.size(), n) << uin;
        for (const auto& r : rounds) EXPECT_TRUE(r.contains("spy") && r["fight"].contains("Star"));
    }
    // Opponent 3: the own vanguard wins, loses to the enemy's middle team, then the middle teams fight.
    const json three = wheel->wheelFight(3);
    EXPECT_LE(three[0]["fight"]["Star"], 3);
    EXPECT_GT(three[1]["fight"]["Star"], 3);
    const json self = last({{"msgtype", 1}})["self"];
    EXPECT_EQ(self["team0_wid"], json({3, 10}));
    EXPECT_EQ(self["team1_wid"], json({7, 8, 2}));
}

TEST_F(WheelServer, AWarIsWonByItsLastRound) {
    // Grades 1 to 3 are the attacker's victories: the record and the rank follow the last round.
    std::set<bool> seen;
    for (int64_t uin : {2, 3}) {
        const json rounds = wheel->wheelFight(uin);
        ASSERT_FALSE(rounds.empty());
        const int star = rounds.back()["fight"]["Star"];
        const bool won = star >= 1 && star <= 3;
        seen.insert(won);
        const int64_t rankBefore = last({{"msgtype", 1}})["self"]["rank"];
        const auto out = wheel->answer(WHEEL_WAR_REQ, {{"msgtype", 7}, {"fightinfo", {{"enemyuin", uin}, {"enemyworlidid", 1}}}});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().body["wheelFight"], rounds) << uin;
        const json records = last({{"msgtype", 4}})["record"];
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back()["result"], won ? 1 : 0) << uin << " star " << star;
        const bool moved = std::any_of(out.begin(), out.end(), [](const auto& a) { return a.id == WHEEL_WAR_RANK_CHG; });
        EXPECT_EQ(moved, won && records.back()["rankid"].get<int64_t>() < rankBefore) << uin;
    }
    EXPECT_TRUE(seen.count(true));
}

TEST_F(WheelServer, TeamRequestsFollowTheRules) {
    EXPECT_EQ(card(1, 0, 7)["succ"], 2);    // already in the middle team
    EXPECT_EQ(card(2, 0, 7)["succ"], 2);    // not in the vanguard
    EXPECT_EQ(card(2, 1, 7)["succ"], 0);
    EXPECT_EQ(card(1, 0, 7)["succ"], 0);
    EXPECT_EQ(wheel->team(0), (std::vector<int64_t>{3, 10, 7}));
    EXPECT_EQ(card(3, 0, 8, 7)["succ"], 2);  // 8 is still in the middle team
    EXPECT_EQ(card(3, 0, 7, 7)["succ"], 0);  // a card for itself
    EXPECT_EQ(card(1, 0, 999)["succ"], 2);   // not in the bag
    EXPECT_EQ(card(4, 0, 1)["succ"], 2);     // relation 1 is active already
}

TEST_F(WheelServer, SearchesCycleAttacksRunOutAndBuysStopAtTheLimit) {
    EXPECT_EQ(last({{"msgtype", 3}, {"searchinfo", {{"enemyuin", 0}}}})["enemy"]["uin"], 2);
    EXPECT_EQ(last({{"msgtype", 3}, {"searchinfo", {{"enemyuin", 2}}}})["enemy"]["uin"], 3);
    const json fight = {{"msgtype", 7}, {"fightinfo", {{"enemyuin", 2}, {"enemyworlidid", 1}}}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(last(fight)["succ"], 0) << i;
    EXPECT_EQ(last(fight)["succ"], 2);
    EXPECT_EQ(last({{"msgtype", 4}})["record"].size(), 7u);
    EXPECT_EQ(last({{"msgtype", 8}, {"attk_count", 1}})["succ"], 8);  // no diamonds known to the card service
    EXPECT_EQ(last({{"msgtype", 8}, {"attk_count", 3}})["succ"], 2);  // 13 bought, 15 at most
    EXPECT_EQ(last({{"msgtype", 6}, {"oneinfo", {{"uin", 503}}}})["enemy"]["name"], "<#f00>红字");
}

}  // namespace
