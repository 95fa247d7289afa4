// The home scene's layer protocol with fake layers, its scene-wide nodes, the back key, the guide
// mask and the rename prompt.
#include "HomeTestSupport.h"

#include "app/scenes/ActivityScene.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/MailLayer.h"
#include "app/layer/RegActivityLayer.h"
#include "app/layer/RenameLayer.h"
#include "support/ScreenDoubles.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/layer/storyLayer.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Sprite.h"
#include "sdk/SdkManager.h"

using hometest::HomeFixture;

namespace {

// A content layer whose way out waits until the test lets it finish.
struct FakeLayer : ContentLayer {
    FakeLayer(std::string n, int z, int* alive) : z_(z), alive_(alive) {
        setName(std::move(n));
        ++*alive_;
    }
    ~FakeLayer() override { --*alive_; }
    int getZOrder() const override { return z_; }
    int frameState() const override { return 0; }
    void onLeaveAction(std::function<void()> action) override {
        ++leaves;
        pending = std::move(action);
    }
    void finishLeave() {
        auto a = pending;
        if (a) a();
    }
    int z_;
    int* alive_;
    int leaves = 0;
    std::function<void()> pending;
};

struct MainSceneTest : HomeFixture {
    int alive = 0;
    std::map<std::string, FakeLayer*> made;
    void fake(const std::string& name, int z) {
        screens::registerLayer(name, [this, name, z](const SceneArgs&) -> eng::Ptr<ContentLayer> {
            auto l = eng::make<FakeLayer>(name, z, &alive);
            made[name] = l.get();
            return l;
        });
    }
    int contentLayers(MainScene* s) {
        int n = 0;
        for (const auto& c : s->getChildren())
            if (dynamic_cast<ContentLayer*>(c.get())) ++n;
        return n;
    }
};

}  // namespace

TEST_F(MainSceneTest, TheLeavingLayerRunsItsWayOutOnceThenTheNextIsAdded) {
    fake("CureLayer", 20);
    fake("TaskLayer", 20);
    fake("MallLayer", 20);
    auto* s = home();
    s->showCureLayer();
    auto* cure = made["CureLayer"];
    eng::Ptr<FakeLayer> keep(cure);  // the test calls its leave action again after the swap
    ASSERT_EQ(s->outLayer(), cure);
    EXPECT_EQ(cure->getParent(), s);

    s->showTaskLayer();
    EXPECT_EQ(cure->leaves, 1);
    EXPECT_EQ(s->outLayer(), cure);  // still current while it leaves
    EXPECT_EQ(s->currentLayerName(), "TaskLayer");

    // A second request during the leave: the newest layer is the one that comes.
    s->showMallLayer();
    EXPECT_EQ(cure->leaves, 1);
    cure->finishLeave();
    auto* mall = made["MallLayer"];
    EXPECT_EQ(s->outLayer(), mall);
    EXPECT_EQ(contentLayers(s), 1);
    EXPECT_EQ(cure->getParent(), nullptr);
    EXPECT_EQ(alive, 2);  // the task layer held aside was never shown and is gone
    EXPECT_EQ(s->heldLayer(), nullptr);

    cure->finishLeave();  // a second run of the same action changes nothing
    EXPECT_EQ(s->outLayer(), mall);
    EXPECT_EQ(contentLayers(s), 1);
}

TEST_F(MainSceneTest, KeysDecideWhatIsAskedAgain) {
    installRegActivitySubsystem();
    auto* s = home();
    loop.run(2);
    struct Case {
        std::function<void()> show;
        std::string key;
        bool changes;
    } cases[] = {
        {[s] { s->showTeamLayer(); }, "TeamLayer", true},
        {[s] { s->showTeamLayer(); }, "TeamLayer", false},
        {[s] { s->showNorBattleLayer(0); }, "NormalBattleLayer", true},
        {[s] { s->showNorBattleLayer(11); }, "NormalBattleLayer", false},  // another section: same key
        {[s] { s->showEliteBattleLayer(11); }, "EliteBattleLayer", true},
        {[s] { s->showRegActivityLayer(1); }, "RegActivityLayer", true},
        {[s] { s->showRegActivityLayer(3); }, "RegActivityLayer", false},  // one key for its kinds
        {[s] { s->showTeamLayer(); }, "TeamLayer", true},
    };
    for (const auto& c : cases) {
        auto* before = s->heldLayer() ? s->heldLayer() : s->outLayer();
        c.show();
        loop.run(15);
        EXPECT_EQ(s->currentLayerName(), c.key);
        EXPECT_EQ(s->outLayer() != before, c.changes) << c.key;
        EXPECT_EQ(contentLayers(s), 1);
    }
    EXPECT_EQ(s->outLayer()->getName(), "TeamLayer");
}

