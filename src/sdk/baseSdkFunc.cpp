// The bridge of builds without a channel SDK: always logged in, an empty user id, no exit
// screen, reports and payments go nowhere.
#include "sdk/bridges.h"

namespace sdk::detail {

SdkManager makeBaseSdkFunc() {
    SdkManager m;
    m.unit = "sdk.baseSdkFunc";
    m.isLogin = [] { return true; };
    m.login = [] {};
    m.getSDKUserId = [] { return std::string(); };
    m.exitGame = [] { return false; };
    m.pay = [](const PayValues&) {};
    m.submitExtraData = [](const ExtraData&) {};
    m.getSDKchannelId = [] { return int64_t{0}; };
    m.logoff = [] {};
    m.log = [](const std::string&) {};
    return m;
}

}  // namespace sdk::detail
