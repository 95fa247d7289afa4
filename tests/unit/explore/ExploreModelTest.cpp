// The explore model over a role whose answers the test delivers: the library's order, the marks,
// the reset cool-down, the award check and the venture teams.
#include <gtest/gtest.h>

#include <limits>

#include "../home/HomeTestSupport.h"
#include "app/data/exploreManager.h"
#include "app/net/ConnectionCount.h"
#include "platform/Json.h"
#include "support/Schema.h"

using nlohmann::json;
using EM = exploreManager;

namespace {

// Events by letter: the id is 20 + the letter's place, the state given.
json ev(char name, int stat = EM::EVENT_STAT::NOTSTART) { return {{"EventID", name - 'A' + 20}, {"Stat", stat}}; }
// Inverse of ev: id 20 turns back into 'A', so a whole library compares as one short string such
// as "CBA", read from slot 1 on.
std::string order(const std::vector<EM::EventInfo>& lib) {
    std::string out;
    for (const auto& e : lib) out += static_cast<char>('A' + e.id - 20);
    return out;
}

// Fixture that gathers what the model sends out: its events in events, its error codes in errors.
// Tests clear events between steps, so names() covers just the latest one.
struct ExploreModel : hometest::HomeFixture {
    EM* m = nullptr;
    std::vector<json> events;
    std::vector<fw::Subscription> subs;
    std::vector<int64_t> errors;

    void SetUp() override {
        HomeFixture::SetUp();
        // Error codes go into a list here instead of to the screen, so a refusal can be checked by
        // its number.
        playerdeps::backend().showErrorTips = [this](int64_t c) { errors.push_back(c); };
        m = player->getExploreManager();
        // Names outside this list leave no trace in events, so a check that events is empty speaks
        // for these seven names alone.
        for (const char* e : {EM::EXPLORE_EVENT::ALL_INFO, EM::EXPLORE_EVENT::ADD_SLOT, EM::EXPLORE_EVENT::ADD_TSMAX,
                              EM::EXPLORE_EVENT::GET_AWARD, EM::EXPLORE_EVENT::TEAM_INFO, EM::EXPLORE_EVENT::CREATE_TEAM,
                              EM::EXPLORE_EVENT::VEN_AWARD})
            subs.push_back(m->addEventListener(e, [this](const fw::EventRecord& r) { events.push_back(r); }));
    }
    // The listeners capture this fixture and were added on the player's model, so their
    // subscriptions go before the base fixture takes its state down.
    void TearDown() override {
        subs.clear();
        HomeFixture::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.at("name"));
        return out;
    }
    // Delivers one explore answer with a full Info block. A non-zero succ makes it a refusal;
    // extra adds to or overrides any part of the answer.
    void seek(int type, json list, json extra = json::object(), int64_t lvl = 1, int succ = 0) {
        json res = {{"Succ", succ},
                    {"MsgType", type},
                    {"Info", {{"Lvl", lvl}, {"MaxGird", 10}, {"TsNum", 3}, {"TsVal", 40}, {"MaxTsVal", 100}, {"SeekOne", list}}}};
        // The second argument merges nested objects. Without it an extra of {"Info":
        // {"PreResetTime": x}} would replace the whole Info block and lose the level and the list.
        res.update(extra, true);
        answer(MSG_TYPE::SEEK_RES, res);
    }
};

