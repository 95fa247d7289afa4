#pragma once
// The update service on its own loopback port, serving a folder below "/sorvanexr/", when the
// configuration has an "update" record: {"port": 6790, "root": "<folder>"}.
#include <memory>

#include <nlohmann/json.hpp>

namespace testserver {

class UpdateServer {
public:
    // Nothing when the configuration has no "update" record, or (logged) when the port is taken.
    static std::unique_ptr<UpdateServer> start(const nlohmann::json& config);
    ~UpdateServer();

    struct Impl;

private:
    explicit UpdateServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace testserver
