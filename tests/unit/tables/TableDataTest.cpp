// The edge cases and worked numbers of the table data, grouped by feature.
#include <gtest/gtest.h>

#include <algorithm>

#include "TableTestSupport.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Twins.h"

using namespace tabletest;
using R = db::RewardItem;

namespace {
// GoogleTest creates the fixture anew for each test, so data is constructed before each test body
// and destroyed after it. The tests then read the tables through the db accessors and not through
// data.
class TableData : public ::testing::Test {
protected:
    TablesAt data{shippedDataDir()};
    // A missing row is a non-fatal failure that names the table and key. The shared empty row is
    // returned then, so calls chained on the result still work and the test goes on to its other
    // checks. That row is static because a reference to it leaves the function.
    static const db::Row& row(db::Table& t, int64_t key) {
        const db::Row* r = t.row(key);
        EXPECT_NE(r, nullptr) << t.name() << " " << key;
        static const db::Row none;
        return r ? *r : none;
    }
};
}  // namespace

// The expected values at the band edges show the slope of each band: 90 at level 11 to 180 at 20
// is 10 a level, 195 at 21 to 330 at 30 is 15, and 350 at 31 to 1710 at 99 is 20.
TEST_F(TableData, KeyZeroRowsAndWalksFromOne) {
    EXPECT_EQ(row(db::cardStrenDef(), 0).getInt("exp"), 30);
    // getInt instead of intOr, so the 0 has to be stored in the row; a missing field would give
    // nullopt and fail.
    EXPECT_EQ(row(db::cardStrenDef(), 100).getInt("exp"), 0);
    EXPECT_EQ(db::cardStrenDef().runLength(), 100u);  // levels 1 to 100; level 0 is not visited
    EXPECT_EQ(db::cardStrenDef().run().front().key(), 1);
    EXPECT_EQ(row(db::stuntNumDef(), 0).getInt("maxLockNum"), 0);
    EXPECT_EQ(row(db::matrixDef(), 0).strOr("name"), "神兵");
    // Strengthening experience by its rule at the edges of each band.
    for (auto [lv, exp] : std::initializer_list<std::pair<int, int>>{{10, 80}, {11, 90}, {20, 180}, {21, 195}, {30, 330}, {31, 350}, {99, 1710}})
        EXPECT_EQ(row(db::cardStrenDef(), lv).getInt("exp"), exp) << lv;
}

TEST_F(TableData, AbsentFieldsAndHighestKeys) {
    const db::Row& vip = row(db::vipDef(), 6);
    EXPECT_TRUE(vip.has("privilege14"));
    EXPECT_FALSE(vip.has(db::FieldName::numbered("privilege", 15)));
    // An absent field reads as nullopt, which a caller can tell from a stored empty string.
    EXPECT_EQ(vip.getString("privilege15"), std::nullopt);
    EXPECT_EQ(db::vipDef().row(0), nullptr);  // VIP level 0 has no row
    EXPECT_EQ(db::vipDef().maxKey(), 15);
    EXPECT_EQ(row(db::vipDef(), 7).getInt("decCureTime"), 2700);
    // A level-3 node cost has no second column; level 2 has both.
    EXPECT_FALSE(row(db::matrixDef(), 2).has(db::FieldName::numbered("Lv", 3, "costId", 2)));
    EXPECT_EQ(row(db::matrixDef(), 2).getInt(db::FieldName::numbered("Lv", 3, "costNum", 1)), 20);
    // The trailing space belongs to the stored name, so the comparison fails if loading trims it.
    EXPECT_EQ(row(db::matrixDef(), 1).strOr("name"), "巽风 ");
    // Registration tasks may leave out their second slot: absent, not 0.
    EXPECT_FALSE(row(db::regTaskDef(), 8).has("rewardType2"));
    // With its second slot absent, row 8 ends its list after one reward; row 7 shows the same
    // spelling with two.
    EXPECT_EQ(db::rewardList(row(db::regTaskDef(), 8), db::kRewardTriples), (std::vector<R>{{3, 3, 800}}));
    EXPECT_EQ(db::rewardList(row(db::regTaskDef(), 7), db::kRewardTriples), (std::vector<R>{{3, 3, 1600}, {1, 318, 4}}));
    // Rows past the last: no next grade, no income, no legion level 11.
    EXPECT_EQ(row(db::JjcLvlDef(), 15).getInt("vnum"), 0);
    // Asks for one past the highest key in the data, so the check still holds when ranks are
    // added.
    EXPECT_EQ(db::JjcTopDef().row(*db::JjcTopDef().maxKey() + 1), nullptr);
    EXPECT_EQ(db::clanLvlDef().row(11), nullptr);
    EXPECT_EQ(db::cardEvolveLevelDef().row(12), nullptr);
}

