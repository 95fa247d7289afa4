// The desktop test server's world kept in a file: played on by the next server from the same file,
// whole after a save cut short, set aside (its bytes kept) when it does not read, and by --fresh.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "../../../tools/testserver/LoginServer.h"
#include "../../../tools/testserver/World.h"
#include "support/TempDir.h"
#include "app/data/db/Tables.h"
#include "config.h"
#include "app/net/msgManager.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"

using nlohmann::json;
using namespace MSG_TYPE;
namespace fs = std::filesystem;

namespace {

// In seconds, since the next-day step further down adds 86400 to it. The mail's SendTime is
// compared with this exact value.
constexpr int64_t kStart = 1'760'000'000;

// The role as the login answer has it: name, title, tutorial progress, money and the other values.
const json& player(const json& login) { return plat::jsonObject(login, "PlayerData"); }
std::string name(const json& login) { return plat::jsonText(player(login), "Name"); }

// One run of the server on the world file: its handler tables as the sockets would drive them.
struct ServerRun {
    // Declared before server, so they are destroyed after it: the server is given references to
    // these tables and fills them when it starts.
    testserver::HandlerTable directory, auth, zone;
    std::unique_ptr<testserver::LoginServer> server;

    // The clock comes in as a pointer that is read at each call, so a test can move time while a
    // server runs. The pointed-to value must outlive the run.
    ServerRun(const std::string& world, bool fresh, const int64_t* wall) {
        const std::string path = std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/config.json";
        std::ifstream in(path);
        json config = json::parse(in, nullptr, false);
        // Port 0 asks the system for a free port, so runs do not collide with a server already on
        // this machine. redeem() gets the real number from webPort().
        config["login"]["webPort"] = 0;
        config["comment"]["port"] = 0;
        // Without this, a clock setting in the tool's own config would stand beside the wall clock
        // handed in below.
        config.erase("clock");
        // When the world does not open, server stays null. Tests therefore assert run.server
        // before they trust anything else. An opened world is moved into the server, which owns it
        // from then on.
        auto w = testserver::World::open(world, fresh);
        if (w) server = testserver::LoginServer::start(config, path, directory, auth, zone, [wall] { return *wall; }, std::move(w));
    }
    // Calls the handler directly, with no socket. A handler may return several frames and the last
    // one's body counts as the answer. With no handler or no frame the result is an empty object,
    // whose "Succ" reads as null: that fails a comparison with 0, but would satisfy an EXPECT_NE.
    json ask(int id, const json& body) {
        if (!zone.count(id)) return json::object();
        const auto out = zone[id](body);
        return out.empty() ? json::object() : out.back().body;
    }
    // Tests pass 0 for a first sign-in and use the Uin from the answer from then on; a known
    // number is passed to come back as that role.
    int64_t signIn(int64_t uin) { return plat::jsonInt(auth[AUTH_REQ]({{"Uin", uin}, {"Type", 1}})[0].body, "Uin"); }
    json role(int64_t uin) { return ask(LOGIN_REQ, {{"Uin", uin}}); }
    // Unlike ask(), this goes over real HTTP to the running server. A request that gets no
    // response gives an empty text, in which neither "true" nor "false" is found, so the caller's
    // check fails.
    std::string redeem(int64_t uin, const std::string& code) {
        httplib::Client web("127.0.0.1", server->webPort());
        const auto res = web.Post(CDKEY_PATH, httplib::Params{{"uin", std::to_string(uin)}, {"cdkey", code},
                                                                        {"regionid", "1"}, {"worldid", "1"}});
        return res ? res->body : "";
    }
};

// gtest builds a new fixture for each test, so every test has its own folder and no set-aside file
// is carried over. The folder must be declared before the path made from it.
struct WorldFile : ::testing::Test {
    support::TempDir dir;
    std::string file = dir.file("gameclient/world.json");
    int64_t wall = kStart;

