// testserver [--config FILE] [--schema FILE] [--world FILE [--fresh]]: the directory, auth and zone
// servers of the local test host, its web services and its update service, on the ports of the
// configuration, until interrupted. A port that cannot be bound ends it with exit code 1. Without
// --world every run starts from the fixtures.
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "LoginServer.h"
#include "ScriptedServer.h"
#include "UpdateServer.h"
#include "World.h"
#include "app/data/db/Tables.h"
#include "platform/CommandLine.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::string configPath = TESTSERVER_DEFAULT_CONFIG;
    std::string schemaPath = TESTSERVER_DEFAULT_SCHEMA;
    std::string worldPath;
    bool fresh = false;
    const std::vector<plat::Flag> flags{
        {"--config", "FILE", "configuration: host, ports, login fixture, update folder (default tools/testserver/config.json)",
         plat::storeText(configPath)},
        {"--schema", "FILE", "compiled message schema (default: the build's res/db/cs.pb)", plat::storeText(schemaPath)},
        {"--world", "FILE", "keep the world in FILE: play on from it, record every change (default: start from the fixtures)",
         plat::storeText(worldPath)},
        {"--fresh", "", "with --world: set the world kept there aside and start a new one", plat::setTrue(fresh)},
    };
    const auto parsed = plat::parseFlags(std::vector<std::string>(argv, argv + argc), flags);
    if (parsed.help) {
        std::fputs(plat::usage("testserver [flags]", flags).c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "testserver: %s (testserver --help lists the flags)\n", parsed.error.c_str());
        return 2;
    }
    if (fresh && worldPath.empty()) {
        std::fputs("testserver: --fresh needs --world FILE (testserver --help lists the flags)\n", stderr);
        return 2;
    }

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
    // The fights' stages and monsters are the client's own tables; set before any service reads
    // one, as a table read once stays as it was read.
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    const std::string host = config.value("host", "127.0.0.1");
    // The login fixture answers every request of the login; later answers join these tables.
    testserver::HandlerTable directoryTable, authTable, zoneTable;
    std::unique_ptr<testserver::World> world;
    if (!worldPath.empty() && !(world = testserver::World::open(worldPath, fresh))) return 1;
    auto login = testserver::LoginServer::start(config, configPath, directoryTable, authTable, zoneTable, {}, std::move(world));
    if (!login) return 1;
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
    if (!update && config.contains("update")) return 1;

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
