/*
 * Exercises the key-value settings store, which keeps its values in a JSON file. Opening the same
 * file again stands in for a restart, so a value found after it must have been on disk. The store
 * is a single shared instance; the fixture gives each test its own folder and resets the store
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/UserDefault.h"

using plat::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    // The instance outlives the test, so its values and file path must not leak into the next one.
    void TearDown() override { ud.reset(); }
    // Must stay above file, whose initializer uses it.
    support::TempDir dir;
    std::string file = dir.file("UserDefault.json");
    UserDefault& ud = UserDefault::instance();
};

TEST_F(UserDefaultTest, ValuesSurviveAReopenAndConvertBetweenKinds) {
    ud.open(file);
    EXPECT_EQ(ud.getStringForKey("worldName"), "");
    EXPECT_EQ(ud.getIntegerForKey("uin"), 0);
    EXPECT_EQ(ud.getIntegerForKey("uin", -1), -1);
    ud.setStringForKey("worldName", "1区-桃园");
    ud.setIntegerForKey("uin", 4'000'000'123LL);  // beyond 32 bits
    ud.setStringForKey("musicvol", "0");
    ud.setStringForKey("gone", "x");
    ud.deleteValueForKey("gone");

    ud.open(file);  // what a restart reads back
    EXPECT_EQ(ud.getStringForKey("worldName"), "1区-桃园");
    // Above 2147483647, the largest signed 32-bit value, so narrowing anywhere on the way would
    // change it.
    EXPECT_EQ(ud.getIntegerForKey("uin"), 4'000'000'123LL);
    EXPECT_FALSE(ud.hasKey("gone"));
    // The default of 7 shows that a stored zero is not mistaken for a missing key.
    EXPECT_EQ(ud.getIntegerForKey("musicvol", 7), 0);  // a text reads as the number it holds
    EXPECT_EQ(ud.getStringForKey("uin"), "4000000123");
    // The leading 1 is not enough; the whole text has to be a number.
    EXPECT_EQ(ud.getIntegerForKey("worldName", 7), 7);  // "1区-…" is no number
    EXPECT_TRUE(ud.flush());
}

TEST_F(UserDefaultTest, CorruptFileIsReportedOnceAndReplaced) {
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {{"truncated", R"({"uin": 12)"}, {"not an object", "[1,2]"}, {"binary", std::string("\0\xff\x01", 3)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::FileUtils::writeFileAtomic(file, c.content));
        int warnings = 0;
        auto old = plat::setLogSink([&](plat::LogLevel l, std::string_view, std::string_view) {
            warnings += l == plat::LogLevel::Warn;
        });
        ud.open(file);
        EXPECT_EQ(ud.getIntegerForKey("uin"), 0) << c.what;
        ud.open(file);  // replaced: the second start has nothing to report
        plat::setLogSink(old);
        // One warning for both opens together: the first reports the damage, the second finds a
        // usable file.
        EXPECT_EQ(warnings, 1) << c.what;
        ud.setIntegerForKey("uin", 5);
        // Reads the file without a flush in between, so the setter itself must have written it.
        auto doc = plat::parseJson(plat::FileUtils::readFile(file).value_or(""));
        ASSERT_TRUE(doc) << c.what;
        EXPECT_EQ((*doc.value)["uin"], 5) << c.what;
    }
}

TEST_F(UserDefaultTest, ValuesOfUnknownKindAreDroppedOthersKept) {
    ASSERT_TRUE(plat::FileUtils::writeFileAtomic(file, R"({"a": 1.5, "b": [1], "c": "x", "d": 3})"));
    ud.open(file);
    // 1.5 is a number but not an integer, and the store holds only integers and texts.
    EXPECT_FALSE(ud.hasKey("a"));
    EXPECT_FALSE(ud.hasKey("b"));
    EXPECT_EQ(ud.getStringForKey("c"), "x");
    EXPECT_EQ(ud.getIntegerForKey("d"), 3);
}

TEST_F(UserDefaultTest, FailedWriteKeepsTheValueAndFlushRetries) {
    std::string blocked = dir.file("sub/UserDefault.json");
    ASSERT_TRUE(plat::FileUtils::createDirectories(blocked));  // a folder where the file should be
    auto old = plat::setLogSink([](plat::LogLevel, std::string_view, std::string_view) {});
    ud.open(blocked);
    ud.setIntegerForKey("worldId", 9);
    EXPECT_EQ(ud.getIntegerForKey("worldId"), 9);
    // The folder still blocks the path, so the pending value cannot be written, but it stays in
    // memory.
    EXPECT_FALSE(ud.flush());
    plat::setLogSink(old);
    ASSERT_TRUE(plat::FileUtils::removeDirectory(blocked));
    EXPECT_TRUE(ud.flush());
    ud.open(blocked);
    // Reopening proves that the retried flush reached the disk.
    EXPECT_EQ(ud.getIntegerForKey("worldId"), 9);
}
