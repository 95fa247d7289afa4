#pragma once
// A non-blocking TCP client socket. The session above it polls: connect() again until it reports
// done, readAll() every tick. The statuses tell apart what the session must act on differently: a
// read that would block (with the bytes read so far), a peer that closed, a socket that is not
// connected, and a connect that has already completed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct addrinfo;

namespace plat {

class TcpSocket {
public:
    enum class ConnectStatus { Done, AlreadyConnected, InProgress, Failed };
    enum class ReadStatus { WouldBlock, Closed, NotConnected, Error };

    struct ReadResult {
        ReadStatus status = ReadStatus::WouldBlock;
        std::string bytes;  // what arrived before the status was found
        int error = 0;      // errno for Error
    };

    struct Lookup;  // a name lookup in flight; only the socket's own code sees inside

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& o) noexcept;
    TcpSocket& operator=(TcpSocket&& o) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves the peer. When any address is IPv6 the socket is an IPv6 one, and IPv4 addresses are
    // reached through their mapped form, so a name with both kinds still reaches an IPv4-only peer.
    // A numeric address resolves at once: false when it is no address. A host name only starts its
    // lookup: true means "started" (false only for a string that cannot be a host name); connect()
    // reports InProgress while the lookup runs and Failed, with the log line, when it found nothing.
    bool open(const std::string& host, uint16_t port);
    bool isIpv6() const { return ipv6_; }
    bool isResolving() const { return lookup_ != nullptr; }

    // Starts or continues the attempt without waiting (first finishing a lookup open() started). A failed attempt closes its descriptor; the
    // next call tries the next resolved address (round robin), so polling connect() retries.
    ConnectStatus connect();
    bool isConnected() const { return state_ == State::Connected; }

    // Reads everything available now.
    ReadResult readAll();
    // Writes what the kernel takes now; returns the count (0 when it would block), -1 on error.
    long write(const void* data, size_t size);
    void shutdown();  // both directions; the socket stays open until close()
    void close();  // also drops a lookup still running
    bool isOpen() const { return fd_ >= 0; }
    int lastError() const { return lastError_; }

private:
    enum class State { Idle, Connecting, Connected };
    struct Address {
        std::vector<unsigned char> storage;
    };
    ConnectStatus startAttempt();
    void closeFd();
    void takeAddresses(const addrinfo* list);
    void dropLookup();

    int fd_ = -1;
    bool ipv6_ = false;
    State state_ = State::Idle;
    std::vector<Address> addresses_;
    size_t next_ = 0;
    int lastError_ = 0;
    Lookup* lookup_ = nullptr;  // owned; handed to a reaper if glibc still works on it when dropped
};

const char* toString(TcpSocket::ConnectStatus s);
const char* toString(TcpSocket::ReadStatus s);

}  // namespace plat
