// The toolbar: the tab press guard and what an accepted press does, the frame-state marking, the
// role summary's bars and numbers, the home tab over the attack panel.
#include "HomeTestSupport.h"

#include "app/layer/GameSettingLayer.h"
#include "app/layerManager.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;

namespace {

struct ToolbarTest : HomeFixture {
    MainMenuLayer* bar() { return home()->uiToolBar; }
    std::string text(const std::string& name) { return dynamic_cast<fw::ui::Text*>(bar()->widget(name))->getString(); }
    float percent(const std::string& name) { return dynamic_cast<fw::ui::LoadingBar*>(bar()->widget(name))->getPercent(); }
    std::vector<bool> touchable() {
        std::vector<bool> t;
        for (int i = 1; i <= 7; ++i) t.push_back(bar()->tab(i)->isTouchEnabled());
        return t;
    }
};

}  // namespace

TEST_F(ToolbarTest, ATabPressIsGuardedForTheRestOfTheSecond) {
    auto* s = home();
    s->showMainLayer();
    loop.run(12);
    int changes = 0;
    auto sub = bar()->addEventListener(MainMenuLayer::LAYER_CHANGE, [&](const fw::EventRecord&) { ++changes; });

    tap(bar()->tab(2));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s->currentLayerName(), "TeamLayer");
    EXPECT_TRUE(bar()->tab(2)->isSelected());
    EXPECT_FALSE(bar()->tab(1)->isSelected());

    // Another tab in the same clock second: refused, its box unselected.
    bar()->tab(3)->setTouchEnabled(true);
    tap(bar()->tab(3));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(bar()->tab(3)->isSelected());
    EXPECT_EQ(s->currentLayerName(), "TeamLayer");

    loop.run(12);  // a new second, the other tabs touchable again
    tap(bar()->tab(3));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(s->currentLayerName(), "CureLayer");
}

TEST_F(ToolbarTest, FrameStateMarksItsTabAndTheManorTabFollowsHome) {
    home();
    auto& lm = app().getLayerManager();
    lm.setState(layerManager::STATE::MAIN);
    EXPECT_TRUE(bar()->tab(1)->isSelected());
    EXPECT_TRUE(bar()->tab(7)->isVisible());
    loop.run(12);

    lm.setState(layerManager::STATE::MONTH);  // no tab of its own
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(bar()->tab(i)->isSelected()) << i;
    EXPECT_FALSE(bar()->tab(7)->isVisible());
    EXPECT_EQ(touchable(), std::vector<bool>(7, false));
    loop.run(11);
    EXPECT_EQ(touchable(), std::vector<bool>(7, true));

    lm.setState(layerManager::STATE::TEAM);
    loop.run(11);
    EXPECT_TRUE(bar()->tab(2)->isSelected());
    EXPECT_FALSE(bar()->tab(2)->isTouchEnabled());  // the marked tab takes no touches
    EXPECT_TRUE(bar()->tab(1)->isTouchEnabled());
}

TEST_F(ToolbarTest, RoleSummaryBarsAndNumbers) {
    auto& v = roleValues();
    struct Case {
        int64_t lv, exp, maxExp, tili, maxTili;
        float expPct, tiliPct;
        const char* tiliText;
    } cases[] = {
        {17, 50, 200, 150, 100, 25, 100, "150/100"},  // stamina over its cap: a full bar
        {17, 300, 200, 40, 80, 100, 50, "40/80"},     // more than a level's worth: the bar is full
        {17, 10, 0, 5, 0, 0, 0, "5/0"},               // no maximum below the top level: empty
        {999, 10, 0, 5, 0, 100, 100, "5/0"},          // ...and full at the top level
    };
    home();
    for (const auto& c : cases) {
        v.lv = c.lv, v.exp = c.exp, v.maxExp = c.maxExp, v.tili = c.tili, v.maxTili = c.maxTili;
        bar()->onToolBarUpdate();
        EXPECT_EQ(percent("PlayerExpBar"), c.expPct) << c.lv << "/" << c.exp;
        EXPECT_EQ(percent("SpiritBar"), c.tiliPct) << c.tili;
        EXPECT_EQ(text("BarProgressDesc"), c.tiliText);
    }
    v.gold = 1234, v.shuijing = 56, v.rmb = 78, v.vip = 3;
    player->updateMenu();  // UPDATEROLE
    EXPECT_EQ(text("PlayerGoldFont"), "1234");
    EXPECT_EQ(text("PlayerPebbleFont"), "56");
    EXPECT_EQ(text("PlayerDiamondFont"), "78");
    EXPECT_EQ(text("PlayerVipFont"), "3");  // the VIP number follows the role too
    EXPECT_EQ(text("PlayerName"), "勇者");
}

TEST_F(ToolbarTest, ANewToolbarMarksTheTabOfTheStateAlreadySet) {
    // A home entered again publishes no unchanged state (its content layer set it before the new
    // toolbar was made, as when the arm picker closes over the team screen); the new toolbar reads it.
    home();
    auto& lm = app().getLayerManager();
    lm.setState(layerManager::STATE::MAIN);
    auto again = MainMenuLayer::create();
    running()->addChild(again);
    EXPECT_TRUE(again->tab(7)->isVisible());
    EXPECT_TRUE(again->tab(1)->isSelected());
    EXPECT_TRUE(again->tab(1)->isTouchEnabled());  // over a scene of its own 主城 still goes home
    lm.setState(layerManager::STATE::MANOR);
    auto other = MainMenuLayer::create();
    running()->addChild(other);
    EXPECT_FALSE(other->tab(7)->isVisible());
    lm.setState(layerManager::STATE::TEAM);
    auto team = MainMenuLayer::create();
    running()->addChild(team);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(team->tab(i)->isSelected(), i == 2) << i;
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(team->tab(i)->isTouchEnabled()) << i;
}

TEST_F(ToolbarTest, TheHomeTabClosesTheAttackPanelWithoutALayerChange) {
    auto* s = home();
    s->showMainLayer();
    loop.run(12);
    auto* main = dynamic_cast<MainLayer*>(s->outLayer());
    ASSERT_NE(main, nullptr);
    tap(main->widget("Button_Fight"));
    EXPECT_TRUE(main->attackPanel()->isVisible());
    EXPECT_FALSE(bar()->tab(7)->isVisible());
    EXPECT_TRUE(bar()->tab(1)->isTouchEnabled());
    EXPECT_FALSE(bar()->tab(1)->isSelected());

    int changes = 0;
    auto sub = bar()->addEventListener(MainMenuLayer::LAYER_CHANGE, [&](const fw::EventRecord&) { ++changes; });
    tap(bar()->tab(1));
    EXPECT_FALSE(main->attackPanel()->isVisible());
    EXPECT_TRUE(bar()->tab(7)->isVisible());
    EXPECT_TRUE(bar()->tab(1)->isSelected());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s->outLayer(), main);
}

TEST_F(ToolbarTest, SettingsOpenFromTheRoleSummary) {
    home();
    eng::Node* settings = bar()->settingLayer();
    EXPECT_FALSE(settings->isVisible());
    auto* mask = bar()->widget("Mask");
    const auto p = mask->convertToWorldSpace({10, 10});
    loop.tap(p);
    EXPECT_TRUE(settings->isVisible());
}