// Each case names a row and the complete list expected from rewardsOfRow, as type, id and amount.
// Whole vectors are compared, so order and repeats count: CardAwardTimeRewardDef 14 keeps card 327
// three times. The cardDrop and riskcltDef rows expect an amount of 0, and a row that gives
// nothing expects an empty list.
TEST_F(TableData, RewardSpellings) {
    struct Case {
        const char* table;
        int64_t key;
        std::vector<R> rewards;
    } cases[] = {
        {"levelupRewardDef", 2, {{3, 1, 30000}, {3, 2, 6000}, {3, 21, 100}, {3, 19, 20}, {2, 100310, 2}}},
        {"CardAwardTimeRewardDef", 14, {{1, 327, 1}, {1, 327, 1}, {1, 327, 1}, {3, 1, 80000}}},
        {"bossKillRewardDef", 18, {{3, 62, 1}, {3, 63, 1}, {3, 64, 1}}},
        {"commRewardDef", 9, {{1, 201, 1}}},
        {"altarTopDef2", 1, {{3, 59, 1}}},
        {"altarTurntableDef", 29, {{3, 42, 60}}},     // RewardWeight is the amount
        {"altarTurntableDef2", 23, {{1, 357, 1}}},
        {"altarTurntableDef", 23, {{3, 58, 1}}},
        {"altarTurntableDef", 13, {}},                // a trap
        {"fundWorldRewardDef", 9, {{3, 3, 3000}}},
        {"buildingPositionDef", 41, {{3, 3, 100}, {3, 2, 11000}, {3, 19, 5}}},
        {"clanWarTopAwardDef", 1, {{3, 42, 120}, {3, 30, 35}, {3, 39, 6}, {3, 34, 4000}, {3, 62, 8}}},
        {"clanDailyAwardDef", 1, {{4, 0, 500}, {3, 7, 10}}},
        {"turntableDef", 12, {{3, 3, 200}}},
        {"cardDrop", 14, {{1, 207, 0}, {1, 210, 0}, {1, 103, 0}, {1, 106, 0}, {1, 109, 0}, {3, 12, 0}, {3, 11, 0}}},
        {"regTaskShopDef", 2, {{2, 101111, 1}}},
        {"regTaskShop2Def", 8, {{4, 0, 300}}},        // stamina has id 0
        {"JjcShopDef", 2, {{4, 0, 30}}},
        {"JjcShopDef", 3, {{3, 1, 10000}}},
        {"JjcShopDef", 4, {{1, 126, 1}}},
        {"JjcShopDef", 7, {{2, 190100, 1}}},
        {"signinDef", 1, {{3, 3, 100}}},
        {"taskDef", 91001, {{3, 1, 160000}, {3, 3, 160}}},
        {"taskDef", 30013, {{3, 2, 400000}, {3, 1, 600000}}},  // crystal before gold
        {"riskcltDef", 41, {{3, 15, 0}, {3, 16, 0}, {3, 17, 0}}},
        {"altarLineDef", 6, {{3, 60, 3000}}},
        {"webEventChargeIosDef", 1062, {{3, 3, 15000}, {1, 353, 2}, {3, 39, 2}}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the table and key in the message tell
    // which case failed.
    for (const auto& c : cases) EXPECT_EQ(db::rewardsOfRow(c.table, row(db::table(c.table), c.key)), c.rewards) << c.table << " " << c.key;
}

// Several formulas are tried at the edges where being off by one would show, and some results are
// then used to read a row, which ties the formula to the data.
TEST_F(TableData, KeyRules) {
    // A month always takes 31 slots: 31 is still month 1, 32 opens month 2, and 12 × 31 = 372
    // closes month 12.
    EXPECT_EQ(db::signinMonth(31), 1);
    EXPECT_EQ(db::signinSlot(31), 31);
    EXPECT_EQ(db::signinMonth(32), 2);
    EXPECT_EQ(db::signinSlot(32), 1);
    EXPECT_EQ(db::signinMonth(372), 12);
    EXPECT_EQ(db::signinSlot(372), 31);
    EXPECT_EQ(db::signinKey(12, 31), 372);
    EXPECT_EQ(db::tollgateDigits(903302), (db::TollgateDigits{3, 3, 2}));
    // Section 11 gives 900000 + 11 × 100, while 5052 gives 5052 × 100.
    EXPECT_EQ(db::normalSectionStartNode(11), 901100);
    EXPECT_EQ(db::otherSectionStartNode(5052), 505200);
    // Starting from the stored branchid1 must lead to the same node as starting from the section
    // key two lines above.
    EXPECT_EQ(db::sectionStartNode(row(db::sectionDef(), 11).intOr("branchid1")), 901100);
    EXPECT_EQ(db::extremeSectionOf(11), 5011);
    // An extreme section maps to itself, so either kind of key can be passed.
    EXPECT_EQ(db::extremeSectionOf(5011), 5011);
    EXPECT_EQ(db::bossKillSection(17), 5093);
    EXPECT_EQ(db::bossKillSection(18), 5094);
    EXPECT_EQ(db::ventureKey(4, db::ventureDurationIndex(240)), 43);
    EXPECT_EQ(db::ventureDurationIndex(90), 0);
    EXPECT_EQ(row(db::riskcltDef(), 43).getInt("useQreel"), 4);
    EXPECT_EQ(row(db::riskcltDef(), 13).getInt("useQreel"), 0);
    // 1 × 100 + 8; the lookup below uses the same key.
    EXPECT_EQ(db::lineupKey(1, 8), 108);
    EXPECT_EQ(row(db::buildingLineupDef(), 108).getInt("costNum1"), 2560000);
    EXPECT_EQ(row(db::buildingLineupDef(), 509).getInt("costNum2"), 1536000);
    EXPECT_EQ(row(db::buildingLineupDef(), 301).getInt("defense"), 16);
    EXPECT_EQ(db::monthFundKey(4, 1), 21);
    EXPECT_EQ(row(db::monthFundDef(), 21).getInt("rewardNum"), 2000000);
    EXPECT_EQ(row(db::monthFundDef(), db::monthFundKey(5, 20)).getInt("rewardNum"), 18000);
    // A tier has 21 positions: 22 = 21 + 1 is the first of tier 2, and tier 3 ends at 3 × 21 = 63,
    // the last key of stuntDef.
    EXPECT_EQ(db::stuntTier(22), 2);
    EXPECT_EQ(db::stuntPosition(22), 1);
    EXPECT_EQ(db::stuntId(3, 21), 63);
    // Growth tables hold level 0 on key 1, so the key is one above the level.
    EXPECT_EQ(db::growthLevelKey(10), 11);
    EXPECT_EQ(db::storyKey(15, 2), 1502);
    EXPECT_EQ(row(db::storyDef(), 1502).getInt("guide"), 11);
    // Monster 286401 at level 30: floor(1450 + 285 × 29 / 100).
    const db::Row& boss = row(db::monDef(), 286401);
    // 285 × 29 / 100 is 82.65, which makes 1532.65 before rounding down. Level 1 adds nothing,
    // since growth counts the levels above the first.
    EXPECT_EQ(db::monsterMaxHp(boss.intOr("hp"), boss.intOr("hpXiu"), 30), 1532);
    EXPECT_EQ(db::monsterMaxHp(boss.intOr("hp"), boss.intOr("hpXiu"), 1), 1450);
    EXPECT_EQ(row(db::skillDef(), db::skillKey(1, 1)).key(), 11);
}

TEST_F(TableData, ShopListsAndTwins) {
    // Pack lists sorted by getnum; on iOS the largest pack is left out.
    auto packs = [](db::Table& t) {
        std::vector<const db::Row*> list;
        for (const auto& r : t.run())
            if (r.intOr("category") == 1) list.push_back(&r);
        // A stable sort keeps packs with equal getnum in the order in which run gave them.
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->intOr("getnum") < b->intOr("getnum"); });
        std::vector<int64_t> ids;
        for (auto* r : list) ids.push_back(r->key());
        return ids;
    };
    EXPECT_EQ(packs(db::shopTable(false)), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 17, 18, 19}));
    std::vector<int64_t> ios = packs(db::shopTable(true));
    // Packs 17 to 19 cannot appear here, as the keys of shopIosDef end at 16.
    EXPECT_EQ(ios, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(row(db::shopIosDef(), 1).getInt("buyprice"), 6);
    EXPECT_EQ(row(db::shopIosDef(), 6).getInt("buyprice"), 648);
    // Only the names have to agree between the two shop tables on these keys.
    for (int64_t k = 7; k <= 16; ++k) EXPECT_EQ(row(db::shopIosDef(), k).strOr("name"), row(db::shopDef(), k).strOr("name"));
    EXPECT_EQ(row(db::shopDef(), 3).strOr("extraDiamond"), "29400");
    EXPECT_EQ(row(db::shopDef(), 17).strOr("applePayID"), "");
}

