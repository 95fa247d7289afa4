// testserver [config.json] [cs.pb]: the directory, auth and zone servers of the local test host,
// on the loopback ports of the configuration, until interrupted.
#include <poll.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "LoginServer.h"
#include "Roles.h"
#include "ScriptedServer.h"
#include "UpdateServer.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    // "--config FILE" is the same as FILE as the first argument.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--config") args.erase(args.begin());
    const std::string configPath = !args.empty() ? args[0] : TESTSERVER_DEFAULT_CONFIG;
    const std::string schemaPath = args.size() > 1 ? args[1] : TESTSERVER_DEFAULT_SCHEMA;
    std::ifstream in(configPath);
    nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object()) {
        PLOG_ERROR("testserver") << "cannot read the configuration " << configPath;
        return 1;
    }
    plat::ProtoCodec codec;
    std::string err;
    if (!codec.loadDescriptorSetFile(schemaPath, &err)) {
        PLOG_ERROR("testserver") << err;
        return 1;
    }
    const std::string host = config.value("host", "127.0.0.1");
    testserver::ZoneState zoneState;
    auto directoryTable = testserver::directoryHandlers(config);
    auto authTable = testserver::authHandlers(config);
    auto zoneTable = testserver::zoneHandlers(config, zoneState);
    auto login = testserver::LoginServer::start(config, configPath, directoryTable, authTable, zoneTable);
    testserver::ScriptedServer directory("directory", codec, directoryTable);
    testserver::ScriptedServer auth("auth", codec, authTable);
    testserver::ScriptedServer zone("zone", codec, zoneTable);
    auto port = [&](const char* role, int fallback) {
        return static_cast<uint16_t>(config.contains(role) ? config[role].value("port", fallback) : fallback);
    };
    if (!directory.listen(host, port("directory", 6721)) || !auth.listen(host, port("auth", 6722)) ||
        !zone.listen(host, port("zone", 6723)))
        return 1;

    auto update = testserver::UpdateServer::start(config);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    testserver::ScriptedServer* servers[] = {&directory, &auth, &zone};
    while (!g_stop) {
        std::vector<pollfd> fds;
        for (auto* s : servers)
            for (int fd : s->fds()) fds.push_back({fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 100);
        for (auto* s : servers) s->service();
    }
    return 0;
}
