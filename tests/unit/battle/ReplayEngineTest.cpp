#include <gtest/gtest.h>

#include <algorithm>

#include "FakeFight.h"
#include "app/data/reconnectManager.h"
#include "platform/Log.h"

using namespace fight;
using nlohmann::json;

namespace {

struct ReplayEngine : ::testing::Test {
    support::ManualLoop loop;
    Log log{&loop};
    FakeEffects effects{log};
    FakeCutIns cutIns{log};
    FakeStage stage{log};
    std::unique_ptr<TestView> view;
    std::vector<std::string> warnings;
    plat::LogSink previousSink;

    void SetUp() override {
        // Skill 1: the stratagem example (plottime 5500, hitTime 4000); skill 2: a 1 s melee hit.
        cutIns.skills[11] = SkillInfo{.effectid = 10001, .plottime = 5500, .hitTime = 4000};
        cutIns.skills[21] = SkillInfo{.effectid = 10002, .plottime = 1000, .hitTime = 1000};
        previousSink = plat::setLogSink([this](plat::LogLevel l, std::string_view, std::string_view m) {
            if (l >= plat::LogLevel::Warn) warnings.emplace_back(m);
        });
        view = std::make_unique<TestView>(effects, cutIns, stage, log, 1);
        for (int i = 0; i < 3; ++i) {
            view->own.push_back(std::make_unique<FakeCard>(100 + i, 1000, 1000));
            view->enemy.push_back(std::make_unique<FakeCard>(200 + i, 1000, 1000));
        }
    }
    void TearDown() override {
        view.reset();
        plat::setLogSink(previousSink);
    }
    void runFor(double seconds) {
        for (int n = static_cast<int>(seconds * 100 + 0.5); n > 0; --n) loop.step(0.01);
    }
    // Enters, scouts, and files the record when the formation step comes; returns the time the
    // enemy's entry ends (the stratagem round's start).
    double replay(const json& fightInfo) {
        view->enterFight();
        runFor(8.2 + 0.01);
        EXPECT_GE(log.at("formation"), 0);
        view->stopResend();
        view->fileAnswer(FightRecord::fromJson(fightInfo));
        runFor(0.6);
        EXPECT_NE(view->state(), "STATE_SCOUT");
        return log.at("showEnemyLayout") + 0.5;
    }
};

TEST_F(ReplayEngine, ScoutingRunsOnItsTimeline) {
    view->enterFight();
    runFor(9);
    EXPECT_NEAR(log.at("showMainTeamLayout"), 0, 1e-6);
    EXPECT_NEAR(log.at("scout"), 0.5, 0.011);
    EXPECT_NEAR(log.at("music/spybegin.mp3"), 0.5, 0.011);
    EXPECT_NEAR(log.at("spotlight"), 2.5, 0.011);
    EXPECT_NEAR(log.at("scoutsucc"), 5.7, 0.011);
    EXPECT_NEAR(log.at("spybuff 3 1"), 6.7, 0.011);
    EXPECT_NEAR(log.at("banner 1"), 6.7, 0.011);
    EXPECT_NEAR(log.at("formation"), 8.2, 0.011);
    EXPECT_EQ(view->state(), "STATE_SCOUT");
}

TEST_F(ReplayEngine, StratagemSidesPlayOverlappedOneAfterTheOther) {
    const double t0 = replay({{"Hurt",
                               {rec(2, 0, 0, 1, {hit(0, 10)}), rec(2, 0, 1, 1, {hit(1, 10)}),
                                rec(2, 1, 0, 1, {hit(0, 10)})}}});
    runFor(30);
    // The example: own attacks start at 0.3 s and 5.8 s and end at 5.8 s and 11.3 s.
    EXPECT_NEAR(log.at("plot 1") - t0, 0.3, 0.011);
    EXPECT_NEAR(log.at("plotend 1") - t0, 5.8, 0.011);
    EXPECT_NEAR(log.at("plot 2") - t0, 5.8, 0.011);
    EXPECT_NEAR(log.at("plotend 2") - t0, 11.3, 0.011);
    // The enemy's record waits for the own side's end and starts its own time line.
    EXPECT_NEAR(log.at("plot 7") - t0, 11.3 + 0.3, 0.011);
    EXPECT_NEAR(log.at("plotend 7") - t0, 11.3 + 5.8, 0.011);
    EXPECT_TRUE(view->queue(2).empty());
    EXPECT_NEAR(log.at("music/phybegin.mp3") - t0, 17.1, 0.011);
}

TEST_F(ReplayEngine, StratagemRecordsLeaveByIdentityAndBadOnesAreSkipped) {
    // Slot 1's attack (a long hit) starts first and ends last: the queue loses the ended record,
    // not its head. A record naming an empty slot and one of an unknown phase are dropped.
    cutIns.skills[31] = SkillInfo{.effectid = 10003, .plottime = 100, .hitTime = 200};
    cutIns.skills[41] = SkillInfo{.effectid = 10004, .plottime = 100, .hitTime = 4000};
    const double t0 = replay({{"Hurt",
                               {rec(2, 0, 0, 4, {hit(0, 10)}), rec(2, 0, 1, 3, {hit(0, 10)}),
                                rec(2, 0, 5, 3, {hit(0, 10)}), rec(9, 0, 0, 1, {hit(0, 10)})}}});
    EXPECT_EQ(view->queue(2).size(), 3u);
    runFor(2.2);
    EXPECT_NEAR(log.at("plotend 2") - t0, 2.1, 0.011);
    auto left = view->queue(2);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Attkidx, 0);
    runFor(10);
    EXPECT_NEAR(log.at("plotend 1") - t0, 5.8, 0.011);
    EXPECT_NEAR(log.at("music/phybegin.mp3") - t0, 5.8, 0.011);
    bool emptySlot = false, unknownPhase = false;
    for (const auto& w : warnings) {
        emptySlot |= w.find("empty attacker slot 5") != std::string::npos;
        unknownPhase |= w.find("unknown phase 9") != std::string::npos;
    }
    EXPECT_TRUE(emptySlot);
    EXPECT_TRUE(unknownPhase);
}

