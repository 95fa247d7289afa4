/*
 * A non-blocking TCP client that its owner drives by polling. open() turns a numeric host into
 * addresses at once or queues a name lookup; repeated connect() calls then collect the lookup,
 * start an attempt and check on it until it is done or failed. A failed attempt keeps the address
 * list, so the next connect() tries the following address. readAll() and write() work only once
 * connected. Lookups that cannot be cancelled go to a process-wide list without a lock, which
 * later open() and connect() calls and process exit clear of finished entries.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace plat {

TcpSocket::~TcpSocket() { close(); }

// The source gives up its descriptor and lookup, so its destructor releases neither. A running
// lookup is undisturbed, because its block is on the heap and does not move with the socket.
TcpSocket::TcpSocket(TcpSocket&& o) noexcept
    : fd_(o.fd_), ipv6_(o.ipv6_), state_(o.state_), addresses_(std::move(o.addresses_)), next_(o.next_),
      lastError_(o.lastError_), lookup_(o.lookup_) {
    o.lookup_ = nullptr;
    o.fd_ = -1;
    o.state_ = State::Idle;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& o) noexcept {
    // Without this test a self-move would close the very connection it is meant to keep.
    if (this != &o) {
        close();
        fd_ = o.fd_;
        ipv6_ = o.ipv6_;
        state_ = o.state_;
        addresses_ = std::move(o.addresses_);
        next_ = o.next_;
        lastError_ = o.lastError_;
        lookup_ = o.lookup_;
        o.lookup_ = nullptr;
        o.fd_ = -1;
        o.state_ = State::Idle;
    }
    return *this;
}

// A lookup glibc runs on its own thread. The request and the strings it points at live in one heap
// block that must outlive glibc's use of it, so a socket that drops a lookup glibc cannot cancel
// hands the block to the reaper below, which frees it once the lookup is over.
struct TcpSocket::Lookup {
    // The request points into these two strings, so they must not change once the lookup is
    // queued.
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};

    // True when glibc no longer touches the block, which may then be deleted.
    bool over() const { return ::gai_error(const_cast<gaicb*>(&request)) != EAI_INPROGRESS; }
    ~Lookup() {
        // The result list belongs to the block, so addresses must be copied out before it is
        // deleted.
        if (request.ar_result) ::freeaddrinfo(request.ar_result);
    }
};

namespace {

// Never destroyed: a block glibc still works on at exit stays reachable rather than freed under it.
std::vector<TcpSocket::Lookup*>& abandoned() {
    static auto* list = new std::vector<TcpSocket::Lookup*>;
    return *list;
}

void reapAbandoned() {
    auto& list = abandoned();
    for (size_t i = 0; i < list.size();) {
        if (list[i]->over()) {
            delete list[i];
            // The last entry fills the gap and `i` stays put, so the moved entry is examined next.
            // Order in the list does not matter.
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

// Frees at exit what finished since the last socket call.
struct ReapAtExit {
    ~ReapAtExit() { reapAbandoned(); }
} reapAtExit;

// Asks for both IPv4 and IPv6. Fixing the socket type and protocol keeps getaddrinfo from listing
// the same address once for each type.
addrinfo streamHints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return hints;
}

// Letters, digits, '-', '_' and '.': anything else cannot be looked up, so it is refused at once.
bool isHostNameShaped(const std::string& host) {
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253) return false;
    // Read as unsigned because isalnum is undefined for negative values, which a plain char above
    // 127 can give.
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

void logUnresolved(const std::string& host, int rc) {
    PLOG_WARN("tcp") << "cannot resolve " << host << ": " << ::gai_strerror(rc);
}

}  // namespace

// True means that addresses are known or a lookup is queued, not that anything is connected;
// connect() does the rest. An earlier connection or lookup is dropped first, even if this call
// then fails.
bool TcpSocket::open(const std::string& host, uint16_t port) {
    close();
    reapAbandoned();
    addresses_.clear();
    next_ = 0;
    ipv6_ = false;
    const std::string service = std::to_string(port);
    // With AI_NUMERICHOST the call only parses the text and never asks a name server, so it does
    // not block.
    const addrinfo numeric = streamHints(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(host.c_str(), service.c_str(), &numeric, &list);
    if (rc == 0) {
        takeAddresses(list);
        ::freeaddrinfo(list);
        return !addresses_.empty();
    }
    // EAI_NONAME here says only that the host is not a numeric address, so it may be a name. Other
    // errors end the attempt.
    if (rc != EAI_NONAME || !isHostNameShaped(host)) {
        logUnresolved(host, rc);
        return false;
    }
    auto* l = new Lookup;
    l->host = host;
    l->service = service;
    l->hints = streamHints(AI_NUMERICSERV);
    // These must point at the block's own copies: `host` and `service` may be gone while the
    // lookup still runs.
    l->request.ar_name = l->host.c_str();
    l->request.ar_service = l->service.c_str();
    l->request.ar_request = &l->hints;
    gaicb* batch[1] = {&l->request};
    // GAI_NOWAIT returns at once, and no notification is asked for; connect() polls the request
    // with gai_error.
    rc = ::getaddrinfo_a(GAI_NOWAIT, batch, 1, nullptr);
    if (rc != 0) {
        // Not queued, so glibc holds no reference to the block.
        logUnresolved(host, rc);
        delete l;
        return false;
    }
    lookup_ = l;
    return true;
}

// Copies the usable addresses out of a getaddrinfo list, which the caller frees afterwards. One
// IPv6 entry anywhere makes the socket IPv6 for all attempts, hence a first pass to find out
// before the second converts.
void TcpSocket::takeAddresses(const addrinfo* list) {
    ipv6_ = false;
    for (const addrinfo* a = list; a; a = a->ai_next)
        if (a->ai_family == AF_INET6) ipv6_ = true;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        Address addr;
        if (a->ai_family == AF_INET6) {
            auto* p = reinterpret_cast<const unsigned char*>(a->ai_addr);
            addr.storage.assign(p, p + sizeof(sockaddr_in6));
        } else if (a->ai_family == AF_INET) {
            const auto* in4 = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            if (ipv6_) {
                // In a mixed list an IPv4 address a.b.c.d is stored in its mapped form
                // ::ffff:a.b.c.d, ten zero bytes, two of 0xff and then the four address bytes, so
                // that an IPv6 socket can reach it.
                sockaddr_in6 m{};
                m.sin6_family = AF_INET6;
                // Already in network byte order on both sides, so it is copied without conversion.
                m.sin6_port = in4->sin_port;
                m.sin6_addr.s6_addr[10] = 0xff;
                m.sin6_addr.s6_addr[11] = 0xff;
                std::memcpy(&m.sin6_addr.s6_addr[12], &in4->sin_addr, 4);
                auto* p = reinterpret_cast<const unsigned char*>(&m);
                addr.storage.assign(p, p + sizeof(m));
            } else {
                auto* p = reinterpret_cast<const unsigned char*>(in4);
                addr.storage.assign(p, p + sizeof(sockaddr_in));
            }
        } else {
            continue;
        }
        addresses_.push_back(std::move(addr));
    }
}

void TcpSocket::dropLookup() {
    Lookup* l = lookup_;
    if (!l) return;
    // Cleared first, since from here the block is either deleted or owned by the abandoned list. A
    // request that was cancelled while still queued, or finished in the meantime, can be deleted
    // straight away.
    lookup_ = nullptr;
    // EAI_NOTCANCELED: glibc is running it right now and will still write into the block.
    if (!l->over() && ::gai_cancel(&l->request) == EAI_NOTCANCELED)
        abandoned().push_back(l);
    else
        delete l;
}

// Begins one connection to the next address. Failed leaves no descriptor behind, so connect() can
// call this again.
TcpSocket::ConnectStatus TcpSocket::startAttempt() {
    if (addresses_.empty()) return ConnectStatus::Failed;
    // Goes round the list: with three addresses the attempts use 0, 1, 2 and then 0 again. The
    // counter moves on before the outcome is known, so a failure never repeats the same entry
    // while there are others.
    const Address& a = addresses_[next_ % addresses_.size()];
    ++next_;
    // Non-blocking, so connect, recv and send return at once; close-on-exec keeps the descriptor
    // out of programs this process starts.
    fd_ = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd_ < 0) {
        lastError_ = errno;
        return ConnectStatus::Failed;
    }
    if (ipv6_) {
        // Mapped IPv4 addresses can be reached only with the IPv6-only option off.
        int off = 0;
        ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
    }
    // Turns off Nagle's algorithm, so small messages leave without waiting for earlier data to be
    // acknowledged.
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    int rc = ::connect(fd_, reinterpret_cast<const sockaddr*>(a.storage.data()),
                       static_cast<socklen_t>(a.storage.size()));
    if (rc == 0) {
        state_ = State::Connected;
        return ConnectStatus::Done;
    }
    // An interrupted connect carries on in the background, so EINTR is treated like one in
    // progress.
    if (errno == EINPROGRESS || errno == EALREADY || errno == EINTR) {
        state_ = State::Connecting;
        return ConnectStatus::InProgress;
    }
    // Saved before closeFd(), because ::close may overwrite errno.
    lastError_ = errno;
    closeFd();
    return ConnectStatus::Failed;
}

// Meant to be called until it stops returning InProgress; it never waits. After Failed another
// call tries the next address, but if the lookup gave none it keeps failing until open() is called
// again.
TcpSocket::ConnectStatus TcpSocket::connect() {
    if (state_ == State::Connected) return ConnectStatus::AlreadyConnected;
    reapAbandoned();
    if (lookup_) {
        const int rc = ::gai_error(&lookup_->request);
        if (rc == EAI_INPROGRESS) return ConnectStatus::InProgress;
        if (rc == 0) {
            // Must come before dropLookup(), which frees the result list. After a failed lookup
            // the address list is still empty, so startAttempt() below reports Failed.
            takeAddresses(lookup_->request.ar_result);
            if (addresses_.empty()) logUnresolved(lookup_->host, EAI_NONAME);
        } else {
            logUnresolved(lookup_->host, rc);
        }
        dropLookup();
    }
    if (fd_ < 0) return startAttempt();
    pollfd p{fd_, POLLOUT, 0};
    // A zero timeout only asks whether the attempt has ended.
    int rc = ::poll(&p, 1, 0);
    if (rc == 0) return ConnectStatus::InProgress;
    int err = 0;
    socklen_t len = sizeof(err);
    // Writable means the attempt is over, not that it succeeded; SO_ERROR holds the outcome, with
    // 0 for connected.
    if (rc < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err == 0) {
        state_ = State::Connected;
        return ConnectStatus::Done;
    }
    lastError_ = err;
    closeFd();
    return ConnectStatus::Failed;
}

// Reads until the kernel has nothing more to give, then says why it stopped. `bytes` can hold data
// under any status reached after a read, Closed included, so callers should take the bytes before
// acting on the status.
TcpSocket::ReadResult TcpSocket::readAll() {
    ReadResult r;
    if (fd_ < 0 || state_ != State::Connected) {
        r.status = ReadStatus::NotConnected;
        return r;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::recv(fd_, buf, sizeof(buf), 0);
        if (n > 0) {
            r.bytes.append(buf, static_cast<size_t>(n));
            continue;
        }
        // The peer has finished sending. The descriptor and the connected state remain until
        // close().
        if (n == 0) {
            r.status = ReadStatus::Closed;
            return r;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            r.status = ReadStatus::WouldBlock;
        } else if (errno == ENOTCONN) {
            r.status = ReadStatus::NotConnected;
        } else {
            r.status = ReadStatus::Error;
            r.error = lastError_ = errno;
        }
        return r;
    }
}

// May take fewer than `size` bytes, and the caller must send the rest later. 0 for a non-empty
// write means the send buffer is full; -1 means not connected or failed, and only a failed send
// sets `lastError_`.
long TcpSocket::write(const void* data, size_t size) {
    if (fd_ < 0 || state_ != State::Connected) return -1;
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process.
        ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        lastError_ = errno;
        return -1;
    }
}

// Ends both directions but keeps the descriptor and state, so readAll() can still report the end;
// close() releases them.
void TcpSocket::shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

// Leaves the address list and position alone, which is what lets a failed attempt move on to the
// next address.
void TcpSocket::closeFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    state_ = State::Idle;
}

// Addresses already found are kept, so connect() can be used again without open(). A lookup still
// pending is lost, and then open() is needed.
void TcpSocket::close() {
    dropLookup();
    closeFd();
}

const char* toString(TcpSocket::ConnectStatus s) {
    switch (s) {
        case TcpSocket::ConnectStatus::Done: return "done";
        case TcpSocket::ConnectStatus::AlreadyConnected: return "already connected";
        case TcpSocket::ConnectStatus::InProgress: return "in progress";
        case TcpSocket::ConnectStatus::Failed: return "failed";
    }
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new status has no text.
    return "?";
}

const char* toString(TcpSocket::ReadStatus s) {
    switch (s) {
        case TcpSocket::ReadStatus::WouldBlock: return "would block";
        case TcpSocket::ReadStatus::Closed: return "closed";
        case TcpSocket::ReadStatus::NotConnected: return "Socket is not connected";
        case TcpSocket::ReadStatus::Error: return "error";
    }
    return "?";
}

}  // namespace plat
