// The real host program against the update server on loopback: it installs an updated file and
// a rebuilt game package, loads the game from upd/ and reaches the login scene; a second start
// fetches nothing, and neither does a start without updating, which still runs the installed
// game; a new update program is loaded once; a damaged package in upd/ is refused.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../../tools/testserver/UpdateService.h"
#include "platform/FileUtils.h"
#include "support/FakeUpdateServer.h"
#include "support/TempDir.h"
#include "update/launcher/Digest.h"
#include "update/launcher/FileList.h"

#if defined(GAME_HOST_EXE) && defined(GAME_PKG_DIR)
namespace {

const std::string kPkgDir = GAME_PKG_DIR;
constexpr const char* kLauncher = "lib/32b/launcher.zip";
constexpr const char* kGame = "lib/32b/game.zip";

// The same module packed again with one more entry: other bytes, same code. The shipped entries
// are copied as they stand, still compressed: deflating a sanitizer build's module again took
// most of the test.
std::string repack(const std::string& zipPath, const std::string& tmpFile) {
    std::error_code ec;
    std::filesystem::copy_file(zipPath, tmpFile, std::filesystem::copy_options::overwrite_existing, ec);
    int err = 0;
    zip_t* z = ec ? nullptr : zip_open(tmpFile.c_str(), 0, &err);
    if (!z) return {};
    static const char kNote[] = "rebuilt";
    zip_source_t* note = zip_source_buffer(z, kNote, sizeof kNote - 1, 0);
    if (zip_file_add(z, "build.txt", note, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(note);
        zip_discard(z);
        return {};
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    return plat::FileUtils::readFile(tmpFile).value_or("");
}

class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override { url_ = server_.listen(); }

    struct Run {
        int rc;
        std::string log;
        std::vector<std::string> requests;
    };
    Run start(const std::string& updating = "") {
        server_.clearRequests();
        std::string log = tmp_.file("host.log");
        // LeakSanitizer's exit scan can fault on the thread-local blocks of game modules the host
        // loaded and let go; leaks are the in-process tests' business, this one checks the update.
        std::string cmd = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + std::string(GAME_HOST_EXE) + " --root " + kPkgDir + " --writable " + tmp_.file("home") +
                          " " + (updating.empty() ? "--update-server " + url_ : updating) + " --headless --exit-at-scene LoginScene --max-seconds 60 > " + log +
                          " 2>&1";
        int status = std::system(cmd.c_str());
        Run r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, plat::FileUtils::readFile(log).value_or(""),
              server_.requests()};
        return r;
    }
    std::string upd(const std::string& name) { return tmp_.file("home/upd/" + name); }
    void publish(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files) {
        upd::FileList list;
        list.appVersion = 1;
        list.version = version;
        for (auto& [name, bytes] : files) {
            server_.putFile(name, bytes);
            list.fileInfoList.push_back(support::fileEntry(name, bytes));
        }
        server_.putList(list);
    }

    // A rebuilt game package and an updated file published, then the first start installs them,
    // loads the game from upd/ and reaches the login scene.
    bool install() {
        const std::string launcher = *plat::FileUtils::readFile(kPkgDir + "/" + kLauncher);
        game_ = repack(kPkgDir + "/" + kGame, tmp_.file("game.zip"));
        EXPECT_FALSE(game_.empty());
        publish("1.1", {{kLauncher, launcher}, {kGame, game_}, {"res/update-note.txt", "hello"}});
        auto first = start();
        EXPECT_EQ(first.rc, 0) << first.log;
        EXPECT_EQ(first.requests, (std::vector<std::string>{kLauncher, "flist.txt", kGame, "res/update-note.txt"}));
        EXPECT_EQ(plat::FileUtils::readFile(upd(kGame)), game_);
        EXPECT_EQ(plat::FileUtils::readFile(upd("res/update-note.txt")), "hello");
        EXPECT_NE(first.log.find(std::string("loaded upd/") + kGame), std::string::npos) << first.log;
        EXPECT_NE(first.log.find("reached LoginScene"), std::string::npos);
        return !game_.empty() && first.rc == 0 && !::testing::Test::HasFailure();
    }

    support::TempDir tmp_;
    support::FakeUpdateServer server_;
    std::string url_;
    std::string game_;
};

// Each test starts the host a few times; they are apart so that they run side by side.
TEST_F(GameHostTest, UpdatesThenStartsTheGameFromTheVerifiedPackage) {
    ASSERT_TRUE(install());
    auto second = start();
    ASSERT_EQ(second.rc, 0) << second.log;
    EXPECT_EQ(second.requests, (std::vector<std::string>{kLauncher, "flist.txt"}));
    EXPECT_NE(second.log.find(std::string("loaded upd/") + kGame), std::string::npos);
}

// Updating off, or no update server: the installed update is still the version that runs.
TEST_F(GameHostTest, WithoutUpdatingTheInstalledUpdateRuns) {
    ASSERT_TRUE(install());
    for (const char* off : {"--no-update", "--update-server ''"}) {
        auto noUpdate = start(off);
        ASSERT_EQ(noUpdate.rc, 0) << noUpdate.log;
        EXPECT_TRUE(noUpdate.requests.empty());
        EXPECT_NE(noUpdate.log.find(std::string("loaded upd/") + kGame), std::string::npos) << off << noUpdate.log;
    }
}

// A new update program: saved, loaded from upd/ once, and its own check goes on. Then bytes
// changed in upd/ after the install: not loaded, the shipped game starts instead.
TEST_F(GameHostTest, ANewUpdateProgramLoadsOnceAndADamagedPackageIsRefused) {
    ASSERT_TRUE(install());
    const std::string newLauncher = repack(kPkgDir + "/" + kLauncher, tmp_.file("launcher.zip"));
    publish("1.1", {{kLauncher, newLauncher}, {kGame, game_}, {"res/update-note.txt", "hello"}});
    auto third = start();
    ASSERT_EQ(third.rc, 0) << third.log;
    EXPECT_EQ(third.requests, (std::vector<std::string>{kLauncher, "flist.txt", kLauncher, "flist.txt"}));
    EXPECT_NE(third.log.find(std::string("loaded upd/") + kLauncher), std::string::npos) << third.log;

    std::string damaged = game_;
    damaged[damaged.size() / 2] ^= 0x01;
    plat::FileUtils::writeFileAtomic(upd(kGame), damaged);
    auto fourth = start();
    ASSERT_EQ(fourth.rc, 0) << fourth.log;
    EXPECT_NE(fourth.log.find("is not loaded: its digest differs"), std::string::npos) << fourth.log;
    EXPECT_NE(fourth.log.find("loaded " + kPkgDir + "/" + kGame), std::string::npos) << fourth.log;
}

}  // namespace
#endif
