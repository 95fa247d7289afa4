/*
 * Checks the statuses a TcpSocket reports over the life of a connection, with a loopback peer as
 * the other end. A test opens a numeric address, polls connect until it leaves InProgress, and has
 * the peer accept before the two exchange bytes. Reads return bytes and a status together, so the
 * tests check both. Failed opens and refused ports need no peer.
 */
#include <gtest/gtest.h>

#include "support/LoopbackTcpPeer.h"
#include "platform/TcpSocket.h"

using plat::TcpSocket;
using Connect = TcpSocket::ConnectStatus;
using Read = TcpSocket::ReadStatus;

namespace {
// Polls connect() the way the session does, without any clock: loopback handshakes finish in the
// kernel, so a few polls are plenty.
Connect connectNow(TcpSocket& s) {
    Connect c = s.connect();
    // The bound turns a connect that never settles into a returned InProgress, which fails the
    // caller's check instead of hanging the run.
    for (int i = 0; i < 1000 && c == Connect::InProgress; ++i) c = s.connect();
    return c;
}
}  // namespace

TEST(TcpSocket, ConnectsReadsWhatArrivedThenWouldBlockAndReportsAlreadyConnected) {
    support::LoopbackTcpPeer peer;
    TcpSocket s;
    ASSERT_TRUE(s.open("127.0.0.1", peer.port()));
    EXPECT_FALSE(s.isIpv6());
    ASSERT_EQ(connectNow(s), Connect::Done);
    EXPECT_EQ(s.connect(), Connect::AlreadyConnected);
    ASSERT_TRUE(peer.accept());

    auto empty = s.readAll();
    EXPECT_EQ(empty.status, Read::WouldBlock);
    EXPECT_TRUE(empty.bytes.empty());

    peer.sendSplit("hello world", 3);
    // One call gathers all 11 bytes, however the peer cut them; WouldBlock here means drained, not
    // empty.
    auto r = s.readAll();
    EXPECT_EQ(r.status, Read::WouldBlock);
    EXPECT_EQ(r.bytes, "hello world");

    EXPECT_EQ(s.write("ping", 4), 4);
    EXPECT_EQ(peer.receiveExactly(4), "ping");
}

TEST(TcpSocket, PeerCloseAfterDataHandsOverTheBytesThenReportsClosed) {
    support::LoopbackTcpPeer peer;
    TcpSocket s;
    ASSERT_TRUE(s.open("127.0.0.1", peer.port()));
    ASSERT_EQ(connectNow(s), Connect::Done);
    ASSERT_TRUE(peer.accept());
    peer.send("last words");
    peer.closeClient();
    auto r = s.readAll();
    EXPECT_EQ(r.bytes, "last words");
    // Bytes and Closed come in the same result, so a caller must use the bytes before acting on
    // the status.
    EXPECT_EQ(r.status, Read::Closed);
    EXPECT_EQ(s.readAll().status, Read::Closed);
}

TEST(TcpSocket, OwnShutdownReadsAsClosedAndAClosedSocketAsNotConnected) {
    support::LoopbackTcpPeer peer;
    TcpSocket s;
    ASSERT_TRUE(s.open("127.0.0.1", peer.port()));
    ASSERT_EQ(connectNow(s), Connect::Done);
    // Shutdown leaves the descriptor open, so the read meets end of stream; only close() makes it
    // NotConnected.
    s.shutdown();
    EXPECT_EQ(s.readAll().status, Read::Closed);
    s.close();
    EXPECT_EQ(s.readAll().status, Read::NotConnected);
    EXPECT_EQ(s.write("x", 1), -1);
}

TEST(TcpSocket, RefusedConnectFailsAndTheNextCallTriesAgain) {
    TcpSocket s;
    ASSERT_TRUE(s.open("127.0.0.1", support::LoopbackTcpPeer::unusedPort()));
    EXPECT_EQ(connectNow(s), Connect::Failed);
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(connectNow(s), Connect::Failed);
    EXPECT_EQ(s.readAll().status, Read::NotConnected);
}

TEST(TcpSocket, UnresolvableHostIsRefusedAtOpen) {
    TcpSocket s;
    EXPECT_FALSE(s.open("no such host.invalid", 1));
    EXPECT_EQ(s.connect(), Connect::Failed);
}

TEST(TcpSocket, ResetByPeerIsAnErrorOrAClose) {
    support::LoopbackTcpPeer peer;
    TcpSocket s;
    ASSERT_TRUE(s.open("127.0.0.1", peer.port()));
    ASSERT_EQ(connectNow(s), Connect::Done);
    ASSERT_TRUE(peer.accept());
    peer.resetClient();
    Read st = Read::WouldBlock;
    // The reset may not show on the first read, so WouldBlock is retried.
    for (int i = 0; i < 1000 && st == Read::WouldBlock; ++i) st = s.readAll().status;
    EXPECT_TRUE(st == Read::Error || st == Read::Closed) << plat::toString(st);
}