TEST_F(TableData, RuntimeFieldsOfTheEventManagers) {
    // The holiday event's charge list: rows 1 to 4, then every key from 156 up; each carries idx.
    db::Table& charge = db::webEventChargeTable(false);
    // Pointers to non-const rows, because idx has to be written into the rows of the table and not
    // into copies.
    std::vector<db::Row*> list;
    for (int64_t k = 1; k <= 4; ++k) list.push_back(charge.row(k));
    for (auto& r : charge.range(156, *charge.maxKey())) list.push_back(&r);
    // idx counts from 1, so keys 1 to 4 get their own number. ASSERT_TRUE ends the test at the
    // first refused write.
    for (size_t i = 0; i < list.size(); ++i) ASSERT_TRUE(list[i]->setRuntime("idx", static_cast<int64_t>(i + 1)));
    // Reads through webEventChargeDef what was written through webEventChargeTable(false), so both
    // must give the same rows. With idx counting from 1, size - 1 is the last entry but one.
    EXPECT_EQ(db::webEventChargeDef().row(510)->getInt("idx"), static_cast<int64_t>(list.size()) - 1);
    EXPECT_FALSE(db::webEventChargeDef().row(101)->has("idx"));  // rows 5 to 155 are never listed
    // The mall sets count 0 on every pack at login; the legion shop's count stays absent until reported.
    for (auto& r : charge.rows()) r.setRuntime("count", 0);
    EXPECT_EQ(db::webEventChargeDef().row(1)->getInt("count"), 0);
    // Nothing in this test writes count to clanShopDef, so has is false while intOr still gives 0.
    // Code that must tell "not reported" from "none" has to ask has.
    EXPECT_FALSE(db::clanShopDef().row(4)->has("count"));
    EXPECT_EQ(db::clanShopDef().row(4)->intOr("count"), 0);
    // Registration packs start with surplus = buyNum; a rebuy of the manager writes over the same rows.
    for (auto& r : db::regChargeDef().range(501, 528)) r.setRuntime("surplus", r.intOr("buyNum"));
    EXPECT_EQ(db::regChargeDef().row(512)->getInt("surplus"), 5);
    // A runtime field may be written again, but a field that came with the data may not: the write
    // to buyNum below is refused with false.
    EXPECT_TRUE(db::regChargeDef().row(512)->setRuntime("surplus", 2));
    EXPECT_EQ(db::regChargeDef().row(512)->getInt("surplus"), 2);
    EXPECT_FALSE(db::regChargeDef().row(512)->setRuntime("buyNum", 0));
    // The web-event shop lists keys from 460 only.
    auto shop = db::webEventTimeLimitShopDef().range(460, *db::webEventTimeLimitShopDef().maxKey());
    EXPECT_EQ(shop.front().key(), 460);
    // Key 459 exists, so the list begins at 460 because of the range and not because of a gap in
    // the data.
    EXPECT_TRUE(db::webEventTimeLimitShopDef().has(459));
    // Discount item of a day: row day for days 1 to 14, day − 21 for 36 to 42.
    for (auto [day, key] : std::initializer_list<std::pair<int, int>>{{1, 1}, {14, 14}, {36, 15}, {42, 21}})
        EXPECT_EQ(row(db::regTaskShopDef(), key).getInt("day"), day);
}

