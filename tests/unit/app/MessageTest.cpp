/*
 * Checks the message tables and the text formatting built on them. Lookups take a table name and a
 * path of numbers or names, and a missing entry reads as empty text instead of failing. Tables can
 * be written at run time and put back with resetMessageTables(). The formatting tests pin down
 * what happens with missing, extra or mismatched arguments, since the format strings come from
 * those tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/TextFormat.h"
#include "message.h"

TEST(Message, FixedTextsAndLookups) {
    // List tables count from 1, so a zero-based type has to be raised by one before the lookup: 0
    // + 1 gives the first entry.
    EXPECT_EQ(msgText("MESSAGE_ARMTYPE", 0 + 1), "武器");
    EXPECT_EQ(msgText("MESSAGE_ARMTYPE", 4 + 1), "全部");
    EXPECT_EQ(msgText("MESSAGE_RANKTYPE", 7), "智能排序");
    EXPECT_EQ(msgText("MESSAGE_HEROTYPE", 12), "全部");
    EXPECT_EQ(msgText("MESSAGE_DETAIL", "OPEN"), "开");
    EXPECT_EQ(msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_0"), "剩余挑战次数: ");
    EXPECT_EQ(MESSAGE_TIPS("BUY_SUCC_TIP"), "恭喜你成功购买开服金，一大波奖励即将到来！");
    EXPECT_EQ(msgText("MESSAGE_MONEYTYPE", 3), "钻石");
    // The same table answers to numbers and to names.
    EXPECT_EQ(msgText("MESSAGE_MONEYTYPE", "TILI"), "体力");
    EXPECT_EQ(msgText("CHALLENGE_TEXT", "OTHER", "up"), "提高");
    EXPECT_FALSE(msgText("MESSAGE_RECONNECT").empty());
    EXPECT_FALSE(msgLines("WAR_TEXT_HELP").empty());
}

TEST(Message, RuntimeCoreKeysHaveTexts) {
    // The keys the login, new-role and exit paths read.
    for (const char* key : {"DIMENSION_MAX_LINE", "EXIT_GAME_TIPS", "LOAD_GAME_DESC", "GAME_MAINTENACE", "VERSION",
                            "NANE_ERR_DUMP", "NANE_ERR_DIRTY", "NANE_ERR_SYS", "NAME_RMB", "WHEEL_TIME_RESET"})
        EXPECT_FALSE(MESSAGE_TIPS(key).empty()) << key;
    // The number fills the first token and the name the second.
    EXPECT_EQ(formatText(MESSAGE_TIPS("SERVER_NAME"), {7, "七区"}), "7区 七区");
}

TEST(Message, MissingKeysReadEmpty) {
    EXPECT_EQ(MESSAGE_TIPS("NO_SUCH_KEY"), "");
    EXPECT_EQ(msgText("NO_SUCH_TABLE", "X"), "");
    // The arm types occupy 1 to 5, so 0 and 6 are the nearest indexes outside the list on either
    // side.
    EXPECT_EQ(msgText("MESSAGE_ARMTYPE", 0), "");
    EXPECT_EQ(msgText("MESSAGE_ARMTYPE", 6), "");
    EXPECT_EQ(msgText("CHALLENGE_TEXT", "OTHER", "9"), "");
}

TEST(Message, RunTimeWritesAndReset) {
    setMsgText("GAME_NOTICE", "INFO", "维护公告");
    // Written under the text key "70" and read back with the number 70: both forms reach the same
    // entry.
    setMsgText("MESSAGE_MONEYTYPE", "70", "节日道具");
    EXPECT_EQ(msgText("GAME_NOTICE", "INFO"), "维护公告");
    EXPECT_EQ(msgText("MESSAGE_MONEYTYPE", 70), "节日道具");
    resetMessageTables();
    EXPECT_EQ(msgText("GAME_NOTICE", "INFO"), msgText("GAME_NOTICE", "NONE"));
    EXPECT_EQ(msgText("MESSAGE_MONEYTYPE", 70), "");
}

TEST(FormatText, TokensArgumentsAndTheirAbsence) {
    struct Case {
        const char* format;
        std::vector<FmtArg> args;
        const char* expected;
    };
    // A width counts the sign, so %03d turns -4 into "-04". The smallest 64-bit value is written
    // as -9223372036854775807LL - 1 because its magnitude alone does not fit a signed literal.
    const Case cases[] = {
        {"%02d小时", {5}, "05小时"},
        {"%02d:%02d:%02d", {1, 2, 3}, "01:02:03"},
        {"是否花费%d%s开启？", {50, "钻石"}, "是否花费50钻石开启？"},
        {"是否花费%d%s开启？", {50}, "是否花费50开启？"},           // missing argument: token left out
        {"是否花费%d%s开启？", {}, "是否花费开启？"},
        {"第%d天", {3, "extra", 9}, "第3天"},                        // extra arguments ignored
        {"%d", {"12"}, "12"},                                       // numeric text into %d
        {"%d", {"abc"}, "abc"},                                     // other text stays text
        {"%d", {2.9}, "2"},
        {"%s", {2.5}, "2.5"},
        {"%s", {7}, "7"},
        {"100%%", {}, "100%"},
        {"%d%%", {40}, "40%"},
        {"50% off", {}, "50% off"},                                 // a lone '%' stands as written
        {"%", {1}, "%"},
        {"%n%p", {1, 2}, "%n%p"},                                   // printf's dangerous forms are not tokens
        {"%5s|%-3d|%03d", {"ab", 7, -4}, "   ab|7  |-04"},
        {"%.2f", {3.14159}, "3.14"},
        {"%x", {255}, "ff"},
        {"%d", {-9223372036854775807LL - 1}, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatText(c.format, c.args), c.expected) << c.format;
}

TEST(TextFormat, FormatNum) {
    EXPECT_EQ(formatNum(9999), "9999");
    EXPECT_EQ(formatNum(10000), "10K");
    // Values are divided, not rounded: 12345 / 1000 gives 12.345K, and 999999 stays at 999.999K
    // instead of turning into 1M.
    EXPECT_EQ(formatNum(12345), "12.345K");
    EXPECT_EQ(formatNum(20000), "20K");
    EXPECT_EQ(formatNum(25000), "25K");
    EXPECT_EQ(formatNum(999999), "999.999K");
    EXPECT_EQ(formatNum(1000000), "1M");
    EXPECT_EQ(formatNum(1500000), "1.5M");
    // Shortening applies to large positive numbers only; a negative one is printed in full.
    EXPECT_EQ(formatNum(-50000), "-50000");
    EXPECT_EQ(formatNum(2.5), "2.5");
    EXPECT_EQ(formatNum(std::string_view("9999")), "9999");     // a text stays a text
    EXPECT_EQ(formatNum(std::string_view("25000")), "25K");
    EXPECT_EQ(formatNum(std::string_view("abc")), "abc");
    EXPECT_EQ(formatNum(std::string_view("")), "");
}

TEST(TextFormat, DurationsAndWorldNames) {
    EXPECT_EQ(getFormatTime(3661), "01:01:01");
    // Hours are not wrapped into days: 360000 / 3600 = 100, so the field grows to three digits.
    EXPECT_EQ(getFormatTime(360000), "100:00:00");
    EXPECT_EQ(getFormatTime(0), "00:00:00");
    // A negative duration, such as a countdown already past its end, reads as zero.
    EXPECT_EQ(getFormatTime(-5), "00:00:00");
    // Only the part up to the first hyphen is cut, so later hyphens stay in the name, and a name
    // without one is returned whole.
    EXPECT_EQ(shortWorldName("s5-龙城-一区"), "龙城-一区");
    EXPECT_EQ(shortWorldName("龙城"), "龙城");
    EXPECT_EQ(shortWorldName("-x"), "x");
}