TEST_F(ReplayEngine, MeleeRecordsPlayOneAtATimeWithTheCutInFirst) {
    const double t0 = replay({{"Hurt",
                               {rec(3, 0, 0, 2, {hit(0, 10)}), rec(3, 1, 1, 2, {hit(2, 10, 3), hit(1, 10, 3)}),
                                rec(4, 0, 2, 2, {hit(1, 10)}), rec(6, 1, 0, 2, {hit(0, 10)})}}});
    runFor(30);
    // Empty stratagem round: the melee start (sound, cards forward, 2 s), then each record
    // 1.35 s after the previous one; the perfect attack's cut-in (2 s) runs once, before it.
    EXPECT_NEAR(log.at("music/phybegin.mp3") - t0, 0, 0.011);
    EXPECT_EQ(log.count("ready 1") + log.count("ready 9"), 2);
    EXPECT_NEAR(log.at("phy 1 p3") - t0, 2.0, 0.011);
    EXPECT_NEAR(log.at("perfect") - t0, 3.35, 0.011);
    EXPECT_EQ(log.count("perfect"), 1);
    EXPECT_NEAR(log.at("phy 8 cut p3") - t0, 5.35, 0.011);
    EXPECT_NEAR(log.at("phy 3 p4") - t0, 6.7, 0.011);
    EXPECT_NEAR(log.at("finish") - t0, 8.05 + 1.35, 0.011);  // phase 6 filed under the chase
    EXPECT_NEAR(log.at("phy 7 p5") - t0, 8.05, 0.011);
    EXPECT_EQ(view->state(), "STATE_FINISH");
}

TEST_F(ReplayEngine, ArmourBreaksStartFourSecondsApartAndTheNextRecordWaits) {
    // One own melee hit takes three enemies from full HP to below half.
    const double t0 = replay({{"Hurt",
                               {rec(3, 0, 0, 2, {hit(0, 800), hit(1, 600), hit(2, 400)}),
                                rec(3, 1, 0, 2, {hit(0, 10)})}}});
    runFor(30);
    const double end = 2.0 + 1.35;
    EXPECT_NEAR(log.at("heavy 7") - t0, end, 0.011);
    EXPECT_NEAR(log.at("light 8") - t0, end + 4, 0.011);
    EXPECT_EQ(log.count("light 9"), 0);  // 600/1000 is still above half
    EXPECT_NEAR(log.at("phy 7 p3") - t0, end + 4 + 3, 0.011);  // after the last cut-in's end
}

TEST_F(ReplayEngine, ThreeArmourBreaksAtZeroFourAndEightSeconds) {
    const double t0 = replay({{"Hurt",
                               {rec(3, 0, 0, 2, {hit(0, 700), hit(1, 700), hit(2, 700)}),
                                rec(3, 1, 0, 2, {hit(0, 10)})}}});
    runFor(30);
    const double end = 3.35;
    EXPECT_NEAR(log.at("light 7") - t0, end, 0.011);
    EXPECT_NEAR(log.at("light 8") - t0, end + 4, 0.011);
    EXPECT_NEAR(log.at("light 9") - t0, end + 8, 0.011);
    EXPECT_NEAR(log.at("phy 7 p3") - t0, end + 8 + 3, 0.011);
}

