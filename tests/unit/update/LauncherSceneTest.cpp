// The update scene over a run against the fake update server, headless on the manual clock.
#include <gtest/gtest.h>

#include "../../../tools/testserver/UpdateService.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "platform/FileUtils.h"
#include "support/FakeUpdateServer.h"
#include "support/ManualLoop.h"
#include "support/TempDir.h"
#include "update/ModuleHost.h"
#include "update/launcher/LauncherScene.h"

namespace {

using Fault = testserver::UpdateService::Fault;

// Counts the scene's requests to reload, restart or start the game instead of carrying them out,
// so the scene stays open and can still be inspected afterwards. bit matches the lib/32b path used
// for the packages.
class FakeHost : public upd::ModuleHost {
public:
    const std::string& gameBit() const override { return bit; }
    const upd::LauncherSettings& launcherSettings() const override { return settings; }
    const std::vector<std::string>& arguments() const override { return args; }
    void reloadLauncher(const std::string&) override { ++reloads; }
    void restartMain() override { ++restarts; }
    void startGame(const std::optional<std::string>&) override { ++games; }
    void quit(int) override {}
    std::string bit = "32b";
    upd::LauncherSettings settings;
    std::vector<std::string> args;
    int reloads = 0, restarts = 0, games = 0;
};

// Gives each test a writable directory, shipped files at version 1.0 and a fake server, in place
// of the process-wide file paths and HTTP client. The shipped and served launcher have the same
// bytes, so a test gets no launcher update unless it publishes one.
class LauncherSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& fu = plat::FileUtils::instance();
        savedWritable_ = fu.writablePath();
        savedRoots_ = fu.searchPaths();
        // The first search path is left out of what TearDown passes to setSearchPaths; the
        // writable path is restored by a call of its own.
        savedRoots_.erase(savedRoots_.begin());
        fu.setWritablePath(tmp_.file("home"));
        fu.setSearchPaths({tmp_.file("shipped")});
        plat::FileUtils::writeFileAtomic(tmp_.file("shipped/lib/32b/launcher.zip"), "pkg");
        plat::FileUtils::writeFileAtomic(tmp_.file("shipped/flist.txt"),
                                         upd::writeFileList(list("1.0", {support::fileEntry("lib/32b/launcher.zip", "pkg")})));
        server_.putFile("lib/32b/launcher.zip", "pkg");
        savedHttp_ = plat::installHttpClient(server_.inProcessClient());
        host_.settings.server = support::FakeUpdateServer::baseUrl();
    }
    void TearDown() override {
        // The scene goes first, while the fake client and host_ are still there for it.
        eng::director().reset();
        plat::installHttpClient(savedHttp_);
        auto& fu = plat::FileUtils::instance();
        fu.setWritablePath(savedWritable_);
        fu.setSearchPaths(savedRoots_);
    }
    static upd::FileList list(const std::string& version, std::vector<upd::FileInfo> files) {
        upd::FileList l;
        l.appVersion = 1;
        l.version = version;
        l.fileInfoList = std::move(files);
        return l;
    }
    // The returned pointer is borrowed: the director keeps the scene, so don't use it after
    // reset().
    upd::LauncherScene* open() {
        auto s = upd::LauncherScene::create(host_, false);
        eng::director().runWithScene(s);
        return s.get();
    }
    // One step of manual time. The clock moves first, so HTTP polling and then the scene see the
    // new time within the same frame.
    void frame(double dt = 0.1) {
        loop_.clock().advance(dt);
        plat::pollHttp();
        eng::director().mainLoop(dt);
    }
    // Presses and releases at the node's centre, with the same touch id so that both belong to one
    // touch. n must not be null.
    void tap(eng::Node* n) {
        eng::Vec2 p = n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
        eng::director().input().touchBegan(1, p);
        eng::director().input().touchEnded(1, p);
    }

    support::TempDir tmp_;
    support::ManualLoop loop_;
    support::FakeUpdateServer server_;
    FakeHost host_;
    std::string savedWritable_;
    std::vector<std::string> savedRoots_;
    std::shared_ptr<plat::HttpClient> savedHttp_;
};

