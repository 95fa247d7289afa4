// Host names are looked up off the loop's thread; these need real time for the lookup, so they poll
// with bounded real waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/TcpSocket.h"
#include "support/LoopbackTcpPeer.h"
#include "support/StepUntil.h"

using plat::TcpSocket;
using Connect = TcpSocket::ConnectStatus;

namespace {

struct LogCapture {
    std::vector<std::string> lines;
    plat::LogSink previous;
    LogCapture() {
        previous = plat::setLogSink(
            [this](plat::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { plat::setLogSink(previous); }
};

// Polls connect() the way the session does until it settles on `want`; a Failed on the way is a
// refused address (e.g. ::1 when the peer only listens on IPv4) and the next poll tries the next.
bool pollUntil(TcpSocket& s, Connect want) {
    support::ManualLoop loop;
    return support::stepUntil(loop, [&] { return s.connect() == want; }, {.maxSteps = 20000});
}

}  // namespace

TEST(TcpSocketLookup, HostNameResolvesInTheBackgroundThenConnectsToTheLoopbackPeer) {
    support::LoopbackTcpPeer peer;
    TcpSocket s;
    ASSERT_TRUE(s.open("localhost", peer.port()));
    // open() only started the lookup: nothing resolved, no descriptor yet.
    EXPECT_TRUE(s.isResolving());
    EXPECT_FALSE(s.isOpen());

    ASSERT_TRUE(pollUntil(s, Connect::Done));
    EXPECT_FALSE(s.isResolving());
    ASSERT_TRUE(peer.accept());
    EXPECT_EQ(s.write("ping", 4), 4);
    EXPECT_EQ(peer.receiveExactly(4), "ping");
}

TEST(TcpSocketLookup, NumericAddressesStillResolveAtOpen) {
    for (const char* host : {"127.0.0.1", "::1"}) {
        TcpSocket s;
        ASSERT_TRUE(s.open(host, 1)) << host;
        EXPECT_FALSE(s.isResolving()) << host;
        EXPECT_EQ(s.isIpv6(), std::string(host) == "::1") << host;
    }
}

TEST(TcpSocketLookup, NameThatDoesNotResolveEndsInFailedWithTheLogLine) {
    LogCapture log;
    TcpSocket s;
    ASSERT_TRUE(s.open("no-such-host.invalid", 1));  // started
    support::ManualLoop loop;
    Connect c = Connect::InProgress;
    ASSERT_TRUE(support::stepUntil(loop, [&] { return (c = s.connect()) != Connect::InProgress; }));
    EXPECT_EQ(c, Connect::Failed);
    EXPECT_FALSE(s.isResolving());
    EXPECT_EQ(s.connect(), Connect::Failed);  // later polls keep failing until the session gives up
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("cannot resolve no-such-host.invalid: ", 0), 0u) << log.lines[0];
}

// Dropping a lookup glibc is still running must neither free the request under it nor leak it; the
// sanitizers judge that, here and at exit.
TEST(TcpSocketLookup, DroppingAPendingLookupIsClean) {
    support::LoopbackTcpPeer peer;
    {
        TcpSocket s;
        ASSERT_TRUE(s.open("localhost", peer.port()));
        s.close();
        EXPECT_FALSE(s.isResolving());
        EXPECT_EQ(s.connect(), Connect::Failed);  // nothing left to reach
    }
    {
        auto s = std::make_unique<TcpSocket>();
        ASSERT_TRUE(s->open("no-such-host.invalid", 1));
        s.reset();
    }
    {
        // Reopening drops the old lookup; the moved-to socket carries on with the new one.
        TcpSocket s;
        ASSERT_TRUE(s.open("no-such-host.invalid", 1));
        ASSERT_TRUE(s.open("localhost", peer.port()));
        TcpSocket moved(std::move(s));
        EXPECT_FALSE(s.isResolving());
        TcpSocket target;
        ASSERT_TRUE(target.open("no-such-host.invalid", 1));
        target = std::move(moved);
        ASSERT_TRUE(pollUntil(target, Connect::Done));
        ASSERT_TRUE(peer.accept());
    }
    // Many dropped at once: some are mid-lookup and go to the reaper, which later calls empty.
    for (int i = 0; i < 16; ++i) {
        TcpSocket s;
        ASSERT_TRUE(s.open(i % 2 ? "localhost" : "no-such-host.invalid", 1));
    }
    TcpSocket last;
    ASSERT_TRUE(last.open("127.0.0.1", 1));
}
