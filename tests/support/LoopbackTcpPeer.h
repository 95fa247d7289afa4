#pragma once
// A scripted TCP peer on 127.0.0.1 for socket and session tests. It runs on the test's own thread:
// every call acts at once, so a test decides exactly what the client's next read finds. On
// loopback, bytes written here are readable by the client as soon as write() returns.
#include <cstdint>
#include <string>

namespace support {

class LoopbackTcpPeer {
public:
    explicit LoopbackTcpPeer(int backlog = 8);
    ~LoopbackTcpPeer();
    LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
    LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

    uint16_t port() const { return port_; }

    // Accepts the next connection (waiting up to timeoutMs for it). Replaces a previous client.
    bool accept(int timeoutMs = 2000);
    bool hasClient() const { return client_ >= 0; }

    // Writes all bytes in one write, or in writes of `chunk` bytes each.
    void send(const std::string& bytes);
    void sendSplit(const std::string& bytes, size_t chunk);
    // Everything the client has sent so far (without waiting).
    std::string receive();
    // Waits until `n` bytes arrived (up to timeoutMs); returns what arrived.
    std::string receiveExactly(size_t n, int timeoutMs = 2000);

    void closeClient();
    // Resets the connection (RST instead of FIN).
    void resetClient();
    // Stops listening: later connects are refused.
    void refuse();

    // A port on which nothing listens (bound, never listening), for refused connects.
    static uint16_t unusedPort();

private:
    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
};

// Encodes one wire frame: id, 6, body length (big-endian 16-bit words), body.
std::string makeFrame(uint16_t id, const std::string& body);

}  // namespace support
