#pragma once
// The channel SDK bridge: one table of plain functions, chosen once from the platform and the
// build's channel among the QD and K7 bridges for Android and iOS and the no-SDK bridge. Optional
// functions are empty std::function members; callers test them before each call.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/HostBridge.h"

namespace sdk {

// The seventeen pay values, in order.
struct PayValues {
    int64_t one = 1;             // 1
    int64_t diamonds = 0;        // 2
    int64_t rmb = 0;             // 3 price in yuan
    int64_t productId = 0;       // 4
    std::string itemName;        // 5
    std::string diamondDesc;     // 6
    int64_t uin = 0;             // 7
    int64_t vip = 0;             // 8
    int64_t level = 0;           // 9
    std::string roleName;        // 10
    int64_t worldId = 0;         // 11
    std::string worldName;       // 12
    std::string extension;       // 13 "uin,regionId,worldId,transaction"
    std::string transaction;     // 14
    std::string payCode;         // 15
    std::string fixed300 = "300";  // 16
    std::string legionName;      // 17
};

// The nine texts of the role report.
struct RoleInfo {
    std::string diamonds, uin, worldId, level, worldName, roleName, legionName, vip, isNewRole;
};

// The ten values of the extra-data report.
struct ExtraData {
    int kind = 0;
    int64_t diamonds = 0;
    int64_t uin = 0;
    int64_t regionId = 0;
    int64_t level = 0;
    std::string worldName;
    std::string roleName;
    int64_t createTime = 0;
    int64_t now = 0;
    std::string vip;
};

struct SdkManager {
    std::string unit;  // which bridge: "sdk.baseSdkFunc", "sdk.qd.sdkFunc", ...

    std::function<bool()> isLogin;
    std::function<void()> login;
    std::function<std::string()> getSDKUserId;  // "" when not logged in or the call failed
    std::function<bool()> exitGame;             // true: the SDK handled the back key
    std::function<void(const PayValues&)> pay;
    std::function<void(const RoleInfo&)> setRoleInfo;          // optional
    std::function<void(const ExtraData&)> submitExtraData;     // optional
    std::function<void(int64_t level)> onRoleLevelUpgrade;     // optional

    // Operations no screen calls; empty where the bridge lacks them.
    std::function<int64_t()> getSDKchannelId;
    std::function<void()> logoff;
    std::function<bool()> isSDKlogining;
    std::function<void(const std::string&)> log;
    std::function<bool()> hasPlatformUserCenter;
    std::function<void()> doEnterPlatform;
    std::function<void(const std::string&)> onRoleNameUpdate;
    std::function<void()> share;
    std::function<void()> switchAccount;  // QD iOS `switch`
};

// What the bridges need of the client above them; installed by the application object and the
// role object. Every member may be empty.
struct SdkHooks {
    std::function<void()> logout;           // back to the login scene
    std::function<void()> enterGame;        // login() of the current root scene
    std::function<void()> showExitConfirm;  // root scene's exit confirm, unless already shown
    std::function<int64_t()> pendingChargeType;  // transactionInfo.chargeType, 0 when none
    std::function<std::string()> legionName;
    // Form POST; done(status, body) on the frame loop; status 0 when the request failed.
    using Done = std::function<void(long status, const std::string& body)>;
    std::function<void(const std::string& url, const std::map<std::string, std::string>& fields, Done done)>
        postForm;
};
SdkHooks& hooks();

// The Android host activity class whose static methods the bridges call.
inline constexpr const char* HOST_ACTIVITY_CLASS = plat::HOST_ACTIVITY_CLASS;

// The unit chosen for a build: test version first, then platform and channel.
std::string selectSdkUnit(bool testVersion, plat::HostPlatform platform, int channel);

// The bridge of a unit (an unknown unit gets the no-SDK bridge).
SdkManager makeSdkBridge(const std::string& unit);

// The global bridge. choose() picks it once for the running build; tests call it again after
// installing a fake host.
SdkManager& sdkManager();
void chooseSdkManager(bool testVersion, int channel);

// Pay code of a charge type as text: "" for types without one.
std::string payCodeOf(int64_t chargeType);

// Names of the iOS host functions and of the account-switch global the client defines.
namespace ios {
inline constexpr const char* IS_LOGIN = "sdkIsLogin";
inline constexpr const char* LOGIN = "sdkLogin";
inline constexpr const char* USER_ID = "sdkGetUserId";
inline constexpr const char* PAY = "sdkPay";
inline constexpr const char* ROLE_INFO = "sdkSetRoleInfo";
inline constexpr const char* LEVEL_UP = "sdkRoleLevelUpgrade";
inline constexpr const char* CHANNEL_ID = "sdkGetChannelId";
inline constexpr const char* SWITCH_ACCOUNT = "sdkSwitchAccount";
inline constexpr const char* USER_CENTER = "sdkHasPlatformUserCenter";
inline constexpr const char* ENTER_PLATFORM = "sdkEnterPlatform";
inline constexpr const char* NAME_UPDATE = "sdkRoleNameUpdate";
inline constexpr const char* SHARE = "sdkShare";
inline constexpr const char* ACCOUNT_SWITCHED = "sdkAccountSwitched";  // defined by the client
}  // namespace ios

}  // namespace sdk
