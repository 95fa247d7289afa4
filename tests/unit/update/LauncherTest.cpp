// The update run against the fake update server, on the manual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "../../../tools/testserver/UpdateService.h"
#include "support/FakeUpdateServer.h"
#include "support/ManualLoop.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"
#include "platform/FileUtils.h"
#include "update/launcher/Digest.h"
#include "update/launcher/Launcher.h"
#include "update/launcher/Signature.h"
#include "update/launcher/UpdInstall.h"

namespace {

using Fault = testserver::UpdateService::Fault;
using upd::FileInfo;
using upd::Launcher;
using upd::UpdateRetType;

// An updating run that gets past its local checks requests this package first, before the list.
constexpr const char* kPkg = "lib/32b/launcher.zip";
constexpr const char* kGame = "lib/32b/game.zip";

// Takes the place of the program around the launcher and only notes each handover. One recorder
// lives for a whole test, so its counts add up over several run() calls, while gameCode holds the
// code of the latest start alone.
class Recorder : public Launcher::Delegate {
public:
    void reloadLauncher(const std::string& code) override { reloads.push_back(code); }
    void restartMain() override { ++restarts; }
    void startGame(const std::optional<std::string>& code) override {
        ++games;
        gameCode = code;
    }
    std::vector<std::string> reloads;
    int restarts = 0;
    int games = 0;
    std::optional<std::string> gameCode;
};

// A shipped installation (packaged files in `shipped/`), a writable folder, and the server.
class LauncherTest : public ::testing::Test {
protected:
    // The file paths and the HTTP client are process-wide, so their old values are saved before
    // the first change and given back in TearDown. Shipped and served content start out equal, so
    // a test that publishes nothing has nothing to update.
    void SetUp() override {
        base_ = tmp_.path() + "/";
        auto& fu = plat::FileUtils::instance();
        savedWritable_ = fu.writablePath();
        savedRoots_ = fu.searchPaths();
        savedRoots_.erase(savedRoots_.begin());  // upd/ is implied
        fu.setWritablePath(base_ + "home/");
        fu.setSearchPaths({base_ + "shipped/"});
        // The call returns the client that was installed before. With loopback the null argument
        // leaves requests to the platform's own client, so the server has to listen for them;
        // otherwise they are answered in process.
        savedHttp_ = plat::installHttpClient(loopback() ? nullptr : server_.inProcessClient());
        base_url_ = loopback() ? server_.listen() : support::FakeUpdateServer::baseUrl();
        ship(kPkg, "launcher-v1");
        ship(kGame, "game-v1");
        ship("res/a.png", "a1");
        ship("res/b.png", "b1");
        shipped_ = listOf("1.0", {{kPkg, "launcher-v1"}, {kGame, "game-v1"}, {"res/a.png", "a1"}, {"res/b.png", "b1"}});
        ship("flist.txt", upd::writeFileList(shipped_));
        // The server starts with the same content.
        publish(shipped_, {{kPkg, "launcher-v1"}, {kGame, "game-v1"}, {"res/a.png", "a1"}, {"res/b.png", "b1"}});
    }
    // The launcher is destroyed first, while the client and the folders it was started with are
    // still in place.
    void TearDown() override {
        launcher_.reset();
        plat::installHttpClient(savedHttp_);
        auto& fu = plat::FileUtils::instance();
        fu.setWritablePath(savedWritable_);
        fu.setSearchPaths(savedRoots_);
    }

    using Files = std::vector<std::pair<std::string, std::string>>;

    static upd::FileList listOf(const std::string& version, const Files& files, int64_t appVersion = 1) {
        upd::FileList l;
        l.appVersion = appVersion;
        l.version = version;
        for (const auto& [name, bytes] : files) l.fileInfoList.push_back(support::fileEntry(name, bytes));
        return l;
    }
    void ship(const std::string& name, const std::string& bytes) {
        plat::FileUtils::writeFileAtomic(base_ + "shipped/" + name, bytes);
    }
    // Files put on the server earlier stay there, so a test passes only the bytes that changed,
    // even when the list names more.
    void publish(const upd::FileList& list, const Files& files, const std::string& key = "") {
        for (const auto& [name, bytes] : files) server_.putFile(name, bytes);
        server_.putList(list, key);
    }
    // An empty name gives the folder itself. This member does not get in the way of
    // upd::fileDataMd5 and the like, because the lookup of a name before :: ignores functions.
    std::string upd(const std::string& name) const { return base_ + "home/upd/" + name; }
    std::optional<std::string> readUpd(const std::string& name) const { return plat::FileUtils::readFile(upd(name)); }
    bool hasUpd(const std::string& name) const { return plat::FileUtils::exists(upd(name)); }

