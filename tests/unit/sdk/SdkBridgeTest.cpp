/*
 * Checks which SDK bridge a build, platform and channel get, and what each bridge exchanges with
 * its host. A test installs a FakeHost, makes a bridge by unit name, calls its functions and
 * compares the recorded calls: typed arguments and a signature on Android, a JSON array of texts
 * on iOS. The other direction runs from host callbacks into sdk::hooks(), which is shared by the
 * whole program, so tests that replace hooks hold a HooksGuard.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/SdkManager.h"
#include "SdkSamples.h"
#include "support/FakeHost.h"

using plat::HostPlatform;
using plat::HostValue;
using sdktest::samplePay;
using support::FakeHost;

namespace {

// Text and integer are different alternatives of HostValue, so t("17") and n(17) are not equal:
// the expected lists below fix the type of an argument as well as its value.
HostValue t(const char* s) { return HostValue{std::string(s)}; }
HostValue n(int64_t v) { return HostValue{v}; }

// The fields are filled by position, and the role reports below expect the nine values in this
// same order.
sdk::RoleInfo sampleRole() { return {"50", "9001", "5", "17", "1区-勇者", "勇者", "联盟", "2", "1"}; }

sdk::ExtraData sampleExtra() {
    sdk::ExtraData d;
    d.kind = 3;
    d.diamonds = 50;
    d.uin = 9001;
    d.regionId = 3;
    d.level = 17;
    d.worldName = "1区-勇者";
    d.roleName = "勇者";
    d.createTime = 1600000000;
    d.now = 1700000000;
    d.vip = "";
    return d;
}

// Copies the hooks before the test changes them and restores them on scope exit, also when a
// failed ASSERT returns early.
struct HooksGuard {
    sdk::SdkHooks saved = sdk::hooks();
    ~HooksGuard() { sdk::hooks() = saved; }
};

}  // namespace

TEST(SdkSelection, TestVersionFirstThenPlatformAndChannel) {
    // The test flag wins over platform and channel. Channels are matched singly, not as a range:
    // 1001 and 2999 give K7 on Android, while 1234 between them falls back to the base unit, as do
    // Windows and Mac with a known channel.
    struct Case {
        bool test;
        HostPlatform p;
        int channel;
        const char* unit;
    } cases[] = {
        {true, HostPlatform::Android, 3000, "sdk.baseSdkFunc"},
        {true, HostPlatform::Ios, 1001, "sdk.baseSdkFunc"},
        {false, HostPlatform::Android, 1001, "sdk.k7.sdkFunc"},
        {false, HostPlatform::Android, 2999, "sdk.k7.sdkFunc"},
        {false, HostPlatform::Android, 3000, "sdk.qd.sdkFunc"},
        {false, HostPlatform::Ios, 1001, "sdk.k7.sdkFuncIos"},
        {false, HostPlatform::Ios, 2999, "sdk.k7.sdkFuncIos"},
        {false, HostPlatform::Ios, 3000, "sdk.qd.sdkFuncIos"},
        {false, HostPlatform::Android, 1234, "sdk.baseSdkFunc"},
        {false, HostPlatform::Windows, 3000, "sdk.baseSdkFunc"},
        {false, HostPlatform::Mac, 1001, "sdk.baseSdkFunc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdk::selectSdkUnit(c.test, c.p, c.channel), c.unit)
            << c.test << " " << plat::hostPlatformName(c.p) << " " << c.channel;
}

// No platform is passed in, so the host must be installed before the choice. The second call
// replaces the manager chosen by the first.
TEST(SdkSelection, ChooseReadsThePlatformOfTheInstalledHost) {
    FakeHost::Installed host(HostPlatform::Ios);
    sdk::chooseSdkManager(false, 3000);
    EXPECT_EQ(sdk::sdkManager().unit, "sdk.qd.sdkFuncIos");
    sdk::chooseSdkManager(true, 3000);
    EXPECT_EQ(sdk::sdkManager().unit, "sdk.baseSdkFunc");
}

// Which optional reports each bridge carries: QD sends the role and level reports, K7 Android the
// extra-data report, the no-SDK bridge none but an inert extra-data report.
TEST(SdkBridges, PresenceOfOptionalFunctions) {
    struct Case {
        const char* unit;
        bool role, extra, level;
    } cases[] = {
        {"sdk.baseSdkFunc", false, true, false}, {"sdk.qd.sdkFunc", true, false, true},
        {"sdk.k7.sdkFunc", false, true, false},  {"sdk.qd.sdkFuncIos", true, false, true},
        {"sdk.k7.sdkFuncIos", false, true, false},
    };
    for (const auto& c : cases) {
        auto m = sdk::makeSdkBridge(c.unit);
        // An absent report is an empty function, and calling one would throw if it is a
        // std::function, so callers need this same test first. The K7 iOS bridge carries
        // submitExtraData too.
        EXPECT_EQ(static_cast<bool>(m.setRoleInfo), c.role) << c.unit;
        EXPECT_EQ(static_cast<bool>(m.submitExtraData), c.extra) << c.unit;
        EXPECT_EQ(static_cast<bool>(m.onRoleLevelUpgrade), c.level) << c.unit;
        EXPECT_TRUE(m.isLogin && m.login && m.getSDKUserId && m.exitGame && m.pay) << c.unit;
    }
}

TEST(SdkBridges, NoSdkBridgeIsLoggedInWithEmptyIdAndCallsNoHost) {
    FakeHost::Installed host(HostPlatform::Android);
    auto m = sdk::makeSdkBridge("sdk.baseSdkFunc");
    EXPECT_TRUE(m.isLogin());
    EXPECT_EQ(m.getSDKUserId(), "");
    EXPECT_FALSE(m.exitGame());
    m.login();
    m.pay(samplePay());
    m.submitExtraData(sampleExtra());
    // Checked last, so that it covers all the calls above; the installed host would have recorded
    // one.
    EXPECT_TRUE(host->calls().empty());
}

TEST(SdkBridges, QdAndroidMarshalling) {
    HooksGuard hg;
    FakeHost::Installed host(HostPlatform::Android);
    sdk::hooks().pendingChargeType = [] { return int64_t{6}; };
    // Differs from the sample's 联盟 on purpose of telling the sources apart: the Android pay call
    // must carry this text, while the QD iOS bridge passes the sample's.
    sdk::hooks().legionName = [] { return std::string("本军团"); };
    auto m = sdk::makeSdkBridge("sdk.qd.sdkFunc");

    m.pay(samplePay());
    const auto* pay = host->lastCall("pay");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->className, sdk::HOST_ACTIVITY_CLASS);
    // Pay code recomputed from the pending charge, legion read from the role, then "300".
    std::vector<HostValue> want{n(1),       n(50),      n(6),         t("101"),   t("钻石"), t("desc"),
                                t("9001"),  t("2"),     n(17),        t("勇者"),  t("5"),    t("1区-勇者"),
                                t("9001,3,5,T77"), t("4"), t("本军团"), t("300")};
    EXPECT_EQ(pay->args, want);
    // JNI finds a Java method by this exact text, so it must follow the argument list: three ints,
    // five strings, the level as an int, then seven strings, 16 in all.
    EXPECT_EQ(pay->signature, "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                              "Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                              "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");

    m.setRoleInfo(sampleRole());
    const auto* role = host->lastCall("setRoleInfo");
    ASSERT_TRUE(role);
    EXPECT_EQ(role->args, (std::vector<HostValue>{t("50"), t("9001"), t("5"), t("17"), t("1区-勇者"), t("勇者"),
                                                  t("联盟"), t("2"), t("1")}));
    m.onRoleLevelUpgrade(18);
    EXPECT_EQ(host->lastCall("onRoleLevelUpgrade")->args, std::vector<HostValue>{n(18)});
}

TEST(SdkBridges, K7AndroidMarshalling) {
    FakeHost::Installed host(HostPlatform::Android);
    auto m = sdk::makeSdkBridge("sdk.k7.sdkFunc");
    m.pay(samplePay());
    const auto* pay = host->lastCall("pay");
    ASSERT_TRUE(pay);
    // The first thirteen values match the QD call. K7 then ends with the transaction T77, where QD
    // adds pay code, legion and "300".
    std::vector<HostValue> want{n(1),      n(50),     n(6),  t("101"),  t("钻石"), t("desc"),         t("9001"),
                                t("2"),    n(17),     t("勇者"), t("5"), t("1区-勇者"), t("9001,3,5,T77"), t("T77")};
    EXPECT_EQ(pay->args, want);

    m.submitExtraData(sampleExtra());
    // The host method has another name than the bridge function.
    const auto* extra = host->lastCall("submitUserData");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->args, (std::vector<HostValue>{n(3), n(50), t("9001"), n(3), t("17"), t("1区-勇者"), t("勇者"),
                                                   n(1600000000), n(1700000000), t("0")}));
    // Both times travel as 32-bit Java ints; 1700000000 still fits below the limit of 2147483647.
    EXPECT_EQ(extra->signature, "(IILjava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                "IILjava/lang/String;)V");
}

TEST(SdkBridges, QdIosPassesSeventeenTextsInItsOwnOrder) {
    FakeHost::Installed host(HostPlatform::Ios);
    // An iOS host starts without functions, so each one has to be provided before a call to it can
    // be recorded.
    for (const char* f : {sdk::ios::PAY, sdk::ios::ROLE_INFO, sdk::ios::LEVEL_UP}) host->provide(f);
    auto m = sdk::makeSdkBridge("sdk.qd.sdkFuncIos");
    m.pay(samplePay());
    const auto* pay = host->lastCall(sdk::ios::PAY);
    ASSERT_TRUE(pay);
    // JSON arrays compare in order, so a swapped pair fails. The amount stays "6" here, unlike the
    // "600" of the K7 iOS order, and the item name fills both the second and the seventh place.
    EXPECT_EQ(pay->record, nlohmann::json::array({"101", "钻石", "desc", "6", "1", "4", "钻石", "300",
                                                  "9001,3,5,T77", "9001", "勇者", "5", "1区-勇者", "联盟", "17",
                                                  "2", "50"}));
    m.setRoleInfo(sampleRole());
    EXPECT_EQ(host->lastCall(sdk::ios::ROLE_INFO)->record,
              nlohmann::json::array({"50", "9001", "5", "17", "1区-勇者", "勇者", "联盟", "2", "1"}));
    m.onRoleLevelUpgrade(18);
    // The level is a text on iOS, but an integer in the Android call.
    EXPECT_EQ(host->lastCall(sdk::ios::LEVEL_UP)->record, nlohmann::json::array({"18"}));
}

// A failed host call means "not logged in", no user id and the game's own exit confirm.
TEST(SdkBridges, FailedHostCallsFallBack) {
    for (const char* unit : {"sdk.qd.sdkFunc", "sdk.k7.sdkFunc"}) {
        FakeHost::Installed host(HostPlatform::Android);
        // One list serves both units, and each unit gets a fresh host, so no failure setting
        // carries over.
        for (const char* f : {"isLoginSucc", "getSDKUserId", "exit", "getChID", "getSDKchannelId"}) host->fail(f);
        auto m = sdk::makeSdkBridge(unit);
        EXPECT_FALSE(m.isLogin()) << unit;
        EXPECT_EQ(m.getSDKUserId(), "") << unit;
        EXPECT_FALSE(m.exitGame()) << unit;
        EXPECT_EQ(m.getSDKchannelId(), 0) << unit;
    }
    for (const char* unit : {"sdk.qd.sdkFuncIos", "sdk.k7.sdkFuncIos"}) {
        FakeHost::Installed host(HostPlatform::Ios);  // provides no function at all
        auto m = sdk::makeSdkBridge(unit);
        EXPECT_FALSE(m.isLogin()) << unit;
        EXPECT_EQ(m.getSDKUserId(), "") << unit;
        EXPECT_FALSE(m.exitGame()) << unit;
        EXPECT_EQ(m.getSDKchannelId(), 0) << unit;
    }
}

TEST(SdkBridges, K7IosLoginFollowsTheUserId) {
    FakeHost::Installed host(HostPlatform::Ios);
    host->provide(sdk::ios::USER_ID);
    auto m = sdk::makeSdkBridge("sdk.k7.sdkFuncIos");
    // One bridge is kept while the host's answer changes, so isLogin has to ask the host again
    // each time. The text "(null)" counts as no user id.
    for (auto [id, logged] : {std::pair{"(null)", false}, {"", false}, {"u42", true}}) {
        host->answer(sdk::ios::USER_ID, t(id));
        EXPECT_EQ(m.isLogin(), logged) << id;
    }
    EXPECT_EQ(m.getSDKUserId(), "u42");
}

TEST(SdkBridges, HostCallbacksReachTheClient) {
    HooksGuard hg;
    int logouts = 0, enters = 0, confirms = 0;
    sdk::hooks().logout = [&] { ++logouts; };
    sdk::hooks().enterGame = [&] { ++enters; };
    sdk::hooks().showExitConfirm = [&] { ++confirms; };
    {
        FakeHost::Installed host(HostPlatform::Android);
        auto m = sdk::makeSdkBridge("sdk.qd.sdkFunc");
        m.login();
        m.login();  // the earlier pair is released
        // Two logins would leave four callbacks if the first pair were kept.
        EXPECT_EQ(host->callbackCount(), 2u);
        const auto* login = host->lastCall("login");
        ASSERT_EQ(login->args.size(), 2u);
        EXPECT_EQ(login->signature, "(II)V");
        host->invokeCallback(std::get<plat::HostCallback>(login->args[0]));
        host->invokeCallback(std::get<plat::HostCallback>(login->args[1]));
        // The first login's callback is refused, and the logout and enter counts of 1 below
        // confirm that it ran nothing.
        EXPECT_FALSE(host->invokeCallback(std::get<plat::HostCallback>(host->callsOf("login")[0].args[0])));
        m.exitGame();
        host->invokeCallback(std::get<plat::HostCallback>(host->lastCall("exit")->args[0]));
    }
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(confirms, 1);
    // login is not called for these units: the account switch reaches the logout hook once the
    // bridge is made.
    for (const char* unit : {"sdk.qd.sdkFuncIos", "sdk.k7.sdkFuncIos"}) {
        FakeHost::Installed host(HostPlatform::Ios);
        auto m = sdk::makeSdkBridge(unit);
        EXPECT_TRUE(host->invokeGlobal(sdk::ios::ACCOUNT_SWITCHED, nullptr)) << unit;
    }
    // One logout from the Android callback plus one for each of the two iOS units.
    EXPECT_EQ(logouts, 3);
}