TEST_F(MainSceneTest, SceneWideNodesStandAtTheirZOrders) {
    installMallSubsystem();
    auto* s = home();
    s->showMonthCardLayer();  // a layer of z-order 0
    auto* month = s->outLayer();
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->getLocalZOrder(), 0);
    const auto& kids = s->getChildren();
    auto index = [&](eng::Node* n) { return std::find_if(kids.begin(), kids.end(), [n](auto& p) { return p.get() == n; }) - kids.begin(); };
    auto* bg = s->getChildByName("MainBg");
    ASSERT_NE(bg, nullptr);
    EXPECT_LT(index(bg), index(month));  // drawn above the background...
    EXPECT_LT(index(month), index(s->uiToolBar));  // ...and below the toolbar
    EXPECT_EQ(s->uiToolBar->getLocalZOrder(), 100);
    EXPECT_EQ(s->msgBox->getLocalZOrder(), 200);
    EXPECT_EQ(s->confirmBox->getLocalZOrder(), 200);
    EXPECT_FALSE(s->confirmBox->isShown());
    EXPECT_EQ(s->getName(), "MainScene");
}

TEST_F(MainSceneTest, ATabChangeRemovesTheTaggedPopUp) {
    auto* s = home();
    s->showMainLayer();
    loop.run(2);
    auto popup = eng::Layer::create();
    s->addChild(popup, 30, ContentLayer::SEL_LAYER_TAG);
    auto other = eng::Layer::create();
    s->addChild(other, 30, 5);
    loop.run(12);  // past the toolbar's 1 s lock of the other tabs
    s->uiToolBar->onTabPressed(2);
    EXPECT_EQ(s->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    EXPECT_NE(s->getChildByTag(5), nullptr);
}

TEST_F(MainSceneTest, BackKeyAsksToLeaveOnceEveryTwoSeconds) {
    auto* s = home();
    loop.pressBack();
    EXPECT_TRUE(s->confirmBox->isShown());
    EXPECT_EQ(s->confirmBox->text(), MESSAGE_TIPS("EXIT_GAME_TIPS"));
    s->confirmBox->hideConfirmBoxLayer();
    loop.clock().advance(1);
    loop.pressBack();  // 1 s later: ignored
    EXPECT_FALSE(s->confirmBox->isShown());
    loop.clock().advance(2);
    loop.pressBack();  // 3 s after the first
    EXPECT_TRUE(s->confirmBox->isShown());
    s->confirmBox->hideConfirmBoxLayer();

    // A channel that shows its own exit dialog: the scene shows nothing.
    auto saved = sdk::sdkManager().exitGame;
    int asked = 0;
    sdk::sdkManager().exitGame = [&] { return ++asked > 0; };
    loop.clock().advance(3);
    loop.pressBack();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(s->confirmBox->isShown());
    sdk::sdkManager().exitGame = saved;
}

TEST_F(MainSceneTest, BackKeyClosersComeFirstAndGoWithTheirScreen) {
    installSocialSubsystem();
    auto* s = home();
    auto& closers = app().getBackKeyPadManager();
    s->showNorBattleLayer(0);  // the section chooser pushes its closer when it enters
    loop.run(2);
    EXPECT_EQ(closers.depth(), 1u);
    s->showMailLayer();  // ...and pops it when it goes
    loop.run(15);
    EXPECT_EQ(s->currentLayerName(), "MailLayer");
    EXPECT_EQ(closers.depth(), 0u);

    int closed = 0;
    closers.addListener([&] { ++closed; });
    loop.pressBack();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(s->confirmBox->isShown());
    loop.pressBack();  // the stack is empty now: the exit prompt
    EXPECT_TRUE(s->confirmBox->isShown());
}

TEST_F(MainSceneTest, GuideMaskAndStoryLayerFollowTheEpisode) {
    createGuideManager().episode = 5;
    auto* s = home();
    ASSERT_NE(s->guideMask, nullptr);
    EXPECT_EQ(s->guideMask->getLocalZOrder(), 198);
    s->showMainLayer();
    ASSERT_NE(s->storyLayer, nullptr);
    EXPECT_EQ(s->storyLayer->getLocalZOrder(), 199);
    EXPECT_NE(dynamic_cast<storyLayer*>(s->storyLayer), nullptr);
    auto* story = s->storyLayer;
    s->showMainLayer();  // already shown, story layer made: nothing new
    EXPECT_EQ(s->storyLayer, story);

    currentGuideManager()->episode = 20;
    installActivitySubsystem();
    eng::Ptr<MainScene> keep(s);
    app().enterActivityScene();  // the home scene exits at episode 20: its mask goes
    loop.run(5);
    EXPECT_EQ(s->guideMask, nullptr);
    EXPECT_EQ(s->uiToolBar, nullptr);
    app().enterMainLayer();
    loop.run(5);
    auto* again = dynamic_cast<MainScene*>(app().rootScene());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->guideMask, nullptr);
    EXPECT_EQ(again->storyLayer, nullptr);
}

TEST_F(MainSceneTest, OneRenameDialogWhileTheFreeRenameHolds) {
    player->setRenameFree(1);
    auto* s = home();
    auto count = [s] {
        int n = 0;
        for (const auto& c : s->getChildren()) n += c->getName() == RenameLayer::kName;
        return n;
    };
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(s->getChildByName(RenameLayer::kName)->getLocalZOrder(), 999);
    s->onEnterTransitionDidFinish();  // as after a popped view
    EXPECT_EQ(count(), 1);
    EXPECT_NE(s->uiToolBar, nullptr);
    EXPECT_EQ(audio->music(), SOUNDS_FX::BACKGROUP);
}
