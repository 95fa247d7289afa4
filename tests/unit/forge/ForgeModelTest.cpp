// The forge model over a role whose session the test drives: the plate's Moneys list, the three
// run requests, the answers (matched to their runs), and the formula records by star.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/data/ForgeMgr.h"
#include "app/data/armManager.h"
#include "app/data/db/Tables.h"
#include "app/net/ConnectionCount.h"
#include "engine/Node.h"
#include "support/Schema.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Runs the forge model without its screen: requests are caught in `sent` and the tests feed the
// answers back by hand. Each run request returns a number; `isAnswered` tells whether that run got
// its answer, and the outcome goes to `forgeResult` for a make or recast and to `fuseResult` for a
// fuse. Answers that carry the number as Seq are matched by it, those without it by what still
// waits. The formula records come by a query of their own.
struct ForgeModel : hometest::HomeFixture {
    int64_t errorShown = 0;
    void SetUp() override {
        HomeFixture::SetUp();
        // Puts a refusal's code where the tests can compare it.
        playerdeps::backend().showErrorTips = [this](int64_t code) { errorShown = code; };
    }
    forgeMgr& mgr() { return *player->getForgeManager(); }
    json lastForgeReq() const {
        // Newest first, since a test may send several; without any, the empty object makes a
        // comparison fail rather than crash.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == FORGE_REQ) return it->second;
        return json::object();
    }
    static json record(int64_t armId, int64_t star, int64_t time) {
        return {{"Name", "铁匠"}, {"ArmID", armId}, {"Time", time}, {"Star", star}, {"Moneys", {{{"Type", 12}, {"Num", 2}}}}};
    }
};

TEST_F(ForgeModel, PlateBecomesOneMoneyPerMaterialInOrderOfFirstUse) {
    // Plate positions map to money types: 1 to 3 become 11 to 13, and 8 to 10 become 62 to 64. In
    // the first case position 2 comes first and occurs twice, so type 12 with 2 leads, then type
    // 11 with 1.
    const struct {
        std::vector<int> plate;
        json moneys;
    } cases[] = {
        {{2, 1, 2}, json::array({{{"Type", 12}, {"Num", 2}}, {{"Type", 11}, {"Num", 1}}})},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, json::array({{{"Type", 13}, {"Num", 10}}})},
        {{8, 9, 10, 8}, json::array({{{"Type", 62}, {"Num", 2}}, {{"Type", 63}, {"Num", 1}}, {{"Type", 64}, {"Num", 1}}})},
        {{}, json::array()},
    };
    for (const auto& c : cases) {
        // Empties the plate, or the materials of the case before would be counted again.
        mgr().initData();
        for (int p : c.plate) mgr().addUseStuff(nullptr, p);
        EXPECT_EQ(mgr().stuffConvert(), c.moneys);
    }
    mgr().initData();
    for (int p : cases[2].plate) mgr().addUseStuff(nullptr, p);
    mgr().onForgeReq();
    EXPECT_EQ(lastForgeReq()["MsgType"], forgeMgr::FORGE);
    EXPECT_EQ(lastForgeReq()["Make"]["Moneys"], cases[2].moneys);
    // A make still carries the fuse part, with no arms in it.
    EXPECT_TRUE(lastForgeReq()["Fuse"]["Arms"].empty());
}

