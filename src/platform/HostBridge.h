#pragma once
// The phone host app as the client sees it. On Android the client calls static methods of the
// host activity class (a signature string plus typed arguments, callbacks passed as handles); on
// iOS it calls global functions of the host app with one record. The host calls back into the
// client through the callback handles it was given and through named global functions the client
// defines. The desktop has no host: every call fails and no optional function is present.
// Tests install a recording fake (tests/support/FakeHost.h) and choose the platform.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace plat {

// "windows" is the desktop build used for testing; "mac" is a desktop build without a channel.
enum class HostPlatform { Windows, Mac, Android, Ios };
const char* hostPlatformName(HostPlatform p);

// A handle to a client function that the host may call later (Android callbacks).
struct HostCallback {
    uint64_t id = 0;
    bool operator==(const HostCallback&) const = default;
};

// One argument or result crossing the bridge. Integers and booleans keep their type so the host
// sees the types that the method's signature string names.
using HostValue = std::variant<std::monostate, bool, int64_t, double, std::string, HostCallback>;

// ok is false when the call could not be made (no host, no such method, host error).
struct HostResult {
    bool ok = false;
    HostValue value;
    int error = 0;  // iOS class calls: the bridge's failure code (-1 to -5, or another)
};

// The Android host activity class and the iOS host's bridge class whose static methods the
// client calls.
inline constexpr const char* HOST_ACTIVITY_CLASS = "org/game/client/AppActivity";
inline constexpr const char* HOST_IOS_BRIDGE_CLASS = "GameHostBridge";

class HostBridge {
public:
    using CallbackFn = std::function<void(const std::string& arg)>;
    using GlobalFn = std::function<void(const nlohmann::json& record)>;

    virtual ~HostBridge() = default;
    virtual HostPlatform platform() const = 0;

    // Android: a static method of the host activity class, e.g. signature "(II)Z".
    virtual HostResult callStaticMethod(const std::string& className, const std::string& method,
                                        const std::vector<HostValue>& args, const std::string& signature) = 0;
    // iOS: a global function of the host app, given one record (an array of values or an object).
    virtual HostResult callFunction(const std::string& name, const nlohmann::json& record) = 0;
    // iOS: a static method of a bridge class of the host app, given one record of arguments.
    virtual HostResult callClassMethod(const std::string& className, const std::string& method,
                                       const nlohmann::json& args) = 0;
    // Whether the host provides that global function (iOS optional entry points).
    virtual bool hasFunction(const std::string& name) const = 0;

    // Client side of the callbacks. A callback lives until released; releasing twice is harmless.
    HostCallback registerCallback(CallbackFn fn);
    void releaseCallback(HostCallback cb);
    size_t callbackCount() const { return callbacks_.size(); }
    // Global functions the host may call by name (the iOS account-switch notice).
    void defineGlobal(const std::string& name, GlobalFn fn);
    bool hasGlobal(const std::string& name) const { return globals_.count(name) != 0; }

    // Host side, on the frame loop: run a callback / global inside the error guard. False when
    // the handle or name is unknown.
    bool invokeCallback(HostCallback cb, const std::string& arg = "");
    bool invokeGlobal(const std::string& name, const nlohmann::json& record);

private:
    std::unordered_map<uint64_t, CallbackFn> callbacks_;
    std::unordered_map<std::string, GlobalFn> globals_;
    uint64_t nextCallback_ = 1;
};

// No host: the desktop build.
class DesktopHostBridge final : public HostBridge {
public:
    explicit DesktopHostBridge(HostPlatform p = HostPlatform::Windows) : platform_(p) {}
    HostPlatform platform() const override { return platform_; }
    HostResult callStaticMethod(const std::string&, const std::string&, const std::vector<HostValue>&,
                                const std::string&) override {
        return {};
    }
    HostResult callFunction(const std::string&, const nlohmann::json&) override { return {}; }
    HostResult callClassMethod(const std::string&, const std::string&, const nlohmann::json&) override { return {}; }
    bool hasFunction(const std::string&) const override { return false; }

private:
    HostPlatform platform_;
};

// The process's host bridge; a DesktopHostBridge until one is installed. Returns the previous one.
HostBridge& hostBridge();
std::shared_ptr<HostBridge> setHostBridge(std::shared_ptr<HostBridge> bridge);

// Typed reads of a result; the fallback when the call failed or the type does not match.
bool hostBool(const HostResult& r, bool fallback);
int64_t hostInt(const HostResult& r, int64_t fallback);
std::string hostText(const HostResult& r, const std::string& fallback);

}  // namespace plat
