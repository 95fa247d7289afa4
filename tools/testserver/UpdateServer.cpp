/*
 * Runs the update service on an HTTP server in its own thread. Starting mounts the routes, binds
 * the port and only then serves; destruction releases blocked requests, stops the server and joins
 * the thread.
 */
#include "UpdateServer.h"

#include <httplib.h>

#include <thread>

#include "UpdateService.h"
#include "WebBind.h"
#include "platform/Log.h"

namespace testserver {

// Lives on the heap because the route handler points to the service and the thread refers to the
// server; neither may move.
struct UpdateServer::Impl {
    explicit Impl(std::string root) : service(std::move(root)) {}
    UpdateService service;
    httplib::Server server;
    std::thread thread;
};

UpdateServer::UpdateServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

UpdateServer::~UpdateServer() {
    // Comes first: a request waiting in a scripted hang would keep its worker busy, and the join
    // below would wait for it.
    impl_->service.releaseHanging();
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::unique_ptr<UpdateServer> UpdateServer::start(const nlohmann::json& config) {
    if (!config.contains("update") || !config["update"].is_object()) return nullptr;
    const auto& u = config["update"];
    const std::string host = config.value("host", "127.0.0.1");
    const int port = u.value("port", 6790);
    auto impl = std::make_unique<Impl>(u.value("root", std::string("build/dev/updsrv")));
    impl->service.mount(impl->server, "/sorvanexr/");
    if (!bindWeb(impl->server, host, port, "the update service")) return nullptr;
    PLOG_INFO("testserver") << "update service on http://" << host << ":" << port << "/sorvanexr/ from "
                            << impl->service.root();
    impl->thread = serveWeb(impl->server);
    return std::unique_ptr<UpdateServer>(new UpdateServer(std::move(impl)));
}

}  // namespace testserver
