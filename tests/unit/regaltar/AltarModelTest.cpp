/*
 * Feeds altar answers to a logged-in role and checks what its altar data then holds, publishes and
 * sends, with no screen involved. An answer built by res() goes through the world's session into
 * the role; the tests then read the getters, the recorded events and the requests in `sent`. The
 * altar windows follow the time set with setCurSvrTime, so a test sets that before asking whether
 * the altar is open. State carries over within a test, so the order of its answers matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "RegAltarTestWorld.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/db/Row.h"
#include "app/data/db/Table.h"

using nlohmann::json;
using regaltar::at;
using regaltar::RoleWorld;

namespace {

struct AltarWorld : RoleWorld {
    DimensionAltarData& altar() { return *player->getDimensionAltarData(); }
    // The fields are merged over the defaults, so passing "Succ" turns the answer into a refusal.
    void res(int type, json fields = json::object()) {
        json r{{"Succ", 0}, {"MsgType", type}};
        r.update(fields);
        answer(MSG_TYPE::ALTAR_RSP, r);
    }
};

// Runs `fn` with the process in another time zone, then restores the test's zone.
template <class Fn>
void inZone(const char* tz, Fn fn) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv; afterwards `old` only
    // tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    setenv("TZ", tz, 1);
    tzset();
    fn();
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace

// One world runs through all rows in order, because between windows the index depends on the row
// before: 1 on 11 July is left over from the window of 5 July. A window opens at 00:00:01, its
// reward time starts at 23:59:59 of the last day, and both end exactly one day later.
TEST(AltarModel, ConfigurationFollowsTheLastServerTime) {
    struct Case {
        const char* when;
        bool shown, reward;
        int config;  // the live configuration afterwards
    } cases[] = {
        {"2018-07-05 00:00:00", false, false, 0},
        {"2018-07-05 00:00:01", true, false, 1},
        {"2018-07-08 23:59:59", true, true, 1},
        {"2018-07-09 23:59:59", false, false, 1},  // closed: the last configuration stays
        {"2018-07-11 12:00:00", false, false, 1},
        {"2018-07-12 00:00:01", true, false, 0},
        {"2018-07-15 23:59:58", true, false, 0},
        {"2018-07-15 23:59:59", true, true, 0},
        {"2018-07-16 23:59:59", false, false, 0},
    };
    AltarWorld w;
    for (const auto& c : cases) {
        w.setCurSvrTime(at(c.when));
        w.now = 0;  // the ticking clock is not the altar's
        EXPECT_EQ(w.altar().isShowAltar(), c.shown) << c.when;
        EXPECT_EQ(w.altar().configIdx(), c.config) << c.when;
        EXPECT_EQ(w.altar().isRewardTime(), c.reward) << c.when;
    }
    // The last row left configuration 0 live. Its end is the start of the reward time, 15 July,
    // not the closing a day later.
    const auto [start, over] = w.altar().getActivityTime();
    EXPECT_EQ(start, (DimensionAltarData::DateRecord{2018, 7, 12, 0, 0, 1}));
    EXPECT_EQ(over, (DimensionAltarData::DateRecord{2018, 7, 15, 23, 59, 59}));
    EXPECT_EQ(&w.altar().getRankConfig(), &db::altarTopDef());
}

TEST(AltarModel, WindowStringsAreReadInTheGameZone) {
    AltarWorld w;
    // POSIX zone strings count westward, so "CST-8" is eight hours ahead of UTC.
    inZone("CST-8", [&] {
        const int64_t opens = at("2018-07-12 00:00:01");
        w.setCurSvrTime(opens);
        EXPECT_TRUE(w.altar().isShowAltar());
        EXPECT_EQ(DimensionAltarData::timeCycle("2018-07-12 00:00:01"), opens);
        // The same window text read in UTC names an instant 28800 s later, so the altar that was
        // just open is closed until the clock has moved that far. The window must therefore be
        // worked out from the zone in force at each call.
        inZone("UTC0", [&] {
            EXPECT_FALSE(w.altar().isShowAltar());  // 16:00:01 of 11 July there
            w.setCurSvrTime(opens + 8 * 3600);
            EXPECT_TRUE(w.altar().isShowAltar());
            EXPECT_EQ(DimensionAltarData::timeCycle("2018-07-12 00:00:01"), opens + 8 * 3600);
        });
    });
}

TEST(AltarModel, DateParseCutsAtFixedPlaces) {
    using R = DimensionAltarData::DateRecord;
    EXPECT_EQ(DimensionAltarData::timeToTabel("2018-07-12 00:00:01"), (R{2018, 7, 12, 0, 0, 1}));
    // Padding with blanks keeps every number in its columns, so it parses. A missing or unreadable
    // time becomes 12:00:00, while an unreadable year or an empty text gives no date.
    EXPECT_EQ(DimensionAltarData::timeToTabel("2018- 7- 5  9: 5: 7"), (R{2018, 7, 5, 9, 5, 7}));
    EXPECT_EQ(DimensionAltarData::timeToTabel("2018-07-12"), (R{2018, 7, 12, 12, 0, 0}));
    EXPECT_EQ(DimensionAltarData::timeToTabel("2018-07-12 ab:cd:ef"), (R{2018, 7, 12, 12, 0, 0}));
    EXPECT_EQ(DimensionAltarData::timeToTabel("20x8-07-12 00:00:01"), std::nullopt);
    EXPECT_EQ(DimensionAltarData::timeToTabel(""), std::nullopt);
}

TEST(AltarModel, AnswersByTypeAndTheRanking) {
    AltarWorld w;
    std::vector<int64_t> events;
    auto sub = w.altar().addEventListener(EVENT_CODE::UPDATA_DIMENSIONALTAR,
                                          [&](const json& e) { events.push_back(e.at("msgType").get<int64_t>()); });
    EXPECT_EQ(w.altar().getAltarInfo().currLine, 1);
    EXPECT_EQ(w.altar().getCurRewardInfo(), nullptr);
    EXPECT_TRUE(w.sentOf(MSG_TYPE::ALTAR_REQ).empty());  // the model asks nothing by itself

    // The world's role is uin 9001 in world 7, so only the second row is its own. No rank is sent:
    // it comes from the place in the array, and a Level or Cardid of 0 is read as 1.
    json ones = json::array({{{"Name", "甲"}, {"Score", 900}, {"Uin", 9001}, {"Worldid", 3}},
                             {{"Name", "乙"}, {"Score", 800}, {"Uin", 9001}, {"Worldid", 7}, {"Reward", 1},
                              {"Level", 0}, {"Cardid", 0}}});
    w.res(DimensionAltarData::QUERY, {{"info", {{"CurrId", 9}, {"CurrLine", 2}, {"TotalCost", 300}, {"Score", 450}}},
                                      {"ones", ones}});
    EXPECT_EQ(w.altar().getAltarInfo().score, 450);
    ASSERT_EQ(w.altar().getRankInfo().size(), 2u);
    const auto* self = w.altar().getSelfRankData();  // same uin in another world is not the role
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->Name, "乙");
    EXPECT_EQ(self->rank, 2);
    EXPECT_EQ(self->Level, 1);
    EXPECT_EQ(self->Cardid, 1);
    const auto* cell = w.altar().getCurRewardInfo();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->key(), 9);
    EXPECT_EQ(w.altar().getRewardData(2, 6)->intOr("finish"), 1);
    EXPECT_EQ(w.altar().getRewardData(0, 0, 29)->key(), 29);
    EXPECT_EQ(w.altar().getRewardData(7, 1), nullptr);

    // Only a query replaces the ranking; a go takes the info; a claim asks again, once.
    w.res(DimensionAltarData::GO, {{"info", {{"CurrId", 0}, {"CurrLine", 2}}}, {"ones", json::array()}});
    EXPECT_EQ(w.altar().getCurRewardInfo(), nullptr);
    EXPECT_EQ(w.altar().getRankInfo().size(), 2u);
    w.sent.clear();
    w.res(DimensionAltarData::REWARD, {{"info", {{"CurrLine", 3}}}});
    EXPECT_EQ(w.sentOf(MSG_TYPE::ALTAR_REQ), (std::vector<json>{{{"MsgType", 1}}}));
    w.res(DimensionAltarData::QUERY, {{"info", {{"CurrLine", 3}}}});  // no ranking in it: kept
    EXPECT_EQ(w.altar().getRankInfo().size(), 2u);
    // An empty "ones" clears the ranking, unlike a missing one.
    w.res(DimensionAltarData::QUERY, {{"info", {{"CurrLine", 3}}}, {"ones", json::array()}});
    EXPECT_TRUE(w.altar().getRankInfo().empty());
    EXPECT_EQ(w.altar().getSelfRankData(), nullptr);

    // Refused and unknown answers change nothing and publish nothing.
    w.res(DimensionAltarData::UP, {{"Succ", 31}, {"info", {{"CurrLine", 6}}}});
    w.res(9, {{"info", {{"CurrLine", 6}}}});
    EXPECT_EQ(w.altar().getAltarInfo().currLine, 3);
    // Query, go, claim and two queries; the refused and the unknown answer add no event, and only
    // the refusal reports its code.
    EXPECT_EQ(events, (std::vector<int64_t>{1, 3, 4, 1, 1}));
    EXPECT_EQ(w.errors, (std::vector<int64_t>{31}));
}

TEST(AltarModel, RefusedGoReleasesTheToolbarHold) {
    AltarWorld w;
    int updates = 0;
    auto sub = w.player->addEventListener(EVENT_CODE::UPDATEROLE, [&](const json&) { ++updates; });
    w.player->setMenuUpdateVariable(true);
    EXPECT_TRUE(w.player->isMenuUpdatePaused());
    w.res(DimensionAltarData::UP, {{"Succ", 5}});
    EXPECT_TRUE(w.player->isMenuUpdatePaused());
    // Only a refused go ends the hold; the refused up before it left the hold in place.
    w.res(DimensionAltarData::GO, {{"Succ", 5}});
    EXPECT_FALSE(w.player->isMenuUpdatePaused());
    EXPECT_EQ(updates, 2);

    w.connected = false;
    w.sent.clear();
    EXPECT_FALSE(w.altar().onAltarReq(DimensionAltarData::GO));
    EXPECT_TRUE(w.sent.empty());
}
