// The campaign model: pass and open rules per section type, the highest open section, the
// structure walks, the campaign answer's demultiplexing, the daily progress, the enemy line-up,
// the team conditions and the roads.
#include "CampaignTestSupport.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/monsterCard.h"

using namespace campaigntest;
using cardtest::cardRec;
using ST = levelManager::SECTION_TYPE;

TEST(LevelManager, ConstructionIndexesTablesAndAsksForDailyProgress) {
    Campaign c;
    ASSERT_EQ(c.sent().size(), 1u);
    EXPECT_EQ(c.sent()[0].first, MSG_TYPE::PLOY_SECTION_INFO_REQ);
    EXPECT_EQ(c.sent()[0].second.value("Invaild", -1), 0);
    EXPECT_EQ(c.levels->getMaxSectionId(ST::NORMAL), 21);
    EXPECT_EQ(c.levels->getMaxSectionId(ST::ELITE), 5013);
    EXPECT_EQ(c.levels->getMaxChapterId(ST::EVERYDAY), 300);
    EXPECT_EQ(c.levels->getSectionInfo(1, 3)->key(), 13);
    EXPECT_EQ(c.levels->getSectionInfo(1, 5), nullptr);
    EXPECT_TRUE(c.levels->isChapterExist(501));
    EXPECT_FALSE(c.levels->isChapterExist(3));
    EXPECT_EQ(c.levels->getNextSecId(12), 13);
    EXPECT_EQ(c.levels->getNextSecId(21), 21);  // the last section names no next one
    EXPECT_EQ(c.levels->getPreSecId(5011), 14);
    EXPECT_EQ(c.levels->getChapterTitle(2), "photo/sectionDes/chapter2.png");
    EXPECT_EQ(c.levels->getChapterTitle(9), "");
    const auto* rec = c.levels->getMonsterListByLevelId(901101);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ((std::array<int64_t, 3>{rec->chapter, rec->section, rec->levelId}), (std::array<int64_t, 3>{1, 1, 1}));
}

TEST(LevelManager, PassAndOpenPerSectionType) {
    Campaign c;
    // Nothing passed: elite closed, 11 not passed; daily 3001 open.
    c.progress(11, 0);
    EXPECT_FALSE(c.levels->isEliteOpen());
    EXPECT_FALSE(c.levels->isSecPass(11));
    EXPECT_TRUE(c.levels->isSecOpen(11));
    EXPECT_TRUE(c.levels->isSecOpen(3001));
    EXPECT_FALSE(c.levels->isSecOpen(3002));
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::ELITE), 5011);
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::EVERYDAY), 3001);

    c.progress(13, 12);
    c.passed({5011, 3001});
    struct Case {
        int64_t id;
        bool pass, open;
    };
    for (const Case& k : std::initializer_list<Case>{{12, true, true},
                                                     {13, false, true},
                                                     {14, false, false},
                                                     {5011, true, false},  // preId 14 is not passed
                                                     {5012, false, true},
                                                     {5013, false, false},
                                                     {3001, true, true},
                                                     {3002, false, true},
                                                     {3003, false, false},
                                                     {6011, false, false},  // neither normal, elite nor daily
                                                     {99, false, false}}) {
        EXPECT_EQ(c.levels->isSecPass(k.id), k.pass) << k.id;
        EXPECT_EQ(c.levels->isSecOpen(k.id), k.open) << k.id;
    }
    EXPECT_TRUE(c.levels->isEliteOpen());
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::NORMAL), 13);
    EXPECT_EQ(c.levels->getMaxOpenChapterId(ST::NORMAL), 1);
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::ELITE), 5012);  // the next one, its preId passed
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::EVERYDAY), 3001);  // the highest passed itself
}

