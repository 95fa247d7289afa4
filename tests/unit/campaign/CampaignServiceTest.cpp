// The test server's campaign side: progress into the role detail answer, the enter, ranking and
// buy codes, the daily query and the stamina refills, role pushes before the answer; the stage
// request shared with the fights.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CampaignService.h"
#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/FightService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using testserver::CampaignService;
using namespace MSG_TYPE;

namespace {
struct Server {
    int64_t now = 1000;
    CampaignService s{{{"progress", {{"CurrSectionID", 13}, {"MaxSectionID", 14}}},
                       {"passed", {5011, 3001}},
                       {"entriesLeft", 1},
                       {"entriesBought", 1},
                       {"ranking", {{{"SectionId", 5011}, {"Name", "甲"}}}}},
                      [this] { return now; }};
    Server() {
        std::vector<CampaignService::Answer> login{
            {LOGIN_RES,
             {{"PlayerData",
               {{"BaseInfo",
                 {{"Gold", 7500}, {"RMB", 600}, {"Tili", 10}, {"NextFreeAddTiliTime", 1000},
                  {"DayInfo", {{"AddTiliMoneyCount", 0}, {"AddTiliRMBCount", 0}}}}}}}}},
            {ROLE_DETAIL_INFO_RES, json::object()}};
        s.adopt(login);
        EXPECT_EQ(login[1].body.at("Section").at("MaxExtremeId"), 5010);
    }
    static std::vector<int> ids(const std::vector<CampaignService::Answer>& a) {
        std::vector<int> out;
        for (const auto& x : a) out.push_back(x.id);
        return out;
    }
    int64_t enter(int64_t section, int extreme = 0) {
        auto a = s.answer(TOLLGATE_REQ,
                          {{"MsgType", 1}, {"EnterSection", {{"SectionID", section}, {"Extreme", extreme}}}});
        return a.at(0).body.at("Enter").at("Succ");
    }
};
}  // namespace

TEST(CampaignService, EnterRankingAndDailyEntries) {
    Server sv;
    EXPECT_EQ(sv.enter(13), 0);
    EXPECT_NE(sv.enter(14), 0);  // beyond the open section
    EXPECT_EQ(sv.enter(5012), 0);
    EXPECT_EQ(sv.enter(5011, 1), 0);
    EXPECT_NE(sv.enter(5012, 1), 0);
    EXPECT_EQ(sv.enter(3002), 0);  // the last entry
    EXPECT_NE(sv.enter(3001), 0);
    auto rank = sv.s.answer(TOLLGATE_REQ, {{"MsgType", 8}});
    EXPECT_EQ(rank.at(0).body.at("RankInfos").size(), 2u);  // closed by a SectionId 0
    EXPECT_EQ(rank.at(0).body.at("RankInfos").back().at("SectionId"), 0);

    // Buying an entry: 50 × (1 + bought) diamonds, the role push first.
    auto buy = sv.s.answer(TOLLGATE_REQ, {{"MsgType", 9}});
    EXPECT_EQ(Server::ids(buy), (std::vector<int>{ROLE_INFO_CHG, TOLLGATE_RES}));
    EXPECT_EQ(buy[0].body.at("BaseInfo").at("RMB"), 500);
    auto info = sv.s.answer(PLOY_SECTION_INFO_REQ, {});
    EXPECT_EQ(info.at(0).body.at("PolyLastEnterTime"), 1);
    EXPECT_EQ(info.at(0).body.at("PolyRMBEnterTime"), 2);
    EXPECT_EQ(info.at(0).body.at("One").size(), 2u);
}

TEST(CampaignService, StaminaRefills) {
    Server sv;
    auto free = sv.s.answer(TILI_ACTION_REQ, {{"type", 1}});
    EXPECT_EQ(Server::ids(free), (std::vector<int>{ROLE_INFO_CHG, TILI_ACTION_RES}));
    EXPECT_GT(free[0].body.at("BaseInfo").at("NextFreeAddTiliTime"), 1000);
    EXPECT_NE(sv.s.answer(TILI_ACTION_REQ, {{"type", 1}}).at(0).body.at("Succ"), 0);  // not due again

    // Gold: 2500, then 5000; the third (10000) is more than is left.
    for (int64_t left : {5000, 0}) {
        auto a = sv.s.answer(TILI_ACTION_REQ, {{"type", 2}});
        ASSERT_EQ(Server::ids(a), (std::vector<int>{ROLE_INFO_CHG, TILI_ACTION_RES}));
        EXPECT_EQ(a[0].body.at("BaseInfo").at("Gold"), left);
    }
    auto refused = sv.s.answer(TILI_ACTION_REQ, {{"type", 2}});
    EXPECT_EQ(Server::ids(refused), (std::vector<int>{TILI_ACTION_RES}));
    auto d = sv.s.answer(TILI_ACTION_REQ, {{"type", 3}});
    EXPECT_EQ(d[0].body.at("BaseInfo").at("RMB"), 100);
    EXPECT_EQ(d[0].body.at("BaseInfo").at("DayInfo").at("AddTiliRMBCount"), 1);
}