    // Runs one update program until it hands over (or `steps` frames pass).
    Launcher& run(int steps = 200) {
        server_.clearRequests();
        upd::LauncherSettings s;
        s.server = base_url_;
        s.publicKey = publicKey_;
        s.needUpdate = needUpdate_;
        // Assigning the new launcher destroys the one before it, so a reference returned by an
        // earlier run() must not be used after this line.
        launcher_ = std::make_unique<Launcher>(s, rec_);
        launcher_->start();
        auto settled = [&] {
            return launcher_->state() == Launcher::State::HandedOver || launcher_->state() == Launcher::State::RetryBox;
        };
        if (loopback()) {
            support::stepUntil(loop_, settled, {0.05, 100000, 5000});
        } else {
            // The state is checked before each frame, so none runs after the launcher settles. The
            // default allows 200 x 0.1 = 20 seconds on the manual clock; run(0) only calls start()
            // and leaves the stepping to the test.
            for (int i = 0; i < steps && !settled(); ++i) loop_.step(0.1);
        }
        return *launcher_;
    }
    std::vector<std::string> fetchedFiles() const {
        std::vector<std::string> out;
        for (auto& r : server_.requests())
            if (r != kPkg && r != "flist.txt") out.push_back(r);
        return out;
    }

    support::TempDir tmp_;
    support::ManualLoop loop_;
    support::FakeUpdateServer server_;
    Recorder rec_;
    std::unique_ptr<Launcher> launcher_;
    std::string base_, savedWritable_, publicKey_;
    bool needUpdate_ = true;
    std::vector<std::string> savedRoots_;
    upd::FileList shipped_;
    std::shared_ptr<plat::HttpClient> savedHttp_;
    std::string base_url_;

    // SetUp already calls this. The override is reached there because the test framework runs
    // SetUp after the object is fully constructed.
    virtual bool loopback() const { return false; }
};

// Both sides are at 1.0. The package is still fetched, since a new one can come under an unchanged
// version, and then the list. Equal versions stop the run there, so the packaged list stays in
// force.
TEST_F(LauncherTest, SameVersionSucceedsWithoutWritingAList) {
    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{kPkg, "flist.txt"}));
    EXPECT_FALSE(hasUpd("flist.txt"));
    EXPECT_FALSE(hasUpd("flist.txt.upd"));
    EXPECT_EQ(rec_.games, 1);
    EXPECT_EQ(rec_.gameCode, upd::fileDataMd5("game-v1"));
}

TEST_F(LauncherTest, ChangedFilesAreVerifiedInstalledAndDroppedOnesRemoved) {
    // A first update installs c.png; the second changes a.png and game.zip, drops b.png and c.png.
    publish(listOf("1.1", {{kPkg, "launcher-v1"}, {kGame, "game-v1"}, {"res/a.png", "a1"}, {"res/b.png", "b1"},
                           {"res/c.png", "c1"}}),
            {{"res/c.png", "c1"}});
    ASSERT_EQ(run().result(), UpdateRetType::SUCCESSED);
    // The other four entries have the same codes as in the packaged list, so they are not asked
    // for.
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"res/c.png"}));
    EXPECT_EQ(readUpd("res/c.png"), "c1");

    auto v2 = listOf("1.2", {{kPkg, "launcher-v1"}, {kGame, "game-v2"}, {"res/a.png", "a2"}});
    v2.dirPaths = {"res/new/deep", "res/new"};  // a child before its parent still gets made
    publish(v2, {{kGame, "game-v2"}, {"res/a.png", "a2"}});
    // A link named like a dropped file is not followed; the file it points at stays.
    plat::FileUtils::writeFileAtomic(base_ + "elsewhere", "keep");
    // b.png was only ever packaged, so this link is what the removal of dropped files meets under
    // that name in upd/.
    ASSERT_EQ(::symlink((base_ + "elsewhere").c_str(), upd("res/b.png").c_str()), 0);

    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{kGame, "res/a.png"}));
    EXPECT_EQ(readUpd("res/a.png"), "a2");
    EXPECT_EQ(readUpd(kGame), "game-v2");
    EXPECT_FALSE(hasUpd("res/c.png"));
    EXPECT_FALSE(hasUpd("res/a.png.upd"));
    EXPECT_EQ(plat::FileUtils::readFile(base_ + "elsewhere"), "keep");
    EXPECT_TRUE(plat::FileUtils::isRegularFile(base_ + "shipped/res/b.png"));
    struct stat st{};
    EXPECT_EQ(::stat(upd("res/new/deep").c_str(), &st), 0);
    auto installed = upd::parseFileList(*readUpd("flist.txt"));
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->versionText(), "1.2");
    EXPECT_FALSE(hasUpd("flist.txt.upd"));
    EXPECT_EQ(rec_.gameCode, upd::fileDataMd5("game-v2"));
    EXPECT_EQ(l.percentText(), "100%");
    EXPECT_EQ(l.statusText(), upd::STR_UPDATE_FINISH);
}

