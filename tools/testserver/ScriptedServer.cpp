/*
 * Runs a single-threaded, non-blocking TCP server driven from outside: the caller polls fds() and
 * then calls service(), which accepts clients, reads their bytes and passes each complete frame to
 * handle(). That decodes the request, runs the handler for its id and writes the answers in the
 * handler's order. Connections are closed and removed only in service() and the destructor, so a
 * Conn stays valid while its frames are handled. The codec is held by reference and must outlive
 * the server.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "app/net/msgManager.h"
#include "platform/Log.h"

namespace testserver {

ScriptedServer::ScriptedServer(std::string role, plat::ProtoCodec& codec, HandlerTable handlers)
    : role_(std::move(role)), codec_(codec), handlers_(std::move(handlers)) {}

ScriptedServer::~ScriptedServer() {
    for (auto& c : conns_) ::close(c->fd);
    if (listener_ >= 0) ::close(listener_);
}

bool ScriptedServer::listen(const std::string& host, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
        PLOG_ERROR(role_) << "not an IPv4 address: " << host;
        return false;
    }
    // Non-blocking, because service() calls accept until it fails; a blocking listener would hang
    // there once no client is waiting.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || ::listen(listener_, 16) != 0) {
        PLOG_ERROR(role_) << "cannot listen on " << host << ":" << port << ": " << std::strerror(errno);
        return false;
    }
    // With port 0 the kernel picks a free port, so the bound address is read back for port() to
    // report the real one.
    socklen_t len = sizeof(a);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    PLOG_INFO(role_) << "listening on " << host << ":" << port_;
    return true;
}

std::vector<int> ScriptedServer::fds() const {
    std::vector<int> out;
    if (listener_ >= 0) out.push_back(listener_);
    for (auto& c : conns_) out.push_back(c->fd);
    return out;
}

void ScriptedServer::service() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        // A push and its answer go out together instead of the answer waiting for the
        // client's delayed ack (about 40 ms under Nagle's rule).
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        conns_.push_back(std::make_unique<Conn>(Conn{fd, {}}));
    }
    // Every connection is tried, ready or not, since a read with no data returns at once.
    // Unfinished input stays in the connection's own reader between calls.
    for (size_t i = 0; i < conns_.size();) {
        Conn& c = *conns_[i];
        char buf[16384];
        bool ended = false;
        for (;;) {
            ssize_t n = ::recv(c.fd, buf, sizeof(buf), 0);
            if (n > 0) {
                c.reader.append(std::string_view(buf, static_cast<size_t>(n)));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Only "no data yet" keeps the connection. A result of 0 (the peer closed its side) or
            // another error ends it.
            ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
            break;
        }
        while (auto f = c.reader.next()) handle(c, *f);
        // Closing comes after the buffered frames were handled, so a client that sends a request
        // and shuts down its sending side can still get its answer.
        if (ended) {
            ::close(c.fd);
            // The next connection moves into slot i, so i must not advance here or that one would
            // be skipped in this pass.
            conns_.erase(conns_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

namespace {
// One value for the whole process, shared by all ScriptedServer objects, which is what lets
// currentConnection() be static.
int& current() {
    static int fd = -1;
    return fd;
}
}  // namespace

int ScriptedServer::currentConnection() { return current(); }

void ScriptedServer::handle(Conn& c, const MessageFrame::Frame& f) {
    const char* name = MSG_NAME(f.id);
    nlohmann::json request;
    std::string err;
    if (!name || !codec_.decode(name, f.body, request, &err)) {
        PLOG_WARN(role_) << "dropped a request of id " << f.id << (name ? ": " + err : "");
        return;
    }
    auto h = handlers_.find(f.id);
    if (h == handlers_.end()) {
        PLOG_INFO(role_) << name << " has no scripted answer";
        return;
    }
    // Set only around the handler call; the answers are written after it is back to -1.
    current() = c.fd;
    const auto answers = h->second(request);
    current() = -1;
    for (const auto& out : answers) {
        const char* outName = MSG_NAME(out.id);
        std::string body, frame;
        if (!outName || !codec_.encode(outName, out.body, body, &err) ||
            !MessageFrame::pack(static_cast<uint16_t>(out.id), body, frame)) {
            PLOG_ERROR(role_) << "scripted answer " << out.id << " does not encode: " << err;
            // An answer that fails to encode is dropped alone; the ones after it are still sent.
            continue;
        }
        write(c, frame);
    }
}

void ScriptedServer::write(Conn& c, const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        // send may take only part of the frame: if 4000 of 10000 bytes go out, the next turn
        // starts at offset 4000. MSG_NOSIGNAL turns a closed peer into an error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(c.fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;  // a local test client drains fast
        if (n < 0) return;
        off += static_cast<size_t>(n);
    }
}

}  // namespace testserver
