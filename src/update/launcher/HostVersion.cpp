/*
 * Asks the host app for its version code, through a static method on Android or a bridge class
 * method on iOS, and reduces the answer to a whole number. Whatever goes wrong, the result is 1,
 * so callers always get a number and can't tell a failure from a real version 1.
 */
#include "update/launcher/HostVersion.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <optional>
#include <string>

#include "platform/HostBridge.h"
#include "platform/Log.h"

namespace upd {

namespace {

constexpr const char* kTag = "launcher";

// Accepts an integer or text that is a decimal integer from end to end: "120" gives 120, while
// "1.2" stops at the dot and gives nothing, as do empty text and a number too large for int64_t.
std::optional<int64_t> wholeNumber(const plat::HostValue& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* s = std::get_if<std::string>(&v)) {  // the build number as the app's bundle writes it
        int64_t n = 0;
        auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), n);
        if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return n;
    }
    return std::nullopt;
}

}  // namespace

// Turns a bridge error code into words for the log only; the codes do not influence the result.
const char* iosCallError(int code) {
    switch (code) {
        case -1: return "INVALID PARAMETERS";
        case -2: return "CLASS NOT FOUND";
        case -3: return "METHOD NOT FOUND";
        case -4: return "EXCEPTION OCCURRED";
        case -5: return "INVALID METHOD SIGNATURE";
        default: return "UNKNOWN";
    }
}

int64_t getAppVersionCode() {
    auto& host = plat::hostBridge();
    plat::HostResult r;
    const char* method = nullptr;
    switch (host.platform()) {
        case plat::HostPlatform::Android:
            method = "getAppVersionCode";
            r = host.callStaticMethod(plat::HOST_ACTIVITY_CLASS, method, {}, "()I");
            if (!r.ok) PLOG_WARN(kTag) << "host method " << method << " failed";
            break;
        case plat::HostPlatform::Ios: {
            method = "getVersionBuild";
            const nlohmann::json args = nlohmann::json::object();
            r = host.callClassMethod(plat::HOST_IOS_BRIDGE_CLASS, method, args);
            if (!r.ok)
                PLOG_WARN(kTag) << "call " << plat::HOST_IOS_BRIDGE_CLASS << "." << method << "(" << args.dump()
                                << ") failed: " << r.error << " " << iosCallError(r.error);
            break;
        }
        // Other platforms have no host app to ask, so they get 1 without a warning.
        default: return 1;
    }
    // The failed call was logged in its own case above, where the platform's error details were at
    // hand.
    if (!r.ok) return 1;
    if (auto n = wholeNumber(r.value)) return *n;
    PLOG_WARN(kTag) << "host method " << method << " gave no whole number; version code 1";
    return 1;
}

}  // namespace upd
