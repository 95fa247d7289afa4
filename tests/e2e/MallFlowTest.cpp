// The mall and both cards end to end against the test server's role on loopback: the toolbar's shop
// tab opens the mall, a tool bought with diamonds arrives with the server's role push, the VIP pages
// open; the month card is bought and claimed; the super value card is bought and its daily gifts
// claimed. The desktop build buys directly and the server decides.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/shopData.h"
#include "app/data/mainPlayer.h"
#include "app/data/monthCardData.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/MonthCardLayer.h"
#include "app/layer/SuperMonthCardLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

struct MallFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override { world.startScenes([] { installMallSubsystem(); }); }
    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
    template <class T>
    T* screen() const {
        return home() ? dynamic_cast<T*>(home()->outLayer()) : nullptr;
    }
    bool confirm() {
        if (!world.runUntil([&] { return home()->confirmBox->isShown(); })) return false;
        world.tap(home()->confirmBox->confirmButton());
        return true;
    }
    mainPlayer& player() const { return *currentMainPlayer(); }
};

}  // namespace

TEST_F(MallFlow, BuyAToolThenTheVipPages) {
    ASSERT_TRUE(world.loginToHome());
    world.tap(home()->uiToolBar->tab(6));
    ASSERT_TRUE(world.runUntil([&] { return screen<mallLayer>() != nullptr; }));
    auto* mall = screen<mallLayer>();
    world.run(1);
    mall->pressTab(2);
    ASSERT_EQ(mall->goodsList()->getItems().size(), 10u);
    const int64_t diamonds = player().getDiamond(), cures = player().getCureCoin();
    world.tap(fw::ui::seekWidget(mall->goodsList()->getItem(0), "buyBtn"));  // ten quick cures, 30 diamonds
    world.tap(mall->panelWidget("buyBtn"));
    // The role push comes first, then the shop answer.
    ASSERT_TRUE(world.runUntil([&] { return player().getShopData()->isAlreadyBoughtId(7); }));
    EXPECT_EQ(player().getCureCoin(), cures + 10);
    EXPECT_EQ(player().getDiamond(), diamonds - 30);
    EXPECT_EQ(home()->msgBox->text(), "购买成功");

    world.tap(mall->widget("ViewPriviledgeBtn"));
    EXPECT_TRUE(mall->widget("Privilege")->isVisible());
    EXPECT_EQ(mall->builtPages(), 3u);
}

TEST_F(MallFlow, MonthCardThenSuperCard) {
    ASSERT_TRUE(world.loginToHome());
    app().enterMonthCardLayer();
    ASSERT_TRUE(world.runUntil([&] { return screen<monthCardLayer>() != nullptr; }));
    auto* card = screen<monthCardLayer>();
    ASSERT_TRUE(card->widget("BuyBtn")->isVisible());
    world.tap(card->widget("BuyBtn"));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(world.runUntil([&] { return card->widget("RewardBtn")->isVisible(); }));
    EXPECT_EQ(player().getMonthCardData()->getValidDay(), 30);
    // Claimed in the second of the buy, thirty whole days would still be left after the claim.
    world.run(1);
    const int64_t crystal = player().getShuijingNum();
    world.tap(card->widget("RewardBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !card->widget("RewardBtn")->isTouchEnabled(); }));
    EXPECT_EQ(player().getShuijingNum(), crystal + 10000);
    EXPECT_EQ(player().getMonthCardData()->getValidDay(), 29);  // today's claim made

    app().enterSuperMonthCardLayer();
    ASSERT_TRUE(world.runUntil([&] { return screen<SuperMonthCardLayer>() != nullptr; }));
    auto* super = screen<SuperMonthCardLayer>();
    ASSERT_TRUE(world.runUntil([&] { return super->buyPage->isVisible(); }));
    world.tap(super->buyWidget("Btn_buy"));
    ASSERT_TRUE(confirm());
    ASSERT_TRUE(world.runUntil([&] { return super->rewardPage->isVisible(); }));
    world.run(0.5);
    const int64_t crystal2 = player().getShuijingNum();
    world.tap(fw::ui::seekWidget(super->row(1), "Button"));
    ASSERT_TRUE(world.runUntil([&] { return player().getShuijingNum() == crystal2 + 10000; }));
    ASSERT_TRUE(world.runUntil([&] { return fw::ui::seekWidget(super->row(1), "Already")->isVisible(); }));
    EXPECT_TRUE(player().getNewMonthCardData()->UnAableToGet());
    // The buy request was the card's own; no charge order on the desktop build.
    EXPECT_TRUE(world.zone.requestsOf(CHARGE_ORDER_REQ).empty());
}
