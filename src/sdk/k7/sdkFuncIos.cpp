// K7 (and WF) channel on iOS: global functions of the host app. A payment first asks the payment
// order web service for an order id, then hands the order to the host.
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "sdk/bridges.h"

namespace sdk::detail {

namespace {
std::string s(int64_t v) { return std::to_string(v); }

// A missing Objective-C string formats as "(null)". Mapping it to the empty text matters because
// isLogin takes any non-empty id as a logged-in player.
std::string userId() {
    std::string id = plat::hostText(iosCall(ios::USER_ID), "");
    return id == "(null)" ? std::string() : id;
}

// The path follows the port directly, so it must begin with a slash.
std::string payUrl(const char* path) {
    return "http://" + settings().payHost + ":" + std::to_string(PAY_WEB_PORT) + path;
}

// "state" 1, as a number or a text.
bool stateIsOne(const nlohmann::json& st) {
    if (st.is_number_integer()) return st.get<int64_t>() == 1;
    if (st.is_number_float()) return st.get<double>() == 1.0;
    return st.is_string() && st.get<std::string>() == "1";
}

// Integer 42 gives "42", and an object or array gives its JSON text. Null, booleans and fractional
// numbers give the empty text.
std::string textOf(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_object() || v.is_array()) return plat::dumpJson(v);
    return "";
}

// Second half of a payment, run when the order service answers. The host's pay function is reached
// only after status 200, a "state" of 1 and an object under "data"; each earlier exit logs a
// warning and charges nothing.
void onOrderAnswer(const PayValues& v, int64_t amount, long status, const std::string& body) {
    if (status != 200) {
        PLOG_WARN("sdk") << "payment order request ended with status " << status;
        return;
    }
    auto parsed = plat::parseJson(body);
    // Text that does not parse becomes a JSON null, which the is_object test below refuses, so one
    // branch handles both unreadable and refused answers.
    const nlohmann::json answer = parsed ? *parsed.value : nlohmann::json();
    if (!answer.is_object() || !answer.contains("state") || !stateIsOne(answer["state"])) {
        PLOG_WARN("sdk") << "payment order refused or unreadable";
        return;
    }
    // The empty object is used only when "data" is absent. A "data" that is present but null, or a
    // list, is refused by the next test.
    const nlohmann::json data = answer.value("data", nlohmann::json::object());
    if (!data.is_object()) {
        PLOG_WARN("sdk") << "payment order answer without data";
        return;
    }
    const std::string orderId = textOf(data.value("orderID", nlohmann::json()));
    const std::string extension = textOf(data.value("extension", nlohmann::json()));
    // All values go as text in one positional list. The extension is the one from the answer, not
    // v.extension, which was only sent with the order request.
    iosCall(ios::PAY, nlohmann::json::array({s(v.one), orderId, s(amount), s(v.productId), v.itemName,
                                             v.diamondDesc, s(v.uin), s(v.vip), s(v.level), v.roleName,
                                             s(v.worldId), v.worldName, extension}));
}
}  // namespace

SdkManager makeK7SdkFuncIos() {
    defineAccountSwitch();
    SdkManager m;
    m.unit = "sdk.k7.sdkFuncIos";
    // Login state is derived from the user id instead of being asked for separately, so the two
    // cannot disagree within one answer.
    m.isLogin = [] { return !userId().empty(); };
    m.login = [] { iosCall(ios::LOGIN); };
    m.getSDKUserId = [] { return userId(); };
    m.exitGame = [] { return false; };
    m.pay = [](const PayValues& v) {
        if (!hooks().postForm) {
            PLOG_WARN("sdk") << "no HTTP client for the payment order";
            return;
        }
        // One yuan is 100 fen, so an rmb of 6 gives 600. The order form and the later host call
        // both use this amount.
        const int64_t amount = v.rmb * 100;  // fen
        std::map<std::string, std::string> form{
            {"userID", userId()},         {"productID", s(v.productId)}, {"productName", v.itemName},
            {"productDesc", v.diamondDesc}, {"money", s(amount)},        {"roleID", s(v.uin)},
            {"roleName", v.roleName},     {"serverID", s(v.worldId)},    {"serverName", v.worldName},
            {"extension", v.extension},   {"notifyUrl", payUrl("/TKcharge/iosk7ChargeXR.php")}};
        // The answer may come after pay has returned, when the reference v is no longer valid, so
        // the closure holds its own copies of v and amount.
        hooks().postForm(payUrl("/TKcharge/iosgetOrderXR.php"), form,
                         [v, amount](long status, const std::string& body) { onOrderAnswer(v, amount, status, body); });
    };
    m.submitExtraData = [](const ExtraData&) {};

    m.getSDKchannelId = [] { return plat::hostInt(iosCall(ios::CHANNEL_ID), 0); };
    m.logoff = [] {};
    m.isSDKlogining = [] { return false; };
    m.log = [](const std::string&) {};
    return m;
}

}  // namespace sdk::detail
