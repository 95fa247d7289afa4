// Every shipped table loads, every cross-reference between tables holds, and the checker notices
// broken data.
#include <gtest/gtest.h>

#include <filesystem>

#include "TableChecks.h"
#include "TableTestSupport.h"

using namespace tabletest;
namespace fs = std::filesystem;

TEST(AllTables, EveryNamedTableLoads) {
    // The names as the design lists them; an absent file would read as empty and log.
    const char* names[] = {
        "moneyDesc", "commDictDef", "centerDictDef", "shopDef", "shopIosDef", "taskDef", "signinDef", "levelupRewardDef",
        "CardAwardTimeRewardDef", "bossKillRewardDef", "commRewardDef", "getAwardDef", "bctAwardDef", "cardDef", "cardDetailDef",
        "cardlvlDef", "cardAwardDef", "cardSpAwardDef", "cardRelationDef", "birthDef", "cardsearchDef", "monDef", "skillDef",
        "effectDef", "skillBuffDef", "armDef", "skillNameDef", "armsearchDef", "sectionDef", "tollgateDef", "cardDrop", "storyDef",
        "namesDef", "exploreDef", "seekEventDef", "seekDialogDef", "riskcltDef", "stuffDef", "buildingDef", "buildingForgeDef",
        "buildingLineupDef", "buildingPositionDef", "riskDef", "seekActionDef", "rolelvlDef", "vipDef", "webEventChargeDef",
        "webEventChargeIosDef", "webEventTaskDef", "webEventTimeLimitShopDef", "webEventTxtDef", "regTaskDef", "regTaskShopDef",
        "regTaskShop2Def", "regChargeDef", "timeConsumeAwardDef", "timeLimitShopDef", "timeShopDef", "webEventConsumeShopDef",
        "JjcLvlDef", "JjcRobotDef", "JjcShopDef", "JjcTopDef", "rescueRelationDef", "rescuetxt", "rescueGroupDef",
        "wheelWarMatchDef", "wheelWarRankAwardDef", "cardStrenDef", "cardEvolveLevelDef", "cardRebornLevelDef",
        "cardGuardRelationDef", "matrixDef", "matrixtxt", "stuntDef", "stuntNumDef", "cardGuardDef", "cardMatrixDef",
        "cardGuardSpecialDef", "altarLineDef", "altarTurntableDef", "altarTurntableDef2", "altarTopDef", "altarTopDef2",
        "turntableDef", "turntableAwardDef", "fundRewardDef", "fundWorldRewardDef", "monthFundDef", "clanShopDef",
        "clanTimeLimitShopDef", "clanDailyAwardDef", "clanLvlDef", "clanWarAwardDef", "clanWarTopAwardDef"};
    // Equal counts on both sides, together with the lookup of each name below, make the two lists
    // match: a table added to or dropped from the code fails here until this list follows.
    ASSERT_EQ(std::size(names), 95u);
    ASSERT_EQ(db::tableNames().size(), 95u);
    TablesAt data(shippedDataDir());
    DbLog log;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        EXPECT_NE(std::find(db::tableNames().begin(), db::tableNames().end(), n), db::tableNames().end());
        db::Table& t = db::table(n);
        EXPECT_TRUE(db::isLoaded(n));
        // Checks both directions at once: webEventConsumeShopDef must be empty, and every other
        // table must hold at least one row.
        EXPECT_EQ(t.empty(), std::string_view(n) == "webEventConsumeShopDef");
    }
    // The streamed message is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(AllTables, CrossReferencesAndInvariantsHold) {
    TablesAt data(shippedDataDir());
    auto problems = checkAllTables();
    // ADD_FAILURE does not stop the test, so one run reports every problem found rather than just
    // the first.
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(AllTables, CheckerFailsOnBrokenData) {
    // The shipped tables with a few replaced by broken copies.
    const fs::path dir = fs::temp_directory_path() / ("tables_broken_" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, but ids are reused. A folder left by an aborted
    // run would make the plain `copy_file` below throw on the first file that already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(shippedDataDir())) fs::copy_file(e.path(), dir / e.path().filename());
    // Overwriting is needed because the shipped file of the same name is already there. A fixture
    // replaces the whole table file and is not merged with it, so a broken copy must carry every
    // row its check depends on.
    for (const auto& e : fs::directory_iterator(fixtureDir("broken")))
        fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
    std::vector<std::string> problems;
    {
        // The inner block ends the use of the temporary folder before it is deleted, and
        // `problems` is declared outside so that it survives the block. The log is captured here,
        // but nothing is asserted on it.
        TablesAt data(dir.string());
        DbLog quiet;
        problems = checkAllTables();
    }
    fs::remove_all(dir);
    // Matches a part of a message, so the checker may add detail around these texts but must keep
    // their wording.
    auto has = [&](const std::string& part) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("cardDrop: row 11 card 99999 has no row in cardDef"));
    EXPECT_TRUE(has("clanLvlDef: level row 10 has exp 5"));
    EXPECT_TRUE(has("clanShopDef: row 2 fills slot 2 after an empty one"));
    EXPECT_TRUE(has("regTaskShopDef: keys do not run from 1 without a gap"));
    EXPECT_TRUE(has("birthDef: row 2 cardid 99998 has no row in cardDef"));
    EXPECT_TRUE(has("skillBuffDef: holds 3 rows, not 4"));
    // Six problems are named above and the total is eight, so the fixtures cause two more that are
    // covered by the count alone. The exact number also catches false alarms: a new check that
    // fires on this data, or a new broken fixture, means this figure has to change.
    EXPECT_EQ(problems.size(), 8u) << ::testing::PrintToString(problems);
}
