#pragma once
// The login side of the test server, when the configuration has a "login" record:
// {"fixture": "fixtures/login.json" (relative to the configuration's folder), "webPort": 99}.
// It takes over the directory, auth and zone answers of the login with the login service's
// (stateful: a new role first, then naming, camp and the loading chain) and serves the switch and
// notice web services on the web port, on the configuration's host; with a "cdkey" record
// ({"fixture": "fixtures/cdkey.json"}) the gift-code service too. With a world, the services play
// on from its journal and every request that reaches one is recorded in it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ScriptedServer.h"
#include "World.h"

namespace testserver {

class CDKeyService;

class LoginServer {
public:
    // Nothing (logged) when the configuration has no "login" record, its fixture does not read or
    // the web port cannot be bound.
    // `wall` is the clock the server's own runs on (default: the system's).
    static std::unique_ptr<LoginServer> start(const nlohmann::json& config, const std::string& configPath,
                                              HandlerTable& directory, HandlerTable& auth, HandlerTable& zone,
                                              std::function<int64_t()> wall = {}, std::unique_ptr<World> world = {});
    ~LoginServer();
    // The gift-code service (none without its record), for tests that redeem past the web port.
    CDKeyService* giftCodes() const;
    // The port the switch, notice and gift-code web services were bound to (the configuration's,
    // or the free one taken for 0).
    int webPort() const;

    struct Impl;

private:
    explicit LoginServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace testserver
