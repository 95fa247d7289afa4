/*
 * Listeners are registered by event name on an EventComponent, and each registration is held
 * through a Subscription. The tests cover matching and delivery first, then what happens when
 * listeners are removed, added, throw or destroy the component while a dispatch is running. The
 * last cases fix the lifetime rule between the two types: either may go first.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "framework/EventComponent.h"
#include "platform/Guard.h"

using fw::EventComponent;
using fw::Subscription;

TEST(EventComponent, NamesCompareWithoutCaseAndDataReachesListeners) {
    EventComponent ec;
    int got = 0;
    auto s = ec.addEventListener("loginProgress", [&](const fw::EventRecord& r) { got = r.value("eventId", 0); });
    ec.dispatchEvent({{"name", "LOGINPROGRESS"}, {"eventId", 42}});
    EXPECT_EQ(got, 42);
    // Had the listener run for this event too, the missing eventId would have set got to its
    // default 0.
    ec.dispatch("otherEvent");
    EXPECT_EQ(got, 42);
}

TEST(EventComponent, RemoveRemovesExactlyThatListener) {
    EventComponent ec;
    std::vector<int> calls;
    auto a = ec.addEventListener("e", [&](const fw::EventRecord&) { calls.push_back(1); });
    auto b = ec.addEventListener("e", [&](const fw::EventRecord&) { calls.push_back(2); });
    ec.removeEventListener(a);
    ec.dispatch("e");
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.active());
}

// A removal during dispatch takes effect at once, an addition only from the next dispatch. The
// handles are declared ahead of the first listener because its lambda captures them by reference.
TEST(EventComponent, RemovalAndAdditionDuringDispatchAreSafe) {
    EventComponent ec;
    std::vector<std::string> calls;
    Subscription second, added;
    auto first = ec.addEventListener("e", [&](const fw::EventRecord&) {
        calls.push_back("first");
        second.reset();
        added = ec.addEventListener("e", [&](const fw::EventRecord&) { calls.push_back("added"); });
    });
    second = ec.addEventListener("e", [&](const fw::EventRecord&) { calls.push_back("second"); });
    ec.dispatch("e");
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    // Without this reset the first listener would run again, log "first" and replace added in the
    // middle of the dispatch.
    first.reset();
    ec.dispatch("e");
    EXPECT_EQ(calls, std::vector<std::string>{"added"});
}

TEST(EventComponent, ThrowingListenerIsReportedAndTheNextStillRuns) {
    EventComponent ec;
    std::string report;
    auto old = plat::setErrorReportSink([&](const std::string& t) { report = t; });
    int state = 0, next = 0;
    auto a = ec.addEventListener("e", [&](const fw::EventRecord&) {
        state = 7;
        throw std::runtime_error("listener failed");
    });
    auto b = ec.addEventListener("e", [&](const fw::EventRecord&) { ++next; });
    ec.dispatch("e");
    // The sink is restored before any check, because a failing ASSERT_EQ leaves the function and
    // the sink refers to the local report.
    plat::setErrorReportSink(old);
    EXPECT_EQ(state, 7);  // changed before the throw: stays changed
    EXPECT_EQ(next, 1);
    const std::string dashes(40, '-');
    // rfind with position 0 tests for a prefix: the report must open with the dashes and the
    // message.
    ASSERT_EQ(report.rfind(dashes + "\nERROR: listener failed\n\n", 0), 0u) << report;
    EXPECT_NE(report.find("stack traceback:"), std::string::npos);
    // The last 41 characters are the 40 dashes and a newline.
    EXPECT_EQ(report.substr(report.size() - 41), dashes + "\n");
}

// The handle must notice that its component is gone, and a later reset must not touch it.
TEST(EventComponent, SubscriptionOutlivingItsComponentIsHarmless) {
    Subscription s;
    {
        EventComponent ec;
        s = ec.addEventListener("e", [](const fw::EventRecord&) {});
    }
    EXPECT_FALSE(s.active());
    s.reset();
}

// The second listener still runs after the first has destroyed the component, so the running
// dispatch may not depend on the component's own members after a callback returns.
TEST(EventComponent, ListenerMayDestroyTheComponentItListensTo) {
    auto ec = std::make_unique<EventComponent>();
    int after = 0;
    auto a = ec->addEventListener("e", [&](const fw::EventRecord&) { ec.reset(); });
    auto b = ec->addEventListener("e", [&](const fw::EventRecord&) { ++after; });
    ec->dispatch("e");
    EXPECT_EQ(ec, nullptr);
    EXPECT_EQ(after, 1);
}