TEST_F(ExploreModel, ReorderPutsTheStartedOrTheAwardFirstAndTheNewEventBesideIt) {
    using S = EM::EVENT_STAT;
    // list is in the server's order, oldest first, and haveNew says that its last entry has just
    // been added. newSlot counts from 1, with 0 for no new event. The expected orders equal a
    // reversal followed by swaps: A(award) B C D reverses to DCBA, the award swaps with slot 1 to
    // give ACBD, and the new D swaps with slot 2 to give ADBC.
    struct Case {
        const char* what;
        json list;
        bool haveNew;
        const char* lib;
        bool running, reward;
        int newSlot;
    } cases[] = {
        {"plain: newest first", {ev('A'), ev('B'), ev('C')}, false, "CBA", false, false, 0},
        {"started wins over award", {ev('A', S::START), ev('B', S::AWARD), ev('C')}, false, "ABC", true, false, 0},
        {"award to slot 1", {ev('A'), ev('B', S::AWARD), ev('C')}, false, "BCA", false, true, 0},
        {"award first, new second", {ev('A', S::AWARD), ev('B'), ev('C'), ev('D')}, true, "ADBC", false, true, 2},
        {"award in slot 2 with a new event", {ev('A', S::AWARD), ev('B')}, true, "AB", false, true, 2},
        // The new event is itself the award: it stays in slot 1, where it can be claimed.
        {"new award stays claimable", {ev('A'), ev('B', S::AWARD)}, true, "BA", false, true, 1},
        {"new event without award", {ev('A'), ev('B')}, true, "BA", false, false, 1},
        {"failure is not started", {ev('A', S::FAILURE), ev('B')}, false, "BA", false, false, 0},
        {"empty", json::array(), true, "", false, false, 0},
    };
    // The case's text is printed with each mismatch, since all cases share these four checks.
    for (const auto& c : cases) {
        const auto r = EM::reorderEventLib(c.list, c.haveNew);
        EXPECT_EQ(order(r.lib), c.lib) << c.what;
        EXPECT_EQ(r.running, c.running) << c.what;
        EXPECT_EQ(r.reward, c.reward) << c.what;
        EXPECT_EQ(r.newSlot, c.newSlot) << c.what;
    }
    // Each event keeps its place in the answer's list as its index.
    const auto r = EM::reorderEventLib(json{ev('A'), ev('B'), ev('C')}, false);
    // The library reads CBA, so its first entry is C, which stood at place 2 of the answer.
    // Requests name an event by that place, not by its slot.
    EXPECT_EQ(r.lib[0].svrIdx, 2);
    EXPECT_EQ(r.lib[2].svrIdx, 0);
}

TEST_F(ExploreModel, ExploreAnswersMarkTheNewEventAndLaterAnswersTheLevelUp) {
    using M = EM::EXPLORE_MSG;
    // A list answer sets no new-event mark even though the library grows from nothing to two
    // events; the mark belongs to explore answers.
    seek(M::GET_ALL_INFO, {ev('A', EM::EVENT_STAT::AWARD), ev('B')}, json::object(), 3);
    EXPECT_FALSE(m->getLevelUpInfo());  // the first answer of the login, whatever its level
    EXPECT_FALSE(m->haveNewEvent());
    EXPECT_EQ(order(m->getEventLib()), "AB");
    EXPECT_TRUE(m->haveEventAward());
    // Slots count from 1 and server places from 0. Slot 3 lies past the two events held and gives
    // -1.
    EXPECT_EQ(m->getEventSvrIdx(1), 0);
    EXPECT_EQ(m->getEventSvrIdx(3), -1);

    // Three events after two means that C is new. The award A keeps slot 1, so C goes to slot 2
    // and B moves to slot 3. The level rises from 3 to 4, which sets the level-up mark.
    seek(M::EXPLORE_TYPE, {ev('A', EM::EVENT_STAT::AWARD), ev('B'), ev('C')}, json::object(), 4);
    EXPECT_TRUE(m->haveNewEvent());
    EXPECT_EQ(m->getNewEventSlot(), 2);
    EXPECT_EQ(order(m->getEventLib()), "ACB");
    EXPECT_TRUE(m->getLevelUpInfo());
    // The mark stays until it is taken back by hand. Clearing it here lets the next answer, again
    // at level 4, show that an unchanged level does not set it.
    m->setLevelUpInvalid();

    // An explore answer that adds nothing clears the mark; the award then simply goes first.
    seek(M::EXPLORE_TYPE, {ev('A'), ev('B', EM::EVENT_STAT::AWARD), ev('C')}, json::object(), 4);
    EXPECT_FALSE(m->haveNewEvent());
    EXPECT_EQ(order(m->getEventLib()), "BCA");
    EXPECT_FALSE(m->getLevelUpInfo());
    EXPECT_EQ(m->getExploreLevel(), 4);
    EXPECT_EQ(m->getExploreMaxLib(), 10);
    EXPECT_EQ(m->getTsVal(), 40);
}

