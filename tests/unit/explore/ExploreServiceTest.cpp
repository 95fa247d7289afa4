// The test server's exploration and ventures: the server's side of their rules (points, reels and
// diamonds spent, limits, the reset's cool-down and price, events on the clock, the boss's
// section entry and outcome, venture slots and their claims).
#include <gtest/gtest.h>

#include "../../../tools/testserver/CampaignService.h"
#include "../../../tools/testserver/ExploreService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

using nlohmann::json;
using namespace MSG_TYPE;
using ES = testserver::ExploreService;

namespace {

// Sends exploration and venture requests straight to the server's service and checks its answers,
// balances and event states. Each helper passes one request, keeps all the messages it produced in
// `last` and returns the body of the final one. The role, the events and the venture teams live in
// the service, so the requests of a test build on each other and their order matters. Time stands
// still unless a test adds to `clock`, which both services read.
struct ExploreServer : ::testing::Test {
    const std::string tools = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/";
    int64_t clock = 1'700'000'000;
    // Declared before `svc`, which holds a raw pointer to it: members are destroyed in reverse
    // order, so the campaign outlives its user.
    std::unique_ptr<testserver::CampaignService> campaign;
    std::unique_ptr<ES> svc;
    std::vector<ES::Answer> last;

    void SetUp() override {
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        campaign = testserver::CampaignService::fromFile(tools + "campaign.json", [this] { return clock; });
        svc = ES::fromFile(tools + "explore.json", [this] { return clock; }, campaign.get());
        ASSERT_TRUE(campaign && svc);
        // The expected balances in the tests count from these: 300 diamonds, 2 of 100 points and 1
        // reel.
        login({{"RMB", 300}, {"TSVal", 2}, {"MaxTSVal", 100}, {"QReel", 1}, {"Gold", 0}, {"Shuijing", 0}});
    }
    void TearDown() override { db::setTableFolder(""); }
    void login(json base) { svc->adopt({{LOGIN_RES, {{"PlayerData", {{"BaseInfo", std::move(base)}}}}}}); }
    // The service's last answer (pushes come first).
    json seek(int type, int64_t action = 0, int64_t idx = 0) {
        // One shape serves all the types: `action` is also the number of packs in the purchases,
        // and `idx` names an event by its place in the list.
        last = svc->answer(SEEK_REQ, {{"MsgType", type}, {"ActionID", action}, {"EventIdx", idx}});
        return last.empty() ? json::object() : last.back().body;
    }
    json risk(int type, json fields = json::object()) {
        fields["MsgType"] = type;
        last = svc->answer(RISK_REQ, fields);
        return last.empty() ? json::object() : last.back().body;
    }
    int64_t succ(const json& r) { return plat::jsonInt(r, "Succ"); }
    int64_t role(const char* f) { return plat::jsonInt(svc->role(), f); }
    // The 0-based index of the first event of that id, -1 without one.
    int64_t indexOf(int64_t id) {
        // An event's place is not its id, and draws and claims change the list, so look the index
        // up again after either.
        const auto& ev = svc->events();
        for (size_t i = 0; i < ev.size(); ++i)
            if (plat::jsonInt(ev[i], "EventID") == id) return static_cast<int64_t>(i);
        return -1;
    }
};

TEST_F(ExploreServer, ActionsSpendPointsDeepenAndStopAtTheLibraryOrThePoints) {
    // 69 and 70 are the two sides of the first level's edge; a depth far beyond still gives level
    // 6.
    EXPECT_EQ(ES::levelOfDepth(69), 1);
    EXPECT_EQ(ES::levelOfDepth(70), 2);
    EXPECT_EQ(ES::levelOfDepth(99999), 6);
    const json first = seek(2, 3);
    EXPECT_EQ(succ(first), 0);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last.front().id, ROLE_INFO_CHG);  // the push before the answer
    EXPECT_EQ(role("TSVal"), 1);
    EXPECT_EQ(plat::jsonInt(first["Info"], "TsNum"), 45);
    EXPECT_EQ(first["Info"]["SeekOne"].size(), 4u);
    EXPECT_EQ(plat::jsonInt(first["Info"]["SeekOne"].back(), "EventID"), 11);  // the first draw, at the end
    EXPECT_EQ(succ(seek(2, 0)), ES::kBadRequest);
    seek(2, 1);
    EXPECT_EQ(succ(seek(2, 1)), ES::kShort);  // no point left
    // Fifty points outlast the filling of the list, so the refusal at ten events is the limit and
    // not a lack of points. The ASSERT also ends the loop if an action fails.
    login({{"RMB", 300}, {"TSVal", 50}});
    while (svc->events().size() < 10) ASSERT_EQ(succ(seek(2, 1)), 0);
    EXPECT_EQ(succ(seek(2, 1)), ES::kLimit);
}