TEST_F(LauncherSceneTest, ShowsStatusBarAndPercentageWhileDownloading) {
    std::string big(400, 'x');
    server_.putFile("res/big.bin", big);
    server_.putList(list("2.0", {support::fileEntry("lib/32b/launcher.zip", "pkg"), support::fileEntry("res/big.bin", big)}));
    auto* s = open();
    EXPECT_EQ(s->_textLabel->getString(), upd::STR_LCHER_BEGIN);
    EXPECT_FALSE(s->_progressLabel->isVisible());
    EXPECT_FALSE(s->confirmBox->isVisible());
    // The frame limit turns a stalled run into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && !s->_progressLabel->isVisible(); ++i) frame();
    ASSERT_TRUE(s->_progressLabel->isVisible());
    EXPECT_EQ(s->_textLabel->getString(), upd::STR_LCHER_UPDATING_TEXT);
    frame();  // the first half of the file has arrived
    EXPECT_EQ(s->_progressLabel->getString(), "50%");
    // 200 of 400 bytes. The unchanged launcher is not part of the total: with its 3 bytes this
    // would be slightly over 50.
    EXPECT_FLOAT_EQ(s->_progressBar->getPercentage(), 50.0f);
    for (int i = 0; i < 5 && host_.games == 0; ++i) frame();
    EXPECT_EQ(host_.games, 1);
    EXPECT_EQ(s->_textLabel->getString(), upd::STR_UPDATE_FINISH);
    EXPECT_EQ(s->_progressLabel->getString(), "100%");
}

// Renders the scene mid-download off-screen: <build>/screenshots/launcher-mid-download.png.
TEST_F(LauncherSceneTest, RendersMidDownloadOffScreen) {
    std::string big(400, 'x');
    server_.putFile("res/big.bin", big);
    server_.putList(list("2.0", {support::fileEntry("lib/32b/launcher.zip", "pkg"), support::fileEntry("res/big.bin", big)}));
    eng::installTrueTypeFonts();
    auto r = eng::SdlRenderer::createOffscreen(640, 960);
    ASSERT_TRUE(r);
    eng::director().setDesignSize(r->designSize());
    // The director gets a bare pointer while r owns the renderer, so it has to be detached before
    // the test returns.
    eng::director().setRenderer(r.get());
    auto* s = open();
    for (int i = 0; i < 20 && s->_progressLabel->getString() != "50%"; ++i) frame();
    ASSERT_EQ(s->_progressLabel->getString(), "50%");
    std::string out = std::string(GAME_BUILD_RES_DIR) + "/../screenshots/launcher-mid-download.png";
    plat::FileUtils::createDirectories(std::string(GAME_BUILD_RES_DIR) + "/../screenshots");
    EXPECT_TRUE(r->savePng(out));
    // Done here and not left to TearDown, which runs only after r has been destroyed.
    eng::director().reset();
    eng::director().setRenderer(nullptr);
}

TEST_F(LauncherSceneTest, RetryBoxGrowsOpenAndItsButtonsActOnRelease) {
    server_.putList(list("1.0", {}));
    // Drops the launcher request on the first try and again after the retry.
    server_.service().script("lib/32b/launcher.zip", Fault::Drop, 0, 2);
    auto* s = open();
    for (int i = 0; i < 10 && !s->confirmBox->isVisible(); ++i) frame();
    ASSERT_TRUE(s->confirmBox->isVisible());
    EXPECT_LT(s->confirmBox->getScaleY(), 1.0f);
    // The box is already visible while it grows; 0.25 s later it has its full height.
    frame(0.1), frame(0.1), frame(0.05);
    EXPECT_FLOAT_EQ(s->confirmBox->getScaleY(), 1.0f);

    auto* retry = s->confirmBox->getChildByName("retry");
    ASSERT_TRUE(retry);
    // Taken once the box is fully open, as its scale moves the button's world position. tap() is
    // not used because the check below falls between press and release.
    eng::Vec2 p = retry->convertToWorldSpace({retry->getContentSize().width / 2, retry->getContentSize().height / 2});
    eng::director().input().touchBegan(1, p);
    EXPECT_TRUE(s->confirmBox->isVisible());  // nothing happens on the press itself
    eng::director().input().touchEnded(1, p);
    EXPECT_FALSE(s->confirmBox->isVisible());
    for (int i = 0; i < 10 && !s->confirmBox->isVisible(); ++i) frame();
    ASSERT_TRUE(s->confirmBox->isVisible());  // the second attempt failed too
    EXPECT_EQ(host_.games, 0);

    frame(0.1), frame(0.1), frame(0.1);  // fully open
    // Declining the retry goes on to the game, which the failures alone did not start.
    tap(s->confirmBox->getChildByName("cancel"));
    EXPECT_EQ(host_.games, 1);
}

TEST_F(LauncherSceneTest, DroppedSceneTakesItsRunAlong) {
    server_.putList(list("2.0", {}));
    // Leaves the run waiting for an answer, so the scene is dropped with a request still open.
    server_.service().script("flist.txt", Fault::Hang);
    open();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(upd::LauncherScene::liveCount(), 1);
    eng::director().reset();
    EXPECT_EQ(upd::LauncherScene::liveCount(), 0);
    EXPECT_EQ(plat::activeHttpRequests(), 0u);
    // 2000 frames of 0.1 s are 200 s on the manual clock, and a leftover callback that started the
    // game would raise host_.games.
    for (int i = 0; i < 2000; ++i) frame();  // no timer or answer of the dropped run fires
    EXPECT_EQ(host_.games, 0);
}

}  // namespace