TEST_F(LauncherTest, DigestMismatchOnTheThirdOfFiveKeepsTheVerifiedDownloadsForTheNextRun) {
    Files v2{{"res/f1", "one"}, {"res/f2", "two"}, {"res/f3", "three"}, {"res/f4", "four"}, {"res/f5", "five"}};
    auto list = listOf("2.0", v2);
    publish(list, v2);
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(shipped_));
    // The last argument is how often the fault applies, here once, so the next run gets the true
    // bytes. Without it the fault stays until clearScript().
    server_.service().script("res/f3", Fault::Tamper, 0, 1);

    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::MD5_ERROR);
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"res/f1", "res/f2", "res/f3"}));
    EXPECT_EQ(readUpd("res/f1.upd"), "one");
    EXPECT_EQ(readUpd("res/f2.upd"), "two");
    EXPECT_TRUE(hasUpd("res/f3.upd"));  // the mismatching download stays, never installed
    EXPECT_FALSE(hasUpd("res/f1"));
    // A failed run takes upd/flist.txt away, so the next start goes by the packaged list. That is
    // why the second half of the test replaces the packaged one.
    EXPECT_FALSE(hasUpd("flist.txt"));
    EXPECT_EQ(rec_.games, 1);

    // The packaged list names f1 with another code: its verified .upd is installed, not fetched.
    // f2 is new to that list and is fetched again.
    auto shippedWithF1 = listOf("1.0", {{"res/f1", "old-one"}});
    ship("flist.txt", upd::writeFileList(shippedWithF1));
    auto& again = run();
    EXPECT_EQ(again.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"res/f2", "res/f3", "res/f4", "res/f5"}));
    EXPECT_EQ(readUpd("res/f1"), "one");
    EXPECT_EQ(readUpd("res/f3"), "three");
}

TEST_F(LauncherTest, MatchingDownloadsAreReusedAndStaleOnesFetched) {
    Files v2{{"res/a.png", "a2"}, {"res/b.png", "b2"}};
    publish(listOf("2.0", v2), v2);
    plat::FileUtils::writeFileAtomic(upd("res/a.png.upd"), "a2");
    plat::FileUtils::writeFileAtomic(upd("res/b.png.upd"), "stale");  // no longer matches: fetched
    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"res/b.png"}));
    EXPECT_EQ(readUpd("res/a.png"), "a2");
    EXPECT_EQ(readUpd("res/b.png"), "b2");
}

// Two files of 100 bytes make each half file a quarter of the whole: 50 of 200 bytes is 25%, 100
// is 50%.
TEST_F(LauncherTest, ProgressShowsReceivedBytesOfTheCurrentFile) {
    Files v2{{"res/a.png", std::string(100, 'a')}, {"res/b.png", std::string(100, 'b')}};
    publish(listOf("2.0", v2), v2);
    run(0);
    std::vector<std::string> seen;
    for (int i = 0; i < 40 && launcher_->state() != Launcher::State::HandedOver; ++i) {
        loop_.step(0.02);
        if (launcher_->percentVisible() && (seen.empty() || seen.back() != launcher_->percentText()))
            seen.push_back(launcher_->percentText());
    }
    // Half of the first file, the first file, half of the second, then done.
    EXPECT_EQ(seen, (std::vector<std::string>{"0%", "25%", "50%", "75%", "100%"}));
}

