/*
 * Checks the decisions behind the login and new-role screens as plain functions, fed with literal
 * JSON, text and world records. A directory answer becomes world lists, a default world is chosen
 * from them, and a login check decides whether a click may go on; web answers for switches, notice
 * and version are read separately. The common rule for malformed input is a default or an empty
 * result instead of an exception.
 */
#include <gtest/gtest.h>

#include "app/layer/selectBeginCardLayerModel.h"
#include "app/scenes/LoginSceneModel.h"

using nlohmann::json;

namespace {
// world(2, 5, 1) gives {"Name": "w2", "WorldID": 2, "StatFlag": 5, "NewFlag": 1}.
json world(int id, int stat, int isNew = 0) {
    return {{"Name", "w" + std::to_string(id)}, {"WorldID", id}, {"StatFlag", stat}, {"NewFlag", isNew}};
}
std::vector<int64_t> ids(const std::vector<login::WorldRecord>& v) {
    std::vector<int64_t> out;
    for (const auto& w : v) out.push_back(w.WorldID);
    return out;
}
}  // namespace

TEST(LoginModel, DirectoryIsReversedAndHidesHiddenWorldsUnlessAsked) {
    // World 2 has StatFlag 5, the hidden state: it stays in `all` but drops out of `listed` and
    // `newWorlds` until hidden worlds are asked for. World 4 with StatFlag 6 is listed either way.
    json res = {{"World", {world(1, 1), world(2, 5, 1), world(3, 0, 1), world(4, 6)}}};
    auto v = login::buildDirectory(res, false);
    EXPECT_EQ(ids(v.all), (std::vector<int64_t>{4, 3, 2, 1}));
    EXPECT_EQ(ids(v.listed), (std::vector<int64_t>{4, 3, 1}));
    EXPECT_EQ(v.newWorlds, std::vector<int64_t>{3});  // a hidden new world is no candidate
    auto shown = login::buildDirectory(res, true);
    EXPECT_EQ(ids(shown.listed), (std::vector<int64_t>{4, 3, 2, 1}));
    EXPECT_EQ(shown.newWorlds, (std::vector<int64_t>{3, 2}));
}

TEST(LoginModel, MalformedDirectoryEntriesReadAsDefaults) {
    // The list is reversed, so all[0] is the second entry. Its text WorldID and numeric Name have
    // the wrong type and read as 0 and "", while the valid Port survives; one bad field does not
    // discard the record.
    json res = {{"World", {json::array(), {{"WorldID", "7"}, {"Name", 5}, {"Port", 6000}}}}};
    auto v = login::buildDirectory(res, false);
    ASSERT_EQ(v.all.size(), 2u);
    EXPECT_EQ(v.all[0].WorldID, 0);
    EXPECT_EQ(v.all[0].Name, "");
    EXPECT_EQ(v.all[0].Port, 6000);
    EXPECT_TRUE(login::buildDirectory(json{{"World", 3}}, false).all.empty());
    EXPECT_TRUE(login::buildDirectory(json::array(), false).all.empty());
}

TEST(LoginModel, DefaultWorld) {
    std::map<int64_t, login::WorldRecord> info;
    for (int id : {1, 2, 5, 9}) info[id] = login::worldFromJson(world(id, 1));
    EXPECT_EQ(login::chooseDefaultWorld(9, info, {2}, 100), 9);  // stored and present (even hidden)
    EXPECT_EQ(login::chooseDefaultWorld(7, info, {2}, 100), 2);  // stored but gone: a new world
    // Candidates that are not in the map (0 here) count as none, and the choice falls to world 1,
    // the map's first key.
    EXPECT_EQ(login::chooseDefaultWorld(0, info, {0, 0}, 100), 1);
    EXPECT_EQ(login::chooseDefaultWorld(0, info, {}, 100), 1);
    // Seeded by the time: the same second draws the same world.
    const auto a = login::chooseDefaultWorld(0, info, {2, 5, 9}, 12345);
    EXPECT_EQ(login::chooseDefaultWorld(0, info, {2, 5, 9}, 12345), a);
}

