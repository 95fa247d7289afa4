/*
 * Checks the client's configuration: the constant tables of event names and sound paths, the
 * design height calculation, host name validation, and how JSON text and command line flags change
 * the settings that the URL functions then read. The settings and login data are shared by the
 * whole process, so tests that write to them, or depend on their defaults, run on a fixture that
 * calls resetConfig() on both sides. The plain TEST cases only read constants or call functions on
 * their own arguments.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config.h"
#include "platform/CommandLine.h"
#include "platform/FileUtils.h"

namespace {

// Resets before the test so that values left by an earlier one cannot matter, and after it so that
// the hosts and ports set here do not reach later tests in the same process.
struct ConfigReset : ::testing::Test {
    void SetUp() override { resetConfig(); }
    void TearDown() override { resetConfig(); }
};

}  // namespace

TEST(Config, TablesHaveTheirEntriesWithUniqueKeys) {
    // The expected counts are literals on purpose: adding or removing a table entry fails here
    // until the number is changed too.
    struct Case {
        const char* table;
        const NamedText* begin;
        size_t size;
        size_t expected;
    };
    const Case cases[] = {
        {"EVENT_CODE", std::begin(EVENT_CODE::ALL), std::size(EVENT_CODE::ALL), 67},
        {"SOUNDS_FX", std::begin(SOUNDS_FX::ALL), std::size(SOUNDS_FX::ALL), 31},
        {"EFFECTSOUNDS_FX", std::begin(EFFECTSOUNDS_FX::ALL), std::size(EFFECTSOUNDS_FX::ALL), 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.size, c.expected) << c.table;
        // A set drops duplicates, so it ends up smaller than the table as soon as two entries
        // share a key or a value.
        std::set<std::string> keys, values;
        for (size_t i = 0; i < c.size; ++i) {
            keys.insert(c.begin[i].key);
            values.insert(c.begin[i].value);
        }
        EXPECT_EQ(keys.size(), c.size) << c.table;
        EXPECT_EQ(values.size(), c.size) << c.table;
    }
    // Names whose spelling differs from their key are the ones a typo would break.
    EXPECT_STREQ(EVENT_CODE::LOGINPROESS, "loginProgress");
    EXPECT_STREQ(EVENT_CODE::UPDATA_ESCORT, "updataescot");
    EXPECT_STREQ(EVENT_CODE::KEYPAD_FRAME_EXIT, "frameExit");
    EXPECT_STREQ(EVENT_CODE::UPDATE_LV_UP, "updateLvUpGift");
    EXPECT_STREQ(EVENT_CODE::RECRUIT, "recruitCard");
    EXPECT_STREQ(SOUNDS_FX::ATTACK, "music/norattack.mp3");
    EXPECT_STREQ(SOUNDS_FX::MALL, "music/sounds/shopwelcome.mp3");
}

TEST(Config, FixedWidthFitting) {
    EXPECT_DOUBLE_EQ(fittedDesignHeight(640, 960), 960);
    EXPECT_DOUBLE_EQ(fittedDesignHeight(640, 1136), 1136);
    // The design width stays 640, so the height scales by 640 / 720 and 1280 becomes about 1137.8.
    // Writing 1280.0 keeps the division from truncating to 1137.
    EXPECT_DOUBLE_EQ(fittedDesignHeight(720, 1280), 1280.0 * 640 / 720);
}

TEST_F(ConfigReset, DirectoryHostFollowsDebugIpOpenAndPortStays) {
    Settings s;
    s.dirHost = "public.host";
    s.testHost = "10.0.0.5";
    // The first argument picks the host: 1 gives dirHost, 0 gives testHost.
    EXPECT_EQ(dirServerHost(1, s), "public.host");
    EXPECT_EQ(dirServerHost(0, s), "10.0.0.5");
    EXPECT_EQ(CONFIG_DIRSVR_PORT, 6721);
}

TEST_F(ConfigReset, SettingsFileThenFlagsPointTheClientAtAHost) {
    const std::string file = ::testing::TempDir() + "config_settings.json";
    ASSERT_TRUE(plat::FileUtils::writeFileAtomic(
        file, R"({"dirHost":"file.host","webHost":"web.file","payHost":"bad/host","extra":1})"));
    // The web host flag stands before the settings file here and must still win, so precedence
    // cannot come from the order on the command line. Arguments that are not settings come back in
    // their order, program name included, for the next parser.
    auto rest = applySettingsArgs({"gameclient", "--web-host", "127.0.0.1", "--settings", file, "--screenshot", "x.png"},
                                  settings());
    EXPECT_EQ(rest, (std::vector<std::string>{"gameclient", "--screenshot", "x.png"}));
    EXPECT_EQ(settings().dirHost, "file.host");
    EXPECT_EQ(settings().webHost, "127.0.0.1");           // the flag wins over the file
    EXPECT_EQ(settings().payHost, Settings{}.payHost);    // a bad value changes nothing
    EXPECT_EQ(CONFIG_DIRSVR_IP(), "file.host");
    EXPECT_EQ(SWITCH_URL(), "http://127.0.0.1:99/index.php/Confset/getSwitch");
    EXPECT_EQ(NOTICE_URL(), "http://127.0.0.1:99/index.php/Announce/getNotice");
    EXPECT_EQ(CDKEY_URL(), "http://127.0.0.1:99/index.php/Sendgift/senditem");

    // A top-level array and malformed JSON both return false, and the dirHost applied earlier
    // survives them.
    EXPECT_FALSE(applySettingsJson("[1,2]", settings()));
    EXPECT_FALSE(applySettingsJson("{broken", settings()));
    EXPECT_EQ(settings().dirHost, "file.host");
}

TEST_F(ConfigReset, SchemesAndPortsOfTheServicesAreSettings) {
    // The call returns true although the scheme "ftp" and the port 70000, above the 65535 limit,
    // are refused: one bad value does not reject the rest.
    EXPECT_TRUE(applySettingsJson(
        R"({"webScheme":"https","webPort":8443,"activityScheme":"ftp","activityPort":"70000","webHost":"::1"})", settings()));
    // Port 0 is refused, so 8443 from the JSON stays in force.
    applySettingsArgs({"gameclient", "--activity-port", "8080", "--web-port", "0", "--activity-scheme", "HTTP"}, settings());
    // An IPv6 host is stored bare and gets its brackets when the URL is built; without them its
    // colons would run into the port's.
    EXPECT_EQ(CDKEY_URL(), "https://[::1]:8443/index.php/Sendgift/senditem");
    EXPECT_EQ(ACTIVITY_BASE_URL(), "http://act.example.com:8080");  // bad scheme and port refused
    // 80 is the default port of http, so the URL leaves it out.
    settings().activityPort = 80;
    EXPECT_EQ(ACTIVITY_BASE_URL(), "http://act.example.com");
    for (const auto& f : settingsFlags()) {
        if (f.name == "--web-port") {
            // The whole text has to be a number: "99x" is refused rather than read as 99.
            EXPECT_FALSE(f.apply("99x"));
        }
    }
}

TEST(Config, HostNameValidation) {
    for (const char* good : {"localhost", "127.0.0.1", "::1", "game-1.example.com"}) EXPECT_TRUE(isValidHostName(good)) << good;
    for (const char* bad : {"", "a/b", "a b", "-x", "host?q=1", "user@host", "a\nb"}) EXPECT_FALSE(isValidHostName(bad)) << bad;
}

TEST_F(ConfigReset, ResetRestoresLoginIdentityAndSwitches) {
    CONFIG_CUSTOMER_DATA().uin = 5;
    CONFIG_CUSTOMER_DATA().enc = plat::Secret("session");
    GAME_CHANNEL() = 42;
    resetConfig();
    EXPECT_EQ(CONFIG_CUSTOMER_DATA().uin, 0);
    EXPECT_TRUE(CONFIG_CUSTOMER_DATA().enc.empty());
    EXPECT_EQ(CONFIG_CUSTOMER_DATA().worldName, "");
    EXPECT_EQ(GAME_CHANNEL(), 3000);
    EXPECT_EQ(GAME_BIT(), "32b");
}