// The fights follow the team an accepted entry named; a refused entry changes nothing.
TEST(FightServiceRoute, TheEnteredTeamFights) {
    Server server;
    testserver::FightService fights([](int team) {
        return std::vector<json>{{{"ID", 100 + team}, {"WID", team}, {"Hp", 50}, {"MaxHp", 50}}};
    });
    auto campaign = [&](const json& r) { return server.s.answer(TOLLGATE_REQ, r); };
    auto enter = [&](int64_t section, int64_t teamIdx) {
        fights.route({{"MsgType", 1}, {"EnterSection", {{"SectionID", section}, {"TeamIdx", teamIdx}}}}, campaign);
    };
    auto fightingKind = [&] {
        auto a = fights.route({{"MsgType", 5}, {"LineUp", {{"SectionID", 11}, {"TollgateID", 300101}}}}, campaign);
        return a.at(0).body.at("LineUp").at("FightInfo").at("SelfInfo").at(0).at("Id").get<int64_t>();
    };
    EXPECT_EQ(fightingKind(), 101);
    enter(12, 2);  // the third team enters an open section
    EXPECT_EQ(fights.team(), 3);
    EXPECT_EQ(fightingKind(), 103);
    enter(99, 0);  // refused: not open
    EXPECT_EQ(fights.team(), 3);
}

// A fast fight ends without the night chase that finishes the fleeing enemy: it is graded as a
// win; the award then gives the team its card experience, the level-ups pushed before the answer.
TEST(FightServiceRoute, AFastFightIsAWinAndTheAwardLevelsTheTeam) {
    db::resetTables();
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");  // the stage's monsters, the levels' needs
    testserver::CardService cards({{"cards", {{{"WID", 1}, {"ID", 11}, {"Lvl", 1}, {"Exp", 0}, {"Hp", 134}, {"MaxHp", 134}},
                                              {{"WID", 2}, {"ID", 1}, {"Lvl", 8}, {"Exp", 56}, {"Hp", 71}, {"MaxHp", 71}}}},
                                   {"teams", {{1, 2}}}});
    testserver::FightService fights(testserver::FightService::teamsOf(&cards));
    auto star = [&](int fast) {
        auto a = fights.route({{"MsgType", 5}, {"LineUp", {{"SectionID", 11}, {"TollgateID", 300101}, {"FastFight", fast}}}}, {});
        return a.at(0).body.at("LineUp").at("FightInfo").at("Star").get<int>();
    };
    EXPECT_GT(star(0), 3);  // the melee alone leaves an enemy standing
    EXPECT_LE(star(1), 3);
    auto answers = fights.route({{"MsgType", 6}, {"Award", {{"SectionID", 11}, {"TollgateID", 300101}}}}, {});
    testserver::FightService::settleAward(cards, 1, answers);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].id, CARD_INFO_CHG);
    EXPECT_EQ(answers[1].id, CARD_INFO_CHG);
    EXPECT_EQ(answers[2].id, TOLLGATE_RES);
    const auto& exps = answers[2].body.at("Award").at("Award").at("CardExps");
    EXPECT_GT(cards.cards()[0].at("Lvl").get<int64_t>(), 1);  // level 1 needs 1 experience
    EXPECT_EQ(cards.cards()[1].at("Exp").get<int64_t>(), 56 + exps.at(1).get<int64_t>());  // short of level 8's 364
    db::setTableFolder("");
    db::resetTables();
}

// Go walks the entered section's graph of the shipped tables: section 11 starts on 901100, whose
// only road leads to the fight at 901101; 901102 branches to the chest at 901103 and to 901104.
TEST(CampaignService, GoWalksTheEnteredSection) {
    db::resetTables();
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    Server sv;
    auto go = [&](int64_t from, int64_t to, int64_t section = 11) {
        return sv.s.answer(TOLLGATE_REQ,
                           {{"MsgType", 2}, {"Go", {{"SectionID", section}, {"CurrTollgateID", from}, {"TollgateID", to}}}});
    };
    auto step = [](const std::vector<CampaignService::Answer>& a) { return a.back().body.at("Go"); };
    EXPECT_EQ(step(go(901100, 0)).at("Succ"), 2);  // nothing entered yet
    ASSERT_EQ(sv.enter(11), 0);
    EXPECT_EQ(step(go(901100, 0, 12)).at("Succ"), 2);  // another section
    EXPECT_EQ(step(go(901101, 0)), (json{{"Succ", -1}, {"TollgateID", 901100}, {"Spy", -1}}));  // not where the marker is
    auto fight = step(go(901100, 0));
    EXPECT_EQ(fight.at("Succ"), 0);
    EXPECT_EQ(fight.at("TollgateID"), 901101);
    EXPECT_GE(fight.at("Spy").get<int>(), 0);
    EXPECT_EQ(step(go(901101, 0)).at("TollgateID"), 901102);
    EXPECT_EQ(step(go(901102, 901105)).at("Succ"), -1);  // not a road of the node
    auto chest = go(901102, 901103);
    ASSERT_EQ(Server::ids(chest), (std::vector<int>{ROLE_INFO_CHG, TOLLGATE_RES, TOLLGATE_RES}));
    EXPECT_EQ(chest[0].body.at("BaseInfo").at("Shuijing"), 150);
    EXPECT_EQ(chest[1].body.at("MsgType"), 7);
    EXPECT_EQ(chest[1].body.at("Award").at("Award").at("Shuijing"), 150);
    EXPECT_EQ(step(chest), (json{{"Succ", 0}, {"TollgateID", 901103}, {"Spy", -1}}));
    EXPECT_EQ(sv.s.walkNode(), 901103);
    // Another section, then back: the walk resumes where the team stood.
    ASSERT_EQ(sv.enter(12), 0);
    EXPECT_EQ(sv.s.walkNode(), 901200);
    ASSERT_EQ(sv.enter(11), 0);
    EXPECT_EQ(step(go(901100, 0)), (json{{"Succ", -1}, {"TollgateID", 901103}, {"Spy", -1}}));
    db::setTableFolder("");
    db::resetTables();
}
