/*
 * Picks the channel bridge for the running build and gives the bridges their shared helpers. The
 * platform and channel select a unit name, the name selects a factory, and the resulting function
 * table replaces the global one. Calls to the host go out through the Android or iOS helper;
 * events from the host come back through registered callbacks that run the client's hooks.
 */
#include "sdk/SdkManager.h"

#include "config.h"

#include "platform/Guard.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "sdk/bridges.h"

namespace sdk {

namespace {
// The order request needs nothing of the client but the platform's HTTP client.
void postFormOverHttp(const std::string& url, const std::map<std::string, std::string>& fields, SdkHooks::Done done) {
    plat::FormFields form(fields.begin(), fields.end());
    plat::http().send(plat::HttpRequest::postForm(url, std::move(form)), [done](const plat::HttpEvent& e) {
        // Completed covers every HTTP status, so done must check it; only a failed request gives
        // 0. Other event kinds are ignored.
        if (e.kind == plat::HttpEvent::Kind::Completed) done(e.status, e.body);
        else if (e.kind == plat::HttpEvent::Kind::Failed) done(0, "");
    });
}
}  // namespace

SdkHooks& hooks() {
    // Only postForm has a default; the other hooks stay empty until the client installs them.
    static SdkHooks h = [] {
        SdkHooks d;
        d.postForm = postFormOverHttp;
        return d;
    }();
    return h;
}

std::string selectSdkUnit(bool testVersion, plat::HostPlatform platform, int channel) {
    using plat::HostPlatform;
    if (testVersion) return "sdk.baseSdkFunc";
    // Both ids share the K7 bridges. QD instead has an id per platform, compared in the matching
    // branch only.
    const bool k7 = channel == GAME_SDK_ID::K7 || channel == GAME_SDK_ID::WF;
    if (platform == HostPlatform::Android) {
        if (k7) return "sdk.k7.sdkFunc";
        if (channel == GAME_SDK_ID::QD::ANDROID) return "sdk.qd.sdkFunc";
    } else if (platform == HostPlatform::Ios) {
        if (k7) return "sdk.k7.sdkFuncIos";
        if (channel == GAME_SDK_ID::QD::IOS) return "sdk.qd.sdkFuncIos";
    }
    return "sdk.baseSdkFunc";
}

// These names must match the ones selectSdkUnit() returns; a mismatch ends silently in the base
// bridge.
SdkManager makeSdkBridge(const std::string& unit) {
    SdkManager m;
    if (unit == "sdk.qd.sdkFunc") m = detail::makeQdSdkFunc();
    else if (unit == "sdk.k7.sdkFunc") m = detail::makeK7SdkFunc();
    else if (unit == "sdk.qd.sdkFuncIos") m = detail::makeQdSdkFuncIos();
    else if (unit == "sdk.k7.sdkFuncIos") m = detail::makeK7SdkFuncIos();
    else m = detail::makeBaseSdkFunc();
    return m;
}

namespace {
SdkManager& current() {
    // Starts as the base bridge, so sdkManager() is usable before a choice is made.
    static SdkManager m = detail::makeBaseSdkFunc();
    return m;
}
}  // namespace

SdkManager& sdkManager() { return current(); }

void chooseSdkManager(bool testVersion, int channel) {
    const std::string unit = selectSdkUnit(testVersion, plat::hostBridge().platform(), channel);
    // Assigned in place: references from sdkManager() stay valid and see the new bridge, while
    // functions copied out earlier still belong to the old one.
    current() = makeSdkBridge(unit);
    PLOG_INFO("sdk") << "channel bridge " << unit;
}

std::string payCodeOf(int64_t chargeType) {
    switch (chargeType) {
        case 1: return "0";
        case 2: return "1";
        // Types 4, 5 and 8 share code "6"; type 3 has none and gives "".
        case 4: return "6";
        case 5: return "6";
        case 6: return "4";
        case 7: return "7";
        case 8: return "6";
        default: return "";
    }
}

namespace detail {

std::string androidSignature(const std::vector<plat::HostValue>& args, const std::string& ret) {
    // Builds a JNI signature that must match the Java method exactly. An integer and a text with
    // ret "V" give "(ILjava/lang/String;)V". Callbacks travel as int handles, and a double is
    // declared as float.
    std::string sig = "(";
    for (const auto& a : args) {
        if (std::holds_alternative<bool>(a)) sig += "Z";
        else if (std::holds_alternative<int64_t>(a) || std::holds_alternative<plat::HostCallback>(a)) sig += "I";
        else if (std::holds_alternative<double>(a)) sig += "F";
        else sig += "Ljava/lang/String;";
    }
    return sig + ")" + ret;
}

plat::HostResult androidCall(const std::string& method, const std::vector<plat::HostValue>& args,
                             const std::string& ret) {
    auto r = plat::hostBridge().callStaticMethod(HOST_ACTIVITY_CLASS, method, args, androidSignature(args, ret));
    // A failure is only logged here; the caller still gets the result and must test ok before
    // using its value.
    if (!r.ok) {
        PLOG_WARN("sdk") << "host method " << method << " failed";
    }
    return r;
}

plat::HostResult iosCall(const char* name, const nlohmann::json& values) {
    auto r = plat::hostBridge().callFunction(name, values);
    if (!r.ok) {
        PLOG_WARN("sdk") << "host function " << name << " failed";
    }
    return r;
}

namespace {
void callHook(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

std::vector<plat::HostValue> loginCallbacks() {
    // The statics remember the last pair so that each new login releases it first; otherwise
    // callbacks would pile up in the host. Handles from an earlier call are therefore dead after
    // this one.
    static plat::HostCallback logout, success;
    auto& host = plat::hostBridge();
    host.releaseCallback(logout);
    host.releaseCallback(success);
    // The hook is looked up when the host fires, not now, so it may be installed or replaced
    // later.
    logout = host.registerCallback([](const std::string&) { callHook(hooks().logout); });
    success = host.registerCallback([](const std::string&) { callHook(hooks().enterGame); });
    // The order matters: the host method receives logout first, then success.
    return {logout, success};
}

plat::HostCallback exitCallback() {
    static plat::HostCallback cb;
    auto& host = plat::hostBridge();
    // Same scheme as loginCallbacks(): one live exit callback, replaced on each call.
    host.releaseCallback(cb);
    cb = host.registerCallback([](const std::string&) { callHook(hooks().showExitConfirm); });
    return cb;
}

void defineAccountSwitch() {
    plat::hostBridge().defineGlobal(ios::ACCOUNT_SWITCHED, [](const nlohmann::json&) { callHook(hooks().logout); });
}

}  // namespace detail
}  // namespace sdk
