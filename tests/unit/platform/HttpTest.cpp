/*
 * Drives the HTTP client against a local test server, and a scripted fake without a network.
 * Requests go out through the global plat::http(), and their events are gathered in an Outcome
 * while the test steps a manual loop. A request reports any number of Progress events and then one
 * final Completed or Failed, unless it is cancelled, after which it reports nothing. The fixture
 * installs a fresh client for each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CurlHttpClient.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "support/FakeHttpClient.h"
#include "support/HttpTestServer.h"
#include "support/ManualLoop.h"
#include "support/StepUntil.h"

using plat::HttpEvent;
using plat::HttpRequest;
using support::HttpTestServer;

namespace {
// What one request reported, in order.
struct Outcome {
    std::vector<HttpEvent> events;
    // Any event other than Progress is final, so looking at the newest one is enough.
    bool finished() const { return !events.empty() && events.back().kind != HttpEvent::Kind::Progress; }
    // Needs at least one event; call it after finished() or a successful waitFor.
    const HttpEvent& last() const { return events.back(); }
    plat::HttpCallback recorder() {
        // The callback holds this Outcome's address, so the Outcome must stay in place until the
        // request has ended or been cancelled.
        return [this](const HttpEvent& e) { events.push_back(e); };
    }
};
}  // namespace

// Installs the curl client and silences the log for one test. The previous sink is kept in quiet
// and put back in TearDown.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::installHttpClient(std::make_shared<plat::CurlHttpClient>());
        quiet = plat::setLogSink([](plat::LogLevel, std::string_view, std::string_view) {});
    }
    void TearDown() override {
        plat::resetHttpClient();
        plat::setLogSink(quiet);
    }
    // Steps the loop until the final event is in; false means that it did not come, hence the
    // ASSERT around each call.
    bool waitFor(Outcome& o) { return support::stepUntil(loop, [&] { return o.finished(); }); }

    support::ManualLoop loop;
    HttpTestServer server;
    plat::LogSink quiet;
};

TEST_F(HttpTest, StatusAndBodyOfAnyAnswerComeBackCompleted) {
    server.on("/flist.txt", HttpTestServer::reply(200, "{\"version\":2}"));
    server.on("/gone", HttpTestServer::reply(404, "no such file"));
    Outcome ok, missing, unscripted;
    plat::http().send(HttpRequest::get(server.url("/flist.txt")), ok.recorder());
    plat::http().send(HttpRequest::get(server.url("/gone")), missing.recorder());
    plat::http().send(HttpRequest::get(server.url("/other")), unscripted.recorder());
    ASSERT_TRUE(waitFor(ok) && waitFor(missing) && waitFor(unscripted));
    EXPECT_EQ(ok.last().kind, HttpEvent::Kind::Completed);
    EXPECT_EQ(ok.last().status, 200);
    EXPECT_EQ(ok.last().text(), "{\"version\":2}");
    // An HTTP error status is still an answer: Failed is kept for requests that got no complete,
    // acceptable response.
    EXPECT_EQ(missing.last().kind, HttpEvent::Kind::Completed);
    EXPECT_EQ(missing.last().status, 404);
    EXPECT_EQ(missing.last().body, "no such file");
    EXPECT_EQ(unscripted.last().status, 404);
    // Finished requests leave the active list without any call by their owner.
    EXPECT_EQ(plat::http().activeCount(), 0u);
}

TEST_F(HttpTest, FormPostPercentEncodesEveryField) {
    server.on("/index.php/Confset/getSwitch", HttpTestServer::reply(200, "{}"));
    const plat::FormFields form = {{"rid", "3"}, {"version", "0"}, {"a b&c=d", "你好+/%?#"}, {"empty", ""}};
    // Keys are encoded like values, so the & and = inside "a b&c=d" cannot be taken for
    // separators. An empty value keeps its "empty=".
    EXPECT_EQ(plat::formEncode(form), "rid=3&version=0&a%20b%26c%3Dd=%E4%BD%A0%E5%A5%BD%2B%2F%25%3F%23&empty=");
    Outcome o;
    plat::http().send(HttpRequest::postForm(server.url("/index.php/Confset/getSwitch"), form), o.recorder());
    ASSERT_TRUE(waitFor(o));
    ASSERT_EQ(o.last().status, 200);
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].body, plat::formEncode(form));
    EXPECT_EQ(reqs[0].headers["Content-Type"], "application/x-www-form-urlencoded");
    // The server's decoded form must equal the fields sent, which proves the round trip and not
    // just the text of the body.
    EXPECT_EQ(reqs[0].form, (std::map<std::string, std::string>{
                                {"rid", "3"}, {"version", "0"}, {"a b&c=d", "你好+/%?#"}, {"empty", ""}}));
}

TEST_F(HttpTest, ProgressCountsUpToTheAnnouncedLengthBeforeCompletion) {
    const std::string big(300 * 1024, 'z');
    server.on("/lib/32b/game.zip", HttpTestServer::reply(200, big));
    Outcome o;
    plat::http().send(HttpRequest::get(server.url("/lib/32b/game.zip")), o.recorder());
    ASSERT_TRUE(waitFor(o));
    ASSERT_GE(o.events.size(), 2u);
    uint64_t last = 0;
    // Stops one short of the end, as the last event is the completion.
    for (size_t i = 0; i + 1 < o.events.size(); ++i) {
        const auto& e = o.events[i];
        ASSERT_EQ(e.kind, HttpEvent::Kind::Progress);
        // Counts must strictly grow, and starting from 0 also rules out a first report of nothing.
        EXPECT_GT(e.downloaded, last);
        EXPECT_EQ(e.total, big.size());
        last = e.downloaded;
    }
    // The last progress already stands at 307200 bytes, so a progress bar is full before
    // completion arrives.
    EXPECT_EQ(last, big.size());
    EXPECT_EQ(o.last().kind, HttpEvent::Kind::Completed);
    EXPECT_EQ(o.last().body.size(), big.size());
}

TEST_F(HttpTest, TimeOutRunsOnTheLoopClock) {
    server.on("/slow", HttpTestServer::reply(200, "late").delayed(30.0));
    Outcome o;
    plat::http().send(HttpRequest::get(server.url("/slow"), 3.0), o.recorder());
    // Makes sure that the server holds the request before the clock is moved by hand; otherwise
    // the time-out might hit a request that was never delivered.
    ASSERT_TRUE(support::stepUntil(loop, [&] { return server.requestCount("/slow") == 1; }));
    // Stays short of the 3 s limit; the next 0.1 s reaches it. The server's 30 s delay keeps its
    // answer out of the way.
    loop.step(2.9);
    EXPECT_FALSE(o.finished());
    loop.step(0.1);
    ASSERT_TRUE(o.finished());
    EXPECT_EQ(o.last().kind, HttpEvent::Kind::Failed);
    EXPECT_TRUE(o.last().timedOut);
    EXPECT_EQ(plat::http().activeCount(), 0u);
}

TEST_F(HttpTest, NoConnectionAndCutOffAnswersFail) {
    server.on("/cut", HttpTestServer::reply(200, "partial").dropped());
    int closedPort;
    {
        // A server that starts and goes away again yields a port number on which nothing should be
        // listening any more.
        HttpTestServer gone;
        closedPort = gone.port();
    }
    Outcome refused, cut, tooLarge, badScheme;
    plat::http().send(HttpRequest::get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"), refused.recorder());
    plat::http().send(HttpRequest::get(server.url("/cut")), cut.recorder());
    server.on("/big", HttpTestServer::reply(200, std::string(5000, 'b')));
    HttpRequest limited = HttpRequest::get(server.url("/big"));
    // The answer has 5000 bytes, so it passes this limit and must fail instead of arriving cut
    // short.
    limited.maxBodyBytes = 4096;
    plat::http().send(limited, tooLarge.recorder());
    // Only web addresses may be fetched; a local file is refused through the callback like any
    // other failure.
    plat::http().send(HttpRequest::get("file:///etc/passwd"), badScheme.recorder());
    for (Outcome* o : {&refused, &cut, &tooLarge, &badScheme}) {
        ASSERT_TRUE(waitFor(*o));
        EXPECT_EQ(o->last().kind, HttpEvent::Kind::Failed);
        // A time-out is told apart from all these failures by its flag, so none of them may set
        // it.
        EXPECT_FALSE(o->last().timedOut);
        EXPECT_FALSE(o->last().error.empty());
    }
}

TEST_F(HttpTest, CancelledRequestsNeverCallBackAlsoFromInsideACallback) {
    const std::string big(300 * 1024, 'z');
    server.on("/a", HttpTestServer::reply(200, "a"));
    server.on("/big", HttpTestServer::reply(200, big));
    server.on("/held", HttpTestServer::reply(200, "late").delayed(30.0));
    Outcome early, selfCancelled, victim, after;
    // Declared ahead of the callback that captures it by reference; the real id is filled in once
    // the held request has been sent.
    plat::HttpRequestId victimId = 0;

    // Cancelled before any poll.
    auto earlyId = plat::http().send(HttpRequest::get(server.url("/a")), early.recorder());
    plat::http().cancel(earlyId);
    EXPECT_FALSE(plat::http().isActive(earlyId));

    // Cancels itself at its first progress, and another request still under way.
    plat::HttpRequestId selfId = 0;
    // The callback reads selfId by reference. That works because send never calls back itself: the
    // first event comes in a later loop step, when the id has been assigned.
    selfId = plat::http().send(HttpRequest::get(server.url("/big")), [&](const HttpEvent& e) {
        selfCancelled.events.push_back(e);
        plat::http().cancel(selfId);
        plat::http().cancel(victimId);
        plat::http().cancel(selfId);  // twice: harmless
        // Sending from inside a callback must work as well, even just after the running request
        // was cancelled.
        plat::http().send(HttpRequest::get(server.url("/a")), after.recorder());
    });
    victimId = plat::http().send(HttpRequest::get(server.url("/held")), victim.recorder());

    // RAII: dropped by its owner, it is cancelled.
    Outcome scoped;
    { plat::ScopedHttpRequest owner(plat::http().send(HttpRequest::get(server.url("/a")), scoped.recorder())); }

    ASSERT_TRUE(waitFor(after));
    EXPECT_EQ(after.last().status, 200);  // the client works on after all that
    // Waits until nothing is active, so that a stray event of a cancelled request would have had
    // its chance to show up.
    ASSERT_TRUE(support::stepUntil(loop, [&] { return plat::http().activeCount() == 0; }));
    EXPECT_TRUE(early.events.empty());
    // One progress event and no more: the rest of the 300 KB and the completion are suppressed by
    // the cancel.
    ASSERT_EQ(selfCancelled.events.size(), 1u);
    EXPECT_EQ(selfCancelled.events[0].kind, HttpEvent::Kind::Progress);
    EXPECT_TRUE(victim.events.empty());
    EXPECT_TRUE(scoped.events.empty());
}

TEST_F(HttpTest, ReleasedScopedRequestRunsToCompletion) {
    server.on("/a", HttpTestServer::reply(200, "a"));
    Outcome o;
    plat::HttpRequestId id;
    {
        plat::ScopedHttpRequest owner(plat::http().send(HttpRequest::get(server.url("/a")), o.recorder()));
        EXPECT_TRUE(owner.active());
        // After release the owner's destructor no longer cancels, and the id is the only handle
        // left.
        id = owner.release();
    }
    EXPECT_TRUE(plat::http().isActive(id));
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ(o.last().status, 200);
}

TEST(FakeHttpClient, ScriptedAnswersAndTimeOutsArriveOnLoopSteps) {
    support::ManualLoop loop;
    auto fake = std::make_shared<support::FakeHttpClient>();
    plat::installHttpClient(fake);
    fake->on("/index.php/Confset/getSwitch", 200, R"({"info":{}})");
    Outcome scripted, slow, cancelled;
    // The script names only the path, so host, port and query play no part in finding the answer.
    plat::http().send(HttpRequest::postForm("http://web:99/index.php/Confset/getSwitch?x=1", {{"rid", "3"}}),
                      scripted.recorder());
    auto slowId = plat::http().send(HttpRequest::get("http://upd/flist.txt", 100), slow.recorder());
    auto cancelId = plat::http().send(HttpRequest::get("http://upd/a"), cancelled.recorder());
    EXPECT_TRUE(scripted.events.empty());  // never from inside send
    // The answer is queued first and the cancel comes after it, yet the cancel wins: nothing is
    // delivered.
    fake->complete(cancelId, 200, "x");
    plat::http().cancel(cancelId);
    fake->progress(slowId, 10, 100);
    loop.step(0.1);
    ASSERT_TRUE(scripted.finished());
    EXPECT_EQ(scripted.last().status, 200);
    EXPECT_EQ(fake->sentTo("/index.php/Confset/getSwitch").at(0).request.form, (plat::FormFields{{"rid", "3"}}));
    ASSERT_EQ(slow.events.size(), 1u);
    EXPECT_EQ(slow.events[0].downloaded, 10u);
    // Together with the first step this makes 100 s, exactly the limit of the slow request. Its
    // earlier progress did not extend it.
    loop.step(99.9);
    ASSERT_TRUE(slow.finished());
    EXPECT_TRUE(slow.last().timedOut);
    EXPECT_TRUE(cancelled.events.empty());
    // This test runs without the fixture, so it must remove the fake itself.
    plat::resetHttpClient();
}

TEST_F(HttpTest, HttpsRefusesACertificateNobodyVouchesFor) {
    HttpTestServer tls(HttpTestServer::Scheme::HttpsSelfSigned);
    tls.on("/secret", HttpTestServer::reply(200, "must not arrive"));
    Outcome o;
    plat::http().send(HttpRequest::get(tls.url("/secret")), o.recorder());
    ASSERT_TRUE(waitFor(o));
    EXPECT_EQ(o.last().kind, HttpEvent::Kind::Failed);
    // The refusal comes during the TLS handshake, before the path or any header has been sent.
    EXPECT_EQ(tls.requestCount("/secret"), 0u);
    EXPECT_NE(o.last().error.find("certificate"), std::string::npos) << o.last().error;
}