TEST_F(ExploreModel, AwardCheckSideAnswersAndRefusals) {
    using M = EM::EXPLORE_MSG;
    // The library event comes before the award event, so a listener for the award already finds
    // the new library in the model.
    seek(M::GET_AWARD, {ev('A')}, {{"AwardMoney", {{"Type", 2}, {"Num", 500}}}});
    ASSERT_EQ(names(), (std::vector<std::string>{"EXPLORE_ALL_INFO", "EXPLORE_GET_AWARD"}));
    EXPECT_EQ(events[1]["awardType"], 2);
    EXPECT_EQ(events[1]["awardNum"], 500);
    events.clear();
    // An amount of 0 still refreshes the library but announces no award.
    seek(M::GET_AWARD, {ev('A')}, {{"AwardMoney", {{"Type", 2}, {"Num", 0}}}});
    EXPECT_EQ(names(), std::vector<std::string>{"EXPLORE_ALL_INFO"});
    events.clear();

    // Reels and points arrive with the role push: these answers change nothing.
    for (int type : {M::ADD_QREEL, M::ADD_TSVAL}) seek(type, json::array(), json::object(), 6);
    // The answers above carried level 6 and an empty list. Had the model taken them, the single
    // event held would be gone.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m->getEventNum(), 1);
    // The cap and slot answers set their fields only.
    answer(MSG_TYPE::SEEK_RES, {{"MsgType", M::ADD_TSMAXVAL}, {"Info", {{"TsVal", 7}, {"MaxTsVal", 105}, {"Lvl", 6}}}});
    answer(MSG_TYPE::SEEK_RES, {{"MsgType", M::ADD_MAX_GIRD}, {"Info", {{"MaxGird", 11}}}});
    EXPECT_EQ(names(), (std::vector<std::string>{"EXPLORE_ADD_TSMAX", "EXPLORE_ADD_SLOT"}));
    // The cap answer also carried Lvl 6, yet the level stays at the 1 of the earlier award answer:
    // fields outside the purchase are ignored.
    EXPECT_EQ(m->getMaxTsVal(), 105);
    EXPECT_EQ(m->getExploreMaxLib(), 11);
    EXPECT_EQ(m->getExploreLevel(), 1);
    events.clear();

    // A refusal shows its code for every type tried here, even one whose success changes nothing,
    // and leaves the library alone: the empty list sent with code 23 does not replace the one
    // event.
    seek(M::ADD_TSVAL, json::array(), json::object(), 1, 17);
    seek(M::GET_ALL_INFO, json::array(), json::object(), 5, 23);
    EXPECT_EQ(errors, (std::vector<int64_t>{17, 23}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m->getEventNum(), 1);
}

TEST_F(ExploreModel, ResetIsFreeNeverResetOrAfterThirtySixHours) {
    // A last reset time of 0 stands for no reset yet. The cool-down is 36 * 3600 = 129600 seconds,
    // and the last second counts as free.
    EXPECT_TRUE(EM::resetFree(0, now));
    EXPECT_FALSE(EM::resetFree(now - 129599, now));
    EXPECT_TRUE(EM::resetFree(now - 129600, now));
    seek(EM::EXPLORE_MSG::GET_ALL_INFO, json::array(), {{"Info", {{"PreResetTime", now - 129599}}}});
    EXPECT_FALSE(m->getResetEnable());
    EXPECT_EQ(m->getResetSurplusTime(), 1);
    // Moving the fixture's clock is enough: the model works the remaining time out on each call
    // and needs no new answer. 129600 - 129599 leaves 1 second, then 0.
    ++now;
    EXPECT_TRUE(m->getResetEnable());
    EXPECT_EQ(m->getResetSurplusTime(), 0);

    // Server times at the ends of their range give saturated counts, never an overflow.
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // lo - now and hi - (-now) both leave the 64-bit range, so the result sticks at the end that
    // was crossed.
    EXPECT_EQ(EM::secondsUntil(lo, now), lo);
    EXPECT_EQ(EM::secondsUntil(hi, -now), hi);
    seek(EM::EXPLORE_MSG::GET_ALL_INFO, {ev('A', EM::EVENT_STAT::START)}, {{"Info", {{"PreResetTime", hi}}}});
    EXPECT_FALSE(m->getResetEnable());
    // The subtraction has to come first here, because hi + 129600 would overflow before now was
    // taken off.
    EXPECT_EQ(m->getResetSurplusTime(), hi - now + 129600);
    seek(EM::EXPLORE_MSG::GET_ALL_INFO, json{{{"EventID", 20}, {"Stat", 1}, {"EndTime", lo}}}, {{"Info", {{"PreResetTime", lo}}}});
    EXPECT_TRUE(m->getResetEnable());
    EXPECT_EQ(m->getFinishSurplusTime(), lo);
}

// The numbers are written out rather than taken from the enumerators, so a changed enumerator
// shows up as a changed message. The entries of sent follow the order of the calls above, each
// with the message id first and the body second.
TEST_F(ExploreModel, RequestsCarryTheirSubCodesAndFields) {
    m->exploreActionReq(3);
    m->eventSpeedReq(4);
    m->addTsValReq(11);
    m->createTeamReq(4, 240, 2);
    m->teamAwardReq(1);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].second["MsgType"], 2);
    EXPECT_EQ(sent[0].second["ActionID"], 3);
    EXPECT_EQ(sent[1].second["EventIdx"], 4);
    EXPECT_EQ(sent[2].second["MsgType"], 10);
    EXPECT_EQ(sent[2].second["ActionID"], 11);
    EXPECT_EQ(sent[3].first, MSG_TYPE::RISK_REQ);
    EXPECT_EQ(sent[3].second["Do"], (json{{"Type", 4}, {"SubType", 240}, {"Idx", 2}}));
    EXPECT_EQ(sent[4].second["Award"]["Idx"], 1);
}

