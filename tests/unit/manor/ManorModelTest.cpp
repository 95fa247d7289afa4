// The manor model over answers the test delivers: yields and prices, the line-up cost fallback,
// the official record, the requests and the sub-code each answer is announced with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "../home/HomeTestSupport.h"
#include "app/data/Manor.h"
#include "app/layer/BuyOfficialLayer.h"
#include "app/data/roleValues.h"
#include "platform/Json.h"
#include "framework/ui/LoadingBar.h"
#include "support/Schema.h"
#include "support/TempDir.h"

using nlohmann::json;

namespace {

// The id names one level of one building, as the tests below use it: 1, 5 and 10 are castle
// levels, 12 and 13 the studio at levels 2 and 3, 22 the command at level 2, 34 the mine at level
// 4, and 41 to 68 are the official ranks. The end time is in server time, and the model turns it
// into time left by subtracting the current time.
json building(int64_t id, int64_t levelUpTime = 0) { return {{"Buildingid", id}, {"LevelupTime", levelUpTime}}; }

// Owns one manor and keeps the "type" of each update it announces, so a test can check what was
// announced and also that nothing was.
struct ManorModel : hometest::HomeFixture {
    std::unique_ptr<Manor> manor;
    std::vector<int64_t> types;
    fw::Subscription sub;