TEST_F(ReplayEngine, TheFightEndsOnlyAtAnEmptyQueue) {
    // The first record kills every enemy; the two after it still play, then "finish" (no
    // second melee round and no chase).
    const double t0 = replay({{"Hurt",
                               {rec(3, 0, 0, 2, {hit(0, 2000), hit(1, 2000), hit(2, 2000)}),
                                rec(3, 0, 1, 2, {hit(0, 5)}), rec(3, 0, 2, 2, {hit(0, 5)}),
                                rec(4, 0, 0, 2, {hit(0, 5)})}}});
    runFor(30);
    EXPECT_TRUE(view->isGameOver());
    EXPECT_NEAR(log.at("phy 3 p3") - t0, 2 + 2 * 1.35, 0.011);
    EXPECT_EQ(log.count("phy 1 p4"), 0);
    EXPECT_NEAR(log.at("finish") - t0, 2 + 3 * 1.35, 0.011);
}

// HP is keyed by kind: own entries go, in order, to the first own card of their kind; every enemy
// card of a kind takes the kind's first entry.
TEST_F(ReplayEngine, HpEntriesGoByKind) {
    view->own[1]->id = 100;    // two own cards of kind 100
    view->enemy[1]->id = 200;  // two enemies of kind 200
    replay({{"SelfInfo", {{{"Id", 100}, {"Hp", 500}, {"MaxHp", 900}}, {{"Id", 100}, {"Hp", 300}, {"MaxHp", 800}}}},
            {"EnemyInfo", {{{"Id", 200}, {"Hp", 700}, {"MaxHp", 1500}}, {{"Id", 200}, {"Hp", 100}, {"MaxHp", 200}}}}});
    EXPECT_EQ(view->own[0]->hp, 300);  // the later entry of the kind, on the same first card
    EXPECT_EQ(view->own[0]->maxHp, 800);
    EXPECT_EQ(view->own[1]->hp, 1000);  // the second card of the kind keeps its own HP
    EXPECT_EQ(view->own[2]->hp, 1000);
    EXPECT_EQ(view->enemy[0]->hp, 700);
    EXPECT_EQ(view->enemy[1]->hp, 700);
    EXPECT_EQ(view->enemy[1]->maxHp, 1500);
}

// An enemy card has no HP before the record's (a 0 shown first would make its view leave); a kind
// the record does not list shows its own maximum.
TEST_F(ReplayEngine, EnemiesTakeTheirHpFromTheRecordOnly) {
    for (auto& e : view->enemy) e->hp = 0;
    replay({{"EnemyInfo", {{{"Id", 200}, {"Hp", 700}, {"MaxHp", 1500}}, {{"Id", 201}, {"Hp", 400}, {"MaxHp", 400}}}}});
    for (int i : {7, 8, 9}) EXPECT_EQ(view->view(i)->setHps, 1) << i;
    EXPECT_EQ(view->enemy[0]->hp, 700);
    EXPECT_EQ(view->enemy[1]->hp, 400);
    EXPECT_EQ(view->enemy[2]->hp, 1000);
    EXPECT_EQ(view->view(9)->atkMax, 1000);
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("enemy kind 202") != std::string::npos; }),
              1);
}

TEST_F(ReplayEngine, EventsTheTableDoesNotAllowAreIgnoredAndLogged) {
    struct Case {
        const char* event;
        const char* before;
    };
    view->enterFight();
    for (const Case& c : {Case{"plot", "STATE_START"}, Case{"finish", "STATE_START"}, Case{"catch", "STATE_START"},
                          Case{"start", "STATE_START"}}) {
        warnings.clear();
        EXPECT_FALSE(view->onEvent(c.event)) << c.event;
        EXPECT_EQ(view->state(), c.before);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.event), std::string::npos);
    }
    runFor(1);
    EXPECT_EQ(view->state(), "STATE_SCOUT");
    EXPECT_FALSE(view->onEvent("phy"));
}

TEST_F(ReplayEngine, ResendSlotsBelongToTheirViewAndEndWithItsAnswerOrExit) {
    auto& r = createReconnectManager();
    int other = 0;
    r.addCustomReconnect(&other, 5, [&] { ++other; });  // another screen's pending request
    view->sendFightRequest(11, json{{"MsgType", 5}});
    EXPECT_TRUE(r.hasCustomReconnect(view.get()));
    view->sendFightRequest(11, json{{"MsgType", 6}});  // ignored while its own slot runs
    runFor(10.01);
    EXPECT_EQ(other, 2);
    view->stopResend();
    EXPECT_FALSE(r.hasCustomReconnect(view.get()));
    EXPECT_TRUE(r.hasCustomReconnect(&other));
    view->sendFightRequest(11, json{{"MsgType", 4}});
    view->exitFight();
    EXPECT_FALSE(r.hasCustomReconnect(view.get()));
    EXPECT_TRUE(r.hasCustomReconnect(&other));
    resetReconnectManager();
}

TEST_F(ReplayEngine, ExitUnloadsAndStopsEveryPendingStep) {
    view->enterFight();
    runFor(3);
    view->exitFight();
    runFor(10);
    EXPECT_EQ(log.count("formation"), 0);
    EXPECT_EQ(log.count("removeAllEffect"), 1);
    EXPECT_EQ(log.count("releaseCache"), 1);
}

}  // namespace
