/*
 * Checks the lucky wheel and task models without any screen, by feeding server answers to a role
 * and reading the models, the recorded requests and the events back. Every test builds its own
 * Role, so no state passes from one to the next. Within a test the answers build on each other: a
 * later check often depends on what an earlier answer left behind. Refused, malformed and unknown
 * input is mixed in to show what a model keeps, drops or still reports.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "../home/SessionRole.h"

#include "app/data/WheelSurfData.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/missionManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "support/Schema.h"

using nlohmann::json;

namespace {

struct Role : hometest::SessionRole {
    Role() : SessionRole(20) {}
    WheelSurfData& wheel() { return *player->getWheelSurfData(); }
    missionManager& tasks() { return *player->getMissionManager(); }
    // Starts from a successful answer and lays the given fields over it, so a test can pass its
    // own Succ to play a refusal.
    void wheelAnswer(json fields) {
        json r{{"Succ", 0}};
        r.update(fields);
        answer(MSG_TYPE::TURNTABLE_RSP, r);
    }
};

// Builds one task entry. The checks below show Stat 2 to be the claimable state.
json one(int id, int stat, int curr) { return {{"ID", id}, {"Stat", stat}, {"Curr", curr}}; }

// Keeps the order of the list, so comparing ids also checks the sorting.
std::vector<int64_t> ids(const std::vector<missionManager::task>& list) {
    std::vector<int64_t> out;
    for (const auto& t : list) out.push_back(t.id);
    return out;
}

}  // namespace

TEST(LuckyWheelModel, RequestsCarryTheirTypeAndTheBoxId) {
    Role r;
    r.wheel().turnTableQueryReq();
    r.wheel().turnTableFreeRewardReq();
    r.wheel().turnTableOneReq();
    r.wheel().turnTableMoreReq();
    r.wheel().turnTableBoxRewardReq(4);
    ASSERT_EQ(r.sent.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.sent[i].first, MSG_TYPE::TURNTABLE_REQ);
        // The calls above are made in the order of their types, so call i must carry Type i + 1.
        // Only the box claim has an id; the others send 0.
        EXPECT_EQ(r.sent[i].second, (json{{"Type", i + 1}, {"Id", i == 4 ? 4 : 0}})) << i;
    }
}

TEST(LuckyWheelModel, FreeCountDownAgainstTheServerTime) {
    Role r;
    // The two functions are opposites: no countdown means the free spin can be taken now.
    EXPECT_FALSE(r.wheel().getFreeCountDown());  // before any answer a free spin counts as there
    EXPECT_TRUE(r.player->isTimeToGetReward());
    struct Case {
        // An absolute time, not a span; the current second and anything earlier count as due.
        int64_t next;
        // nullptr stands for no countdown. Hours do not wrap into days, so 25 * 3600 seconds read
        // "25:00:00".
        const char* text;
    } cases[] = {{0, nullptr}, {r.now, nullptr}, {r.now - 5, nullptr}, {r.now + 1, "00:00:01"}, {r.now + 25 * 3600, "25:00:00"}};
    for (const auto& c : cases) {
        r.wheelAnswer({{"Type", 1}, {"NextFreeTime", c.next}});
        const auto left = r.wheel().getFreeCountDown();
        EXPECT_EQ(left.has_value(), c.text != nullptr) << c.next - r.now;
        // EXPECT does not stop the test, so this guard avoids reading an empty optional after a
        // failure.
        if (c.text && left) {
            EXPECT_EQ(*left, c.text);
        }
        EXPECT_EQ(r.player->isTimeToGetReward(), c.text == nullptr);
    }
}

// Subtracting a positive current time from the lowest int64_t would overflow, and a wrapped result
// would look like a very long wait. Both ends must still fall on the right side.
TEST(LuckyWheelModel, FreeTimesAtTheEndsOfTheirRange) {
    Role r;
    struct Case {
        int64_t next;
        bool waits;
    } cases[] = {{std::numeric_limits<int64_t>::min(), false}, {std::numeric_limits<int64_t>::max(), true},
                 {std::numeric_limits<int64_t>::min() + 1, false}, {-1, false}};
    for (const auto& c : cases) {
        const json body{{"Succ", 0}, {"Type", 1}, {"NextFreeTime", c.next}};
        r.answer(MSG_TYPE::TURNTABLE_RSP, support::asServerSends(MSG_TYPE::TURNTABLE_RSP, body));
        EXPECT_EQ(r.wheel().getFreeCountDown().has_value(), c.waits) << c.next;
        EXPECT_EQ(r.player->isTimeToGetReward(), !c.waits) << c.next;
    }
}

TEST(LuckyWheelModel, SpinsStoreTheirCellsAndBoxClaimsWaitForTheScreen) {
    Role r;
    std::vector<json> events;
    // Only the data part of each event is kept; its size later tells how many answers reached
    // listeners.
    auto sub = r.wheel().addEventListener(EVENT_CODE::TURN_TABLE, [&](const json& e) { events.push_back(e["data"]); });
    r.wheelAnswer({{"Type", 1}, {"Count", 12}, {"Awardeds", {1}}});
    EXPECT_EQ(r.wheel().getCurTimes(), 12);
    EXPECT_EQ(r.wheel().getBoxRewardState(), (std::vector<int64_t>{1}));

    // Cells outside 1..12 give no prize; order follows the answer.
    r.wheelAnswer({{"Type", 4}, {"Count", 17}, {"Ids", {12, 0, 5, 13, 1}}, {"Awardeds", {1}}});
    // Of the ids 12, 0, 5, 13 and 1, three name a cell, giving three prizes in the order 12, 5, 1.
    EXPECT_EQ(r.wheel().getWheelRewardInfo(),
              (std::vector<db::RewardItem>{{3, 3, 200}, {3, 1, 60000}, {1, 353, 1}}));
    r.wheelAnswer({{"Type", 1}, {"Count", 17}, {"Ids", {2}}, {"Awardeds", {1}}});
    // The raw ids are stored unfiltered, 0 and 13 included, which is why this is 5 and not 3. The
    // Ids sent with the query are ignored.
    EXPECT_EQ(r.wheel().getCurWheelReward().size(), 5u);  // a query keeps the last spin

    // A box claim leaves the claimed list until the screen asks for the new box.
    r.wheelAnswer({{"Type", 5}, {"Count", 20}, {"Awardeds", {1, 2}}});
    EXPECT_EQ(r.wheel().getBoxRewardState(), (std::vector<int64_t>{1}));
    // Returns the one id missing from the stored list and takes the new list over in the same
    // call, so asking twice would not report the box again.
    EXPECT_EQ(r.wheel().getCurBoxRewardId({1, 2}), 2);
    EXPECT_EQ(r.wheel().getBoxRewardState(), (std::vector<int64_t>{1, 2}));
    // The same boxes in another order are no news, and the stored order stays as it was.
    EXPECT_FALSE(r.wheel().getCurBoxRewardId({2, 1}));  // nothing new: the list stays
    EXPECT_EQ(r.wheel().getBoxRewardState(), (std::vector<int64_t>{1, 2}));
    // One event for each answer so far: two queries, a spin and a box claim.
    EXPECT_EQ(events.size(), 4u);

    // A refused answer changes nothing and shows its code, but reaches the screen.
    r.wheelAnswer({{"Succ", 9}, {"Type", 3}, {"Count", 99}, {"Ids", {7}}, {"Awardeds", json::array()}});
    // The refused answer carries tempting values, Count 99 and an empty box list; the checks below
    // must still find 20, the old spin and both boxes.
    EXPECT_EQ(r.errors, (std::vector<int64_t>{9}));
    EXPECT_EQ(r.wheel().getCurTimes(), 20);
    EXPECT_EQ(r.wheel().getCurWheelReward().front(), 12);
    EXPECT_EQ(r.wheel().getBoxRewardState(), (std::vector<int64_t>{1, 2}));
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.back()["Succ"], 9);

    // Hostile lists: non-integers are dropped.
    r.wheelAnswer({{"Type", 2}, {"Ids", {"x", 3.5, 6}}, {"Awardeds", "none"}});
    // 3.5 is dropped and not cut to 3; only the true integer 6 remains.
    EXPECT_EQ(r.wheel().getCurWheelReward(), (std::vector<int64_t>{6}));
    // A box list that is not an array counts as empty and replaces the two boxes held before.
    EXPECT_TRUE(r.wheel().getBoxRewardState().empty());
}

TEST(LuckyWheelModel, BoxesFromTheTable) {
    Role r;
    auto& w = r.wheel();
    EXPECT_EQ(w.getMaxTimes(), 500);
    EXPECT_EQ(w.getRewardBoxTimesById(), 10);
    EXPECT_EQ(w.getRewardBoxTimesById(4), 150);
    // An id without a box gives 0 spins, and likewise an empty reward list further down, so
    // callers need no separate check.
    EXPECT_EQ(w.getRewardBoxTimesById(9), 0);
    EXPECT_EQ(w.getBoxRewardInfoById(), (std::vector<db::RewardItem>{{3, 1, 60000}, {3, 2, 20000}}));
    EXPECT_EQ(w.getBoxRewardInfoById(5).size(), 3u);
    EXPECT_TRUE(w.getBoxRewardInfoById(6).empty());
}

TEST(TaskModel, FullAnswerSortsCountsSkipsUnknownIdsAndMovesTheChain) {
    Role r;
    std::vector<int64_t> progress;
    int updates = 0;
    auto p = r.player->addEventListener(EVENT_CODE::LOGINPROESS, [&](const json& e) { progress.push_back(e["eventId"]); });
    auto u = r.tasks().addEventListener(EVENT_CODE::UPDATETASK, [&](const json&) { ++updates; });
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 1},
                                  {"ALL", {{"One", {one(70002, 1, 1), one(30001, 2, 5), one(91001, 1, 3), one(70001, 2, 3),
                                                    one(424242, 2, 0), one(50001, 1, 0), one(70007, 2, 1)}}}}});
    EXPECT_EQ(progress, (std::vector<int64_t>{MSG_TYPE::TASK_RES}));
    EXPECT_EQ(updates, 1);
    auto& t = r.tasks();
    EXPECT_EQ(t.tasks().size(), 6u);  // 424242 has no row
    // Type 0 lists all tasks: those with Stat 2 come first, then the rest, each part by rising id.
    EXPECT_EQ(ids(t.getmissionList(0)), (std::vector<int64_t>{30001, 70001, 70007, 50001, 70002, 91001}));
    EXPECT_EQ(ids(t.getmissionList(2)), (std::vector<int64_t>{70001, 70007, 70002}));
    EXPECT_EQ(ids(t.getmissionList(3)), (std::vector<int64_t>{91001}));
    EXPECT_EQ(t.getTipsNumByType(0), 3);
    // The three types add up to the total for type 0, so no claimable task is missed or counted
    // twice.
    EXPECT_EQ(t.getTipsNumByType(1) + t.getTipsNumByType(2) + t.getTipsNumByType(3), 3);
    EXPECT_EQ(t.getTipsNumByType(2), 2);
    EXPECT_TRUE(t.isNewFiniTask());

    // A second full answer replaces the table; an empty one empties it and still reports.
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 1}, {"ALL", {{"One", {one(70001, 1, 0)}}}}});
    EXPECT_EQ(ids(t.getmissionList(0)), (std::vector<int64_t>{70001}));
    EXPECT_FALSE(t.isNewFiniTask());
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 1}});
    // An answer without the ALL field counts as an empty list, not as no change.
    EXPECT_TRUE(t.tasks().empty());
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_EQ(updates, 3);
}

// Single answers may change a task already held but never add one, and listeners hear of each
// answer either way.
TEST(TaskModel, SingleAnswersChangeKnownTasksOnly) {
    Role r;
    int updates = 0;
    auto u = r.tasks().addEventListener(EVENT_CODE::UPDATETASK, [&](const json&) { ++updates; });
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 1}, {"ALL", {{"One", {one(70001, 2, 3), one(70002, 1, 0)}}}}});
    auto& t = r.tasks();
    EXPECT_TRUE(t.isNewFiniTask());
    r.tasks().requireAward(70001);
    EXPECT_EQ(r.sent.back(), (std::pair<int, json>{MSG_TYPE::TASK_REQ, {{"MsgType", 2}, {"TaskID", 70001}}}));

    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 2}, {"One", one(70003, 2, 5)}});  // not held: never added
    EXPECT_EQ(t.tasks().count(70003), 0u);
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 2}, {"One", one(70001, 1, 0)}});
    EXPECT_EQ(t.tasks().at(70001).state, 1);
    // Task 70001 was the only one with Stat 2, so the flag has to be worked out again after a
    // single change.
    EXPECT_FALSE(t.isNewFiniTask());  // the last claimable one is gone
    r.answer(MSG_TYPE::TASK_RES, {{"MsgType", 7}});
    // One for the full answer, one for the task not held, one for 70001 and one for the unknown
    // MsgType 7; sending the request raises none.
    EXPECT_EQ(updates, 4);
}
