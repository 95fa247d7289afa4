// The test server's forge: the server's side of make, fuse and recast (materials, bag room,
// diamonds, arms held), its pushes before the answer, the echoed run number and the records.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CardService.h"
#include "../../../tools/testserver/ForgeService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Each test gets a CardService holding the role values and the arm bag, and a ForgeService that is
// handed that same object, so a forge answer can be checked against the state it changed. The
// order of the members matters: forge is declared after cards and is therefore destroyed first.
struct ForgeServer : ::testing::Test {
    const std::string tools = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
    std::unique_ptr<testserver::CardService> cards = testserver::CardService::fromFile(tools + "cards.json");
    std::unique_ptr<testserver::ForgeService> forge;
    std::vector<testserver::ForgeService::Answer> last;

    // Both ASSERT_TRUE checks come before the pointers are used. The clock is pinned to a
    // constant, and adopting the login answer seeds the role: Iron 5, Wood 1, ArmMaterial3 2, RMB
    // 20. The numbers expected in the tests start from these.
    void SetUp() override {
        ASSERT_TRUE(cards);
        forge = testserver::ForgeService::fromFile(tools + "forge.json", *cards);
        ASSERT_TRUE(forge);
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        forge->now = [] { return int64_t{1'700'000'000}; };
        std::vector<testserver::CardService::Answer> login = {
            {LOGIN_RES, {{"PlayerData", {{"Name", "勇者"}, {"BaseInfo", {{"Iron", 5}, {"Wood", 1}, {"ArmMaterial3", 2}, {"RMB", 20}}}}}}}};
        cards->adopt(login);
    }
    // The table folder is a global setting, so it is put back for the tests that run later in the
    // same process.
    void TearDown() override { db::setTableFolder(""); }
    // Sends one forge request and returns the body of the last answer; earlier ones are pushes and
    // stay in last. Each call replaces last, so ids() describes the latest ask only. No answer
    // gives an empty object, whose Succ is null and fails the comparison.
    json ask(int type, json fields, int64_t seq = 7) {
        fields["MsgType"] = type;
        fields["Seq"] = seq;
        last = forge->answer(FORGE_REQ, fields);
        return last.empty() ? json::object() : last.back().body;
    }
    static json make(json moneys) { return {{"Make", {{"Moneys", std::move(moneys)}}}}; }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& a : last) out.push_back(a.id);
        return out;
    }
    // Reads the server's own value, not the one sent in a push.
    int64_t role(const char* field) const { return plat::jsonInt(cards->roleValues(), field); }
};

// Refusals run first and must leave everything untouched, so the successful make afterwards can
// count from the seeded values.
TEST_F(ForgeServer, MakeChecksTheMaterialsAndPushesTheArmFirst) {
    const struct {
        json moneys;
        int64_t succ;
    } refused[] = {
        {json::array({{{"Type", 3}, {"Num", 1}}}), 2},                                // diamonds are no material
        {json::array({{{"Type", 12}, {"Num", 0}}}), 2},                               // no whole unit
        {json::array({{{"Type", 12}, {"Num", 6}}, {{"Type", 11}, {"Num", 5}}}), 2},  // more than a plate
        {json::array({{{"Type", 12}, {"Num", 1}}, {{"Type", 12}, {"Num", 1}}}), 2},   // a material twice
        {json::array(), 2},
        {json::array({{{"Type", 12}, {"Num", 6}}}), 8},  // five owned
    };
    // The third case asks for 6 of Type 12 with five owned, yet expects 2 and not 8, so the plate
    // limit is tested before the stock. A refusal sends its answer alone, with no pushes.
    for (const auto& c : refused) {
        EXPECT_EQ(ask(1, make(c.moneys))["Succ"], c.succ) << c.moneys;
        EXPECT_EQ(last.size(), 1u);
    }
    EXPECT_EQ(role("Iron"), 5);

    const size_t bagBefore = cards->armBag().size();
    // Takes 3 of Iron and 1 of ArmMaterial3, which leaves 5 - 3 = 2 and 2 - 1 = 1.
    const json res = ask(1, make(json::array({{{"Type", 12}, {"Num", 3}}, {{"Type", 64}, {"Num", 1}}})), 42);
    ASSERT_EQ(res["Succ"], 0);
    EXPECT_FALSE(res.contains("Seq"));  // as the usual server: the run is not named
    // Role values and bag must arrive before the result, so the arm named in the answer is already
    // in the client's bag.
    EXPECT_EQ(ids(), (std::vector<int>{ROLE_INFO_CHG, ARM_INFO_CHG, FORGE_RES}));
    EXPECT_EQ(role("Iron"), 2);
    EXPECT_EQ(role("ArmMaterial3"), 1);
    ASSERT_EQ(cards->armBag().size(), bagBefore + 1);
    // A new arm goes to the end of the bag, and its WID is the one the answer carries.
    EXPECT_EQ(cards->armBag().back()["WID"], res["ArmWID"]);
    const db::Row* row = db::armDef().row(res["ArmID"].get<int64_t>());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->intOr("star"), 2);  // four units
    ASSERT_FALSE(forge->records().empty());
    EXPECT_EQ(forge->records().back()["Name"], "勇者");
    EXPECT_EQ(forge->records().back()["Moneys"], json::array({{{"Type", 12}, {"Num", 3}}, {{"Type", 64}, {"Num", 1}}}));

    // The query goes to the forge directly and not through ask(), so last is left alone. One
    // answer carries the whole list of records.
    const auto query = forge->answer(ARM_SEARCH_REQ, {{"MsgType", 3}});
    ASSERT_EQ(query.size(), 1u);
    EXPECT_EQ(query[0].body["Record"]["Record"].size(), forge->records().size());
}

