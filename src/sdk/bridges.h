#pragma once
// Internal to the bridges: the five bridge makers and the host-call helpers they share.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "sdk/SdkManager.h"

namespace sdk::detail {

SdkManager makeBaseSdkFunc();
SdkManager makeQdSdkFunc();
SdkManager makeQdSdkFuncIos();
SdkManager makeK7SdkFunc();
SdkManager makeK7SdkFuncIos();

// Android: a static method of the host activity class. The signature is built from the argument
// types; `ret` is the JNI code of the result ("V", "Z", "I", "Ljava/lang/String;").
plat::HostResult androidCall(const std::string& method, const std::vector<plat::HostValue>& args,
                             const std::string& ret);
std::string androidSignature(const std::vector<plat::HostValue>& args, const std::string& ret);

// iOS: a global function of the host app with the values as one list.
plat::HostResult iosCall(const char* name, const nlohmann::json& values = nlohmann::json::array());

// The Android login callbacks (logout, success), registered afresh for each login and the
// previous pair released, so repeated logins hold two callbacks at most.
std::vector<plat::HostValue> loginCallbacks();
// The QD exit callback, same rule.
plat::HostCallback exitCallback();

// Defines the iOS account-switch global, which logs the player out.
void defineAccountSwitch();

inline plat::HostValue txt(std::string s) { return plat::HostValue{std::move(s)}; }
inline plat::HostValue num(int64_t v) { return plat::HostValue{v}; }

}  // namespace sdk::detail
