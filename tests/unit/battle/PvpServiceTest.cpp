// The test server's arena and legion-war fights from its own fixtures: the answers each fight view
// needs.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/PvpService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// The fight service keeps using the card service through a raw pointer, so cards is declared
// first: it is built before pvp and destroyed after it.
struct PvpServer : ::testing::Test {
    std::unique_ptr<testserver::CardService> cards =
        testserver::CardService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/cards.json");
    std::unique_ptr<testserver::PvpService> pvp =
        testserver::PvpService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/pvp.json", cards.get());
    void SetUp() override {
        // Stops here if either fixture file did not load, before a test uses a null service.
        ASSERT_TRUE(cards && pvp);
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    }
    void TearDown() override { db::setTableFolder(""); }
    // Expects exactly one answer. With none it records the failure and returns an empty object, so
    // the index is not read out of range.
    json one(int id, json body) {
        auto a = pvp->answer(id, body);
        EXPECT_EQ(a.size(), 1u);
        return a.empty() ? json::object() : a[0].body;
    }
};

TEST_F(PvpServer, EachModeAnswersWithAWholeFight) {
    const json arena = one(JJC_REQ, {{"MsgType", 7}, {"Lineup", {{"Lineup", 2}}}});
    EXPECT_EQ(arena["MsgType"], 4);
    EXPECT_EQ(arena["Fight"]["Succ"], 0);
    EXPECT_EQ(arena["Fight"]["SelfInfo"].size(), 4u);  // team 1
    EXPECT_EQ(arena["Fight"]["EnemyInfo"].size(), 3u);
    const json legion = one(CLAN_WAR_REQ, {{"Type", 10}, {"LineUp", 0}});
    EXPECT_EQ(legion["Fight"]["EnemyInfo"].size(), 3u);  // the first gate's defenders
    // Gate position 3 has no defenders and position 1 has some, so both values of IsEmpty are
    // covered.
    EXPECT_EQ(one(CLAN_WAR_REQ, {{"Type", 9}, {"Enter", {{"Pos", 3}}}})["Enter"]["IsEmpty"], 1);
    EXPECT_EQ(one(CLAN_WAR_REQ, {{"Type", 9}, {"Enter", {{"Pos", 1}}}})["Enter"]["IsEmpty"], 0);
    // Both modes must give a fight that can be replayed: a grade from 1 to 6 and at least one hit
    // record.
    for (const json& fight : {arena["Fight"], legion["Fight"]}) {
        const int star = fight["Star"];
        EXPECT_TRUE(star >= 1 && star <= 6);
        EXPECT_FALSE(fight["Hurt"].empty());
    }
}

}  // namespace