TEST(LevelManager, HighestOpenEliteStopsAtTheLastRow) {
    Campaign c;
    c.passed({5011, 5012, 5013});
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::ELITE), 5013);
    // Answers add to the passed sets; an unknown type asks for nothing.
    c.passed({3001, 3002});
    EXPECT_EQ(c.levels->getMaxOpenSectionId(ST::EVERYDAY), 3002);
    EXPECT_TRUE(c.levels->isSecPass(5013));
    EXPECT_EQ(c.levels->getMaxOpenSectionId(7), 0);
}

TEST(LevelManager, DailyProgressRecordsEliteAndDailyOnly) {
    Campaign c;
    c.passed({5011, 3001, 12, 424242}, 3, 2);
    EXPECT_TRUE(c.levels->isSecPass(5011));
    EXPECT_TRUE(c.levels->isSecPass(3001));
    EXPECT_FALSE(c.levels->isSecPass(12));  // a normal section counts by the progress record only
    EXPECT_EQ(c.levels->getPolyCount(), 3);
    EXPECT_EQ(c.levels->getPolyRmbCount(), 2);

    // A refused answer shows its code and keeps sets and counters.
    c.world.answer(MSG_TYPE::PLOY_SECTION_INFO_RES, {{"Succ", 7}, {"One", {{{"ID", 3002}}}}, {"PolyLastEnterTime", 0}});
    EXPECT_EQ(c.world.errors, (std::vector<int64_t>{7}));
    EXPECT_FALSE(c.levels->isSecPass(3002));
    EXPECT_EQ(c.levels->getPolyCount(), 3);
}

TEST(LevelManager, CampaignAnswerIsPublishedByCode) {
    Campaign c;
    c.levels->setSelSection(ST::ELITE, 5012);
    EXPECT_EQ(c.levels->getSelSection(ST::ELITE), 5012);
    EXPECT_EQ(c.levels->getSelSection(ST::NORMAL), 0);
    c.passed({}, 4, 1);
    const json rank = json::array({{{"SectionId", 5011}, {"Name", "甲"}}});
    for (int code : {1, 2, 3, 4, 5, 7, 8, 9, 42})
        c.world.answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", code}, {"RankInfos", rank}, {"Enter", {{"Succ", 3}}}});
    std::vector<std::string> names;
    for (const auto& e : c.events) names.push_back(e.at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"updateLevelSel", "updateLevelSel", "updateLevelSel", "updateLevelSel",
                                               "updateLevelSel", "challengeRank", "buypoly"}));
    EXPECT_EQ(c.events[0].at("data").at("Enter").at("Succ"), 3);  // the whole answer; no check here
    EXPECT_EQ(c.events[4].at("data").at("MsgType"), 7);
    EXPECT_EQ(c.events[5].at("data"), rank);
    EXPECT_EQ(c.levels->getPolyCount(), 4);  // a buy answer leaves the counters to the next query

    // The progress push replaces the record whole and publishes nothing.
    c.events.clear();
    c.progress(14, 13, 5012);
    c.world.answer(MSG_TYPE::TOLLGATE_RES,
                   {{"MsgType", 6}, {"SectionChg", {{"CurrSectionID", 21}, {"MaxSectionID", 14}}}});
    EXPECT_TRUE(c.events.empty());
    EXPECT_EQ(c.levels->getMaxSecInfo().curSectionId, 21);
    EXPECT_EQ(c.levels->getMaxSecInfo().maxSectionId, 14);
    EXPECT_EQ(c.levels->getMaxSecInfo().maxExtremeId, 0);
}

TEST(LevelManager, BuyEntrySendsCodeNineOnly) {
    Campaign c;
    c.sent().clear();
    c.levels->onBuyPoly();
    ASSERT_EQ(c.sent().size(), 1u);
    EXPECT_EQ(c.sent()[0].first, MSG_TYPE::TOLLGATE_REQ);
    EXPECT_EQ(c.sent()[0].second, (json{{"MsgType", 9}}));
}

