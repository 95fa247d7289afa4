/*
 * Feeds scripts to the reader and checks either the steps or the error that comes out. Strings go
 * through parseInputScript, which is told the name to report places under; files go through
 * readInputScript, where includes are followed. Both return something that tests false on failure
 * and put the reason in err. The last test reads the tour's real scripts, so a mistake in one of
 * them fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "host/InputScript.h"
#include "support/TempDir.h"

using host::ScriptStep;
using A = ScriptStep::Action;

namespace {
// On failure it records the error and returns an empty list, so a caller must assert the size
// before it indexes.
std::vector<ScriptStep> parsed(const std::string& text) {
    std::string err;
    auto steps = host::parseInputScript(text, "t.tour", &err);
    EXPECT_TRUE(steps) << err;
    return steps ? *steps : std::vector<ScriptStep>{};
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// reader opens the file. Opening truncates, which lets a test rewrite the same path.
void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST(InputScript, ReadsEveryKindOfStep) {
    const auto s = parsed(
        "# the login\n"
        "\n"
        "  wait LoginScene/CurrentSvr 20  \r\n"
        "+0.5 tap DirItem#21/SvrItemBtn\n"
        "@3 tap 320 -4.5\n"
        "key backspace 8\n"
        "key back\n"
        "text 李 四\n"
        "shot new-role.png\n"
        "+3 memory home\n"
        "window 640x960\n");
    // Eleven lines make nine steps: the comment and the blank line give none.
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0].action, A::Wait);
    // The empty second part means that the name had no #tag.
    EXPECT_EQ(s[0].path, (std::vector<host::WidgetPathPart>{{"LoginScene", {}}, {"CurrentSvr", {}}}));
    EXPECT_EQ(s[0].timeout, 20);
    EXPECT_EQ(s[0].where, "t.tour:3");
    EXPECT_EQ(s[1].action, A::TapWidget);
    EXPECT_EQ(s[1].path, (std::vector<host::WidgetPathPart>{{"DirItem", 21}, {"SvrItemBtn", {}}}));
    EXPECT_EQ(s[1].target, "DirItem#21/SvrItemBtn");
    // "+0.5" and "@3" share the delay field; only absolute tells a wait after the previous step
    // from a point in time.
    EXPECT_EQ(s[1].delay, 0.5);
    EXPECT_FALSE(s[1].absolute);
    EXPECT_EQ(s[2].action, A::TapPoint);
    EXPECT_TRUE(s[2].absolute);
    EXPECT_EQ(s[2].delay, 3);
    EXPECT_EQ(s[2].x, 320);
    EXPECT_EQ(s[2].y, -4.5f);
    EXPECT_EQ(s[3].key, ScriptStep::Key::Backspace);
    EXPECT_EQ(s[3].count, 8);
    EXPECT_EQ(s[4].key, ScriptStep::Key::Back);
    EXPECT_EQ(s[4].count, 1);
    EXPECT_EQ(s[5].text, "李 四");  // inner spaces kept
    EXPECT_EQ(s[6].action, A::Shot);
    EXPECT_EQ(s[6].text, "new-role.png");
    EXPECT_EQ(s[7].action, A::Memory);
    EXPECT_EQ(s[7].text, "home");
    EXPECT_EQ(s[8].action, A::Window);
    // A window step reuses the x and y of a tapped point for width and height.
    EXPECT_EQ(s[8].x, 640);
    EXPECT_EQ(s[8].y, 960);
}

TEST(InputScript, BadLinesAreRefusedWithTheirPlace) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Each text is only the part of the message that matters, as it is searched for within the
    // whole error.
    const Case cases[] = {
        {"tapp LoginBtn", "unknown step 'tapp'"},
        {"tap", "usage: tap NAME"},
        {"tap 1 2 3", "usage: tap NAME"},
        {"tap x 2", "bad point 'x 2'"},
        {"tap A//B", "empty name in widget path 'A//B'"},
        {"tap Item#x", "bad tag in widget path 'Item#x'"},
        {"tap #3", "empty name"},
        {"+ tap A", "bad time ''"},
        {"+1s tap A", "bad time '1s'"},
        {"@-1 tap A", "bad time '-1'"},
        {"+nan tap A", "bad time 'nan'"},
        {"@2", "a time without a step"},
        {"key home", "unknown key 'home'"},
        {"key backspace 0", "bad count '0'"},
        {"key backspace 2.5", "bad count '2.5'"},
        {"text", "usage: text TEXT"},
        {"text \xff\xfe", "not UTF-8 text"},
        {"wait A 0", "bad time-out '0'"},
        {"wait A 601", "bad time-out '601'"},
        {"wait", "usage: wait"},
        {"shot ../x.png", "a shot is a plain file name ending in .png"},
        {"shot /tmp/x.png", "plain file name"},
        {"shot x.jpg", "plain file name"},
        {"shot .png", "plain file name"},
        {"+1 include other.tour", "an include takes no time"},
        {"memory", "usage: memory LABEL"},
        {"memory at home", "usage: memory LABEL"},
        {"window", "usage: window WxH"},
        {"window 640x", "bad window size '640x'"},
        {"window 63x960", "bad window size"},
        {"window 640x960x", "bad window size"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(host::parseInputScript(std::string("wait A\n") + c.line + "\n", "t.tour", &err)) << c.line;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(err.rfind("t.tour:2: ", 0), 0u) << c.line << " -> " << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.line << " -> " << err;
    }
}

TEST(InputScript, IncludesAreRelativeToTheirFileAndNamedInErrors) {
    support::TempDir dir;
    std::filesystem::create_directories(dir.file("lib"));
    write(dir.file("main.tour"), "wait A\ninclude lib/login.tour\nshot end.png\n");
    // Names common.tour without its folder. It is found only if the path is resolved against lib,
    // where this file lies, and not against the folder of main.tour.
    write(dir.file("lib/login.tour"), "include common.tour\ntap LoginBtn\n");
    write(dir.file("lib/common.tour"), "key back\n");
    std::string err;
    auto steps = host::readInputScript(dir.file("main.tour"), &err);
    ASSERT_TRUE(steps) << err;
    // In order: wait, key back, tap, shot. The include lines add no steps of their own.
    ASSERT_EQ(steps->size(), 4u);
    EXPECT_EQ((*steps)[1].where, dir.file("lib/common.tour") + ":1");
    EXPECT_EQ((*steps)[2].where, dir.file("lib/login.tour") + ":2");
    EXPECT_EQ((*steps)[3].action, A::Shot);

    write(dir.file("lib/common.tour"), "key back\nwiat A\n");
    EXPECT_FALSE(host::readInputScript(dir.file("main.tour"), &err));
    EXPECT_EQ(err, dir.file("lib/common.tour") + ":2: unknown step 'wiat'");

    write(dir.file("lib/common.tour"), "include missing.tour\n");
    EXPECT_FALSE(host::readInputScript(dir.file("main.tour"), &err));
    // No line number here: the place is the file that could not be read, by its resolved path.
    EXPECT_EQ(err, dir.file("lib/missing.tour") + ": cannot read the script");

    write(dir.file("loop.tour"), "include loop.tour\n");  // a cycle ends at the depth bound
    EXPECT_FALSE(host::readInputScript(dir.file("loop.tour"), &err));
    EXPECT_NE(err.find("includes nested too deep"), std::string::npos) << err;
}

// The tour's own scripts read, and no two shots share a file name (the later would overwrite);
// a step of an included file is met once per file that includes it.
TEST(InputScript, TheTourScriptsReadAndNameEachShotOnce) {
    // parent_path() drops the last component, so this climbs out of the resource folder only while
    // the macro has no trailing slash.
    const auto tour = std::filesystem::path(GAME_SOURCE_RES_DIR).parent_path() / "tools" / "tour";
    std::map<std::string, std::string> shots;  // name -> where
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tour)) {
        if (e.path().extension() != ".tour") continue;
        ++files;
        std::string err;
        auto steps = host::readInputScript(e.path().string(), &err);
        ASSERT_TRUE(steps) << err;
        for (const auto& s : *steps) {
            if (s.action != A::Shot) continue;
            // emplace leaves an existing entry alone, so it->second is the place that used the
            // name first. An equal place is the same line met again through another including
            // file, not a clash.
            auto [it, fresh] = shots.emplace(s.text, s.where);
            EXPECT_TRUE(fresh || it->second == s.where) << s.text << " at " << s.where << " and " << it->second;
        }
    }
    // Without a lower bound, a folder with no scripts would pass the loop unchecked.
    EXPECT_GE(files, 2);
    EXPECT_TRUE(shots.count("update.png") && shots.count("home.png"));
}
