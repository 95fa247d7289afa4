#pragma once
// The charge record both bridge suites pay with.
#include "sdk/SdkManager.h"

namespace sdktest {

inline sdk::PayValues samplePay() {
    sdk::PayValues v;
    v.diamonds = 50;
    v.rmb = 6;
    v.productId = 101;
    v.itemName = "钻石";
    v.diamondDesc = "desc";
    v.uin = 9001;
    v.vip = 2;
    v.level = 17;
    v.roleName = "勇者";
    v.worldId = 5;
    v.worldName = "1区-勇者";
    v.extension = "9001,3,5,T77";
    v.transaction = "T77";
    v.payCode = "4";
    v.legionName = "联盟";
    return v;
}

}  // namespace sdktest