// Filling stops at exactly armMax(). One unit of Type 12 is well within the five owned, so only
// the full bag can cause the 7. Fusing takes an arm out and needs no free place.
TEST_F(ForgeServer, AFullBagRefusesAMakeButNotAFuse) {
    while (static_cast<int64_t>(cards->armBag().size()) < cards->armMax()) cards->newArm(100101, 2);
    EXPECT_EQ(ask(1, make(json::array({{{"Type", 12}, {"Num", 1}}})))["Succ"], 7);
    const json arm = cards->armBag().front();
    EXPECT_EQ(ask(2, {{"Fuse", {{"Arms", {arm}}}}})["Succ"], 0);
}

// Both refusals come before bagBefore is read, and the real arm must survive them to be fused
// afterwards.
TEST_F(ForgeServer, FuseTakesHeldArmsAndGivesTheirMaterials) {
    const json arm = cards->armBag().front();
    const json fake = {{"ArmID", 100101}, {"WID", 99999}, {"Star", 1}};
    EXPECT_EQ(ask(2, {{"Fuse", {{"Arms", {fake}}}}})["Succ"], 14);
    EXPECT_EQ(ask(2, {{"Fuse", {{"Arms", {arm, arm}}}}})["Succ"], 14);  // one arm twice
    const size_t bagBefore = cards->armBag().size();
    const db::Row* row = db::armDef().row(arm["ArmID"].get<int64_t>());
    ASSERT_NE(row, nullptr);
    // The arm table names the returned material by number, and materialField turns that into the
    // role field. It can give null, hence the check before role() uses it.
    const char* field = testserver::ForgeService::materialField(row->intOr("fuseType1"));
    ASSERT_NE(field, nullptr);
    const int64_t before = role(field);
    EXPECT_EQ(ask(2, {{"Fuse", {{"Arms", {arm}}}}})["Succ"], 0);
    EXPECT_EQ(cards->armBag().size(), bagBefore - 1);
    // Only a gain is required, since the amount is left to the service.
    EXPECT_GT(role(field), before);
    EXPECT_EQ(ids().front(), ROLE_INFO_CHG);
    EXPECT_EQ(ids().back(), FORGE_RES);
}

// Tests the price on both sides of its limit: one RMB short is refused with 4, the exact price
// passes and leaves 0.
TEST_F(ForgeServer, RecastChargesItsPriceAndSwapsTheArm) {
    const json res = ask(1, make(json::array({{{"Type", 12}, {"Num", 1}}})));
    ASSERT_EQ(res["Succ"], 0);
    // The answer calls the instance number ArmWID, while a request expects it as WID.
    const json arm = {{"ArmID", res["ArmID"]}, {"WID", res["ArmWID"]}, {"Star", 1}};
    const int64_t price = db::armDef().row(res["ArmID"].get<int64_t>())->intOr("recastMoneyNum");
    cards->roleValues()["RMB"] = price - 1;
    EXPECT_EQ(ask(3, {{"Recast", {{"Arm", arm}}}})["Succ"], 4);
    cards->roleValues()["RMB"] = price;
    const json again = ask(3, {{"Recast", {{"Arm", arm}}}});
    ASSERT_EQ(again["Succ"], 0);
    EXPECT_EQ(role("RMB"), 0);
    EXPECT_NE(again["ArmWID"], res["ArmWID"]);
    // The recast arm may be another kind, but its star must match the old one.
    EXPECT_EQ(db::armDef().row(again["ArmID"].get<int64_t>())->intOr("star"),
              db::armDef().row(res["ArmID"].get<int64_t>())->intOr("star"));
    // RMB is 0 by now, so for any price above zero the 14 also shows that the arm is looked up
    // before the money.
    EXPECT_EQ(ask(3, {{"Recast", {{"Arm", arm}}}})["Succ"], 14);  // the old arm is gone
}

}  // namespace