    void SetUp() override {
        HomeFixture::SetUp();
        manor = std::make_unique<Manor>();
        sub = manor->addEventListener(EVENT_CODE::MANOR_UPDATE,
                                      [this](const fw::EventRecord& e) { types.push_back(plat::jsonInt(e, "type")); });
    }
    void TearDown() override {
        // The subscription was taken from the manor, so it is released before the manor is
        // destroyed, and the manor goes before the base fixture that delivers its answers.
        sub.reset();
        manor.reset();
        HomeFixture::TearDown();
    }
    // Delivers a manor answer; any non-zero succ makes it a refusal, which leaves the records as
    // they were.
    void state(json info, int64_t succ = 0) { answer(MSG_TYPE::MANOR_RSP, {{"Succ", succ}, {"info", std::move(info)}}); }
    json lastSent() const { return sent.empty() ? json() : sent.back().second; }
};

TEST_F(ManorModel, YieldsAreDoublePrecisionProductsAndPricesFollowTheCounts) {
    // castle and mine are building ids, and the same free and paid counts feed both the gold and
    // the crystal fields.
    struct Case {
        int64_t castle, mine, free, paid, gold, crystal, collectGold;
    };
    // Each levy made, free or paid, adds 1 % to the next yield, while collectGold is the yield of
    // the levy before, one point lower. With 12 free and 8 paid the factor is 1.20 for the next
    // levy and 1.19 for the last: 119 * 51 * 120 / 100 = 7282. With none made the last factor is
    // 0.99, giving 6058 against 6120. Rewriting the product in integers would break the 7343 and
    // 5381 rows.
    for (const Case& c : {Case{1, 31, 0, 0, 51 * 120, 76 * 30, 99 * 51 * 120 / 100},
                          Case{10, 40, 0, 0, 150 * 120, 175 * 30, 99 * 150 * 120 / 100},
                          // In double precision 1.2 × 51 × 120 floors to 7343 (exactly 7344), and
                          // 1.15 × 156 × 30 to 5381 (exactly 5382).
                          Case{1, 31, 12, 8, 7343, 120 * 76 * 30 / 100, 119 * 51 * 120 / 100},
                          Case{1, 39, 10, 5, 115 * 51 * 120 / 100, 5381, 114 * 51 * 120 / 100}}) {
        state({{"buildings", {building(c.castle), building(c.mine)}},
               {"MoneyFreeCount", c.free}, {"MoneyRMBCount", c.paid},
               {"ShuijingFreeCount", c.free}, {"ShuijingRMBCount", c.paid}});
        const auto& castle = manor->getCastleInfo();
        EXPECT_EQ(castle.curLvCreateGoldNum, c.gold) << c.castle;
        EXPECT_EQ(castle.collectGoldNum, c.collectGold) << c.castle;
        EXPECT_EQ(manor->getStopeInfo().curLvCreateNum, c.crystal) << c.mine;
        // Only paid levies raise the price: after 8 of them the next costs 18, after none it costs
        // 2.
        EXPECT_EQ(manor->getDiamondLevyCost(), (c.paid + 1) * 2);
        EXPECT_EQ(manor->getDiamondStopeCost(), (c.paid + 1) * 2);
    }
    // 1 % of the first levy's yield per levy made.
    EXPECT_EQ(Manor::goldYield(1, 1) - Manor::goldYield(1, 0), 61);

    struct Cd {
        int64_t left, price;
    };
    // Every started 30 seconds costs one, so 30 left costs 1 and 31 costs 2; a wait that is over
    // costs nothing.
    for (const Cd& c : {Cd{31, 2}, Cd{30, 1}, Cd{45, 2}, Cd{1, 1}, Cd{0, 0}, Cd{-5, 0}}) {
        state({{"buildings", {building(12, now + c.left)}}});
        EXPECT_EQ(manor->getCutCDCost(Manor::Type::STUDIO), c.price) << c.left;
    }
    EXPECT_EQ(manor->getCutCDCost(Manor::Type::CASTLE), 0);  // absent
    // A server's extreme end times saturate instead of overflowing.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
    state({{"buildings", {building(12, kMin)}}, {"ForgeTime", kMin}});
    EXPECT_EQ(manor->getStudioInfo().restOfTime, kMin);
    EXPECT_EQ(manor->getStudioInfo().forgeTime, kMin);
    EXPECT_EQ(manor->getCutCDCost(Manor::Type::STUDIO), 0);
    state({{"buildings", {building(12, kMax)}}});
    // The quotient plus one is the same rounding up, as long as the time left is not an exact
    // multiple of 30.
    EXPECT_EQ(manor->getCutCDCost(Manor::Type::STUDIO), (kMax - now) / 30 + 1);
}

TEST_F(ManorModel, RecordsFollowTheRowsAndKeepTheirValuesWhileABuildingIsAbsent) {
    // Before any answer the record already exists and reads as zeros, so callers need no null
    // check.
    const auto& empty = manor->getCastleInfo();
    EXPECT_EQ(empty.lv, 0);
    EXPECT_EQ(empty.curLvCreateGoldNum, 0);

    state({{"buildings", {building(1, now + 100), building(13), building(23), building(34)}}, {"MoneyFreeCount", 3}});
    const auto& castle = manor->getCastleInfo();
    EXPECT_EQ(castle.lv, 1);
    EXPECT_EQ(castle.nextlv, 2);
    EXPECT_EQ(castle.restOfTime, 100);
    EXPECT_EQ(castle.lvUpNeedTime, 1200);
    EXPECT_EQ(castle.totalLevyCount, 8);
    // Of the 8 free levies 3 are used, which leaves 5.
    EXPECT_EQ(castle.ableLevyCount, 5);
    EXPECT_EQ(manor->getFreeGoldCollectCount(), 5);
    using C = Manor::CostItem;
    EXPECT_EQ(castle.itemLists[0], (C{1, 50000}));
    EXPECT_EQ(castle.itemLists[2], (C{12, 10}));
    EXPECT_EQ(manor->getStudioInfo().itemLists[1], (C{14, 60}));
    EXPECT_FALSE(manor->getStudioInfo().itemLists[2]);  // money id 0: an empty slot
    EXPECT_EQ(manor->levelOf(Manor::Type::COMMAND), 3);
    EXPECT_EQ(manor->getStopeInfo().lv, 4);

    // Castle level 10: the next level stays 10 and the row names money 1 with nothing to pay.
    state({{"buildings", {building(10), building(999)}}});
    EXPECT_EQ(manor->getCastleInfo().nextlv, 10);
    // A slot counts as filled by its money id, not its amount: {1, 0} is present with nothing to
    // pay, while the next slot is empty.
    EXPECT_EQ(manor->getCastleInfo().itemLists[0], (C{1, 0}));
    EXPECT_FALSE(manor->getCastleInfo().itemLists[1]);
    EXPECT_FALSE(manor->has(Manor::Type::STUDIO));  // 999 has no row: skipped
    // The studio record keeps what it showed; its product list is empty without a studio.
    EXPECT_EQ(manor->getStudioInfo().lv, 3);
    EXPECT_TRUE(manor->getStudioOutputResLists().empty());

    // A refused answer changes nothing and announces nothing.
    types.clear();
    state({{"buildings", {building(5)}}}, 7);
    EXPECT_EQ(manor->getCastleInfo().lv, 10);
    EXPECT_TRUE(types.empty());
}

TEST_F(ManorModel, StudioOffersTheRowsOfItsBuildingInIdOrder) {
    state({{"buildings", {building(12)}}, {"ForgeId", 14}, {"ForgeTime", now + 90}});
    std::vector<int64_t> rows;
    for (const auto& [id, row] : manor->getStudioOutputResLists()) rows.push_back(id);
    EXPECT_EQ(rows, (std::vector<int64_t>{12, 13, 14, 15}));
    const auto& studio = manor->getStudioInfo();
    EXPECT_EQ(studio.forgeTime, 90);
    // Costs are keyed by the product's row id, the same id the list above yields, and not by its
    // position in that list.
    EXPECT_EQ(studio.forgeType.at(12)[0], (Manor::CostItem{1, 1350}));
    EXPECT_FALSE(studio.forgeType.at(12)[1]);
    EXPECT_EQ(manor->getForgeId(), 14);
}

TEST_F(ManorModel, OfficialRecord) {
    struct Case {
        int64_t rank, exploit, lv, next, need, missing;
    };
    // Without a rank the next one is 41. The missing exploit is need minus current, never below 0:
    // rank 42 with 500 of 600 lacks 100, and the top rank 68, whose next is itself, lacks nothing
    // with 50000 against 41650.
    for (const Case& c : {Case{0, 50, 0, 41, 100, 50}, Case{0, 100, 0, 41, 100, 0}, Case{42, 500, 42, 43, 600, 100},
                          Case{68, 50000, 68, 68, 41650, 0}}) {
        roleValues().exploit = c.exploit;
        json b = json::array({building(1)});
        if (c.rank) b.push_back(building(c.rank));
        state({{"buildings", b}, {"NextSalaryTime", now + 60}});
        const auto& o = manor->getOfficialInfo();
        EXPECT_EQ(o.lv, c.lv);
        EXPECT_EQ(o.nextlv, c.next) << c.rank;
        EXPECT_EQ(o.nextlvExploit, c.need) << c.rank;
        EXPECT_EQ(o.curExploit, c.exploit);
        EXPECT_EQ(o.nextExploit, c.missing) << c.rank;
        // Unlike restOfTime and forgeTime, this stays an absolute server time, and it is 0 without
        // a rank.
        EXPECT_EQ(o.refreshTime, c.rank ? now + 60 : 0);
    }
    const auto ranks = manor->getChopDef();
    ASSERT_EQ(ranks.size(), 28u);
    EXPECT_EQ(ranks.front()->key(), 41);
    EXPECT_EQ(ranks.back()->key(), 68);
}

TEST_F(ManorModel, RequestsCarryTheirFieldsAndEveryAnswerIsAnnouncedWithTheLastRequestsSubCode) {
    // One building of each kind plus rank 44, because a request takes its Buildingid from the row
    // the manor currently holds.
    state({{"buildings", {building(3), building(12), building(22), building(33), building(44)}},
           {"LineupLevels", {0, 1, 2, 0, 0}}});
    struct Case {
        std::function<void()> op;
        int64_t msgType, buildingId, forgeId, lineUp;
    };
    // buyChopReq is the exception: it sends the rank to buy, 45, not the held 44, and shares
    // sub-code 2 with a building upgrade. A line-up promotion goes out under the command building,
    // 22.
    const Case cases[] = {
        {[&] { manor->infoReq(); }, 1, 0, 0, 0},
        {[&] { manor->buildingLvUpReq(Manor::Type::COMMAND); }, 2, 22, 0, 0},
        {[&] { manor->buyChopReq(45); }, 2, 45, 0, 0},
        {[&] { manor->collectGold(); }, 3, 3, 0, 0},
        {[&] { manor->forgeReq(13); }, 4, 12, 13, 0},
        {[&] { manor->promoteLineUpReq(3); }, 5, 22, 0, 3},
        {[&] { manor->collectPebble(); }, 6, 33, 0, 0},
        {[&] { manor->speedUpCD(Manor::Type::STOPE); }, 7, 33, 0, 0},
        {[&] { manor->forgeFinish(); }, 8, 12, 0, 0},
        {[&] { manor->salaryTime(); }, 9, 44, 0, 0},
    };
    for (const Case& c : cases) {
        sent.clear();
        c.op();
        ASSERT_EQ(sent.size(), 1u) << c.msgType;
        EXPECT_EQ(sent[0].first, MSG_TYPE::MANOR_REQ);
        const json& r = sent[0].second;
        EXPECT_EQ(plat::jsonInt(r, "MsgType"), c.msgType);
        EXPECT_EQ(plat::jsonInt(r, "Buildingid"), c.buildingId) << c.msgType;
        EXPECT_EQ(plat::jsonInt(r, "ForgeId"), c.forgeId);
        EXPECT_EQ(plat::jsonInt(r, "LineupId"), c.lineUp);
    }
    // The answer names no sub-code: each is announced with the last request's, so a levy whose
    // answer is lost does not make the production pick-up's answer play the levy's yield.
    const json whole = support::asServerSends(MSG_TYPE::MANOR_RSP, {{"Succ", 0}, {"info", {{"buildings", {building(3)}}}}});
    types.clear();
    manor->collectGold();  // its answer never comes
    manor->forgeFinish();
    answer(MSG_TYPE::MANOR_RSP, whole);
    EXPECT_EQ(types, (std::vector<int64_t>{8}));
    manor->buyChopReq(45);
    answer(MSG_TYPE::MANOR_RSP, whole);
    // A rank purchase is sent as 2 but announced as 10, so listeners must not match it by the sent
    // code.
    EXPECT_EQ(types.back(), 10);
    // Two in flight: both are announced with the second's; a refusal announces nothing.
    types.clear();
    manor->collectPebble();
    manor->promoteLineUpReq(2);
    answer(MSG_TYPE::MANOR_RSP, whole);
    answer(MSG_TYPE::MANOR_RSP, support::asServerSends(MSG_TYPE::MANOR_RSP, {{"Succ", 5}}));
    answer(MSG_TYPE::MANOR_RSP, whole);
    // The refusal in between does not use up the remembered sub-code: the answer after it is still
    // announced as 5.
    EXPECT_EQ(types, (std::vector<int64_t>{5, 5}));

    // Without a rank the salary request sends nothing.
    sent.clear();
    // The last accepted answer listed only the castle, so rank 44 from the start of the test is
    // gone.
    manor->salaryTime();
    EXPECT_TRUE(sent.empty());
    // After detaching, answers are ignored.
    manor->detach();
    types.clear();
    state({{"buildings", {building(5)}}});
    EXPECT_TRUE(types.empty());
    // Still 3 from the last answer heard; the 5 never arrived.
    EXPECT_EQ(manor->levelOf(Manor::Type::CASTLE), 3);
}

TEST_F(ManorModel, MaterialCheckAndLineUpLimit) {
    roleValues().gold = 100;
    roleValues().title = 0;
    roleValues().name = "勇者";
    // An empty result means there is enough, and an exact match is enough. Otherwise the result is
    // the text to show, which addresses the player by name at title 0 and by the title after that.
    EXPECT_FALSE(manor->isMaterialNotEnough(1, 100));
    EXPECT_EQ(manor->isMaterialNotEnough(1, 101).value_or(""), "金币不足！勇者，你现在只有100个金币，请获取更多的金币");
    roleValues().title = 2;
    EXPECT_EQ(manor->isMaterialNotEnough(1, 101).value_or(""), "金币不足！都尉，你现在只有100个金币，请获取更多的金币");

    state({{"buildings", {building(22)}}, {"LineupLevels", {2, 1}}});
    // The command building is at level 2, so line-up 1 at level 2 has reached its limit and
    // line-up 2 at level 1 has not. Line-ups count from 1 here, though the answer's list starts at
    // index 0.
    EXPECT_TRUE(manor->isLineUpLvLimit(1));
    EXPECT_FALSE(manor->isLineUpLvLimit(2));
    EXPECT_EQ(manor->getLineUpLv(3), 0);  // a short list: the rest at 0
    EXPECT_EQ(manor->getLineUpDesc(4, 2).value_or(""), "命中+6，幸运+3");
    EXPECT_FALSE(manor->getLineUpDesc(4, 11));
}

// A line-up table whose rows leave slots empty or are missing.
struct ManorLineUpFallback : ManorModel {
    support::TempDir dir;
    // Copies the real tables to a temporary folder and rewrites two of them there, so the other
    // tables keep their real values and the originals stay untouched.
    std::string tableFolder() const override {
        const std::string src = std::string(GAME_SOURCE_RES_DIR) + "/data";
        for (const auto& e : std::filesystem::directory_iterator(src))
            std::filesystem::copy_file(e.path(), dir.file(e.path().filename().string()),
                                       std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(src + "/buildingLineupDef.json");
        json t = json::parse(in);
        json rows = json::array();
        for (json r : t["rows"]) {
            // A key is line-up times 100 plus level: 203 is line-up 2 at level 3.
            const int64_t key = r[0];
            if (key == 104) continue;  // line-up 1 at level 4: no row
            // Column 0 holds the key, hence the 1 + offset; slot 1 starts at offset 3 and slot 2
            // at offset 5.
            if (key == 102) r[1 + 5] = 0;  // level 2: slot 2 empty
            if (key == 203) r[1 + 3] = 0;  // line-up 2 at level 3: slot 1 empty
            rows.push_back(r);
        }
        t["rows"] = rows;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the tables are read.
        std::ofstream(dir.file("buildingLineupDef.json")) << t.dump();
        // Rank 41 needs no exploit.
        std::ifstream pin(src + "/buildingPositionDef.json");
        json p = json::parse(pin);
        // By reference, since the rows are edited in place; the loop above edits copies and
        // collects them.
        for (json& r : p["rows"])
            if (r[0] == 41) r[1 + 2] = 0;
        std::ofstream(dir.file("buildingPositionDef.json")) << p.dump();
        return dir.path();
    }
};

TEST_F(ManorLineUpFallback, AnEmptySlotTakesTheTopLevelsRowAndAMissingRowLeavesSlotsEmpty) {
    using C = Manor::CostItem;
    state({{"buildings", {building(25)}}, {"LineupLevels", {2, 3, 0, 0, 0}}});
    const auto& c = manor->getCommandInfo();
    EXPECT_EQ(c.lineUpType[0][0], (C{1, 40000}));
    EXPECT_EQ(c.lineUpType[0][1], (C{2, 3072000}));  // from row 110
    // The two fallbacks differ: an empty slot 2 is filled alone, but an empty slot 1 moves both
    // slots to the top level's row, even though row 203 still has its own slot 2.
    EXPECT_EQ(c.lineUpType[1][0], (C{1, 10240000}));  // row 210 for both slots
    EXPECT_EQ(c.lineUpType[1][1], (C{2, 3072000}));
    EXPECT_EQ(c.lineUpType[2][0], (C{1, 10000}));

    // Row 104 is missing altogether, so there is no fallback, and the costs shown for level 2 must
    // be cleared rather than kept.
    state({{"buildings", {building(25)}}, {"LineupLevels", {4}}});
    EXPECT_FALSE(manor->getCommandInfo().lineUpType[0][0]);
    EXPECT_FALSE(manor->getCommandInfo().lineUpType[0][1]);
}

}  // namespace

TEST_F(ManorLineUpFallback, ARankThatNeedsNoExploitShowsAFullBar) {
    roleValues().exploit = 0;
    // With only a castle the next rank is 41, whose need the patched table sets to 0. Current over
    // needed exploit would then be 0 / 0, so the bar needs its own case.
    state({{"buildings", {building(1)}}});
    EXPECT_EQ(manor->getOfficialInfo().nextlvExploit, 0);
    EXPECT_EQ(manor->getOfficialInfo().nextExploit, 0);
    // The layer is given the manor by reference and is local to the test, so it is gone before
    // TearDown destroys the manor.
    auto layer = BuyOfficialLayer::create(*manor);
    auto* bar = dynamic_cast<fw::ui::LoadingBar*>(layer->widget("ProgressBar"));
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
}
