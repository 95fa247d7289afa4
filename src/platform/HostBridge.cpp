/*
 * Keeps the client functions that a host may call, found by handle or by name, and holds the one
 * bridge the process uses. Invoking runs the function inside guardCall, so a callback that throws
 * still yields true; false means only that the lookup missed. The free functions at the end turn a
 * HostResult into a plain value.
 */
#include "platform/HostBridge.h"

#include <nlohmann/json.hpp>

#include "platform/Guard.h"
#include "platform/Log.h"

namespace plat {

const char* hostPlatformName(HostPlatform p) {
    switch (p) {
        case HostPlatform::Windows: return "windows";
        case HostPlatform::Mac: return "mac";
        case HostPlatform::Android: return "android";
        case HostPlatform::Ios: return "ios";
    }
    return "windows";
}

HostCallback HostBridge::registerCallback(CallbackFn fn) {
    // Ids count up from 1 and are not reused after a release, so a stale handle misses instead of
    // reaching a newer callback, and a default HostCallback with id 0 matches nothing.
    HostCallback cb{nextCallback_++};
    callbacks_.emplace(cb.id, std::move(fn));
    return cb;
}

void HostBridge::releaseCallback(HostCallback cb) { callbacks_.erase(cb.id); }

void HostBridge::defineGlobal(const std::string& name, GlobalFn fn) { globals_[name] = std::move(fn); }

bool HostBridge::invokeCallback(HostCallback cb, const std::string& arg) {
    auto it = callbacks_.find(cb.id);
    if (it == callbacks_.end()) {
        PLOG_WARN("host") << "callback " << cb.id << " is not registered";
        return false;
    }
    // A copy: the callback may release itself or register others.
    CallbackFn fn = it->second;
    guardCall("host callback", [&] { fn(arg); });
    return true;
}

bool HostBridge::invokeGlobal(const std::string& name, const nlohmann::json& record) {
    auto it = globals_.find(name);
    if (it == globals_.end()) {
        PLOG_WARN("host") << "global function " << name << " is not defined";
        return false;
    }
    // Copied for the same reason as in invokeCallback: the function may redefine its own name
    // while it runs.
    GlobalFn fn = it->second;
    guardCall(name, [&] { fn(record); });
    return true;
}

namespace {
std::shared_ptr<HostBridge>& current() {
    static std::shared_ptr<HostBridge> bridge = std::make_shared<DesktopHostBridge>();
    return bridge;
}
}  // namespace

HostBridge& hostBridge() { return *current(); }

std::shared_ptr<HostBridge> setHostBridge(std::shared_ptr<HostBridge> bridge) {
    // Null installs a fresh desktop bridge, so hostBridge() has an object to dereference. After
    // the swap the parameter holds the previous bridge, which goes back to the caller.
    if (!bridge) bridge = std::make_shared<DesktopHostBridge>();
    std::swap(current(), bridge);
    return bridge;
}

bool hostBool(const HostResult& r, bool fallback) {
    if (!r.ok) return fallback;
    if (auto* b = std::get_if<bool>(&r.value)) return *b;
    // An integer counts as a truth value, so 2 reads as true; a double or a text gives the
    // fallback.
    if (auto* i = std::get_if<int64_t>(&r.value)) return *i != 0;
    return fallback;
}

int64_t hostInt(const HostResult& r, int64_t fallback) {
    if (!r.ok) return fallback;
    if (auto* i = std::get_if<int64_t>(&r.value)) return *i;
    // Doubles truncate toward zero: 3.9 gives 3 and -3.9 gives -3. The bounds lie just inside the
    // int64_t range, because converting a double beyond it is undefined; NaN fails the comparison
    // and gives the fallback.
    if (auto* d = std::get_if<double>(&r.value))
        if (*d > -9.2e18 && *d < 9.2e18) return static_cast<int64_t>(*d);
    return fallback;
}

std::string hostText(const HostResult& r, const std::string& fallback) {
    if (!r.ok) return fallback;
    if (auto* s = std::get_if<std::string>(&r.value)) return *s;
    if (auto* i = std::get_if<int64_t>(&r.value)) return std::to_string(*i);
    return fallback;
}

}  // namespace plat