// An HTTP error status is an answer, so it ends the run with NETWORK_ERROR, whichever of the three
// requests gets it. A dropped connection is treated differently: it is retried or put to the
// player.
TEST_F(LauncherTest, NetworkAnswersThatEndTheRun) {
    struct Case {
        const char* path;
        Fault fault;
        int status;
    } cases[] = {{"flist.txt", Fault::Status, 404}, {kPkg, Fault::Status, 500}, {"res/a.png", Fault::Status, 404}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        publish(listOf("2.0", {{"res/a.png", "a2"}}), {{"res/a.png", "a2"}});
        // The failure in the previous case removed this file. It is written again so that its
        // absence after the run says something about this case.
        plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(shipped_));
        // The faults in this table have no count and would carry over to the next case.
        server_.service().clearScript();
        server_.service().script(c.path, c.fault, c.status);
        auto& l = run();
        EXPECT_EQ(l.result(), UpdateRetType::NETWORK_ERROR);
        EXPECT_FALSE(hasUpd("flist.txt"));
        EXPECT_FALSE(hasUpd("res/a.png"));
    }
    EXPECT_EQ(rec_.games, 3);
}

TEST_F(LauncherTest, FailedRequestsRetryWithAGrowingPauseThenAskThePlayer) {
    Files v2{{"res/a.png", "a2"}};
    publish(listOf("2.0", v2), v2);
    server_.service().script("res/a.png", Fault::Drop, 0, 2);
    run(0);
    // Times of the three attempts of the file (requests 3 to 5, after the package and the list).
    std::vector<double> at;
    for (int i = 0; i < 100 && at.size() < 3; ++i) {
        loop_.step(0.1);
        // With no times noted yet this waits for request 3, then for 4, then for 5, so each
        // attempt is timed once.
        if (server_.requests().size() >= 3 + at.size()) at.push_back(loop_.clock().monotonic());
    }
    ASSERT_EQ(at.size(), 3u);
    // The pauses are about 1 and then 2 seconds. Frames are 0.1 seconds long, so an attempt can
    // come a little late, and the upper bounds allow for that.
    EXPECT_GE(at[1] - at[0], 1.0);
    EXPECT_LT(at[1] - at[0], 1.3);
    EXPECT_GE(at[2] - at[1], 2.0);
    EXPECT_LT(at[2] - at[1], 2.3);
    for (int i = 0; i < 5; ++i) loop_.step(0.1);
    EXPECT_EQ(launcher_->result(), UpdateRetType::SUCCESSED);

    // Endless failures: after the bounded retries the retry box, nothing ends meanwhile.
    publish(listOf("3.0", {{"res/a.png", "a3"}}), {{"res/a.png", "a3"}});
    server_.service().script("flist.txt", Fault::Hang);
    // 20000 frames are 2000 seconds on the manual clock, an upper limit that leaves time for the
    // hanging requests to run out; run() stops early at the retry box.
    auto& l = run(20000);
    EXPECT_TRUE(l.retryBoxVisible());
    EXPECT_FALSE(l.result());
    auto requests = server_.requests();
    // One first request and three retries.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "flist.txt"), 4);
    EXPECT_EQ(rec_.games, 1);
}

// A package request that gets no answer goes straight to the retry box, without the automatic
// retries that the list and the content files get. One drop is therefore enough to bring the box
// up.
TEST_F(LauncherTest, RetryBoxCancelStartsTheGameAndRetryChecksAgain) {
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(shipped_));
    server_.service().script(kPkg, Fault::Drop, 0, 1);
    auto& l = run();
    ASSERT_TRUE(l.retryBoxVisible());
    EXPECT_EQ(rec_.games, 0);
    // Cancel hands over to the game but gives the run no result, so the installed list is not
    // removed as it is after a failed run.
    l.onCancelPressed();
    EXPECT_EQ(rec_.games, 1);
    EXPECT_TRUE(hasUpd("flist.txt"));  // the run did not end
    EXPECT_FALSE(l.result());

    server_.service().script(kPkg, Fault::Drop, 0, 1);
    auto& l2 = run();
    ASSERT_TRUE(l2.retryBoxVisible());
    l2.onRetryPressed();
    EXPECT_FALSE(l2.retryBoxVisible());
    // 0.4 seconds after the press is still inside the pause, so the one request counted below is
    // the dropped one.
    loop_.step(0.4);
    EXPECT_EQ(server_.requests().size(), 1u);  // the check waits 0.5 s
    for (int i = 0; i < 10; ++i) loop_.step(0.1);
    EXPECT_EQ(l2.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{kPkg, kPkg, "flist.txt"}));
}

