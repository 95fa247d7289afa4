// QD channel on iOS: global functions of the host app, every value passed as text.
#include "sdk/bridges.h"

namespace sdk::detail {

namespace {
std::string s(int64_t v) { return std::to_string(v); }
}  // namespace

// The account-switch global is defined while the bridge is being built, so it is in place before
// any login made through the returned manager.
SdkManager makeQdSdkFuncIos() {
    defineAccountSwitch();
    SdkManager m;
    m.unit = "sdk.qd.sdkFuncIos";
    m.isLogin = [] { return plat::hostBool(iosCall(ios::IS_LOGIN), false); };
    m.login = [] { iosCall(ios::LOGIN); };
    m.getSDKUserId = [] { return plat::hostText(iosCall(ios::USER_ID), ""); };
    m.exitGame = [] { return false; };
    m.pay = [](const PayValues& v) {
        // The order differs from the Android call, so the two lists can't be kept in step by
        // copying. The pay code and legion name are taken from v here, so the caller must have
        // filled them in. The rmb amount goes unscaled: 6 is sent as "6".
        iosCall(ios::PAY, nlohmann::json::array({s(v.productId), v.itemName, v.diamondDesc, s(v.rmb), s(v.one),
                                                 v.payCode, v.itemName, v.fixed300, v.extension, s(v.uin),
                                                 v.roleName, s(v.worldId), v.worldName, v.legionName, s(v.level),
                                                 s(v.vip), s(v.diamonds)}));
    };
    m.setRoleInfo = [](const RoleInfo& r) {
        // These fields are text already and need no conversion. The order is the same as in the
        // Android call.
        iosCall(ios::ROLE_INFO, nlohmann::json::array({r.diamonds, r.uin, r.worldId, r.level, r.worldName,
                                                       r.roleName, r.legionName, r.vip, r.isNewRole}));
    };
    m.onRoleLevelUpgrade = [](int64_t level) { iosCall(ios::LEVEL_UP, nlohmann::json::array({s(level)})); };

    m.getSDKchannelId = [] { return plat::hostInt(iosCall(ios::CHANNEL_ID), 0); };
    // Logging off and switching account are the same host function here, so a change to one entry
    // does not affect the other, but a change in the host affects both.
    m.logoff = [] { iosCall(ios::SWITCH_ACCOUNT); };
    m.switchAccount = [] { iosCall(ios::SWITCH_ACCOUNT); };
    m.isSDKlogining = [] { return false; };
    m.log = [](const std::string&) {};
    m.hasPlatformUserCenter = [] { return plat::hostBool(iosCall(ios::USER_CENTER), false); };
    m.doEnterPlatform = [] { iosCall(ios::ENTER_PLATFORM); };
    m.onRoleNameUpdate = [](const std::string& name) { iosCall(ios::NAME_UPDATE, nlohmann::json::array({name})); };
    m.share = [] { iosCall(ios::SHARE); };
    return m;
}

}  // namespace sdk::detail
