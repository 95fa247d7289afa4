// The host's version code through the recording fake host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/FakeHost.h"
#include "update/launcher/HostVersion.h"

namespace {

// Collects log messages for as long as it lives. The sink is installed by the initializer of
// previous, which keeps the old one for the destructor to put back; lines is declared first so
// that it exists before a message can arrive. The sink captures this, so the object must stay in
// place.
struct Logged {
    std::vector<std::string> lines;
    plat::LogSink previous = plat::setLogSink(
        [this](plat::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    ~Logged() { plat::setLogSink(previous); }
};

}  // namespace

TEST(HostVersion, AskedOfThePhoneHostsAndOneElsewhere) {
    using P = plat::HostPlatform;
    // An expected 1 is the fallback. The desktop rows offer 40 so that a host asked by mistake
    // would show up as a wrong result.
    struct Case {
        P platform;
        plat::HostValue answer;
        int64_t expected;
    } cases[] = {
        {P::Windows, int64_t{40}, 1},        // no host to ask
        {P::Mac, int64_t{40}, 1},
        {P::Android, int64_t{37}, 37},
        {P::Ios, std::string("512"), 512},   // the bundle's build number, as text
        {P::Ios, int64_t{7}, 7},
        {P::Ios, std::string("1.2"), 1},     // not a whole number
        {P::Android, plat::HostValue{}, 1},  // no value
    };
    for (const auto& c : cases) {
        support::FakeHost::Installed host(c.platform);
        // Both methods give the same answer, so the result can't tell which was asked; the
        // recorded calls below do.
        host->answer("getAppVersionCode", c.answer);
        host->answer("getVersionBuild", c.answer);
        Logged log;
        EXPECT_EQ(upd::getAppVersionCode(), c.expected) << plat::hostPlatformName(c.platform);
        const auto& calls = host->calls();
        if (c.platform == P::Android) {
            // Stops the test here if the count is wrong, since calls[0] needs an entry.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].className, plat::HOST_ACTIVITY_CLASS);
            EXPECT_EQ(calls[0].name, "getAppVersionCode");
            EXPECT_EQ(calls[0].signature, "()I");
        } else if (c.platform == P::Ios) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].className, plat::HOST_IOS_BRIDGE_CLASS);
            EXPECT_EQ(calls[0].name, "getVersionBuild");
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST(HostVersion, FailedIosCallsAreLoggedWithTheMeaningOfTheirCode) {
    // -9 stands for a code without a text of its own, which is logged as UNKNOWN.
    const std::pair<int, const char*> codes[] = {{-1, "INVALID PARAMETERS"}, {-2, "CLASS NOT FOUND"},
                                                 {-3, "METHOD NOT FOUND"},   {-4, "EXCEPTION OCCURRED"},
                                                 {-5, "INVALID METHOD SIGNATURE"}, {-9, "UNKNOWN"}};
    for (const auto& [code, meaning] : codes) {
        support::FakeHost::Installed host(plat::HostPlatform::Ios);
        host->fail("getVersionBuild", code);
        Logged log;
        EXPECT_EQ(upd::getAppVersionCode(), 1);
        ASSERT_EQ(log.lines.size(), 1u);
        const std::string& line = log.lines[0];
        // For -2 the one line must contain both the call and "-2 CLASS NOT FOUND".
        for (const std::string& part : {std::string(plat::HOST_IOS_BRIDGE_CLASS) + ".getVersionBuild({})",
                                       std::to_string(code) + " " + meaning})
            EXPECT_NE(line.find(part), std::string::npos) << line;
    }
    // A failed Android call ends in the same fallback of 1.
    support::FakeHost::Installed android(plat::HostPlatform::Android);
    android->fail("getAppVersionCode");
    EXPECT_EQ(upd::getAppVersionCode(), 1);
}
