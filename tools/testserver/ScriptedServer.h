#pragma once
// One scripted game server: listens on a loopback port, cuts each connection's stream into
// frames, decodes requests with the schema and answers from its role's handler table.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/net/MessageFrame.h"
#include "platform/ProtoCodec.h"

namespace testserver {

struct Outgoing {
    int id;
    nlohmann::json body;
};

// A request handler: the decoded request in, the frames to send back out (answers and pushes).
using Handler = std::function<std::vector<Outgoing>(const nlohmann::json& request)>;
using HandlerTable = std::map<int, Handler>;

class ScriptedServer {
public:
    ScriptedServer(std::string role, plat::ProtoCodec& codec, HandlerTable handlers);
    ~ScriptedServer();
    bool listen(const std::string& host, uint16_t port);
    uint16_t port() const { return port_; }
    // File descriptors to poll for reading.
    std::vector<int> fds() const;
    // Accepts, reads and answers whatever is ready now.
    void service();
    // The connection whose request a handler is answering (its descriptor), for the services that
    // tell clients apart; -1 outside a handler.
    static int currentConnection();

private:
    struct Conn {
        int fd;
        MessageFrame::Reader reader;
    };
    void handle(Conn& c, const MessageFrame::Frame& f);
    void write(Conn& c, const std::string& bytes);

    std::string role_;
    plat::ProtoCodec& codec_;
    HandlerTable handlers_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<Conn>> conns_;
};

}  // namespace testserver
