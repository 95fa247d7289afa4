/*
 * Loads layout files through the search path into live widget trees and checks the trees, the
 * lookup by name, the handling of replaced files and the playing of timelines. Trees are compared
 * as text: describe flattens each one, so two loads match when their dumps do. A timeline can be
 * started by the path of a loaded layout or directly on its root, and it advances only as the test
 * steps the stage loop. The fixture changes the search paths of the shared FileUtils instance and
 * puts them back after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "framework/ui/Button.h"
#include "framework/ui/LayoutLoader.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "platform/FileUtils.h"
#include "support/TempDir.h"

namespace {

using namespace fw::ui;

// Everything a screen could observe of a tree, one line per widget.
void describe(const eng::Node& n, int depth, std::ostringstream& out) {
    // Null for a plain node, which is then printed as "node" and skips the widget-only parts
    // below.
    const auto* w = dynamic_cast<const Widget*>(&n);
    out << std::string(depth * 2, ' ') << (w ? w->typeName() : "node") << " '" << n.getName() << "' tag " << n.getTag()
        << " pos " << n.getPositionX() << "," << n.getPositionY() << " size " << n.getContentSize().width << "x"
        << n.getContentSize().height << " anchor " << n.getAnchorPoint().x << "," << n.getAnchorPoint().y << " scale "
        << n.getScaleX() << "," << n.getScaleY() << " rot " << n.getRotation() << " op " << int(n.getOpacity())
        << " vis " << n.isVisible() << " touch " << n.isTouchEnabled();
    if (w) out << " enabled " << w->isEnabled();
    if (auto* t = dynamic_cast<const Text*>(&n)) out << " text '" << t->getString() << "' " << t->getFontSize();
    if (auto* b = dynamic_cast<const Button*>(&n)) out << " title '" << b->getTitleText() << "' " << b->getNormalImage();
    if (auto* f = dynamic_cast<const TextField*>(&n)) out << " field '" << f->getPlaceHolder() << "' " << f->getMaxLength();
    if (auto* l = dynamic_cast<const LoadingBar*>(&n)) out << " percent " << l->getPercent();
    out << "\n";
    // A parent's line comes before those of its children, and children follow in stored order, so
    // a difference in nesting or order changes the text as much as a different property does.
    for (const auto& c : n.getChildren()) describe(*c, depth + 1, out);
}

// A null tree gives an empty string, so two failed loads would compare equal. Check the pointers
// before comparing two dumps.
std::string describe(const eng::Node* n) {
    std::ostringstream out;
    if (n) describe(*n, 0, out);
    return out.str();
}

class LayoutLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the fixture folder is added, so the saved list does not contain it.
        saved_ = plat::FileUtils::instance().searchPaths();
        plat::FileUtils::instance().addSearchPath(std::string(GAME_FIXTURES_DIR) + "/", true);
    }
    void TearDown() override {
        std::vector<std::string> roots;
        // Paths under /upd/ are left out of the list handed back. Anything a test added itself is
        // missing from saved_ and so disappears here too.
        for (const auto& p : saved_)
            if (p.find("/upd/") == std::string::npos) roots.push_back(p);
        plat::FileUtils::instance().setSearchPaths(roots);
    }
    std::vector<std::string> saved_;
};

TEST_F(LayoutLoaderTest, JsonAndBinaryTwinBuildTheSameTree) {
    auto fromJson = loadLayout("ui/sample.json");
    auto fromBin = loadLayout("ui/sample.csb");
    ASSERT_TRUE(fromJson);
    ASSERT_TRUE(fromBin);
    const std::string tree = describe(fromJson.get());
    EXPECT_EQ(tree, describe(fromBin.get()));
    // The format-specific entry point must build the same tree as loadLayout. A failed load would
    // show here, as its dump is empty and tree is not.
    EXPECT_EQ(describe(loadLayoutBinary("ui/sample.csb").get()), tree);

    auto* ok = seekWidget<Button>(fromJson.get(), "OkBtn");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getTitleText(), "确定");
    EXPECT_EQ(ok->getContentSize(), (eng::Size{200, 64}));
    EXPECT_EQ(ok->getLocalZOrder(), 2);
    EXPECT_TRUE(ok->isPressedActionEnabled());
    // The widget that fell back to Panel keeps its own name and its other properties, such as
    // being disabled.
    EXPECT_EQ(seekWidget(fromJson.get(), "Unknown")->typeName(), "Panel");
    EXPECT_FALSE(seekWidget(fromJson.get(), "Unknown")->isEnabled());
    EXPECT_EQ(seekWidget<PageView>(fromJson.get(), "Pages")->getPages().size(), 2u);
    EXPECT_EQ(seekWidget<TextField>(fromJson.get(), "NameInput")->getMaxLength(), 7);
}

TEST_F(LayoutLoaderTest, SeekWidgetIsScopedToTheGivenRoot) {
    auto root = loadLayout("ui/sample.json");
    ASSERT_TRUE(root);
    // These two containers serve as search roots below, each holding widgets with the same names.
    Widget* scroll = seekWidget(root.get(), "Scroll");
    Widget* list = seekWidget(root.get(), "List");
    ASSERT_TRUE(scroll && list);
    // "Cell" and "Label" exist in both containers: each root finds its own.
    Widget* scrollLabel = seekWidget(seekWidget(scroll, "Cell"), "Label");
    // The searches can be nested without a check in between: a null root gives null, so a missing
    // "Cell" ends up in the ASSERT below.
    Widget* listLabel = seekWidget(seekWidget(list, "Cell"), "Label");
    ASSERT_TRUE(scrollLabel && listLabel);
    EXPECT_NE(scrollLabel, listLabel);
    EXPECT_EQ(static_cast<Text*>(scrollLabel)->getString(), "a");
    EXPECT_EQ(static_cast<Text*>(listLabel)->getString(), "b");
    EXPECT_EQ(seekWidget(root.get(), "Label"), scrollLabel);  // depth-first, first in draw order
    EXPECT_EQ(seekWidget(list, "Title"), nullptr);             // not below that root
    // The search starts with the given root itself, not with its children.
    EXPECT_EQ(seekWidget(root.get(), "Root"), root.get());
    EXPECT_EQ(seekWidget(nullptr, "Root"), nullptr);
    // A clone has its own, equally named, widgets.
    auto copy = seekWidget(list, "Cell")->clone();
    EXPECT_EQ(static_cast<Text*>(seekWidget(copy.get(), "Label"))->getString(), "b");
    EXPECT_NE(seekWidget(copy.get(), "Label"), listLabel);
}

TEST_F(LayoutLoaderTest, MissingOrBadFilesGiveNothingAndALogLine) {
    uitest::LogCapture log;
    EXPECT_FALSE(loadLayout("ui/none.json"));
    // The format-specific loaders do not switch format: each is given the other's file here and
    // must refuse it.
    EXPECT_FALSE(loadLayoutJson("ui/sample.csb"));
    EXPECT_FALSE(loadLayoutBinary("ui/sample.json"));
    // One line for each of the three failed loads. It is counted before the next call, so this
    // test does not say whether playLayoutAction logs.
    EXPECT_EQ(log.lines.size(), 3u) << log.all();
    // A path can only be played once a layout has been loaded from it, so this returns false.
    EXPECT_FALSE(playLayoutAction("ui/never-loaded.json", "UIAniIn"));
}

// The parse of a file is kept between openings, never past a change of its bytes: a file rewritten
// in place (same size, within the clock's granularity) builds the new tree, a bad one in its place
// gives nothing and its log line on every opening, and the good one back builds again.
TEST_F(LayoutLoaderTest, AReplacedFileIsReadAgainAndABadOneIsNeverKept) {
    support::TempDir dir;
    plat::FileUtils::instance().addSearchPath(dir.path() + "/", true);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the next load.
    auto write = [&](const std::string& text) { std::ofstream(dir.file("swap.json"), std::ios::trunc) << text; };
    // Gives "(none)" both for a failed load and for a tree without "T", so the comparisons below
    // need no null check.
    auto title = [](const eng::Ptr<Widget>& root) {
        auto* t = root ? seekWidget<Text>(root.get(), "T") : nullptr;
        return t ? t->getString() : std::string("(none)");
    };
    // The two characters take three bytes each in UTF-8, so v1 and v2 have equal length. Neither
    // file size nor a coarse timestamp can tell them apart; the content has to be looked at.
    const std::string v1 = R"({"root": {"type": "Text", "name": "T", "text": "甲"}})";
    const std::string v2 = R"({"root": {"type": "Text", "name": "T", "text": "乙"}})";
    write(v1);
    auto first = loadLayout("swap.json");
    // The second opening uses the other entry point on the same path, and both must follow a
    // change of the file.
    auto again = loadLayoutJson("swap.json");
    EXPECT_EQ(title(first), "甲");
    EXPECT_EQ(title(again), "甲");
    EXPECT_NE(first.get(), again.get());  // each opening its own tree
    write(v2);
    EXPECT_EQ(title(loadLayout("swap.json")), "乙");
    EXPECT_EQ(title(loadLayoutJson("swap.json")), "乙");
    {
        uitest::LogCapture log;
        // A number where a text is expected makes the parse fail, although the JSON itself is well
        // formed.
        write(R"({"root": {"type": "Text", "name": "T", "text": 5}})");
        EXPECT_FALSE(loadLayout("swap.json"));
        // Repeated on purpose: a failure must be reported again, not remembered in silence. With
        // the binary attempt that makes three lines.
        EXPECT_FALSE(loadLayout("swap.json"));
        EXPECT_FALSE(loadLayoutBinary("swap.json"));
        EXPECT_EQ(log.lines.size(), 3u) << log.all();
    }
    // These are the same bytes that loaded before the bad file, and they must build again after
    // it.
    write(v2);
    EXPECT_EQ(title(loadLayout("swap.json")), "乙");
}

TEST_F(LayoutLoaderTest, ATimelinePlaysToItsEndAndCallsBackOnce) {
    uitest::Stage stage;
    auto root = loadLayout("ui/sample.json");
    ASSERT_TRUE(root);
    stage.add(root);
    Widget* title = seekWidget(root.get(), "Title");
    Widget* ok = seekWidget(root.get(), "OkBtn");
    Widget* icon = seekWidget(root.get(), "Icon");
    int done = 0;
    // Only the path is passed, so the loader has to find the tree that was built from it.
    ASSERT_TRUE(playLayoutAction("ui/sample.json", "UIAniIn", [&] { ++done; }));
    stage.loop.step(0.15);
    EXPECT_NEAR(title->getOpacity(), 128, 1);   // 0 -> 255 over 0.3 s
    EXPECT_NEAR(ok->getScaleY(), 0.9375, 1e-3);  // "out" ease: 1 - (1 - 0.75)^2
    EXPECT_TRUE(icon->isVisible());              // switched on at 0.1 s
    stage.loop.run(3, 0.1);                      // 0.45 s: not yet at 0.5
    EXPECT_EQ(done, 0);
    // Ten more steps bring the time to 1.45 s, far past the end at 0.5 s, so a timeline that
    // looped or called back twice would show.
    stage.loop.run(10, 0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(title->getOpacity(), 255);

    // Restarted half-way: only the second run calls back.
    int first = 0, second = 0;
    playTimeline(root.get(), "UIAniIn", [&] { ++first; });
    stage.loop.step(0.2);
    playTimeline(root.get(), "UIAniIn", [&] { ++second; });
    // One second is enough for either run to finish, so first stays 0 because the restart dropped
    // its callback, not for lack of time.
    stage.loop.run(10, 0.1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A tree removed while playing never calls back, and its path is forgotten.
    int gone = 0;
    playTimeline(root.get(), "UIAniIn", [&] { ++gone; });
    // The tree has to leave the stage and the test has to release its own pointer before it can go
    // away. The raw pointers title, ok and icon must not be used after this.
    root->removeFromParent();
    root.reset();
    stage.loop.run(10, 0.1);
    EXPECT_EQ(gone, 0);
    uitest::LogCapture log;
    // The same call succeeded above while the tree was alive, so remembering a path must not keep
    // its tree alive.
    EXPECT_FALSE(playLayoutAction("ui/sample.json", "UIAniIn"));
}

}  // namespace
