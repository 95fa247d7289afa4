/*
 * Checks the order of work inside one frame: the poll set up by installFramePoll() delivers
 * finished HTTP answers before the scheduler runs its timers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameMain.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "support/FakeHttpClient.h"
#include "support/ManualLoop.h"

TEST(FramePoll, EveryFrameTakesHttpAnswersBeforeItsTimers) {
    support::ManualLoop loop;
    auto fake = std::make_shared<support::FakeHttpClient>();
    plat::installHttpClient(fake);
    gamemain::installFramePoll();
    std::vector<std::string> order;
    const auto id = plat::http().send(plat::HttpRequest::get("http://example.invalid/a"),
                                      [&](const plat::HttpEvent& e) { order.push_back("http " + e.body); });
    fake->complete(id, 200, "ok");
    // A delay of 0 makes the timer due in this same frame, so only the order within the frame
    // decides the result.
    eng::ScopedTimer timer(eng::scheduler().scheduleOnce([&](double) { order.push_back("timer"); }, 0));
    eng::director().mainLoop(0.1);  // the frame alone, as the desktop loops run it
    EXPECT_EQ(order, (std::vector<std::string>{"http ok", "timer"}));
    eng::director().setInputPoll(nullptr);
    plat::resetHttpClient();
}