// Walks one model through list, claim, refusal, lost answer, start and purchase. The steps build
// on each other: later checks rely on slot 0 still being under way.
TEST_F(ExploreModel, VentureSlotsFollowTheAnswersAndOneClaimIsInFlightUntilItsWaitOrAReconnect) {
    using V = EM::VENTURE_MSG;
    // One slot is owned before any answer has come.
    EXPECT_EQ(m->getVentureTeamNum(), 1);
    answer(MSG_TYPE::RISK_RES, {{"MsgType", V::ALL_INFO},
                                {"Info", {{"MaxNum", 3},
                                          {"Ones", {{{"Idx", 0}, {"Type", 1}, {"SubType", 60}, {"StartTime", now - 10}, {"EndTime", now + 50}},
                                                    {{"Idx", 2}, {"Type", 2}, {"SubType", 120}, {"StartTime", now - 200}, {"EndTime", now - 1}},
                                                    {{"Idx", 9}, {"Type", 2}}}}}}});
    // Held by reference, so each later check reads the slots as the latest answer left them.
    const auto& t = m->getVentureTeam();
    // The entry with Idx 9 lies outside the three owned slots and does not widen the table.
    EXPECT_EQ(m->getVentureTeamNum(), 3);
    EXPECT_EQ(EM::teamState(t[0], now), EM::TeamState::Going);
    EXPECT_EQ(EM::teamState(t[1], now), EM::TeamState::Free);
    EXPECT_EQ(EM::teamState(t[2], now), EM::TeamState::Finish);
    EXPECT_EQ(EM::teamState({1, 60, now + 5, now + 65}, now), EM::TeamState::Wait);
    EXPECT_EQ(EM::teamState({1, 60, 0, now + 65}, now), EM::TeamState::Free);  // begin 0 whatever the end

    // Makes slot 2 claimable again after a claim has freed it. Slot 0 is missing from this list
    // and keeps its team, as the Going checks below need.
    auto t2Finish = [&] {
        answer(MSG_TYPE::RISK_RES, {{"MsgType", V::ALL_INFO},
                                    {"Info", {{"MaxNum", 3}, {"Ones", {{{"Idx", 2}, {"Type", 2}, {"SubType", 120}, {"StartTime", now - 200}, {"EndTime", now - 1}}}}}}});
        ASSERT_EQ(EM::teamState(t[2], now), EM::TeamState::Finish);
    };
    // A second claim waits for the first one's answer; the answered slot is the one cleared.
    EXPECT_TRUE(m->teamAwardReq(2));
    // The claim's answer names no slot, only type and amount. The model has to remember which slot
    // it asked for, so a second claim is turned down without being sent.
    EXPECT_FALSE(m->teamAwardReq(0));
    EXPECT_EQ(sent.size(), 1u);
    answer(MSG_TYPE::RISK_RES, {{"MsgType", V::GET_AWARD}, {"Award", {{"Type", 18}, {"Num", 6}}}});
    EXPECT_EQ(EM::teamState(t[2], now), EM::TeamState::Free);
    EXPECT_EQ(EM::teamState(t[0], now), EM::TeamState::Going);
    EXPECT_EQ(events.back()["awardType"], 18);
    // A refused claim ends the claim in flight too.
    EXPECT_TRUE(m->teamAwardReq(0));
    answer(MSG_TYPE::RISK_RES, {{"Succ", 5}, {"MsgType", V::GET_AWARD}});
    // The refused slot keeps its team; code 5 is checked at the end of the test.
    EXPECT_EQ(EM::teamState(t[0], now), EM::TeamState::Going);
    EXPECT_FALSE(m->ventureClaimPending());

    // A claim whose answer is lost holds later presses only for the stated wait, and not across
    // a reconnect.
    const json claimAnswer = support::asServerSends(MSG_TYPE::RISK_RES, {{"MsgType", V::GET_AWARD}, {"Award", {{"Type", 1}, {"Num", 9}}}});
    // Both ways of losing an answer. Together the rounds move the clock by 2 * kClaimWait - 1
    // seconds, and team 0, which ends 50 seconds after the start of the test, must still be going
    // afterwards. A wait above 25 seconds would need a later end time.
    for (bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect);
        sent.clear();
        EXPECT_TRUE(m->teamAwardReq(0));  // never answered
        // One second short of the wait, the press is still refused. From there either the
        // reconnect or the last second releases it.
        now += EM::kClaimWait - 1;
        EXPECT_FALSE(m->teamAwardReq(0));
        if (reconnect) netconn::connected();
        else now += 1;
        EXPECT_TRUE(m->teamAwardReq(2));
        EXPECT_EQ(sent.size(), 2u);
        // The list arrives between claim and answer and must not end the claim: the answer after
        // it still clears slot 2, the slot of the newer claim.
        t2Finish();
        answer(MSG_TYPE::RISK_RES, claimAnswer);
        EXPECT_EQ(EM::teamState(t[2], now), EM::TeamState::Free);
        EXPECT_EQ(EM::teamState(t[0], now), EM::TeamState::Going);
        EXPECT_EQ(events.back()["awardNum"], 9);
        EXPECT_FALSE(m->ventureClaimPending());
    }

    answer(MSG_TYPE::RISK_RES, {{"MsgType", V::BEGIN_VEN},
                                {"One", {{"Idx", 1}, {"Type", 4}, {"SubType", 240}, {"StartTime", now}, {"EndTime", now + 240}}}});
    EXPECT_EQ(t[1].mainType, 4);
    answer(MSG_TYPE::RISK_RES, {{"MsgType", V::ADD_TEAM}, {"Info", {{"MaxNum", 4}}}});
    EXPECT_EQ(m->getVentureTeamNum(), 4);
    // The one refused claim is the sole source of an error; lost claims and held presses report
    // nothing.
    EXPECT_EQ(errors, std::vector<int64_t>{5});
}

// The team names its card by WID and the result is that card's ID, so WID 2 gives 1002. With a
// single card in the team the random pick has one possible outcome.
TEST_F(ExploreModel, PortraitCardComesFromTeamOneOrIsNone) {
    EXPECT_EQ(m->getFirstTeamRandomCardId(), 0);  // no team yet
    answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
           {{"Card", {{"Maxnum", 50}, {"Cards", {{{"ID", 1001}, {"WID", 1}, {"Lvl", 1}}, {{"ID", 1002}, {"WID", 2}, {"Lvl", 1}}}}}},
            {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 2}}}}}}}}}});
    EXPECT_EQ(m->getFirstTeamRandomCardId(), 1002);
    for (int level : {0, 1, 6, 9}) {
        // Levels 0 and 9 give the pictures of levels 1 and 6. Day or night is chosen inside the
        // call, so either folder passes.
        const auto bg = EM::getBgByExploreLevel(level);
        EXPECT_TRUE(bg == "bg/baitian/" + std::to_string(level >= 6 ? 9 : 3) + ".png" ||
                    bg == "bg/heiye/" + std::to_string(level >= 6 ? 9 : 3) + ".png")
            << bg;
    }
}

}  // namespace