TEST_F(TableData, WorkedNumbersOfTheLadders) {
    // Legion donations: at most 5 × 100 + 5 × 150 + 3 × 350 a day; the third chest lies below it.
    int64_t most = 0;
    // Sums only shopType 1: 500 + 750 + 1050 = 2300.
    for (const auto& r : db::clanShopDef().run())
        if (r.intOr("shopType") == 1) most += r.intOr("limitTimes") * r.intOr("rewardNum1");
    EXPECT_EQ(most, 2300);
    EXPECT_LT(row(db::clanDailyAwardDef(), 3).intOr("limitDonation"), most);
    EXPECT_EQ(row(db::clanLvlDef(), 10).getInt("exp"), 0);
    EXPECT_EQ(db::clanLvlDef().runLength(), 10u);
    // Legion ranking bands: the first band holding a rank; bands above 1000.
    auto band = [](int64_t rank) -> int64_t {
        // Both bounds belong to the band, and 0 stands for no band, as for rank 100000.
        for (const auto& r : db::clanWarTopAwardDef().rows())
            if (r.intOr("topMin") <= rank && rank <= r.intOr("topMax")) return r.key();
        return 0;
    };
    EXPECT_EQ(band(1), 1);
    EXPECT_EQ(band(7), 7);
    EXPECT_EQ(band(100000), 0);
    EXPECT_GT(row(db::clanWarTopAwardDef(), *db::clanWarTopAwardDef().maxKey()).intOr("topMin"), 1000);
    // Altar lines and wheel boxes.
    EXPECT_EQ(row(db::altarLineDef(), 6).getInt("goCostNum"), 3000);
    EXPECT_EQ(row(db::altarLineDef(), 6).getInt("upCostNum"), 0);
    auto cell = [](int64_t line, int64_t col) -> int64_t {
        // Keys of this table run from 1, so 0 is free to mean that no cell matches.
        for (const auto& r : db::altarTurntableDef().rows())
            if (r.intOr("line") == line && r.intOr("col") == col) return r.key();
        return 0;
    };
    EXPECT_EQ(cell(1, 7), 7);
    EXPECT_EQ(cell(6, 3), 29);
    // Row 13 is also the cell for which RewardSpellings expects an empty list.
    for (int64_t trap : {13, 22, 26}) EXPECT_EQ(row(db::altarTurntableDef(), trap).getInt("finish"), 1);
    EXPECT_EQ(row(db::turntableAwardDef(), 5).getInt("time"), 500);
    EXPECT_EQ(row(db::turntableAwardDef(), 1).getInt("time"), 10);
    EXPECT_EQ(row(db::turntableDef(), 12).key() + 35, 47);
    // Arena income by rank, growth fund, stunt costs.
    for (auto [rank, glory] : std::initializer_list<std::pair<int, int>>{{1, 4800}, {2, 4500}, {11, 1800}, {12, 1788}, {20, 1696}, {30, 1592}, {40, 1498}, {51, 1404}})
        EXPECT_EQ(row(db::JjcTopDef(), rank).getInt("gloryPerHour"), glory) << rank;
    EXPECT_EQ(row(db::fundWorldRewardDef(), 9).getInt("lv"), 10);
    // A num of 1 allows no lock and a num of 2 allows one.
    EXPECT_EQ(row(db::stuntNumDef(), 1).getInt("maxLockNum"), 0);
    EXPECT_EQ(row(db::stuntNumDef(), 2).getInt("maxLockNum"), 1);
    // Two locks double the price, so the stored pebble is 6000.
    EXPECT_EQ(row(db::stuntNumDef(), 3).intOr("pebble") * 2, 12000);  // two locks: × (1 + 0.5 × 2)
    // Castle top level; forge crystals at places 8 to 10; the first row of scheme 2.
    EXPECT_EQ(row(db::buildingDef(), 10).getInt("levelupTime"), 0);
    EXPECT_EQ(row(db::buildingDef(), 10).getInt("costNum1"), 0);
    for (auto [place, money] : std::initializer_list<std::pair<int, int>>{{8, 62}, {9, 63}, {10, 64}})
        EXPECT_EQ(row(db::stuffDef(), place).getInt("id"), money);
    // Stays null when no row has scheme 2; the ASSERT below then ends the test before first is
    // dereferenced.
    const db::Row* first = nullptr;
    for (const auto& r : db::commRewardDef().run())
        if (r.intOr("scheme") == 2) {
            // The loop stops at the first hit, so a result of 5 also says that the rows run visits
            // before it have another scheme.
            first = &r;
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key(), 5);
    // Effects and buffs of the fight replay.
    EXPECT_EQ(row(db::effectDef(), 20002).getInt("plottime"), 5500);
    EXPECT_EQ(row(db::skillBuffDef(), 101).getInt("effectId"), 21000);
    // The 0 is stored in the row: this buff names no effect, and an absent field would fail the
    // comparison.
    EXPECT_EQ(row(db::skillBuffDef(), 103).getInt("effectId"), 0);
    // Role levels 1 to 5 take 1 experience each.
    for (int64_t lv = 1; lv <= 5; ++lv) EXPECT_EQ(row(db::rolelvlDef(), lv).getInt("maxExp"), 1);
}
