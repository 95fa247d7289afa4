// The recruit scene and the card-score shop end to end against the test server's role: home to
// the recruit scene, a ten draw confirmed and its reveals dismissed one by one (the arm among them
// has none), back home through the toolbar; then the shop's offers and a buy the answer masks.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/cardScoreManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/NewCardLayer.h"
#include "app/layer/awardRevealChain.h"
#include "app/layer/cardScoreLayer.h"
#include "app/layer/recruitScreens.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/recruitCardScene.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Widget.h"
#include "platform/Audio.h"

using namespace MSG_TYPE;

namespace {

// Each test gets its own world, with the recruit subsystem installed before the login. The running
// scene is asked of the director on every call, because the test moves from home to the recruit
// scene and back. home() is therefore null while the recruit scene runs.
struct RecruitFlow : ::testing::Test {
    e2e::LoginWorld world;

    void SetUp() override { world.startScenes([] { installRecruitSubsystem(); }); }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    void tap(eng::Node* n) { world.tap(n); }
};

}  // namespace

TEST_F(RecruitFlow, TenDrawRevealsThenTheShopBuysACard) {
    ASSERT_TRUE(world.loginToHome());
    auto* bag = currentMainPlayer()->getCardManager();
    auto* arms = currentMainPlayer()->getArmManager();
    // Both counts are taken before the draw, and the later checks are relative to them, the shop's
    // included.
    const int cardsBefore = bag->getMaxSlot(), armsBefore = arms->getArmCount();

    tap(dynamic_cast<MainLayer*>(home()->outLayer())->recruitBtn());
    recruitCardScene* scene = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (scene = dynamic_cast<recruitCardScene*>(running())) != nullptr; }));
    world.run(1);
    tap(scene->widget("DiaTenBtn"));
    ASSERT_TRUE(scene->confirmBox()->isShown());
    tap(scene->confirmBox()->confirmButton());
    // Looked up by name on each call, since the chain leaves the scene once its last reveal is
    // dismissed. A kept pointer could not tell the loop below when to stop.
    auto chain = [&] { return dynamic_cast<awardRevealChain*>(scene->getChildByName("awardRevealChain")); };
    ASSERT_TRUE(world.runUntil([&] { return chain() != nullptr; }));
    int pauses = 0;
    for (const auto& c : world.audio->calls()) pauses += c.op == "pauseMusic";
    EXPECT_EQ(pauses, 1);
    int reveals = 0;
    // A spot above the middle, outside the reveal's details button.
    auto spot = eng::Node::create();
    spot->setPosition(eng::director().getWinSize().width / 2, 600);
    // One pass dismisses one reveal: skip its animation if the button shows, wait 0.3 s, then tap
    // the spot. The limit of 20 makes a chain that never ends fail the count below instead of
    // looping forever.
    while (chain() && reveals < 20) {
        ++reveals;
        if (auto* skip = chain()->skipButton(); skip && skip->isVisible()) tap(skip);
        world.run(0.3);
        tap(spot.get());
    }
    EXPECT_EQ(reveals, 9);  // ten results, one of them an arm
    EXPECT_EQ(bag->getMaxSlot(), cardsBefore + 9);
    EXPECT_EQ(arms->getArmCount(), armsBefore + 1);
    EXPECT_EQ(currentMainPlayer()->getDiamond(), 19360 - 8888);

    tap(scene->toolBar()->tab(1));
    // home() stays null until the main scene runs again, so it is tested before its layer is read.
    ASSERT_TRUE(world.runUntil([&] { return home() && dynamic_cast<MainLayer*>(home()->outLayer()); }));

    app().enterCardScoreLayer();
    cardScoreLayer* shop = nullptr;
    // The shop is the home's content layer, not its outLayer. Its six offers may come after the
    // layer itself, so the wait covers both.
    ASSERT_TRUE(world.runUntil([&] {
        shop = home() ? dynamic_cast<cardScoreLayer*>(home()->contentLayer()) : nullptr;
        return shop && shop->manager()->cards().size() == 6;
    }));
    ASSERT_EQ(shop->manager()->cards()[0].cardId, 325);
    world.run(1);
    // Slots count from 1 and cards() from 0: slot 1 shows cards()[0], the offer whose bought flag
    // is awaited below.
    tap(shop->slot(1));
    EXPECT_EQ(shop->chooseIdx(), 1);
    tap(fw::ui::seekWidget(shop, "exchangeBtn"));
    ASSERT_TRUE(shop->confirmBox()->isShown()) << shop->toast()->text();
    world.run(0.3);
    tap(shop->confirmBox()->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return shop->manager()->cards()[0].bought != 0; }));
    EXPECT_TRUE(fw::ui::seekWidget(shop->slot(1), "mask")->isVisible());
    // Nine cards from the draw and one from the shop.
    EXPECT_EQ(bag->getMaxSlot(), cardsBefore + 10);
    EXPECT_EQ(currentMainPlayer()->getCardScore(), 210 - 180);
}