TEST_F(ExploreServer, ResourceEventsRunOnTheClockAndAreSpedUpOrClaimed) {
    seek(2, 1);  // draws event 11: crystal, 15 s, 1 reel
    const int64_t idx = indexOf(11);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(succ(seek(6, 0, idx)), ES::kNotDone);
    EXPECT_EQ(succ(seek(3, 0, idx)), 0);
    EXPECT_EQ(plat::jsonInt(svc->events()[static_cast<size_t>(idx)], "EndTime"), clock + 15);
    EXPECT_EQ(succ(seek(2, 1)), ES::kNotDone);  // no action while it runs
    EXPECT_EQ(succ(seek(3, 0, indexOf(30))), ES::kNotDone);  // one started event at a time
    EXPECT_EQ(succ(seek(4, 0, idx)), 0);
    EXPECT_EQ(role("QReel"), 0);
    EXPECT_EQ(succ(seek(4, 0, idx)), ES::kBadRequest);  // done already
    const json award = seek(6, 0, idx);
    EXPECT_EQ(succ(award), 0);
    EXPECT_EQ(award["AwardMoney"]["Type"], 2);
    // The balance began at 0, so it must equal the number in the award.
    EXPECT_EQ(role("Shuijing"), plat::jsonInt(award["AwardMoney"], "Num"));
    EXPECT_EQ(indexOf(11), -1);
    // Without a speed-up the clock finishes it.
    login({{"RMB", 300}, {"TSVal", 5}, {"QReel", 0}});
    seek(2, 1);  // event 20: gold, 5 s
    const int64_t gold = indexOf(20);
    seek(3, 0, gold);
    EXPECT_EQ(succ(seek(4, 0, gold)), ES::kShort);
    // Exactly the event's 5 seconds: an event is done at its end time, not a second later, and the
    // query of type 8 reports it as Stat 3.
    clock += 5;
    EXPECT_EQ(plat::jsonInt(seek(8)["Info"]["SeekOne"][static_cast<size_t>(gold)], "Stat"), 3);
}

TEST_F(ExploreServer, BossEntersItsSectionAndComesBackFailedUntilTheEndIsReached) {
    seek(8);
    const int64_t boss = indexOf(40);
    ASSERT_GE(boss, 0);
    // The section entry follows the exploration answer, so the helper returns the entry's body;
    // the two messages are therefore read from `last`.
    seek(3, 0, boss);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].id, SEEK_RES);
    EXPECT_EQ(last[1].id, TOLLGATE_RES);
    EXPECT_EQ(plat::jsonInt(last[1].body["Enter"], "Succ"), 0);
    EXPECT_EQ(campaign->walkNode(), 601100);
    // A retreat leaves the walk short of the end: the event failed and can start again.
    EXPECT_EQ(plat::jsonInt(seek(8)["Info"]["SeekOne"][static_cast<size_t>(boss)], "Stat"), 2);
    EXPECT_EQ(succ(seek(3, 0, boss)), 0);
    const int64_t rob = indexOf(30);
    // The query settles the boss started again just above as failed; a started event would
    // otherwise bar the next one.
    seek(8);
    seek(3, 0, rob);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].id, JJC_RES);
    EXPECT_EQ(plat::jsonInt(last[1].body["Enter"], "Spy"), 1);
}