TEST_F(ForgeModel, RemovingAnEntryTakesItsItemOffAndClosesTheGap) {
    auto parent = eng::make<eng::Node>();
    std::vector<eng::Node*> items;
    for (int p : {1, 2, 3}) {
        auto item = eng::make<eng::Node>();
        items.push_back(item.get());
        parent->addChild(item);
        mgr().addUseStuff(item, p);
    }
    // Places count from 1: taking out the middle one moves the third entry to place 2, its
    // material 3 unchanged, and takes the item's node off its parent.
    mgr().removeStuffByIdx(2);
    ASSERT_EQ(mgr().getStuffNum(), 2);
    EXPECT_EQ(mgr().getStuffBtnAndIdx(2)->idx, 3);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    mgr().removeStuffByIdx(7);  // no such place
    EXPECT_EQ(mgr().getStuffNum(), 2);
    mgr().removeAllUseStuff();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ForgeModel, FuseAndRecastRequestsNameTheirArms) {
    auto* bag = player->getArmManager();
    bag->resetFromRoleDetail({{"Maxnum", 40},
                              {"Arms", {{{"ArmID", 100101}, {"WID", 11}, {"Star", 2}},
                                        {{"ArmID", 100201}, {"WID", 12}, {"Star", 3}}}}});
    // The number is the arm's place in the bag, from 0. The request lists the arms in the order
    // they were added, so place 1 comes first.
    mgr().addFuseArm(nullptr, 1);
    mgr().addFuseArm(nullptr, 0);
    mgr().addFuseArm(nullptr, 5);  // the bag changed since: left out
    mgr().onFuseReq();
    EXPECT_EQ(lastForgeReq()["MsgType"], forgeMgr::FUSE);
    EXPECT_EQ(lastForgeReq()["Fuse"]["Arms"], json::array({{{"ArmID", 100201}, {"WID", 12}, {"Star", 3}},
                                                          {{"ArmID", 100101}, {"WID", 11}, {"Star", 2}}}));

    // The recast names the arm of the last successful make, its star from the arm table (the
    // bag's record says 1).
    const int64_t seq = mgr().onForgeReq();
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100301}, {"ArmWID", 77}, {"Seq", seq}});
    bag->createArm({{"ArmID", 100301}, {"WID", 77}, {"Star", 1}});
    mgr().onRecastReq();
    EXPECT_EQ(lastForgeReq()["MsgType"], forgeMgr::RECAST);
    const int64_t tableStar = db::armDef().row(100301)->intOr("star");
    // With equal stars the next check could not tell the table from the bag.
    ASSERT_NE(tableStar, 1);
    EXPECT_EQ(lastForgeReq()["Recast"]["Arm"], (json{{"ArmID", 100301}, {"WID", 77}, {"Star", tableStar}}));
}

TEST_F(ForgeModel, AnswersRecordOnlyTheirOwnKindOfResult) {
    int64_t seq = mgr().onForgeReq();
    // A refusal also ends the wait, so the run counts as answered, but the arm named in it does
    // not make it a success.
    answer(FORGE_RES, {{"Succ", 8}, {"MsgType", 1}, {"ArmID", 100101}, {"ArmWID", 5}, {"Seq", seq}});
    EXPECT_TRUE(mgr().isAnswered(seq));
    EXPECT_FALSE(mgr().forgeResult.succ);  // the run ends as a failure
    EXPECT_EQ(errorShown, 8);

    seq = mgr().onFuseReq();
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 2}, {"Seq", seq}});
    EXPECT_TRUE(mgr().fuseResult);
    EXPECT_FALSE(mgr().forgeResult.succ);

    // Cleared so that the last check can show that a recast leaves the fuse result alone.
    mgr().resetFuseResult();
    seq = mgr().onRecastReq();
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 3}, {"ArmID", 100201}, {"ArmWID", 6}, {"Seq", seq}});
    EXPECT_TRUE(mgr().forgeResult.succ);
    EXPECT_EQ(mgr().forgeResult.id, 100201);
    EXPECT_EQ(mgr().forgeResult.wid, 6);
    EXPECT_FALSE(mgr().fuseResult);
}

TEST_F(ForgeModel, AnswersAreMatchedToTheirRunsAndAGivenUpRunsAnswerIsIgnored) {
    // An answer naming its run: the late one of a run given up on reaches nobody.
    const int64_t late = mgr().onForgeReq();
    mgr().abandon(late);
    const int64_t next = mgr().onForgeReq();
    // Its Seq names the abandoned run, so it must neither revive that one nor pass for the run now
    // waiting.
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100201}, {"ArmWID", 6}, {"Seq", late}});
    EXPECT_FALSE(mgr().isAnswered(late));
    EXPECT_FALSE(mgr().isAnswered(next));
    EXPECT_FALSE(mgr().forgeResult.succ);

    // An answer naming no waiting run, or one that comes twice, changes nothing.
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100301}, {"ArmWID", 7}, {"Seq", 999}});
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100301}, {"ArmWID", 7}, {"Seq", late}});
    EXPECT_FALSE(mgr().forgeResult.succ);

    // The strays before have not used up the waiting run: its own answer still counts.
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100401}, {"ArmWID", 8}, {"Seq", next}});
    EXPECT_TRUE(mgr().isAnswered(next));
    EXPECT_EQ(mgr().forgeResult.wid, 8);
}