TEST(LevelManager, EnemyLineUpSkipsEmptySlotsInOrder) {
    Campaign c;
    auto list = c.levels->createMonster(901101);  // slots 2 and 5 empty
    std::vector<std::pair<int64_t, int64_t>> got;
    for (const auto& m : list) got.emplace_back(m->getId(), m->getMaxHp());
    auto hp = [](int64_t id, int64_t lv) {
        const db::Row* r = db::monDef().row(id);
        return std::pair<int64_t, int64_t>(id, db::monsterMaxHp(r->intOr("hp"), r->intOr("hpXiu"), lv));
    };
    EXPECT_EQ(got, (std::vector<std::pair<int64_t, int64_t>>{hp(101, 1), hp(102, 3), hp(103, 4), hp(104, 6)}));
    // Each call builds new cards.
    auto again = c.levels->createMonster(901101);
    EXPECT_NE(again[0].get(), list[0].get());
    EXPECT_TRUE(c.levels->createMonster(1).empty());
}

TEST(LevelManager, ConditionsComeInNegatedPairs) {
    Campaign c;
    // Team 1: kinds 1 (grade 1, career 2, group 1), 2 (grade 2, career 1, group 1), 3 (grade 3,
    // career 5, group 3), 11 (grade 1, career 3, group 11); levels 10 each, scout 5 each.
    c.team({cardRec(1, 101, {{"Zhancha", 5}}), cardRec(2, 102, {{"Zhancha", 5}}), cardRec(3, 103, {{"Zhancha", 5}}),
            cardRec(11, 104, {{"Zhancha", 5}})});
    struct Case {
        int k;
        int64_t holds, fails;  // a value for which the odd condition holds, and one for which it fails
    };
    const Case cases[] = {{1, 2, 3},   {3, 1, 2},   {5, 1, 2},   {7, 0, 1},   {9, 0, 1},   {11, 0, 1},
                          {13, 1, 2},  {15, 1, 2},  {17, 1, 2},  {19, 0, 1},  {21, 1, 2},  {23, 40, 41},
                          {25, 20, 21}, {27, 1, 2}, {29, 4, 5},  {31, 11, 12}};
    for (const Case& k : cases) {
        EXPECT_TRUE(c.levels->condi(k.k, k.holds, 1)) << k.k;
        EXPECT_FALSE(c.levels->condi(k.k + 1, k.holds, 1)) << k.k + 1;
        EXPECT_FALSE(c.levels->condi(k.k, k.fails, 1)) << k.k;
        EXPECT_TRUE(c.levels->condi(k.k + 1, k.fails, 1)) << k.k + 1;
    }
    // Ids outside the table hold nothing, and neither does any team count of an empty team.
    EXPECT_FALSE(c.levels->condi(0, 0, 1));
    EXPECT_FALSE(c.levels->condi(33, 0, 1));
    EXPECT_FALSE(c.levels->condi(31, 1, 2));
}

TEST(LevelManager, RoadsFollowTheirConditions) {
    Campaign c;
    c.team({cardRec(1, 101), cardRec(2, 102), cardRec(3, 103), cardRec(11, 104), cardRec(1, 105)});
    EXPECT_EQ(c.levels->getBranchSelNum(901101), 2);  // condiId4 is not counted
    EXPECT_FALSE(c.levels->isBranchRoadEnabled(1, 1, 901101));  // 29 with 6 on five cards
    EXPECT_TRUE(c.levels->isBranchRoadEnabled(2, 1, 901101));   // 30 with 6
    EXPECT_FALSE(c.levels->isBranchRoadEnabled(3, 1, 901101));  // no condition
    EXPECT_FALSE(c.levels->isBranchRoadEnabled(4, 1, 901101));  // no fourth road
    EXPECT_FALSE(c.levels->isBranchRoadEnabled(1, 1, 901102));  // an unknown condition id
    EXPECT_EQ(c.levels->getBranchSelNum(901102), 2);
    EXPECT_FALSE(c.levels->isBranchRoadEnabled(1, 1, 5));
}