TEST(LoginModel, WorldNameText) {
    EXPECT_EQ(login::worldNameText("%d区 %s", 3, "3区-烈焰"), "3区 3区-烈焰");
    EXPECT_EQ(login::worldNameText("%d区 %s", 21, "新服-星辰"), "新服-星辰");
    EXPECT_EQ(login::worldNameText("%d区 %s", 0, ""), "0区 ");
    // The name is never read as a format.
    EXPECT_EQ(login::worldNameText("%d-%s", 2, "%s%d%n"), "2-%s%d%n");
}

TEST(LoginModel, LoginChecksInOrder) {
    login::WorldRecord ok = login::worldFromJson(world(1, 1));
    login::WorldRecord hidden = login::worldFromJson(world(2, 5));
    login::WorldRecord forbidden = login::worldFromJson(world(3, 6));
    login::WorldRecord maint = login::worldFromJson(world(4, 0));
    using C = login::LoginCheck;
    // The click guard covers 3 seconds: 100 - 97 = 3 is guarded, 100 - 96 = 4 proceeds. It comes
    // before the world's state, as the forbidden world clicked at 90 and checked at 93 shows. The
    // hidden flag opens only state 5, not state 6.
    struct Case {
        const login::WorldRecord* w;
        int64_t click, now;
        bool hide;
        C want;
    } cases[] = {
        {nullptr, 0, 100, false, C::NoWorld},      {&ok, 0, 100, false, C::Proceed},
        {&ok, 97, 100, false, C::Guarded},         {&ok, 96, 100, false, C::Proceed},
        {&forbidden, 90, 93, false, C::Guarded},   {&forbidden, 0, 100, true, C::Maintenance},
        {&hidden, 0, 100, false, C::Maintenance},  {&hidden, 0, 100, true, C::Proceed},
        {&maint, 0, 100, false, C::Proceed},
    };
    for (const auto& c : cases) EXPECT_EQ(login::checkLogin(c.w, c.click, c.now, c.hide), c.want);
}

TEST(LoginModel, SwitchAndNoticeAnswers) {
    // Keys come back in upper case. The number 1 and the texts "1" and " 1.0 " switch on; JSON
    // true and "abc" count as off.
    auto cfg = login::switchAnswer(
        R"({"info":{"notice":0,"cdkey":"1","filter":1,"newKey":" 1.0 ","barrage":true,"x":"abc"}})");
    EXPECT_EQ(cfg, (std::map<std::string, bool>{{"NOTICE", false}, {"CDKEY", true}, {"FILTER", true},
                                                {"NEWKEY", true}, {"BARRAGE", false}, {"X", false}}));
    // Unusable answers give no value at all, which callers can tell from a valid answer without
    // switches.
    for (const char* bad : {"", "[]", R"({"info":3})", "{\"info\":{\"a\":1}", "\xff"})
        EXPECT_FALSE(login::switchAnswer(bad)) << bad;
    EXPECT_EQ(login::noticeText(R"({"info":"公告"})"), "公告");
    EXPECT_EQ(login::noticeText(R"({"info":{}})"), std::nullopt);
    EXPECT_EQ(login::noticeText("oops"), std::nullopt);
}

TEST(LoginModel, VersionCode) {
    EXPECT_EQ(login::parseVersionCode(std::string("  1203\n")), 1203);
    EXPECT_EQ(login::parseVersionCode(std::nullopt), 0);
    // The whole trimmed text must be a finite decimal number: "12 3" is not cut to 12, and 0
    // stands for no version.
    for (const char* bad : {"", "abc", "12 3", "os.exit()", "inf", "0x10", "1e400"})
        EXPECT_EQ(login::parseVersionCode(std::string(bad)), 0) << bad;
}

TEST(NewRoleModel, SeedIsTheReversedLastSevenDigits) {
    EXPECT_EQ(newrole::nameSeed(1700000000, 1), 1000000u);     // 1700000001 → "1000000071"
    EXPECT_EQ(newrole::nameSeed(1712345678, 1), 9765432u);     // 1712345679 → "9765432171"
    // The last digit leads the seed, so neighbouring seconds differ widely: 1712345680 reverses to
    // "0865432171", giving 865432 against 9765432.
    EXPECT_NE(newrole::nameSeed(1712345678, 1), newrole::nameSeed(1712345678, 2));
    // With fewer than seven digits the whole number is reversed: 42 gives 24.
    EXPECT_EQ(newrole::nameSeed(42, 0), 24u);
}
