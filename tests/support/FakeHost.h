#pragma once
// A recording host for tests: installs itself as the host bridge with the chosen platform,
// records every call the client makes, and answers from a script. An unscripted call succeeds with
// no value (a void host method); fail(name) makes that method's calls fail.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/HostBridge.h"

namespace support {

class FakeHost final : public plat::HostBridge {
public:
    struct Call {
        std::string className;  // Android, and iOS class methods
        std::string name;       // method or global function
        std::string signature;  // Android only
        std::vector<plat::HostValue> args;  // Android
        nlohmann::json record;  // iOS: the function's record or the class method's arguments
    };

    explicit FakeHost(plat::HostPlatform p) : platform_(p) {}

    // Creates a fake host and installs it; the previous bridge comes back when the guard goes.
    class Installed {
    public:
        explicit Installed(plat::HostPlatform p)
            : host_(std::make_shared<FakeHost>(p)), previous_(plat::setHostBridge(host_)) {}
        ~Installed() { plat::setHostBridge(previous_); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        FakeHost& operator*() { return *host_; }
        FakeHost* operator->() { return host_.get(); }

    private:
        std::shared_ptr<FakeHost> host_;
        std::shared_ptr<plat::HostBridge> previous_;
    };

    plat::HostPlatform platform() const override { return platform_; }
    plat::HostResult callStaticMethod(const std::string& className, const std::string& method,
                                      const std::vector<plat::HostValue>& args,
                                      const std::string& signature) override;
    plat::HostResult callFunction(const std::string& name, const nlohmann::json& record) override;
    plat::HostResult callClassMethod(const std::string& className, const std::string& method,
                                     const nlohmann::json& args) override;
    bool hasFunction(const std::string& name) const override { return present_.count(name) != 0; }

    // Script.
    void answer(const std::string& name, plat::HostValue v) { answers_[name] = std::move(v); }
    // Calls of that name fail; an iOS class method reports `code`.
    void fail(const std::string& name, int code = 0) { failing_[name] = code; }
    void provide(const std::string& name) { present_.insert(name); }

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one method or function, oldest first.
    std::vector<Call> callsOf(const std::string& name) const;
    const Call* lastCall(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

private:
    plat::HostResult result(const std::string& name) const;

    plat::HostPlatform platform_;
    std::vector<Call> calls_;
    std::unordered_map<std::string, plat::HostValue> answers_;
    std::map<std::string, int> failing_;
    std::set<std::string> present_;
};

}  // namespace support
