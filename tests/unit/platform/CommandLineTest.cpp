/*
 * Runs the command line parser over a small flag table whose handlers write into a Seen. A
 * handler's return value decides whether its argument was accepted, and the parser turns a refusal
 * into the error text. The tests cover strict parsing, a mode that hands unknown arguments back,
 * and the generated help.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    std::string size;
    bool demo = false;
};

// The handlers keep a reference to s, so it must outlive the returned table.
std::vector<plat::Flag> flags(Seen& s) {
    // The value is stored before it is judged, so a refused "big" still ends up in size.
    return {{"--size", "WxH", "pixel size", [&s](const std::string& v) { s.size = v; return v.find('x') != std::string::npos; }},
            {"--demo", "", "demo scene", [&s](const std::string&) { return s.demo = true; }}};
}

TEST(CommandLine, ReadsTheTableAndRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{"prog"}, ""},
        {{"prog", "--size", "320x480", "--demo"}, ""},
        {{"prog", "--size", "--demo"}, "bad value for --size: --demo (expected WxH)"},  // the next argument is the value
        {{"prog", "--size"}, "--size needs a value (WxH)"},
        {{"prog", "--size", "big"}, "bad value for --size: big (expected WxH)"},
        {{"prog", "--demo", "--sise", "1x1"}, "unknown flag --sise"},
        {{"prog", "extra"}, "unexpected argument extra"},
    };
    for (const auto& c : cases) {
        Seen s;
        const auto parsed = plat::parseFlags(c.args, flags(s));
        EXPECT_EQ(parsed.error, c.error) << c.args.size();
        EXPECT_FALSE(parsed.help);
    }
    Seen s;
    const auto ok = plat::parseFlags({"prog", "--size", "320x480", "--demo"}, flags(s));
    EXPECT_EQ(s.size, "320x480");
    EXPECT_TRUE(s.demo);
    EXPECT_TRUE(plat::parseFlags({"prog", "--demo", "-h"}, flags(s)).help);
}

TEST(CommandLine, KeepsWhatAnotherReaderTakes) {
    Seen s;
    const auto parsed = plat::parseFlags({"host", "--settings", "a.json", "--demo", "--web-host", "h"}, flags(s), true);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(s.demo);
    // Flags missing from the table come back in order together with their values, and the program
    // name is left out. In strict mode "--settings" would be an error.
    EXPECT_EQ(parsed.rest, (std::vector<std::string>{"--settings", "a.json", "--web-host", "h"}));
}

TEST(CommandLine, HelpHasOneLinePerFlag) {
    Seen s;
    // Descriptions line up behind the widest flag: "--size WxH" takes 10 characters, so "--demo"
    // is padded to 10.
    EXPECT_EQ(plat::usage("prog [flags]", flags(s)),
              "usage: prog [flags]\n"
              "  --size WxH  pixel size\n"
              "  --demo      demo scene\n"
              "  --help      print this help and exit\n");
}

}  // namespace