// Only the package changes while the version stays 1.0, so the package is judged by its own digest
// and not by the version of the list.
TEST_F(LauncherTest, NewUpdateProgramIsSavedAndLoadedOnce) {
    auto v2 = listOf("1.0", {{kPkg, "launcher-v2"}, {kGame, "game-v1"}, {"res/a.png", "a1"}, {"res/b.png", "b1"}});
    publish(v2, {{kPkg, "launcher-v2"}});
    run();
    ASSERT_EQ(rec_.reloads, (std::vector<std::string>{upd::fileDataMd5("launcher-v2")}));
    EXPECT_EQ(rec_.games, 0);
    EXPECT_EQ(readUpd(kPkg), "launcher-v2");

    // The reloaded program finds its package current and goes on to the list.
    auto& l = run();
    // The count covers both runs, so 1 means that the second asked for no further reload.
    // Otherwise the program could reload itself forever.
    EXPECT_EQ(rec_.reloads.size(), 1u);
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{kPkg, "flist.txt"}));
}

TEST_F(LauncherTest, UnverifiedCodeIsNeverSavedForLoading) {
    // A package the list gives no digest for, and one whose bytes were changed on the way.
    auto noCode = listOf("1.0", {{kGame, "game-v1"}});
    publish(noCode, {{kPkg, "launcher-evil"}});
    run();
    EXPECT_TRUE(rec_.reloads.empty());
    EXPECT_FALSE(hasUpd(kPkg));

    publish(listOf("1.0", {{kPkg, "launcher-v2"}}), {{kPkg, "launcher-v2"}});
    server_.service().script(kPkg, Fault::Tamper);
    auto& l = run();
    EXPECT_TRUE(rec_.reloads.empty());
    EXPECT_FALSE(hasUpd(kPkg));
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);  // content itself is current

    // A tampered game package is downloaded but never installed.
    server_.service().clearScript();
    publish(listOf("2.0", {{kPkg, "launcher-v1"}, {kGame, "game-v2"}}), {{kPkg, "launcher-v1"}, {kGame, "game-v2"}});
    server_.service().script(kGame, Fault::Tamper);
    auto& l2 = run();
    EXPECT_EQ(l2.result(), UpdateRetType::MD5_ERROR);
    EXPECT_FALSE(hasUpd(kGame));
    EXPECT_EQ(rec_.gameCode, upd::fileDataMd5("game-v1"));  // the list read at the check
}

