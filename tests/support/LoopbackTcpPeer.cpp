/*
 * Plays the remote end of a TCP connection with plain sockets, holding one listener and at most
 * one client. The constructor listens on a port the system picks, accept() takes the client, and
 * the send and receive methods then work on it. Closing the client and closing the listener are
 * separate steps, so a test can refuse new connections while the current one lives on. A
 * descriptor of -1 means closed.
 */
#include "support/LoopbackTcpPeer.h"

#include "app/net/MessageFrame.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace support {

namespace {
// Port 0 asks the system for a free port, which boundPort() then reads back.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

uint16_t boundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

// True also when the other end has closed or failed, since poll reports those too; the read that
// follows tells them apart. A time-out of 0 only checks, and a negative one waits without limit.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}
}  // namespace

LoopbackTcpPeer::LoopbackTcpPeer(int backlog) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a = loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, backlog) != 0)
        throw std::runtime_error("loopback peer: cannot listen");
    port_ = boundPort(listener_);
}

LoopbackTcpPeer::~LoopbackTcpPeer() {
    closeClient();
    refuse();
}

bool LoopbackTcpPeer::accept(int timeoutMs) {
    if (listener_ < 0 || !waitFor(listener_, POLLIN, timeoutMs)) return false;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    // Split writes reach the client as written, not held back for its delayed ack.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // The old client is closed only once a new one is in hand, so a failed accept() leaves it
    // connected.
    closeClient();
    client_ = fd;
    return true;
}

// The chunk is the whole text, or 1 for an empty one, where nothing is written.
void LoopbackTcpPeer::send(const std::string& bytes) { sendSplit(bytes, bytes.size() ? bytes.size() : 1); }

// chunk must be above zero or the loop makes no progress. Ten bytes with a chunk of 4 go out as 4,
// 4 and 2.
void LoopbackTcpPeer::sendSplit(const std::string& bytes, size_t chunk) {
    if (client_ < 0) throw std::runtime_error("loopback peer: no client");
    for (size_t off = 0; off < bytes.size();) {
        size_t n = std::min(chunk, bytes.size() - off);
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the test process.
        ssize_t w = ::send(client_, bytes.data() + off, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("loopback peer: write failed");
        }
        // Moves on by what was really written, so a short write is continued from where it ended.
        off += static_cast<size_t>(w);
    }
}

// Takes what has already arrived and never waits, so an empty result can mean no data yet, a
// closed connection or no client.
std::string LoopbackTcpPeer::receive() {
    std::string out;
    char buf[4096];
    while (client_ >= 0 && waitFor(client_, POLLIN, 0)) {
        ssize_t n = ::recv(client_, buf, sizeof(buf), MSG_DONTWAIT);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// The time-out applies to each wait, not to the whole call, so data that trickles in can take
// longer. The result is shorter than n after a time-out or a close.
std::string LoopbackTcpPeer::receiveExactly(size_t n, int timeoutMs) {
    std::string out;
    char buf[4096];
    while (client_ >= 0 && out.size() < n && waitFor(client_, POLLIN, timeoutMs)) {
        // Reads no further than n, leaving later bytes in the socket for the next call.
        ssize_t r = ::recv(client_, buf, std::min(sizeof(buf), n - out.size()), MSG_DONTWAIT);
        if (r <= 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    return out;
}

void LoopbackTcpPeer::closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}

void LoopbackTcpPeer::resetClient() {
    if (client_ < 0) return;
    // Lingering for zero seconds makes the close send a reset and discard unsent data, so the
    // client sees an error and not an orderly end.
    linger l{1, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    closeClient();
}

// Only the listener goes; an accepted client stays connected, and accept() returns false from here
// on.
void LoopbackTcpPeer::refuse() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

uint16_t LoopbackTcpPeer::unusedPort() {
    // Bound but not listening: the port stays reserved for this process and refuses connects.
    static int holder = [] {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        return fd;
    }();
    // The holder socket is made once and stays open, so every call returns the same port.
    return boundPort(holder);
}

std::string makeFrame(uint16_t id, const std::string& body) { return MessageFrame::pack(id, body); }

}  // namespace support
