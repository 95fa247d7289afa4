// The home layer: the side-button row, the guards and gates of its buttons, the red dots and
// their refresh, the portrait without a leader, and the debug box's command lines.
#include "HomeTestSupport.h"

#include "app/scenes/ActivityScene.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/views/MainLayer.h"
#include "framework/ui/ImageView.h"
#include "message.h"

using hometest::HomeFixture;

namespace {

// Checks the home layer's button row, its gates and guard keys, its red dots, its portrait and its
// debug commands. Most tests set role values first, then call main(), which shows the layer in the
// home scene, runs two loop steps and returns it, or null if the scene's outer layer is of another
// type. Gates and portrait are checked again on a newly made layer after the values change, while
// the dots follow the values on a running one. Packing and command expansion are static functions
// and are called without a scene.
struct MainLayerTest : HomeFixture {
    MainLayer* main() {
        auto* s = home();
        s->showMainLayer();
        loop.run(2);
        return dynamic_cast<MainLayer*>(s->outLayer());
    }
};

// The caller has to hold the returned pointer, since the rows passed to the packing are raw
// pointers. Only the first button's x matters, as the packing places the later ones from it.
eng::Ptr<fw::ui::Widget> sized(const std::string& name, float w, float x = 0) {
    auto b = fw::ui::Widget::create();
    b->setName(name);
    b->setContentSize({w, 60});
    b->setPosition(x, 700);
    return b;
}

}  // namespace

TEST_F(MainLayerTest, SideButtonsPackLeftwardsWith30PxBetweenEdges) {
    auto fund = sized("Button_Fund", 100, 590), seven = sized("Button_SevenDay", 70), fourteen = sized("Button_Fourteen", 80),
         month = sized("Button_MonthFund", 90);
    std::vector<fw::ui::Widget*> row{fund.get(), seven.get(), fourteen.get(), month.get()};
    MainLayer::packSideButtons(row, [](const std::string& n) { return n != "Button_SevenDay"; });
    EXPECT_EQ(fund->getPositionX(), 590);
    EXPECT_FALSE(seven->isVisible());  // hidden, and takes no room
    // Positions are centres: from 590 go half of 100, the gap of 30 and half of 80, which makes
    // 120 and leaves 470. The hidden button's width of 70 does not enter.
    EXPECT_EQ(fourteen->getPositionX(), 590 - 120);
    // The same rule from 470: 40 for half of 80, 30 for the gap and 45 for half of 90, so the
    // centre is at 355.
    EXPECT_EQ(month->getPositionX(), 590 - 120 - 55 - 60);
    EXPECT_EQ(month->getPositionY(), 700);
    EXPECT_TRUE(month->isVisible());
}

// Past the row's left bound the buttons wrap into a lower row between the columns, in list order.
TEST_F(MainLayerTest, SideButtonsWrapIntoASecondRowBetweenTheColumns) {
    // Owns the buttons for the whole test; row only points at them.
    std::vector<eng::Ptr<fw::ui::Widget>> keep;
    std::vector<fw::ui::Widget*> row;
    for (const char* name : MainLayer::kSideButtons) {
        keep.push_back(sized(name, 78, row.empty() ? 590 : 0));
        row.push_back(keep.back().get());
    }
    MainLayer::SideRows rows{.firstLeft = 0, .nextLeft = 106, .nextRight = 534, .rowStep = 90};
    MainLayer::packSideButtons(row, [](const std::string&) { return true; }, rows);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(row[i]->getPositionY(), 700) << i;
        // Equal buttons of 78 stand 108 apart, 39 + 30 + 39. The sixth is centred at 50 with its
        // left edge at 11, still inside the bound of 0.
        EXPECT_EQ(row[i]->getPositionX(), 590 - 108 * i) << i;
    }
    // The seventh would stand at -58, past the window's edge.
    EXPECT_EQ(row[6]->getPositionY(), 610);
    // The lower row starts half a gap inside its right bound: 534 less 15 less half the width of
    // 39 gives 480, and the next button stands at 372.
    EXPECT_EQ(row[6]->getPositionX(), 534 - 54);
    EXPECT_EQ(row[7]->getPositionX(), 534 - 54 - 108);
    EXPECT_EQ(row[7]->getPositionY(), 610);
    for (auto* b : row) EXPECT_GE(b->getPositionX() - 39, 0);
}

TEST_F(MainLayerTest, AGuardKeyWorksOncePerHomeLayer) {
    installMallSubsystem();
    auto* m = main();
    ASSERT_NE(m, nullptr);
    // Asking is what spends the key: the first call answers false and marks it, so even a mere
    // check changes what the button does afterwards.
    EXPECT_FALSE(m->isLayerExist("MonthCard"));
    EXPECT_TRUE(m->isLayerExist("MonthCard"));  // the month card and its sisters are spent
    tap(m->widget("Button_MonthCard"));
    EXPECT_EQ(home()->currentLayerName(), "MainLayer");  // nothing opened
    // Going to the task layer and back replaces the home layer, so m must not be used from here
    // on.
    app().enterTaskLayer();
    loop.run(12);
    app().enterMainLayer();
    loop.run(5);
    auto* fresh = dynamic_cast<MainLayer*>(home()->outLayer());
    ASSERT_NE(fresh, nullptr);
    tap(fresh->widget("Button_MonthCard"));  // a new home layer: its key is fresh
    EXPECT_EQ(home()->currentLayerName(), "MonthCardLayer");
}

