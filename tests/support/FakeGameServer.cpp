/*
 * Plays the server end of a loopback TCP connection inside the test's own loop, with non-blocking
 * sockets and no thread. Each pump accepts waiting clients, then for each connection reads and
 * decodes its frames, records them, runs the handler for their id and writes what is due. Sending
 * puts a message in that connection's queue and tries to write at once; what is delayed, split or
 * blocked goes out on later pumps. Connection numbers are positions in a list that only grows, so
 * a number keeps its meaning after its socket has closed.
 */
#include "support/FakeGameServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <stdexcept>

#include "app/net/MessageFrame.h"
#include "app/net/msgManager.h"
#include "platform/Clock.h"
#include "support/Schema.h"

namespace support {

// An fd of -1 marks a closed connection. Its slot stays in the list, so later connections keep
// their numbers.
struct FakeGameServer::Conn {
    int fd = -1;
    MessageFrame::Reader reader;
    std::deque<Pending> out;
    bool closing = false;
    ~Conn() {
        if (fd >= 0) ::close(fd);
    }
};

FakeGameServer::FakeGameServer() {
    loadSchemaInto(codec_);
    resume();
}

// The first call binds port 0, so the system picks a free port, which getsockname reads back into
// port_. A call after refuse() binds that same number again, and SO_REUSEADDR lets it do so while
// old connections still linger on the port.
void FakeGameServer::resume() {
    if (listener_ >= 0) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, 16) != 0)
        throw std::runtime_error("fake game server: cannot listen");
    socklen_t len = sizeof(a);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

FakeGameServer::~FakeGameServer() {
    // The timer goes first, so no loop step can pump a server that is being torn down.
    pumpTimer_.reset();
    refuse();
}

void FakeGameServer::attach() {
    pumpTimer_ = eng::ScopedTimer(eng::scheduler().scheduleUpdate([this](double) { pump(); }));
}

void FakeGameServer::on(int requestId, Handler handler) { handlers_[requestId] = std::move(handler); }

void FakeGameServer::answerWith(int requestId, int answerId, nlohmann::json body, SendOptions opt) {
    on(requestId, [answerId, body = std::move(body), opt](FakeGameServer& s, const Request& r) {
        // Answers the connection that asked; the default would pick the newest one.
        s.send(answerId, body, opt, r.connection);
    });
}

std::string FakeGameServer::encodeFrame(int id, const nlohmann::json& body) {
    std::string bytes, err;
    const char* name = MSG_NAME(id);
    EXPECT_TRUE(name) << "fake server: no message id " << id;
    if (!name) return {};
    EXPECT_TRUE(codec_.encode(name, body, bytes, &err)) << "fake server: " << err;
    std::string frame;
    EXPECT_TRUE(MessageFrame::pack(static_cast<uint16_t>(id), bytes, frame)) << "fake server: body too long";
    return frame;
}

void FakeGameServer::send(int id, const nlohmann::json& body, SendOptions opt, int connection) {
    if (onSend) onSend(id, body);
    sendRaw(encodeFrame(id, body), opt, connection);
}

void FakeGameServer::sendRaw(const std::string& bytes, SendOptions opt, int connection) {
    Conn* c = conn(connection);
    EXPECT_TRUE(c) << "fake server: no client connected";
    if (!c) return;
    // With the clock at 10.0 and a delay of 0.5 the message is due at 10.5. The queue keeps call
    // order, so a later message without delay still waits behind this one.
    c->out.push_back(Pending{plat::clock().monotonic() + opt.delay, bytes, opt.chunk});
    writeDue(*c);
}

void FakeGameServer::close(int connection) {
    Conn* c = conn(connection);
    if (!c) return;
    if (c->out.empty()) {
        ::close(c->fd);
        c->fd = -1;
    } else {
        // The mark sits on the last queued message; one sent after this call is queued behind it
        // and is dropped with the socket.
        c->out.back().closeAfter = true;
    }
}

// Connections already accepted stay open, and port_ is kept for resume().
void FakeGameServer::refuse() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

