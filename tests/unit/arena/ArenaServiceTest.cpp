// The test server's arena: the server's side of its rules (fights, their refill and purchase,
// opponent changes, team changes, glory prices, day limits and grade locks).
#include <gtest/gtest.h>

#include <set>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/PvpService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

struct ArenaServer : ::testing::Test {
    const std::string tools = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
    std::unique_ptr<testserver::CardService> cards = testserver::CardService::fromFile(tools + "cards.json");
    std::unique_ptr<testserver::PvpService> pvp = testserver::PvpService::fromFile(tools + "pvp.json", cards.get());
    int64_t clock = 1'700'000'000;

    void SetUp() override {
        ASSERT_TRUE(cards && pvp);
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        pvp->now = [this] { return clock; };
        std::vector<testserver::CardService::Answer> login = {
            {LOGIN_RES, {{"PlayerData", {{"BaseInfo", {{"JjcGlory", 24500}, {"RMB", 100}, {"Gold", 0}}}}}}}};
        cards->adopt(login);
    }
    void TearDown() override { db::setTableFolder(""); }
    // The arena answer (the last of the answers; pushes come first).
    json ask(int code, json fields = json::object()) {
        fields["MsgType"] = code;
        auto a = pvp->answer(JJC_REQ, fields);
        last = a;
        return a.empty() ? json::object() : a.back().body;
    }
    std::vector<testserver::PvpService::Answer> last;
};

TEST_F(ArenaServer, FightsAreSpentRefilledAndBought) {
    EXPECT_EQ(ask(1)["Info"]["FightNum"], 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ask(4)["Enter"]["Succ"], 0);
    EXPECT_NE(ask(4)["Enter"]["Succ"], 0);  // none left
    const json info = ask(1)["Info"];
    EXPECT_EQ(info["FightNum"], 0);
    EXPECT_EQ(info["NextAttackNumAddTime"], clock + 3600);
    clock += 3600;
    EXPECT_EQ(ask(1)["Info"]["FightNum"], 1);
    // A bought fight costs 50 diamonds; the role has 100.
    EXPECT_EQ(ask(12)["Info"]["FightNum"], 2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].id, ROLE_INFO_CHG);
    EXPECT_EQ(last[0].body["BaseInfo"]["RMB"], 50);
    ask(12);
    EXPECT_EQ(ask(12)["Info"]["FightNum"], 3);  // the diamonds ran out
}

TEST_F(ArenaServer, ChangesTeamsAndOpponentsWithinTheRules) {
    const json team = ask(1)["Info"]["AttkTeam"]["TeamCards"];
    ASSERT_EQ(team.size(), 4u);  // team 1: WIDs 1, 6, 5, 4
    // WID 13 is a second card of kind 1 (like WID 2, not on the team): WID 9 of kind 2 may join.
    EXPECT_EQ(ask(11, {{"AttkChg", {{"PkgCardWid", 9}}}})["AttkTeam"]["TeamCards"].size(), 5u);
    EXPECT_EQ(ask(11, {{"AttkChg", {{"PkgCardWid", 14}}}})["AttkTeam"]["TeamCards"].size(), 5u);  // kind 2 again
    EXPECT_EQ(ask(11, {{"AttkChg", {{"JjcCardWid", 9}, {"PkgCardWid", 14}}}})["AttkTeam"]["TeamCards"][4]["WID"], 14);
    EXPECT_EQ(ask(2, {{"Chg", {{"JjcCardWid", 1}}}})["Team"]["TeamCards"].size(), 3u);
    EXPECT_EQ(ask(2, {{"Chg", {{"Lineup", 4}}}})["Info"]["DefendLineup"], 4);

    EXPECT_EQ(ask(8)["SelfEnemy"]["Name"], "铁壁守军");
    for (int i = 0; i < 3; ++i) ask(3);
    const json held = ask(8)["SelfEnemy"];
    EXPECT_EQ(held["ChgNum"], 0);
    EXPECT_EQ(ask(3)["Enemy"], held);  // no change left: the same opponent
}

TEST_F(ArenaServer, EachFightCountsByItsGrade) {
    // Grades 1 to 3 are the role's victories, 4 to 6 its defeats; a win takes the better rank.
    std::set<bool> seen;
    for (int opponent = 0; opponent < 3; ++opponent) {
        for (int formation = 1; formation <= 5; ++formation) {
            const json before = ask(1)["Info"]["JjcBase"];
            const json enemy = ask(8)["SelfEnemy"]["JjcBase"];
            const int star = ask(7, {{"Lineup", {{"Lineup", formation}}}})["Fight"]["Star"];
            const json after = ask(1)["Info"]["JjcBase"];
            const bool won = star >= 1 && star <= 3;
            seen.insert(won);
            EXPECT_EQ(after["VNum"], before["VNum"].get<int>() + (won ? 1 : 0)) << opponent << "/" << formation << " star " << star;
            EXPECT_EQ(after["FNum"], before["FNum"].get<int>() + (won ? 0 : 1)) << opponent << "/" << formation << " star " << star;
            const int better = std::min(before["Top"].get<int>(), enemy["Top"].get<int>());
            EXPECT_EQ(after["Top"], won ? better : before["Top"].get<int>()) << opponent << "/" << formation;
        }
        ask(3);  // the next opponent
    }
    EXPECT_TRUE(seen.count(true));  // the role's team wins these
}

TEST_F(ArenaServer, GloryShopChargesGloryAndKeepsItsLimits) {
    ask(1);  // grade 3 from 40 wins
    struct Case {
        int64_t id;
        int succ;
    };
    // 4: 24000 glory, once a day, grade 2; 9: grade 4; then 4 again (the day's one is used).
    for (const auto& c : {Case{9, 10}, Case{4, 0}, Case{4, 9}, Case{3, 8}}) {
        const json buy = ask(10, {{"Buy", {{"ID", c.id}}}})["Buy"];
        EXPECT_EQ(buy["Succ"], c.succ) << c.id;
        if (c.succ == 0) {
            EXPECT_EQ(buy["One"]["BuyNum"], 1);
            ASSERT_GE(last.size(), 3u);  // the role and the new card before the answer
            EXPECT_EQ(last[0].body["BaseInfo"]["JjcGlory"], 500);
            EXPECT_EQ(last[1].id, CARD_INFO_CHG);
        }
    }
    const json shop = ask(9)["ShopInfo"]["One"];
    ASSERT_EQ(shop.size(), 34u);
    EXPECT_EQ(shop[3]["BuyNum"], 1);
    clock += 86400;  // a new day
    EXPECT_EQ(ask(9)["ShopInfo"]["One"][3]["BuyNum"], 0);
}

TEST_F(ArenaServer, TopListOfRobotsAndTheirTeams) {
    const json top = ask(5)["Top"]["One"];
    ASSERT_EQ(top.size(), 20u);
    EXPECT_EQ(top[0]["Top"], 1);
    EXPECT_EQ(top[0]["Npc"], 1);
    const json view = ask(6, {{"View", {{"Top", 1}}}});
    EXPECT_EQ(view["MsgType"], 8);
    EXPECT_EQ(view["Cards"].size(), 6u);
    EXPECT_TRUE(ask(6, {{"View", {{"Top", 99}}}})["Cards"].empty());
}

}  // namespace
