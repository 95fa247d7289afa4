// Sign-in and the gift centre end to end against the test server's role on loopback (it last
// signed yesterday, 12 days this month): the home's sign-in button opens the calendar, which
// signs slot 13; back home, the gift button opens the gift centre on its level tab, every tab is
// shown, a level gift is claimed, and the first-charge tab's button (no charge yet) opens the mall.
// The loading chain still reaches the home when one of its steps never answers.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/data/LvGiftData.h"
#include "app/data/SignInData.h"
#include "app/data/mainPlayer.h"
#include "app/layer/SignInLayer.h"
#include "app/layer/gift/FirstChargeLayer.h"
#include "app/layer/gift/LvUpGiftLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/GiftScene.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;

namespace {

struct GiftFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override { world.startScenes([] { installGiftSubsystem(); }); }
    static eng::Scene* running() { return eng::director().getRunningScene(); }
    static MainScene* home() { return dynamic_cast<MainScene*>(running()); }
    static fw::ui::Widget* w(eng::Node* root, const char* name) { return fw::ui::seekWidget(root, name); }
};

}  // namespace

TEST_F(GiftFlow, SignInThenEveryGiftTabThenTheMall) {
    ASSERT_TRUE(world.loginToHome());
    world.tap(w(home(), "Button_Daily"));  // the daily welfare box holds the sign-in button
    world.tap(w(home(), "Button_SignIn"));
    signInLayer* calendar = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (calendar = dynamic_cast<signInLayer*>(home()->contentLayer())) != nullptr; }));
    auto* model = currentMainPlayer()->getSignInData();
    ASSERT_TRUE(world.runUntil([&] { return model->getTotalSignInDay() == 13; }));
    const auto signs = world.zone.requestsOf(SIGNIN_REQ);
    ASSERT_EQ(signs.size(), 3u);  // the chain's query, the screen's query, the sign-in
    EXPECT_EQ(signs[2].body["MsgType"], 2);
    EXPECT_EQ(signs[2].body["Day"], 12);
    world.run(0.5);
    EXPECT_TRUE(w(calendar->signInButtons[13], "SignOverIcon")->isVisible());
    EXPECT_NE(calendar->getChildByName("awardStrip"), nullptr);
    EXPECT_FALSE(currentMainPlayer()->isTimeToSignIn());
    // A tap outside the board, above the toolbar, closes the calendar.
    eng::director().input().touchBegan(1, {320, 127});
    eng::director().input().touchEnded(1, {320, 127});
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "MainLayer"; }));
    world.run(1.5);

    world.tap(w(home(), "Button_Gift"));
    giftScene* gifts = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (gifts = dynamic_cast<giftScene*>(running())) != nullptr; }));
    EXPECT_EQ(gifts->selectedTab(), giftScene::LVUP);
    auto* levels = dynamic_cast<lvUpGiftLayer*>(gifts->content(giftScene::LVUP));
    ASSERT_NE(levels, nullptr);
    world.run(1.0);
    EXPECT_TRUE(gifts->redTips(giftScene::LVUP)->isVisible());  // level 30: the gifts of levels 10 to 30 open
    EXPECT_TRUE(gifts->redTips(giftScene::BOSS)->isVisible());
    world.tap(w(levels->row(2), "GetBtn"));
    auto* lv = currentMainPlayer()->getLvUpGiftData();
    ASSERT_TRUE(world.runUntil([&] { return lv->isGiftAlreadyAccept(2); }));
    world.run(0.5);
    EXPECT_TRUE(w(levels->row(2), "AlreadyGetIcon")->isVisible());
    EXPECT_TRUE(gifts->redTips(giftScene::LVUP)->isVisible());  // the gifts of levels 15 to 30 wait

    for (int tab : {giftScene::BOSS, giftScene::OH, giftScene::FIRST_CHARGE}) {
        world.tap(gifts->checkBox(tab));
        world.run(0.5);
        EXPECT_TRUE(gifts->panel(tab)->isVisible()) << tab;
        EXPECT_NE(gifts->content(tab), nullptr) << tab;
    }
    auto* first = dynamic_cast<firstChargeLayer*>(gifts->content(giftScene::FIRST_CHARGE));
    ASSERT_NE(first, nullptr);
    world.tap(first->chargeBtn);
    ASSERT_TRUE(world.runUntil([&] { return home() && home()->currentLayerName() == "MallLayer"; }));
}

TEST_F(GiftFlow, LoadingChainSkipsAStepThatNeverAnswers) {
    world.zone.on(LEVELUP_REWARD_REQ, [](support::FakeGameServer&, const support::FakeGameServer::Request&) {});
    ASSERT_TRUE(world.loginToHome());
    EXPECT_EQ(world.zone.requestsOf(LEVELUP_REWARD_REQ).size(), 2u);  // sent once more after the time-out
    EXPECT_EQ(world.zone.requestsOf(JJC_REQ).size(), 1u);
}