bool FakeGameServer::isOpen(int connection) const {
    int i = connection < 0 ? connectionCount() - 1 : connection;
    return i >= 0 && i < connectionCount() && conns_[static_cast<size_t>(i)]->fd >= 0;
}

std::vector<FakeGameServer::Request> FakeGameServer::requestsOf(int id) const {
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.id == id) out.push_back(r);
    return out;
}

FakeGameServer::Conn* FakeGameServer::conn(int index) {
    // A negative index means the last one accepted, even if it has closed; there is no fallback to
    // an older open one.
    int i = index < 0 ? connectionCount() - 1 : index;
    if (i < 0 || i >= connectionCount()) return nullptr;
    Conn* c = conns_[static_cast<size_t>(i)].get();
    return c->fd >= 0 ? c : nullptr;
}

void FakeGameServer::pump() {
    while (listener_ >= 0) {
        // An accept with nothing waiting still makes and drops a socket: ask first (every frame).
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 0) <= 0 || !(waiting.revents & POLLIN)) break;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        // Every write goes out at once: under Nagle's rule a write after an unacknowledged one
        // (a push, then the answer) waits for the client's delayed ack, which a loop stepping
        // faster than real time gets only with its next request.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        auto c = std::make_unique<Conn>();
        c->fd = fd;
        conns_.push_back(std::move(c));
    }
    for (int i = 0; i < connectionCount(); ++i) {
        readFrom(i);
        // Looked up again, since reading or a handler may have closed the connection.
        if (Conn* c = conn(i)) writeDue(*c);
    }
}

void FakeGameServer::readFrom(int index) {
    Conn* c = conn(index);
    if (!c) return;
    char buf[16384];
    bool ended = false;  // closed by the client, or failed: what came before still counts
    for (;;) {
        ssize_t n = ::recv(c->fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) {
            c->reader.append(std::string_view(buf, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 is the client's orderly close and counts as ended; an empty socket buffer
        // does not.
        ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    while (auto f = c->reader.next()) {
        Request r{index, f->id, nlohmann::json::object()};
        const char* name = MSG_NAME(f->id);
        std::string err;
        // A 12-byte body that does not decode is recorded as {"undecodable": 12}, and its handler
        // still runs.
        if (!name || !codec_.decode(name, f->body, r.body, &err)) r.body = {{"undecodable", f->body.size()}};
        // Recorded before the handler runs, so a handler that looks through the requests finds its
        // own among them.
        requests_.push_back(r);
        auto h = handlers_.find(r.id);
        if (!silent_ && !ended && h != handlers_.end()) h->second(*this, r);
        // A handler can close its own connection; frames left in the reader are then dropped.
        if (!conn(index)) return;
    }
    if (ended) {
        ::close(c->fd);
        c->fd = -1;
    }
}

void FakeGameServer::writeDue(Conn& c) {
    double now = plat::clock().monotonic();
    // The small tolerance keeps rounding in summed clock steps from pushing a message to the next
    // pump.
    while (!c.out.empty() && c.out.front().due <= now + 1e-9) {
        Pending& p = c.out.front();
        // Ten bytes with a chunk of 4 go out as 4, 4 and 2 over three calls, the first of them
        // from sendRaw() itself when there is no delay.
        size_t n = p.chunk ? std::min(p.chunk, p.bytes.size()) : p.bytes.size();
        ssize_t w = ::send(c.fd, p.bytes.data(), n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            ::close(c.fd);
            c.fd = -1;
            return;
        }
        p.bytes.erase(0, static_cast<size_t>(w));
        if (!p.bytes.empty()) return;  // the rest goes with a later pump
        const bool closeAfter = p.closeAfter, chunked = p.chunk > 0;
        c.out.pop_front();
        if (closeAfter) {
            ::close(c.fd);
            c.fd = -1;
            return;
        }
        // The next message waits for another call, so it does not join the last piece of a split
        // one.
        if (chunked) return;
    }
}

}  // namespace support
