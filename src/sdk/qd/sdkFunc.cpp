// QD channel on Android: static methods of the host activity class.
#include "sdk/bridges.h"

namespace sdk::detail {

namespace {
const std::string S = "Ljava/lang/String;";

// All nine values are text, so swapping two of them leaves the signature unchanged and neither the
// compiler nor the method lookup would notice. The order is the contract with the host.
std::vector<plat::HostValue> roleInfoArgs(const RoleInfo& r) {
    return {txt(r.diamonds), txt(r.uin), txt(r.worldId), txt(r.level), txt(r.worldName),
            txt(r.roleName), txt(r.legionName), txt(r.vip), txt(r.isNewRole)};
}
}  // namespace

// Each entry is a single host call. Queries name a fallback (false, 0 or the empty text) for a
// call that gives no usable result.
SdkManager makeQdSdkFunc() {
    SdkManager m;
    m.unit = "sdk.qd.sdkFunc";
    m.isLogin = [] { return plat::hostBool(androidCall("isLoginSucc", {}, "Z"), false); };
    m.login = [] { androidCall("login", loginCallbacks(), "V"); };
    // A failed call means no channel account, never a made-up one.
    m.getSDKUserId = [] { return plat::hostText(androidCall("getSDKUserId", {}, S), ""); };
    // exitCallback() registers a new callback for this request and releases the one before it, so
    // asking to exit repeatedly does not pile up callbacks.
    m.exitGame = [] { return plat::hostBool(androidCall("exit", {exitCallback()}, "Z"), false); };
    m.pay = [](const PayValues& v) {
        // The charge type and legion name are read at the moment of payment from optional hooks,
        // not from v. Without the hooks, type 0 goes through payCodeOf and the legion name is
        // empty.
        const int64_t type = hooks().pendingChargeType ? hooks().pendingChargeType() : 0;
        const std::string legion = hooks().legionName ? hooks().legionName() : std::string();
        // Sixteen positional arguments whose num and txt kinds form the signature: level is a
        // number, while vip, uin and worldId are numbers turned into text. Adding, dropping or
        // retyping one selects another host method.
        androidCall("pay",
                    {num(v.one), num(v.diamonds), num(v.rmb), txt(std::to_string(v.productId)), txt(v.itemName),
                     txt(v.diamondDesc), txt(std::to_string(v.uin)), txt(std::to_string(v.vip)), num(v.level),
                     txt(v.roleName), txt(std::to_string(v.worldId)), txt(v.worldName), txt(v.extension),
                     txt(payCodeOf(type)), txt(legion), txt(v.fixed300)},
                    "V");
    };
    m.setRoleInfo = [](const RoleInfo& r) { androidCall("setRoleInfo", roleInfoArgs(r), "V"); };
    m.onRoleLevelUpgrade = [](int64_t level) { androidCall("onRoleLevelUpgrade", {num(level)}, "V"); };

    m.getSDKchannelId = [] { return plat::hostInt(androidCall("getChID", {}, "I"), 0); };
    m.logoff = [] { androidCall("logoff", {}, "V"); };
    m.isSDKlogining = [] { return plat::hostBool(androidCall("isSDKlogining", {}, "Z"), false); };
    m.log = [](const std::string& text) { androidCall("printLog", {txt(text)}, "V"); };
    m.hasPlatformUserCenter = [] { return plat::hostBool(androidCall("hasPlatformUserCenter", {}, "Z"), false); };
    m.doEnterPlatform = [] { androidCall("doEnterPlatform", {}, "V"); };
    m.onRoleNameUpdate = [](const std::string& name) { androidCall("onRoleNameUpdate", {txt(name)}, "V"); };
    m.share = [] { androidCall("share", {}, "V"); };
    return m;
}

}  // namespace sdk::detail
