// The choosers' shared rules: the team checks in order, the extreme panel's lines, conditions and
// state, the ranking rows and the daily entry price.
#include "CampaignTestSupport.h"
#include "app/data/campaignRules.h"
#include "app/data/db/Tables.h"
#include "message.h"

using namespace campaigntest;
using cardtest::cardRec;
using cardtest::kNow;

// Each row still meets the conditions of the rows below it and drops only the one reported above,
// so swapping two checks changes an expected key. Two cards in a bag of capacity 2 already count
// as over the limit.
TEST(CampaignRules, TeamChecksInOrder) {
    struct Case {
        int64_t capacity;
        bool dead, healing;
        const char* key;
    };
    for (const Case& k : std::initializer_list<Case>{{2, true, true, "CARD_MORE_THAN_LIMIT"},
                                                     {50, true, true, "TEAM_CARD_DEAD"},
                                                     {50, false, true, "TEAM_CARD_ON_CURE"},
                                                     {50, false, false, ""}}) {
        // A new world per case keeps a cure added for one row from reaching the next.
        Campaign c;
        c.team({cardRec(1, 101), cardRec(2, 102, {{"Hp", k.dead ? 0 : 1000}})}, k.capacity);
        // The cure ends 100 after the test's present, so it is still running. It sits on the first
        // card and the death on the second: the second row shows that the kind of check decides,
        // not the card's place in the team.
        if (k.healing) c.cards->addCardCureInfo(0, {{"ID", 1}, {"WID", 101}, {"EndTime", kNow + 100}});
        EXPECT_EQ(campaign::teamCheck(*c.cards, 1), k.key) << k.key;
    }
}

TEST(CampaignRules, ExtremePanelLinesAndConditions) {
    Campaign c;
    const db::Row& both = *db::sectionDef().row(5011);  // 29 with 5, 31 with kind 3; 110 90 100 101 120
    const auto lines = campaign::challengeLines(both);
    EXPECT_EQ(lines[0], "1.出战卡牌至少5张");
    EXPECT_EQ(lines[1], "2.队伍中必须有丙");
    EXPECT_EQ(lines[2], "3.敌方生命提高至110%");
    EXPECT_EQ(lines[4], "5.敌方智力降低至100%");  // exactly 100 takes the down word
    EXPECT_EQ(lines[5], "6.敌方防御提高至101%");
    EXPECT_EQ(lines[6], "7.敌方闪避提高至120%");
    // With no conditions the values start at 1, and the two unused entries at the end stay empty
    // strings.
    const auto five = campaign::challengeLines(*db::sectionDef().row(5012));  // no named conditions
    EXPECT_EQ(five[0], "1.敌方生命降低至100%");
    EXPECT_EQ(five[4], "5.敌方闪避提高至120%");
    EXPECT_EQ(five[5], "");
    EXPECT_EQ(five[6], "");

    // Four cards without kind 3 fail both conditions; the team size is reported first.
    c.team({cardRec(1, 101), cardRec(2, 102), cardRec(11, 103), cardRec(1, 104)});
    EXPECT_EQ(campaign::challengeCheck(*c.levels, both, 1), msgText("CHALLENGE_TEXT", "TEAMNUM"));
    // Repeated kinds count towards the five, so only the missing kind is left to report.
    c.team({cardRec(1, 101), cardRec(2, 102), cardRec(11, 103), cardRec(1, 104), cardRec(2, 105)});
    EXPECT_EQ(campaign::challengeCheck(*c.levels, both, 1), "队伍中需要有丙");
    c.team({cardRec(1, 101), cardRec(2, 102), cardRec(11, 103), cardRec(1, 104), cardRec(3, 105)});
    EXPECT_EQ(campaign::challengeCheck(*c.levels, both, 1), "");
}

TEST(CampaignRules, ChallengeStateFollowsExtremeProgress) {
    Campaign c;
    // These are the elite passes, kept apart from the extreme progress that the loop changes. A
    // challenge opens only if its elite section is listed here and it lies at most one past the
    // extreme progress: after 5010 that is 5011.
    c.passed({5011, 5012});
    struct Case {
        int64_t extreme, section;
        bool enabled, passed;
    };
    for (const Case& k : std::initializer_list<Case>{{5010, 11, true, false},  // normal 11 and elite 5011 alike
                                                     {5010, 5011, true, false},
                                                     {5010, 12, false, false},  // beyond the next challenge
                                                     {5011, 12, true, false},
                                                     {5011, 11, true, true},
                                                     {5012, 13, false, false}}) {  // elite 5013 not passed
        c.progress(14, 14, k.extreme);
        const auto s = campaign::challengeState(*c.levels, k.section);
        EXPECT_EQ(s.enabled, k.enabled) << k.extreme << " " << k.section;
        EXPECT_EQ(s.passed, k.passed) << k.extreme << " " << k.section;
    }
    // Normal section ids gain 5000 and chapter ids 500; an id already in the elite range comes
    // back unchanged.
    EXPECT_EQ(campaign::challengeSectionId(21), 5021);
    EXPECT_EQ(campaign::challengeChapterId(2), 502);
    EXPECT_EQ(campaign::challengeChapterId(501), 501);
}

TEST(CampaignRules, RankingRowsStopAtSectionZero) {
    Campaign c;
    // The zero entry ends the list, so the valid one after it is dropped and five entries give
    // three rows. The first time is 22:13 UTC on 14 November, already the 15th in Shanghai.
    const json list = json::array({{{"SectionId", 5011}, {"Name", "甲"}, {"Time", 1700000000}, {"Buildingid", 41}},
                                   {{"SectionId", 5012}, {"Name", "乙"}, {"Time", 1700086400}, {"Buildingid", 0}},
                                   {{"SectionId", 777}, {"Name", "戊"}, {"Buildingid", 99}},
                                   {{"SectionId", 0}, {"Name", "丙"}},
                                   {{"SectionId", 5011}, {"Name", "丁"}}});
    const auto rows = campaign::rankRows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "甲");
    EXPECT_EQ(rows[0].section, "精英1");
    EXPECT_EQ(rows[0].time, "2023-11-15 ");  // local date (Asia/Shanghai) with its trailing blank
    EXPECT_EQ(rows[0].officer, "破贼校尉");
    EXPECT_EQ(rows[1].officer, msgText("CHALLENGE_TEXT", "DEFAULT_TITLE"));
    // A section or rank the tables lack: blank texts.
    EXPECT_EQ(rows[2].section, "");
    EXPECT_EQ(rows[2].officer, "");
    EXPECT_TRUE(campaign::rankRows(json::object()).empty());
}

// The price is 50 × (1 + entries bought): after three purchases, 50 × 4 = 200.
TEST(CampaignRules, DailyEntryPrice) {
    EXPECT_EQ(campaign::dailyEntryPrice(0), 50);
    EXPECT_EQ(campaign::dailyEntryPrice(3), 200);
}
