#pragma once
// The host app's version code, asked of the phone hosts through the host bridge. It tells apart
// downloads made for another build of the app.
#include <cstdint>

namespace upd {

// The meaning of an iOS bridge call's failure code.
const char* iosCallError(int code);

// Android: the activity's "getAppVersionCode"; iOS: the bridge class's "getVersionBuild". 1 when
// the call fails or answers no whole number, and on every other platform.
int64_t getAppVersionCode();

}  // namespace upd