// Each case serves a list that must be refused before it is acted on. The first three fail with no
// key configured; the last two are well formed and fail only because the launcher has a public
// key.
TEST_F(LauncherTest, ListsThatAreRefusedEndWithOtherError) {
    auto keys = upd::generateKeyPair();
    auto other = upd::generateKeyPair();
    ASSERT_TRUE(keys && other);
    Files v2{{"res/a.png", "a2"}};
    struct Case {
        const char* what;
        std::string listText;
        std::string publicKey;
    } cases[] = {
        {"traversal name", R"({"appVersion":1,"version":"2","dirPaths":[],"fileInfoList":[{"name":"res/../../../x","size":2}]})", ""},
        {"not a list", "os.execute('rm -rf /')", ""},
        {"other app version", upd::writeFileList(listOf("2.0", v2, 7)), ""},
        {"unsigned", upd::writeFileList(listOf("2.0", v2)), keys->publicKey},
        {"signed by another key", upd::writeFileList(listOf("2.0", v2), other->privateKey), keys->publicKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_.putFile("res/a.png", "a2");
        server_.putListText(c.listText);
        // A local list that cannot be read also ends in OTHER_ERROR. This one is signed, so it
        // stays readable under the configured key and the refusal comes from the served list.
        plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(shipped_, keys->privateKey));
        publicKey_ = c.publicKey;
        auto& l = run();
        EXPECT_EQ(l.result(), UpdateRetType::OTHER_ERROR);
        EXPECT_TRUE(fetchedFiles().empty());
        EXPECT_FALSE(hasUpd("flist.txt"));
        EXPECT_FALSE(hasUpd("flist.txt.upd"));  // a refused list does not stay staged
        // From home/upd/ the name res/../../../x climbs back to upd/, then to home/ and then to
        // base_, so a file that escaped would appear here.
        EXPECT_FALSE(plat::FileUtils::exists(base_ + "x"));
    }
    // A good signature is accepted.
    publicKey_ = keys->publicKey;
    publish(listOf("2.0", v2), v2, keys->privateKey);
    // The last refused case removed upd/flist.txt, so this run starts from the packaged list.
    // SetUp wrote that one without a signature, and it is accepted although a key is configured.
    EXPECT_EQ(run().result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(readUpd("res/a.png"), "a2");
}

TEST_F(LauncherTest, DownloadsOfAnotherAppVersionAreWipedAndStartUpBeginsAgain) {
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(listOf("9.0", {}, 2)));
    plat::FileUtils::writeFileAtomic(upd("res/a.png"), "from app 2");
    run();
    EXPECT_EQ(rec_.restarts, 1);
    EXPECT_EQ(rec_.games, 0);
    // The empty name stands for the folder itself: the whole of upd/ is gone, not just the files
    // that a list names.
    EXPECT_FALSE(hasUpd(""));
    EXPECT_TRUE(server_.requests().empty());
    // The second pass uses the packaged list.
    EXPECT_EQ(run().result(), UpdateRetType::SUCCESSED);
}

TEST_F(LauncherTest, BrokenLocalListEndsWithOtherErrorAndIsRemoved) {
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), "{broken");
    EXPECT_EQ(run().result(), UpdateRetType::OTHER_ERROR);
    // The local list is read before the first request, so a broken one ends the run without the
    // server being asked.
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_FALSE(hasUpd("flist.txt"));
    EXPECT_EQ(run().result(), UpdateRetType::SUCCESSED);  // next start: the packaged list
}

TEST_F(LauncherTest, InterruptedInstallLeavesTheOldContentIntact) {
    Files v1{{"res/a.png", "a1"}, {"res/b.png", "b1"}};
    publish(listOf("1.1", v1), v1);
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(listOf("1.0", {{"res/a.png", "a0"}, {"res/b.png", "b0"}})));
    plat::FileUtils::writeFileAtomic(upd("res/a.png"), "a0");
    // The second file's place is taken by a folder, so its write fails after the first staged.
    ASSERT_TRUE(plat::FileUtils::createDirectories(upd("res/b.png/inner")));
    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::OTHER_ERROR);
    // a.png is staged before b.png fails, and no target may be replaced until all are staged. The
    // installed a0 therefore survives, although a1 was downloaded and verified.
    EXPECT_EQ(readUpd("res/a.png"), "a0");
    EXPECT_EQ(readUpd("res/a.png.upd"), "a1");  // kept for the next run
    EXPECT_FALSE(hasUpd("res/a.png.upd-inst"));
    EXPECT_FALSE(hasUpd("flist.txt"));
}

// With updating off the server is not asked, but the list in force is still chosen from the disk:
// an installed one goes before the packaged one.
TEST_F(LauncherTest, WithoutUpdatingTheInstalledUpdateIsStillTheOneInForce) {
    needUpdate_ = false;
    run();
    EXPECT_EQ(rec_.games, 1);
    EXPECT_EQ(rec_.gameCode, upd::fileDataMd5("game-v1"));  // nothing installed: the shipped list

    needUpdate_ = true;
    Files v2{{kGame, "game-v2"}, {"res/a.png", "a2"}};
    publish(listOf("2.0", v2), v2);
    ASSERT_EQ(run().result(), UpdateRetType::SUCCESSED);
    needUpdate_ = false;
    run();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(rec_.games, 3);
    EXPECT_EQ(rec_.gameCode, upd::fileDataMd5("game-v2"));

    // Downloads of another app version are not used either: removed, and the start-up begins again.
    plat::FileUtils::writeFileAtomic(upd("flist.txt"), upd::writeFileList(listOf("9.0", v2, 2)));
    run();
    EXPECT_EQ(rec_.restarts, 1);
    EXPECT_FALSE(hasUpd(kGame));
}

