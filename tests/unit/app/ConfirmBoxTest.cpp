/*
 * Drives the confirm box as a player would, by tapping its buttons through the loop, and checks
 * which callback runs, what text remains and whether the box is still shown. One box serves many
 * showings, so the tests centre on what a new showing replaces and what closing clears. The last
 * test supplies its own incomplete layout to check that a missing widget is logged while the
 * remaining button still works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "config.h"
#include "engine/Label.h"
#include "framework/ui/Widget.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "support/TempDir.h"

using apptest::AppFixture;

namespace {

struct ConfirmBox : AppFixture {
    eng::Ptr<eng::Scene> scene = eng::Scene::create();
    eng::Ptr<ConfirmBoxLayer> box = ConfirmBoxLayer::create();
    // The search path must be in place before anything loads resources by relative name, and the
    // scene must be running before the box can receive taps. The box starts hidden, so each test
    // begins with its own showing.
    void SetUp() override {
        AppFixture::SetUp();
        plat::FileUtils::instance().addSearchPath(std::string(GAME_SOURCE_RES_DIR) + "/");
        eng::director().runWithScene(scene);
        scene->addChild(box, 100);
        box->hideConfirmBoxLayer();
        loop.step(0.1);
    }
    void TearDown() override {
        plat::FileUtils::instance().setSearchPaths({});
        AppFixture::TearDown();
    }
    // Taps the middle of the widget, converted to world coordinates, then steps once so the
    // outcome can be checked. On a null widget the ASSERT leaves only this helper; the calling
    // test goes on.
    void press(fw::ui::Widget* w) {
        ASSERT_NE(w, nullptr);
        const auto s = w->getContentSize();
        loop.tap(w->convertToWorldSpace({s.width / 2, s.height / 2}));
        loop.step(0.1);
    }
};

}  // namespace

TEST_F(ConfirmBox, ButtonsActOnTheLatestShowing) {
    std::vector<std::string> calls;
    box->showConfirmMessageBox("第一", [&] { calls.push_back("confirm 1"); }, [&] { calls.push_back("cancel 1"); });
    // The second showing comes before the first was answered and replaces its text and both
    // callbacks, so neither "confirm 1" nor "cancel 1" may ever appear in calls.
    box->showConfirmMessageBox("第二", [&] { calls.push_back("confirm 2"); });
    loop.run(3);
    EXPECT_EQ(box->text(), "第二");
    ASSERT_NE(box->confirmButton(), nullptr);
    press(box->confirmButton());
    EXPECT_EQ(calls, std::vector<std::string>{"confirm 2"});
    EXPECT_FALSE(box->isShown());
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{SOUNDS_FX::NORMALBTN});
    EXPECT_FLOAT_EQ(box->msgBox()->getScaleY(), 1.0f);  // after Confirm the box keeps its size

    box->showConfirmMessageBox("第三", [&] { calls.push_back("confirm 3"); });
    loop.run(3);
    press(box->cancelButton());  // no cancel callback: the box only closes
    // calls holds the full history, so an unchanged list proves that the cancel ran nothing.
    EXPECT_EQ(calls, std::vector<std::string>{"confirm 2"});
    EXPECT_FALSE(box->isShown());
    EXPECT_FALSE(box->msgBox()->isVisible());
    EXPECT_FLOAT_EQ(box->msgBox()->getScaleY(), 0.0f);  // scales in again next time

    box->showConfirmMessageBox("第四", [&] { calls.push_back("confirm 4"); }, [&] { calls.push_back("cancel 4"); });
    box->hideConfirmBoxLayer();  // no callback runs
    EXPECT_FALSE(box->isShown());
    EXPECT_EQ(calls, std::vector<std::string>{"confirm 2"});
}

TEST_F(ConfirmBox, ConfirmMayAskAgain) {
    int second = 0;
    // The callback shows the same box again from inside its own confirm. The box therefore has to
    // finish closing before it runs the callback, or the closing would wipe out the second
    // showing.
    box->showConfirmMessageBox("一", [&] { box->showConfirmMessageBox("二", [&] { ++second; }); });
    loop.run(3);
    press(box->confirmButton());
    EXPECT_TRUE(box->isShown());
    EXPECT_EQ(box->text(), "二");
    loop.run(3);
    press(box->confirmButton());
    EXPECT_EQ(second, 1);
}

// Builds on AppFixture directly, because the search path has to point at the reduced layout before
// the box is created.
TEST_F(AppFixture, ConfirmBoxWithAMissingWidgetLogsItAndStaysUsable) {
    support::TempDir dir;
    std::filesystem::create_directories(dir.file("Json/MessageBox"));
    std::ofstream(dir.file("Json/MessageBox/ConfirmMessageBox.json"))
        << R"({"root": {"type": "Panel", "size": [640, 960], "children": [
              {"type": "Panel", "name": "MsgBox", "size": [400, 200], "position": [120, 380],
               "children": [{"type": "Button", "name": "Confirm", "position": [200, 50], "size": [120, 50]}]}]}})";
    plat::FileUtils::instance().setSearchPaths({dir.path() + "/"});
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the previous sink is put back once the
    // box has been created and shown.
    auto previous = plat::setLogSink([&](plat::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    auto scene = eng::Scene::create();
    eng::director().runWithScene(scene);
    auto box = ConfirmBoxLayer::create();
    scene->addChild(box, 100);
    int confirmed = 0;
    box->showConfirmMessageBox("问题", [&] { ++confirmed; });
    plat::setLogSink(previous);
    bool named = false;
    // A single log line has to name both the missing widget and the layout, so that the message
    // alone leads to the file.
    for (const auto& l : lines) named = named || (l.find("Cancel") != std::string::npos && l.find("ConfirmMessageBox") != std::string::npos);
    EXPECT_TRUE(named);
    EXPECT_EQ(box->cancelButton(), nullptr);
    EXPECT_EQ(box->text(), "问题");  // no "Content": the text sits in the box
    loop.run(3);
    const auto s = box->confirmButton()->getContentSize();
    loop.tap(box->confirmButton()->convertToWorldSpace({s.width / 2, s.height / 2}));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(box->isShown());
    plat::FileUtils::instance().setSearchPaths({});
}
