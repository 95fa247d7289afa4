// K7 (and WF) channel on Android: static methods of the host activity class.
#include "sdk/bridges.h"

namespace sdk::detail {

// Each entry turns one game request into one static host call. The entries capture nothing, so the
// returned manager can be copied freely.
SdkManager makeK7SdkFunc() {
    SdkManager m;
    m.unit = "sdk.k7.sdkFunc";
    m.isLogin = [] { return plat::hostBool(androidCall("isLoginSucc", {}, "Z"), false); };
    m.login = [] { androidCall("login", loginCallbacks(), "V"); };
    m.getSDKUserId = [] {
        // The id is requested as an integer ("I"), and only an integer result becomes text. Any
        // other kind of result gives the empty id.
        auto r = androidCall("getSDKUserId", {}, "I");
        return std::holds_alternative<int64_t>(r.value) ? plat::hostText(r, "") : std::string();
    };
    m.exitGame = [] { return plat::hostBool(androidCall("exit", {}, "Z"), false); };
    m.pay = [](const PayValues& v) {
        // Choosing num or txt here also chooses the JNI signature, since it is built from the
        // argument types. Here vip travels as text and level as a number, so changing either would
        // look up a different host method.
        androidCall("pay",
                    {num(v.one), num(v.diamonds), num(v.rmb), txt(std::to_string(v.productId)), txt(v.itemName),
                     txt(v.diamondDesc), txt(std::to_string(v.uin)), txt(std::to_string(v.vip)), num(v.level),
                     txt(v.roleName), txt(std::to_string(v.worldId)), txt(v.worldName), txt(v.extension),
                     txt(v.transaction)},
                    "V");
    };
    m.submitExtraData = [](const ExtraData& d) {
        // Unlike in pay, level goes as text here. An empty vip is sent as "0", so the host gets a
        // digit even when no value is known.
        androidCall("submitUserData",
                    {num(d.kind), num(d.diamonds), txt(std::to_string(d.uin)), num(d.regionId),
                     txt(std::to_string(d.level)), txt(d.worldName), txt(d.roleName), num(d.createTime), num(d.now),
                     txt(d.vip.empty() ? "0" : d.vip)},
                    "V");
    };

    m.getSDKchannelId = [] { return plat::hostInt(androidCall("getSDKchannelId", {}, "I"), 0); };
    m.logoff = [] { androidCall("logoff", {}, "V"); };
    m.isSDKlogining = [] { return plat::hostBool(androidCall("isSDKlogining", {}, "Z"), false); };
    m.log = [](const std::string& text) { androidCall("printLog", {txt(text)}, "V"); };
    return m;
}

}  // namespace sdk::detail