// A process killed before any one file-system change of an update run, in a fresh install and
// in an upgrade: every later start (updating off, offline, online) finds upd/ under one whole
// list, and the game code it hands over is of that list's version, like every file.
TEST_F(LauncherTest, AKillBeforeAnyStepOfAnUpdateLeavesOneWholeVersion) {
    // Every file says its version after the '@'; the launcher package stays as shipped.
    auto content = [](int v, std::vector<std::string> names) {
        Files f;
        for (auto& n : names) f.push_back({n, n + "@" + std::to_string(v)});
        return f;
    };
    const Files v1 = content(1, {kGame, "res/a.png", "res/b.png"});
    const Files v2 = content(2, {kGame, "res/a.png", "res/c.png"});             // b dropped, c added
    const Files v3 = content(3, {kGame, "res/a.png", "res/new/d.png"});        // c dropped, d added
    // Replaces the packaged files and list from SetUp. The served launcher package still equals
    // the packaged one, so no reload cuts these runs short.
    for (auto& [n, b] : v1) ship(n, b);
    ship("flist.txt", upd::writeFileList(listOf("1", v1)));
    auto v3list = listOf("3", v3);
    v3list.dirPaths = {"res/new"};

    namespace fs = std::filesystem;
    const std::string home = base_ + "home", start = base_ + "start";
    auto versionOf = [](const std::optional<std::string>& bytes) {
        // Text without an '@' comes back whole, since npos + 1 wraps to 0. A missing file gives
        // none, which equals no version.
        return bytes ? bytes->substr(bytes->find('@') + 1) : std::string("none");
    };
    auto resolve = [&](const std::string& name) {
        auto bytes = readUpd(name);
        return bytes ? bytes : plat::FileUtils::readFile(base_ + "shipped/" + name);
    };
    // upd/ against the list in force; returns that list's version.
    auto checkOneVersion = [&]() -> std::string {
        auto text = plat::FileUtils::readFile(upd("flist.txt"));
        auto list = upd::parseFileList(text ? *text : *plat::FileUtils::readFile(base_ + "shipped/flist.txt"));
        if (!list) return "no list";
        const std::string v = list->versionText();
        for (const auto& e : list->fileInfoList) {
            auto bytes = resolve(e.name);
            EXPECT_TRUE(bytes && upd::checkFileDataWithMd5(*bytes, e.code)) << e.name;
            EXPECT_EQ(versionOf(bytes), v) << e.name;
        }
        std::error_code ec;
        // A fresh install killed early may have no upd/ at all. With an error_code the iterator
        // then starts at its end, so the loop is skipped instead of throwing.
        for (fs::recursive_directory_iterator it(upd(""), ec), end; !ec && it != end; it.increment(ec)) {
            std::string rel = fs::relative(it->path(), upd(""), ec).generic_string();
            // Downloads ending in .upd may stay for the next run. A leftover .upd-inst does not
            // end in .upd, so it counts as a stray, and so does a file that the list has dropped.
            if (!it->is_regular_file() || rel == "flist.txt" || rel.ends_with(".upd")) continue;
            EXPECT_TRUE(list->find(rel)) << "stray " << rel;
        }
        // The code handed over: the upd/ copy when it has the digest, else the shipped one.
        const FileInfo* game = list->find(kGame);
        EXPECT_TRUE(game && rec_.gameCode == game->code);
        auto loaded = readUpd(kGame);
        if (!loaded || !rec_.gameCode || upd::fileDataMd5(*loaded) != *rec_.gameCode)
            loaded = plat::FileUtils::readFile(base_ + "shipped/" + kGame);
        EXPECT_EQ(versionOf(loaded), v);
        return v;
    };

    struct Scenario {
        const char* what;
        std::optional<Files> installed;
        upd::FileList target;
        Files files;
    } scenarios[] = {{"fresh install", std::nullopt, listOf("2", v2), v2}, {"upgrade", v2, v3list, v3}};
    for (const auto& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        fs::remove_all(home);
        if (sc.installed) {
            publish(listOf("2", *sc.installed), *sc.installed);
            ASSERT_EQ(run().result(), UpdateRetType::SUCCESSED);
        }
        fs::remove_all(start);
        // For the fresh install home was just removed, and copying a folder that does not exist
        // would throw.
        fs::create_directories(home);
        fs::copy(home, start, fs::copy_options::recursive);
        publish(sc.target, sc.files);
        const std::string before = sc.installed ? "2" : "1", after = sc.target.versionText();

        // The changes of an undisturbed run, in order.
        std::vector<std::string> changes;
        // The gate is asked before each file-system change and can refuse it by returning false.
        // Here it lets everything pass and notes it, with the path cut to the part below base_.
        plat::FileUtils::setChangeGate([&](const char* change, const std::string& path) {
            changes.push_back(std::string(change) + " " + path.substr(base_.size()));
            return true;
        });
        ASSERT_EQ(run().result(), UpdateRetType::SUCCESSED);
        plat::FileUtils::setChangeGate(nullptr);
        ASSERT_GT(changes.size(), 8u);

        // k is the number of changes that still get through. With k = 0 the disk stays as it was;
        // with k = 3 changes 0, 1 and 2 happen and every later one is refused.
        for (size_t k = 0; k < changes.size(); ++k) {
            SCOPED_TRACE("killed before " + changes[k]);
            fs::remove_all(home);
            fs::copy(start, home, fs::copy_options::recursive);
            size_t done = 0;  // after the kill nothing more reaches the disk
            plat::FileUtils::setChangeGate([&](const char*, const std::string&) { return done++ < k; });
            run();
            // The gate refers to done, which lives for this pass only, so it is removed before the
            // pass ends. The starts below must also be able to write again.
            plat::FileUtils::setChangeGate(nullptr);

            needUpdate_ = false;
            // The first start after the kill has only the disk to go by and must settle on one
            // version.
            run();
            needUpdate_ = true;
            const std::string found = checkOneVersion();
            EXPECT_TRUE(found == before || found == after) << found;
            // No pending list may outlast this start, whichever of the two versions it settled on.
            EXPECT_FALSE(hasUpd(upd::kPendingListName));

            // The second start is offline: without a count every package request drops. Cancel
            // starts the game, and the version must be the one found before.
            server_.service().script(kPkg, Fault::Drop);
            ASSERT_TRUE(run().retryBoxVisible());
            launcher_->onCancelPressed();
            EXPECT_EQ(checkOneVersion(), found);
            server_.service().clearScript();

            // The third start is online and must reach the new version from any point of the kill.
            EXPECT_EQ(run().result(), UpdateRetType::SUCCESSED);
            EXPECT_EQ(checkOneVersion(), after);
        }
    }
}

