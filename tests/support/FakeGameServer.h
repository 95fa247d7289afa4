#pragma once
// A game server on 127.0.0.1 for session and end-to-end tests. It speaks the wire frame with the
// build's schema and runs on the test's loop: attach() pumps it once per loop step (before the
// session's tick when attached first), so answers, delays and splits land on exact steps of the
// manual clock. A test scripts answers and pushes per request id.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scheduler.h"
#include "platform/ProtoCodec.h"

namespace support {

struct FakeSendOptions {
    double delay = 0;  // seconds of loop time before the first byte goes out
    size_t chunk = 0;  // when > 0: written this many bytes per pump, so it spans reads
};

class FakeGameServer {
public:
    struct Request {
        int connection;  // 0-based, in accept order
        int id;
        nlohmann::json body;
    };
    using SendOptions = FakeSendOptions;
    using Handler = std::function<void(FakeGameServer& server, const Request& request)>;

    FakeGameServer();  // on a free port
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    uint16_t port() const { return port_; }
    plat::ProtoCodec& codec() { return codec_; }

    void attach();  // pump on every loop step
    void pump();    // accept, read requests, run handlers, write what is due

    // The handler for a request id (replacing an earlier one). Requests without one are recorded.
    void on(int requestId, Handler handler);
    void clearHandlers() { handlers_.clear(); }
    // Shorthand: answer `requestId` with one fixed message.
    void answerWith(int requestId, int answerId, nlohmann::json body, SendOptions opt = {});

    // Sends to a connection (default: the newest). The body is encoded with the schema under the
    // id's name; the test fails when it does not encode.
    void send(int id, const nlohmann::json& body, SendOptions opt = {}, int connection = -1);
    void sendRaw(const std::string& bytes, SendOptions opt = {}, int connection = -1);
    std::string encodeFrame(int id, const nlohmann::json& body);
    // Sees every message send() writes, as it is queued (a fuzz target records the answers).
    std::function<void(int id, const nlohmann::json& body)> onSend;

    // While silent, handlers do not run (requests are still recorded).
    void setSilent(bool silent) { silent_ = silent; }
    // Closes a connection (default: the newest) once everything queued for it went out.
    void close(int connection = -1);
    void refuse();  // stops listening
    void resume();  // listens again on the same port

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<Request> requestsOf(int id) const;
    int connectionCount() const { return static_cast<int>(conns_.size()); }
    bool isOpen(int connection = -1) const;

private:
    struct Pending {
        double due;
        std::string bytes;
        size_t chunk;
        bool closeAfter = false;
    };
    struct Conn;
    Conn* conn(int index);
    void readFrom(int index);
    void writeDue(Conn& c);

    plat::ProtoCodec codec_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<Conn>> conns_;
    std::map<int, Handler> handlers_;
    std::vector<Request> requests_;
    bool silent_ = false;
    eng::ScopedTimer pumpTimer_;
};

}  // namespace support