TEST_F(ForgeModel, AnAnswerWithoutSeqGoesToTheRunStillAwaitedAfterALostOneOrAReconnect) {
    // The answers as a server sends them: no Seq.
    auto made = [](int64_t wid) {
        return support::asServerSends(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100301}, {"ArmWID", wid}});
    };
    const json fused = support::asServerSends(FORGE_RES, {{"Succ", 0}, {"MsgType", 2}});

    // One make's answer is lost and the screen gives up on it; every later run is answered.
    const int64_t lost = mgr().onForgeReq();
    mgr().abandon(lost);
    // Two runs, because a lost run left waiting would take the answer of the run after it and
    // shift each later one by one.
    for (int64_t wid : {21, 22}) {
        mgr().resetForgeResult();
        const int64_t run = mgr().onForgeReq();
        answer(FORGE_RES, made(wid));
        EXPECT_TRUE(mgr().isAnswered(run)) << wid;
        EXPECT_EQ(mgr().forgeResult.wid, wid);
    }
    EXPECT_FALSE(mgr().isAnswered(lost));

    // An answer of another kind is not this run's: a fuse waits on past a make's answer.
    const int64_t fuse = mgr().onFuseReq();
    answer(FORGE_RES, made(23));
    EXPECT_FALSE(mgr().isAnswered(fuse));
    answer(FORGE_RES, fused);
    EXPECT_TRUE(mgr().isAnswered(fuse));
    EXPECT_TRUE(mgr().fuseResult);

    // A run still awaited when the connection went is answered on none after the reconnect.
    const int64_t cut = mgr().onForgeReq();
    // Stands for the reconnect: runs sent before it no longer wait, so the unnumbered answer goes
    // to `after`.
    netconn::connected();
    const int64_t after = mgr().onForgeReq();
    answer(FORGE_RES, made(24));
    EXPECT_FALSE(mgr().isAnswered(cut));
    EXPECT_TRUE(mgr().isAnswered(after));
    EXPECT_EQ(mgr().forgeResult.wid, 24);
    answer(FORGE_RES, made(25));  // nothing waits
    EXPECT_EQ(mgr().forgeResult.wid, 24);
}

TEST_F(ForgeModel, RecordsAreGroupedByStarNewestFirst) {
    // Null means not answered yet; an answered star without records gives an empty list instead.
    EXPECT_EQ(mgr().getFormula(1), nullptr);  // before any answer
    mgr().onFormulaReq();
    EXPECT_EQ(sent.back(), (std::pair<int, json>{ARM_SEARCH_REQ, json{{"MsgType", 3},
                                                                      {"Add", {{"Record", {{"ArmID", 0}, {"Icon", 0}, {"Name", ""}, {"Star", 0}, {"Time", 0}, {"Moneys", json::array()}}}}},
                                                                      {"Del", {{"Idx", 0}}}}}));
    // Star 1 has the times 100, 500 and 200, so its list runs 3, 5, 1 by arm.
    answer(ARM_SEARCH_RES, {{"MsgType", 3},
                            {"Record", {{"Record", {record(1, 1, 100), record(2, 2, 300), record(3, 1, 500), record(4, 5, 900),
                                                    record(5, 1, 200)}}}}});
    ASSERT_NE(mgr().getFormula(1), nullptr);
    std::vector<int64_t> ids;
    for (const auto& f : *mgr().getFormula(1)) ids.push_back(f.armId);
    EXPECT_EQ(ids, (std::vector<int64_t>{3, 5, 1}));
    EXPECT_EQ(mgr().getFormula(2)->size(), 1u);
    EXPECT_TRUE(mgr().getFormula(4)->empty());
    EXPECT_EQ(mgr().getFormula(5), nullptr);  // star 5 is in no list, but stays in the records
    EXPECT_EQ(mgr().info().size(), 5u);
    EXPECT_EQ(mgr().info()[0].stuffs, (std::vector<forgeMgr::Stuff>{{12, 2}}));

    // The list is empty here too, so if the sub-code went unchecked the five records would be
    // gone.
    answer(ARM_SEARCH_RES, {{"MsgType", 1}, {"Record", {{"Record", json::array()}}}});  // another sub-code
    EXPECT_EQ(mgr().info().size(), 5u);
    answer(ARM_SEARCH_RES, {{"MsgType", 3}, {"Record", {{"Record", json::array()}}}});
    for (int star = 1; star <= 4; ++star) {
        ASSERT_NE(mgr().getFormula(star), nullptr);
        EXPECT_TRUE(mgr().getFormula(star)->empty());
    }
    // Back to the state before any answer, not to empty lists.
    mgr().initData();
    EXPECT_EQ(mgr().getFormula(1), nullptr);
}

TEST_F(ForgeModel, SetFormulaPublishesTheListForTheScreen) {
    json got;
    auto sub = mgr().addEventListener(forgeMgr::GETFORMULA, [&](const json& e) { got = e.at("data"); });
    const json list = json::array({{{"Type", 12}, {"Num", 3}}});
    mgr().setFormula(list);
    // Checked straight after the call, so the event must reach its listeners within `setFormula`.
    EXPECT_EQ(got, list);
}

}  // namespace