// The same run over real HTTP on loopback, through the platform's client.
class LauncherLoopbackTest : public LauncherTest {
protected:
    bool loopback() const override { return true; }
};

TEST_F(LauncherLoopbackTest, UpdatesOverHttpAndRefusesTamperedOrMissingFiles) {
    Files v2{{kGame, std::string(200000, 'g')}, {"res/a.png", "a2"}};
    publish(listOf("2.0", v2), v2);
    // The game package comes first in the list, so its mismatch ends the run before a.png is
    // requested. The fault is then used up, and the next run fetches the package again.
    server_.service().script(kGame, Fault::Tamper, 0, 1);
    EXPECT_EQ(run().result(), UpdateRetType::MD5_ERROR);
    EXPECT_FALSE(hasUpd(kGame));

    server_.service().script("res/a.png", Fault::Status, 404, 1);
    EXPECT_EQ(run().result(), UpdateRetType::NETWORK_ERROR);
    // The game package was verified before a.png failed, so its download is kept. The packaged
    // list names it with another code, which lets the next run install it without a request.
    EXPECT_TRUE(hasUpd(std::string(kGame) + ".upd"));

    server_.service().script("flist.txt", Fault::Drop, 0, 1);  // one broken answer, then retried
    auto& l = run();
    EXPECT_EQ(l.result(), UpdateRetType::SUCCESSED);
    EXPECT_EQ(readUpd(kGame), std::string(200000, 'g'));
    EXPECT_EQ(readUpd("res/a.png"), "a2");
    EXPECT_EQ(fetchedFiles(), (std::vector<std::string>{"res/a.png"}));  // the game package was kept
}

}  // namespace