    // The table folder is set through a free function and not on an object, so the setting would
    // outlast the fixture if TearDown did not set it again.
    void SetUp() override { db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data"); }
    void TearDown() override { db::setTableFolder(""); }

    // A role named, its camp chosen, a voucher bought in the mall: what the next run must find.
    int64_t play(ServerRun& run) {
        const int64_t uin = run.signIn(0);
        // The name and camp requests below carry no Uin, so the login has to come first to say
        // which role they are for.
        run.role(uin);
        EXPECT_EQ(run.ask(NAME_CHG_REQ, {{"Name", "旅人甲"}})["Succ"], 0);
        EXPECT_EQ(run.ask(SELECT_CAMP_REQ, {{"Campidx", 2}})["Succ"], 0);
        // A copy, taken within this statement: player() returns a reference into the answer, which
        // is a temporary and gone afterwards.
        const json money = plat::jsonObject(player(run.role(uin)), "BaseInfo");
        run.ask(SHOP_REQ, {{"Type", 0}, {"ID", 1}});
        // Shows that the purchase really changed the money. Otherwise the comparison after a
        // restart could pass with nothing bought.
        EXPECT_NE(plat::jsonObject(player(run.role(uin)), "BaseInfo"), money);
        return uin;
    }
    // Finds files whose names begin with "world.json.", the tag and a dash; the rest of the name
    // is free. Directory order is unspecified, so callers check that there is exactly one before
    // using the first.
    std::vector<std::string> aside(const std::string& tag) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
            if (e.path().filename().string().rfind("world.json." + tag + "-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};


TEST_F(WorldFile, TheNextServerPlaysOnWithTheRoleItsMoneyAndItsMail) {
    json before;
    int64_t uin = 0;
    {
        // The block ends this server before the next one opens the same file.
        ServerRun run(file, false, &wall);
        ASSERT_TRUE(run.server);
        uin = play(run);
        // A name that is no UTF-8 is refused by the service and recorded all the same.
        EXPECT_NE(run.ask(NAME_CHG_REQ, {{"Name", "\xff\xfe"}})["Succ"], 0);
        ASSERT_NE(run.redeem(uin, "NEWYEAR888").find("true"), std::string::npos);
        // The heartbeat brings the code's mail (recorded); one bringing nothing is not.
        EXPECT_GE(run.zone[HEART_REQ](json::object()).size(), 2u);
        // Recorded requests make the file grow, so an equal size after the second heartbeat shows
        // that nothing was written for it.
        const auto size = fs::file_size(file);
        EXPECT_EQ(run.zone[HEART_REQ](json::object()).size(), 1u);
        EXPECT_EQ(fs::file_size(file), size);
        // Taken last, so that it holds the effect of everything done above.
        before = run.role(uin);
        ASSERT_EQ(name(before), "旅人甲");
    }
    wall += 86400;  // the next day: what was done keeps the time it was done at
    // The runs are numbered 2 and 3. The third also replays what the second one added, its
    // sign-in, login and refused code, and must still come to the same role.
    for (int again = 0; again < 2; ++again) {
        ServerRun run(file, false, &wall);
        ASSERT_TRUE(run.server);
        EXPECT_EQ(run.signIn(uin), uin);
        const json login = run.role(uin);
        EXPECT_EQ(player(login), player(before)) << "run " << again + 2;
        EXPECT_EQ(login["IsSelectCamp"], 1);
        json mails = json::array();
        // The list may be spread over several frames, so all of them are gathered before
        // searching.
        for (const auto& frame : run.zone[MAIL_REQ]({{"MsgType", 1}}))
            for (const auto& m : plat::jsonArray(frame.body, "Mails")) mails.push_back(m);
        bool found = false;
        // The code's mail is known by its items. Its time must be 1760000000 although the clock
        // now stands at 1760086400; a replay that used the current time would give the latter.
        for (const auto& m : mails)
            if (plat::jsonArray(m, "Items") == json::parse(R"([{"type": 3, "id": 3, "count": 888}])")) {
                found = true;
                EXPECT_EQ(plat::jsonInt(m, "SendTime"), kStart);
            }
        EXPECT_TRUE(found) << mails.dump();
        EXPECT_NE(run.redeem(uin, "NEWYEAR888").find("false"), std::string::npos);  // used, in the world before
    }
}

TEST_F(WorldFile, ASaveCutShortBeforeItsRenameLeavesTheLastWholeWorld) {
    int64_t uin = 0;
    json named;
    {
        ServerRun run(file, false, &wall);
        ASSERT_TRUE(run.server);
        uin = run.signIn(0);
        run.role(uin);
        run.ask(NAME_CHG_REQ, {{"Name", "旅人甲"}});
        named = run.role(uin);
        // The process dies between writing the new file and renaming it over the old one.
        plat::FileUtils::setChangeGate([](const char* change, const std::string&) { return std::string(change) != "rename"; });
        // The gate refuses only the change called "rename", so the second name reaches the
        // temporary file but not world.json.
        run.ask(NAME_CHG_REQ, {{"Name", "旅人乙"}});
        // The gate is shared by the whole process, so it is lifted before the next server starts
        // and saves.
        plat::FileUtils::setChangeGate(nullptr);
    }
    // Proves that the save was really cut short. Without a leftover temporary file the test would
    // pass without having tested anything.
    bool temporary = false;
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
        temporary |= e.path().filename().string().rfind("world.json.tmp.", 0) == 0;
    ASSERT_TRUE(temporary);
    ServerRun run(file, false, &wall);
    ASSERT_TRUE(run.server);
    // The role still has the first name: the leftover file is not taken for the newer world.
    EXPECT_EQ(player(run.role(uin)), player(named));
    // Starting on the folder has also cleared away the leftover.
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
        EXPECT_EQ(e.path().filename().string().rfind("world.json.tmp.", 0), std::string::npos) << e.path();
}

TEST_F(WorldFile, AFileThatIsNoWholeWorldIsSetAsideAndTheWorldStartsNew) {
    std::string whole;
    {
        ServerRun run(file, false, &wall);
        play(run);
        // Read while the server is still up, so the world must be on disk before any shutdown.
        whole = *plat::FileUtils::readFile(file);
    }
    // Each case names itself in the failure messages. The garbage bytes are given with their
    // length, 10, because a string made from the literal alone would end at the zero byte inside
    // it.
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\xff", 10) + "not a world"},
        {"empty", ""},
        {"another JSON file", R"({"fixture": "fixtures/login.json"})"},
        {"a later version", R"({"format": "testserver-world", "version": 2, "journal": []})"},
        {"a clock shift that is no number", R"({"format": "testserver-world", "version": 1, "clockShift": "1w", "journal": []})"},
    };
    for (const auto& c : cases) {
        // Removes what the case before set aside, so that the count of one below speaks for this
        // case alone.
        for (const auto& p : aside("damaged")) fs::remove(p);
        { std::ofstream(file, std::ios::binary) << c.bytes; }
        std::vector<std::string> warnings;
        // The world is read inside the ServerRun constructor, so the sink has to be in place
        // before it. It is put back before the first assertion, since a failed ASSERT leaves the
        // test and the sink refers to a local list.
        auto previous = plat::setLogSink([&](plat::LogLevel level, std::string_view, std::string_view message) {
            if (level >= plat::LogLevel::Warn) warnings.emplace_back(message);
        });
        ServerRun run(file, false, &wall);
        plat::setLogSink(previous);
        ASSERT_TRUE(run.server) << c.what;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << c.what;
        const auto kept = aside("damaged");
        ASSERT_EQ(kept.size(), 1u) << c.what;
        // Compared byte for byte, including the empty file, which is also set aside and not taken
        // for a new world.
        EXPECT_EQ(plat::FileUtils::readFile(kept[0]), c.bytes) << c.what;
        // A new world: the first sign-in makes the first role, nameless.
        const int64_t uin = run.signIn(0);
        EXPECT_EQ(uin, 10001) << c.what;
        // The played role was named, so an empty name shows that nothing was replayed from the
        // half journal of the truncated case.
        EXPECT_EQ(name(run.role(uin)), "") << c.what;
    }
}

TEST_F(WorldFile, FreshSetsTheWorldAsideAndStartsANewOne) {
    int64_t uin = 0;
    {
        ServerRun run(file, false, &wall);
        uin = play(run);
    }
    const std::string whole = *plat::FileUtils::readFile(file);
    ServerRun run(file, true, &wall);
    ASSERT_TRUE(run.server);
    // The tag is "old" and not "damaged", which tells a world put away on request from one that
    // did not read.
    const auto kept = aside("old");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(plat::FileUtils::readFile(kept[0]), whole);
    // Checked before any request is made: a fresh start alone writes no new file.
    EXPECT_FALSE(plat::FileUtils::exists(file));
    EXPECT_EQ(name(run.role(run.signIn(uin))), "");
}

TEST_F(WorldFile, AJournalEntryThatDoesNotReplayIsSkippedAndTheRestPlays) {
    // The journal is written by hand before any server has run, so the folder must be made here.
    fs::create_directories(fs::path(file).parent_path());
    auto entry = [](const char* kind, int id, json body) {
        return json{{"at", kStart}, {"kind", kind}, {"id", id}, {"body", std::move(body)}};
    };
    // Five of the eight entries are bad, each in its own way: no object, an unknown request, a
    // body that is no object, an unknown kind and a malformed form. The good ones depend on their
    // order: the first sign-in creates role 10001, the login selects it, and the name change,
    // which carries no Uin, applies to it.
    const json journal = {
        entry("auth", AUTH_REQ, {{"Uin", 0}, {"Type", 1}}),
        "not an entry",
        entry("zone", 60000, json::object()),  // no such request
        entry("zone", LOGIN_REQ, "not a request"),
        entry("teleport", 1, json::object()),
        entry("cdkey", 0, json::parse(R"([["uin"]])")),
        entry("zone", LOGIN_REQ, {{"Uin", 10001}}),
        entry("zone", NAME_CHG_REQ, {{"Name", "旅人甲"}}),
    };
    { std::ofstream(file) << json{{"format", "testserver-world"}, {"version", 1}, {"journal", journal}}.dump(); }
    size_t warnings = 0;
    // Counts only warnings that speak of skipping, so another warning at startup would not disturb
    // the number.
    auto previous = plat::setLogSink([&](plat::LogLevel level, std::string_view, std::string_view message) {
        if (level >= plat::LogLevel::Warn && message.find("skipped") != std::string_view::npos) ++warnings;
    });
    ServerRun run(file, false, &wall);
    plat::setLogSink(previous);
    ASSERT_TRUE(run.server);
    EXPECT_EQ(warnings, 5u);
    // The name change is the last entry, after all the bad ones, so the name shows that the replay
    // went on to the end.
    EXPECT_EQ(name(run.role(10001)), "旅人甲");
}

}  // namespace
