/*
 * Timers run only when update() is given a time step, so the tests control the clock and need no
 * waiting. They cover order and timing first, then timers cancelled, added or paused between and
 * during callbacks, and last errors and ownership. Most use a local Scheduler; the ScopedTimer
 * test uses the shared one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.h"

using eng::Scheduler;

// Step by step the log grows by b, then a b, then b once, then a b. When two are due together, the
// one scheduled first runs first. The one-shot is dropped after its run, which leaves 2.
TEST(Scheduler, RunsDueTimersInScheduleOrderOnTheManualClock) {
    Scheduler s;
    std::vector<std::string> log;
    s.schedule([&](double) { log.push_back("a"); }, 0.2);
    s.schedule([&](double) { log.push_back("b"); }, 0.1);
    s.scheduleOnce([&](double) { log.push_back("once"); }, 0.3);
    for (int i = 0; i < 4; ++i) s.update(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b", "b", "once", "a", "b"}));
    EXPECT_EQ(s.size(), 2u);
}

// 0.1 has no exact binary form, so a plain running sum could miss 3.0 and fire the one-shot a step
// early or late.
TEST(Scheduler, ThirtyPollsOfATenthMakeExactlyThreeSeconds) {
    Scheduler s;
    int polls = 0;
    bool gaveUp = false;
    s.schedule([&](double) { ++polls; }, 0.1);
    s.scheduleOnce([&](double) { gaveUp = true; }, 3.0);
    for (int i = 0; i < 29; ++i) s.update(0.1);
    EXPECT_EQ(polls, 29);
    EXPECT_FALSE(gaveUp);
    s.update(0.1);
    EXPECT_EQ(polls, 30);
    EXPECT_TRUE(gaveUp);
}

// Both timers are due in the same update, and the first cancels the second before its turn. victim
// is captured by reference because its id is assigned only afterwards.
TEST(Scheduler, ATimerCancelledByAnotherTimersCallbackDoesNotRun) {
    Scheduler s;
    int second = 0;
    eng::TimerId victim = 0;
    s.schedule([&](double) { s.unschedule(victim); }, 0.1);
    victim = s.schedule([&](double) { ++second; }, 0.1);
    s.update(0.1);
    s.update(0.1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(s.isScheduled(victim));
}

TEST(Scheduler, SelfCancelAndScheduleFromInsideACallback) {
    Scheduler s;
    int runs = 0, added = 0;
    eng::TimerId self = 0;
    self = s.schedule(
        [&](double) {
            ++runs;
            s.unschedule(self);
            s.scheduleUpdate([&](double) { ++added; });
        },
        0.1);
    s.update(0.1);  // the new per-frame update starts next frame
    EXPECT_EQ(added, 0);
    s.update(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(added, 1);
}

// Time spent paused is not made up: after two paused steps and one resumed step the count is 2,
// not 4.
TEST(Scheduler, TargetTimersPauseResumeAndDropWithTheirTarget) {
    Scheduler s;
    int node = 0, ticks = 0;
    s.schedule([&](double) { ++ticks; }, 0.1, false, &node);
    s.update(0.1);
    s.pauseTarget(&node);
    s.update(0.1);
    s.update(0.1);
    EXPECT_EQ(ticks, 1);
    s.resumeTarget(&node);
    s.update(0.1);
    EXPECT_EQ(ticks, 2);
    s.unscheduleTarget(&node);
    s.update(0.1);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(s.size(), 0u);
}

// One step of 2.0 gives 2.0 / 0.5 = 4 runs, each told its interval 0.5 and not the whole step.
TEST(Scheduler, LongStepCatchesUpAndOnceFiresOnce) {
    Scheduler s;
    int rep = 0, once = 0;
    s.schedule([&](double dt) { ++rep; EXPECT_NEAR(dt, 0.5, 1e-9); }, 0.5);
    s.scheduleOnce([&](double) { ++once; }, 0.5);
    s.update(2.0);
    EXPECT_EQ(rep, 4);
    EXPECT_EQ(once, 1);
}

// The error must reach stderr and must not stop the timers due after it.
TEST(Scheduler, ThrowingTimerIsReportedAndOthersRun) {
    Scheduler s;
    int after = 0;
    s.schedule([&](double) { throw std::runtime_error("boom"); }, 0.1);
    s.schedule([&](double) { ++after; }, 0.1);
    testing::internal::CaptureStderr();
    s.update(0.1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("boom"), std::string::npos);
    EXPECT_EQ(after, 1);
}

TEST(Scheduler, ScopedTimerUnschedulesWithItsOwner) {
    auto& s = eng::scheduler();
    // ScopedTimer is given only an id, so it works on the shared scheduler. That one is cleared
    // before and after to keep other tests' timers out.
    s.clear();
    int ticks = 0;
    {
        eng::ScopedTimer t(s.schedule([&](double) { ++ticks; }, 0.1));
        s.update(0.1);
        EXPECT_TRUE(t.active());
    }
    s.update(0.1);
    EXPECT_EQ(ticks, 1);
    s.clear();
}