TEST_F(MainLayerTest, ForgeAndLegionGates) {
    // One level below the 20 that is used for the open button further down.
    roleValues().lv = 19;
    auto* m = main();
    auto* legion = m->widget("Button_Legion");
    EXPECT_FALSE(legion->isBright());
    EXPECT_FALSE(legion->isTouchEnabled());
    EXPECT_EQ(legion->getRotation(), 0);
    tap(m->widget("Button_Forge"));  // section 22 not passed: only the toast
    EXPECT_EQ(home()->msgBox->text(), formatText(MESSAGE_TIPS("FUNC_OPEN_LIMIT"), {2, 2}));
    EXPECT_EQ(app().rootScene(), home());

    roleValues().lv = 20;
    player->getLevelManager()->setMaxSecInfo({{"MaxSectionID", 22}});
    // A second layer is made because the gates are expected to be right straight from creation; it
    // needs neither a scene nor a loop step.
    auto open = MainLayer::create();
    EXPECT_TRUE(open->widget("Button_Legion")->isBright());
    EXPECT_EQ(open->widget("Button_Legion")->getRotation(), -45);
}

TEST_F(MainLayerTest, DotsAreRightOnEnterAndWithin5Seconds) {
    auto& v = roleValues();
    // Due times are compared with the fixture's own clock value, which stands still, so 100 ahead
    // stays in the future however long the loop runs.
    v.freeTiliTime = now + 100;        // not yet
    v.nextFreeAwardTime = now - 1;     // a free recruit is due
    auto* m = main();
    EXPECT_TRUE(m->tipsOf("Button_Recruit")->isVisible());
    EXPECT_FALSE(m->tipsOf("Button_Spirit")->isVisible());
    EXPECT_FALSE(m->tipsOf("Button_SevenDay")->isVisible());
    v.freeTiliTime = now - 1;  // the free stamina comes due
    // Changing the value does not light the dot by itself. These 47 steps, after the two in
    // main(), still end before the periodic refresh, and the next two cross it.
    loop.run(47);
    EXPECT_FALSE(m->tipsOf("Button_Spirit")->isVisible());
    loop.run(2);
    EXPECT_TRUE(m->tipsOf("Button_Spirit")->isVisible());
    EXPECT_TRUE(m->tipsOf("Button_Daily")->isVisible());
}

TEST_F(MainLayerTest, PortraitWithoutALeaderIsTheDefaultPicture) {
    auto* m = main();
    auto* pic = dynamic_cast<fw::ui::ImageView*>(m->widget("RolePic"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getImage(), MainLayer::kDefaultPortrait);
    EXPECT_TRUE(pic->isVisible());
    EXPECT_FALSE(m->widget("RolePicEffect")->isVisible());

    // Set before the new home layer is built; the fixture's TearDown resets the guide manager, so
    // the episode does not reach other tests.
    createGuideManager().episode = 3;  // an early episode hides the portrait
    installActivitySubsystem();
    // Leaving for another scene and returning gives a newly built home layer, which takes the
    // episode into account.
    app().enterActivityScene();
    loop.run(5);
    app().enterMainLayer();
    loop.run(5);
    auto* guided = dynamic_cast<MainLayer*>(home()->outLayer());
    EXPECT_FALSE(guided->widget("RolePic")->isVisible());
}

#ifndef NDEBUG
TEST_F(MainLayerTest, DebugBoxCommandLines) {
    const auto all = MainLayer::debugCommandLines("addallcard");
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front(), "//addcard 1");
    EXPECT_EQ(all.back(), "//addcard 309");
    const auto arms = MainLayer::debugCommandLines("addallarm");
    EXPECT_EQ(arms, (std::vector<std::string>{"//addarm 100100", "//addarm 100200", "//addarm 100300", "//addarm 100400",
                                              "//addarm 100500", "//addarm 100600"}));
    // Text that is no known shorthand passes through unchanged as a single line.
    EXPECT_EQ(MainLayer::debugCommandLines("hello"), std::vector<std::string>{"hello"});
    const auto gold = MainLayer::debugCommandLines("goldcard");
    size_t high = 0;
    // Counts the expected lines from the card table itself, so the test holds when cards are
    // added. A comparison adds 1 for each row of quality 4 or more.
    for (const auto& row : db::cardDef().rows()) high += row.intOr("quality") >= 4;
    EXPECT_EQ(gold.size(), high);
}
#endif