TEST_F(ExploreServer, PurchasesAndResetsAreCharged) {
    // The rows share one purse, so each `rmbAfter` starts from the row before: 300 - 3 × 5 = 285
    // for 15 points, - 100 = 185 for 5 more on the maximum, - 20 = 165 for a reel.
    struct Case {
        int type;
        int64_t packs, rmbAfter;
        const char* field;
        int64_t after;
    } cases[] = {{10, 3, 285, "TSVal", 17}, {1, 1, 185, "MaxTSVal", 105}, {9, 0, 165, "QReel", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(succ(seek(c.type, c.packs)), 0) << c.type;
        EXPECT_EQ(role("RMB"), c.rmbAfter) << c.type;
        EXPECT_EQ(role(c.field), c.after) << c.type;
    }
    EXPECT_EQ(succ(seek(10, 0)), ES::kBadRequest);
    EXPECT_EQ(succ(seek(10, 10000)), ES::kBadRequest);
    EXPECT_EQ(succ(seek(1, 2)), ES::kDiamondShort);
    // One place more than the ten at which the list was full, for 100 of the 165 diamonds; the 65
    // left do not pay for the next.
    EXPECT_EQ(plat::jsonInt(seek(5)["Info"], "MaxGird"), 11);
    EXPECT_EQ(role("RMB"), 65);
    EXPECT_EQ(succ(seek(5)), ES::kDiamondShort);

    // Never reset: free; again within 36 h: the price; after them: free again.
    EXPECT_EQ(succ(seek(7)), 0);
    EXPECT_EQ(svc->events().size(), 0u);
    EXPECT_EQ(role("RMB"), 65);
    // One second short of the cool-down the reset still costs 50: 65 becomes 15, too little for
    // another.
    clock += ES::kResetCoolDown - 1;
    EXPECT_EQ(succ(seek(7)), 0);
    EXPECT_EQ(role("RMB"), 15);
    EXPECT_EQ(succ(seek(7)), ES::kDiamondShort);
    // Now a full cool-down has passed since the paid reset as well, so this one is free and the 15
    // diamonds stay.
    clock += ES::kResetCoolDown;
    EXPECT_EQ(succ(seek(7)), 0);
    EXPECT_EQ(role("RMB"), 15);
}

TEST_F(ExploreServer, VentureTeamsAreBoughtSentAndClaimed) {
    login({{"RMB", 300}, {"TSVal", 100}, {"QReel", 3}, {"Gold", 0}});
    EXPECT_EQ(plat::jsonInt(risk(1)["Info"], "MaxNum"), 1);
    EXPECT_EQ(succ(risk(3, {{"Do", {{"Type", 4}, {"SubType", 240}, {"Idx", 0}}}})), ES::kShort);  // 4 reels
    EXPECT_EQ(succ(risk(3, {{"Do", {{"Type", 1}, {"SubType", 90}, {"Idx", 0}}}})), ES::kBadRequest);
    EXPECT_EQ(succ(risk(3, {{"Do", {{"Type", 1}, {"SubType", 60}, {"Idx", 1}}}})), ES::kBadRequest);  // not owned
    const json sent = risk(3, {{"Do", {{"Type", 1}, {"SubType", 60}, {"Idx", 0}}}});
    EXPECT_EQ(succ(sent), 0);
    EXPECT_EQ(plat::jsonInt(sent["One"], "EndTime"), clock + 10);  // 60 minutes over the divisor 360
    EXPECT_EQ(role("TSVal"), 80);
    EXPECT_EQ(succ(risk(3, {{"Do", {{"Type", 2}, {"SubType", 60}, {"Idx", 0}}}})), ES::kBadRequest);  // busy
    EXPECT_EQ(succ(risk(2, {{"Award", {{"Idx", 0}}}})), ES::kNotDone);
    clock += 10;
    const json award = risk(2, {{"Award", {{"Idx", 0}}}});
    EXPECT_EQ(succ(award), 0);
    EXPECT_EQ(award["Award"]["Type"], 1);
    EXPECT_EQ(role("Gold"), 10);
    EXPECT_EQ(succ(risk(2, {{"Award", {{"Idx", 0}}}})), ES::kNotDone);  // claimed once
    // Type 4 buys a team: 100 for the second. The third still fits into the 200 left, the fourth
    // no longer does.
    EXPECT_EQ(succ(risk(4)), 0);
    EXPECT_EQ(role("RMB"), 200);
    EXPECT_EQ(succ(risk(4)), 0);
    EXPECT_EQ(succ(risk(4)), ES::kDiamondShort);  // 200 for the fourth
    // The new login sets the balance but keeps the teams: two more purchases go from three to
    // five, where the limit refuses the sixth.
    login({{"RMB", 1000}});
    EXPECT_EQ(succ(risk(4)), 0);
    EXPECT_EQ(succ(risk(4)), 0);
    EXPECT_EQ(succ(risk(4)), ES::kLimit);
    EXPECT_EQ(plat::jsonInt(risk(1)["Info"], "MaxNum"), 5);
}

}  // namespace
