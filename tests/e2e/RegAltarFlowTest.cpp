// The registration activities and the dimension altar end to end against the test server's role
// on loopback. On the role's ninth day (13 July 2018): the home's seven-day button opens the
// activity, day 1's level task is claimed and its discount item bought; the fourteen-day button's
// half-price shop sells a good. On day 37 the month celebration sells a rebate pack (the desktop
// buys it directly). During the altar's reward window: the altar button opens the board, UP
// climbs to line 2, GO's light run lands on the drawn cell, the ranking lists the role, which
// claims its rank reward.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LoginWorld.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/regTaskMgr.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/DimensionAltar.h"
#include "app/layer/DimensionRankLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/RegActivityLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

// Reads the text as local time and gives the seconds that the loop clock's setWall takes.
int64_t at(const char* text) {
    int64_t t = 0;
    plat::parseLocalTime(text, t);
    return t;
}

// The loopback world on a given date, logged in at the home.
struct RegAltarWorld {
    e2e::LoginWorld world;
    // The wall clock is set before the scenes start and the role logs in, so that client and
    // server both work out the activity day from this date. The function returns void because the
    // ASSERT macros need it; a failed one leaves only this helper, not the test that called it.
    void start(const char* when) {
        world.loop.clock().setWall(static_cast<double>(at(when)));
        world.startScenes([] {
            installRegActivitySubsystem();
            installDimensionAltarSubsystem();
        });
        ASSERT_TRUE(world.loginToHome());
        world.run(1.5);
    }
    static eng::Scene* running() { return eng::director().getRunningScene(); }
    static MainScene* home() { return dynamic_cast<MainScene*>(running()); }
    // Searches by name below root. List rows repeat the same widget names, so pass the row itself
    // to reach its own button or label.
    static fw::ui::Widget* w(eng::Node* root, const std::string& name) { return fw::ui::seekWidget(root, name); }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(root, name));
        return t ? t->getString() : std::string("<none>");
    }
    // Taps a button of the home and waits until the outer layer is a T, then runs one more second
    // before handing it over. Returns null when the button is absent or hidden, or when no such
    // layer comes within the step limit, so callers check the result first. The home must be the
    // running scene.
    template <class T>
    T* openFrom(const char* button) {
        auto* b = w(home(), button);
        if (!b || !b->isVisible()) return nullptr;
        world.tap(b);
        T* layer = nullptr;
        world.runUntil([&] { return (layer = dynamic_cast<T*>(home()->outLayer())) != nullptr; });
        world.run(1.0);
        return layer;
    }
    // Finds the box by its child name directly under the given screen, so one helper serves every
    // layer that holds its box that way.
    void confirm(eng::Node* screen) {
        auto* box = dynamic_cast<ConfirmBoxLayer*>(screen->getChildByName("confirmBox"));
        ASSERT_TRUE(box && box->isShown());
        world.tap(box->confirmButton());
    }
    // openFrom looks for its button on the home, so a test comes back here before it opens the
    // next activity.
    void toHome() {
        world.tap(w(home(), "CheckBox_Home"));
        ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "MainLayer"; }));
        world.run(1.5);
    }
};

// The world is a separate base so that the month test can create one itself, after setting its
// environment variable.
struct RegAltarFlow : ::testing::Test, RegAltarWorld {};

}  // namespace

TEST_F(RegAltarFlow, SevenDayClaimAndDiscountThenTheHalfPriceShop) {
    start("2018-07-13 12:00:00");
    auto* reg = currentMainPlayer()->getRegTaskMgr();
    EXPECT_EQ(reg->getCurDay(), 9);
    EXPECT_FALSE(w(home(), "Button_MonthReward")->isVisible());
    auto* s = openFrom<RegActivityLayer>("Button_SevenDay");
    ASSERT_NE(s, nullptr);
    // The role is on day 9, past the activity's seven days, and the selection stands at day 7. Day
    // 1 therefore has to be tapped.
    EXPECT_EQ(s->selDay(), 7);
    world.tap(s->dayButton(1));
    auto* list = dynamic_cast<fw::ui::ListView*>(s->widget("ListView_Gifts"));
    ASSERT_EQ(list->getItems().size(), 2u);  // task 8 (level 20) claimable, task 1 claimed already
    auto* get = w(list->getItem(0), "Button_Get");
    ASSERT_TRUE(get->isVisible());
    world.tap(get);
    ASSERT_TRUE(world.runUntil([&] { return regTaskMgr::state(*db::regTaskDef().row(8)) == regTaskMgr::AWARD; }));
    // Read after the claim, so the 9000 checked below is the price of the discount item alone.
    const int64_t diamonds = currentMainPlayer()->getDiamond();
    EXPECT_EQ(s->msgBox->text(), MESSAGE_TIPS("GET_SUCCESS"));
    EXPECT_TRUE(w(list->getItem(1), "Image_Finish")->isVisible());

    world.tap(w(s->uiWidget, "discountShop"));
    auto* buy = w(s->widget("discountPanel"), "Button_Buy");
    ASSERT_TRUE(buy->isEnabled());
    world.tap(buy);
    confirm(s);
    // isGoodsBuy(1) is false once the item is bought, so true here means that it can still be
    // bought.
    ASSERT_TRUE(world.runUntil([&] { return !reg->isGoodsBuy(1); }));
    world.run(0.5);
    EXPECT_EQ(s->msgBox->text(), MESSAGE_TIPS("SHOPITEM_SUCC"));
    EXPECT_FALSE(buy->isEnabled());
    EXPECT_EQ(currentMainPlayer()->getDiamond(), diamonds - 9000);  // the server's push
    toHome();

    auto* f = openFrom<RegActivityLayer>("Button_Fourteen");
    ASSERT_NE(f, nullptr);
    world.tap(f->tab(regTaskMgr::MUTABLE));
    auto* half = dynamic_cast<fw::ui::ListView*>(f->widget("ListView_Half"));
    ASSERT_EQ(half->getItems().size(), 6u);  // day 9: goods 7 to 12
    auto* row = half->getItem(1);            // good 8: 300 stamina for 150 diamonds, 5 times
    EXPECT_EQ(text(row, "surplus"), "5");
    world.tap(w(row, "buyBtn"));
    confirm(f);
    ASSERT_TRUE(world.runUntil([&] { return regTaskMgr::count(*db::regTaskShop2Def().row(8)) == 1; }));
    world.run(0.5);
    // The row is fetched from the list again, which holds even if the purchase rebuilt the rows.
    // One of five is used, so 4 remain.
    EXPECT_EQ(text(half->getItem(1), "surplus"), "4");
    EXPECT_EQ(f->msgBox->text(), MESSAGE_TIPS("SHOPITEM_SUCC"));
    toHome();
}

TEST(RegAltarFlowMonth, RebatePackBoughtOnTheDesktop) {
    // Set before the world is created, and kept until the login is done, so that the server side
    // sees day 37 although the date is the one of the day 9 test.
    setenv("TESTSERVER_REG_DAY", "37", 1);
    {
        RegAltarWorld f;
        f.start("2018-07-13 12:00:00");
        // Cleared as soon as start returns, so an assertion that ends the test further down cannot
        // leave the variable to later tests in the same process.
        unsetenv("TESTSERVER_REG_DAY");
        auto* s = f.openFrom<RegActivityLayer>("Button_MonthReward");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->selDay(), 37);
        // The same tab constant led to the half-price list on day 9; here its list is that of the
        // rebate packs.
        f.world.tap(s->tab(regTaskMgr::MUTABLE));
        auto* list = dynamic_cast<fw::ui::ListView*>(s->widget("ListView_Charge"));
        ASSERT_EQ(list->getItems().size(), 4u);
        f.world.tap(RegAltarWorld::w(list->getItem(0), "ChargeBtn"));  // pack 505, 30 yuan
        ASSERT_TRUE(RegAltarWorld::w(s->uiWidget, "buyVerify")->isVisible());
        f.world.tap(RegAltarWorld::w(s->widget("buyVerify"), "buyBtn"));
        auto* reg = currentMainPlayer()->getRegTaskMgr();
        // One purchase leaves pack 505 with 9 more.
        ASSERT_TRUE(f.world.runUntil([&] { return regTaskMgr::surplus(*reg->getChargeItemById(505)) == 9; }));
        // The reward tips are children of the running scene, not of the activity layer, so they
        // are counted there by name.
        int tips = 0;
        for (const auto& c : RegAltarWorld::running()->getChildren()) tips += c->getName() == "rewardTip";
        EXPECT_EQ(tips, 3);
        EXPECT_TRUE(f.world.zone.requestsOf(CHARGE_ORDER_REQ).empty());
    }
    unsetenv("TESTSERVER_REG_DAY");
}

TEST_F(RegAltarFlow, AltarUpGoRankingAndClaim) {
    start("2018-07-16 10:00:00");  // open, in the reward window
    auto* board = openFrom<DimensionAltar>("Button_Alatr");
    ASSERT_NE(board, nullptr);
    auto* altar = currentMainPlayer()->getDimensionAltarData();
    // The board can be open before its data has come; the score of 600 shows that the altar's
    // answer is in.
    ASSERT_TRUE(world.runUntil([&] { return altar->getAltarInfo().score == 600; }));
    world.tap(board->widget("btn1"));
    ASSERT_TRUE(world.runUntil([&] { return board->curLine() == 2; }));
    world.run(1.2);
    // Read after UP has finished, so the 300 below is the cost of GO alone.
    const int64_t diamonds = currentMainPlayer()->getDiamond();
    world.tap(board->widget("btn2"));
    ASSERT_TRUE(world.runUntil([&] { return board->running(); }));
    // While the light runs, a shield node lies on the scene and the toolbar keeps its old figures.
    // Both must end with the run, which the checks after the wait confirm.
    EXPECT_NE(running()->getChildByName(DimensionAltar::kShieldName), nullptr);
    EXPECT_EQ(currentMainPlayer()->getDiamond(), diamonds - 300);  // stored, the toolbar held
    ASSERT_TRUE(world.runUntil([&] { return !board->running(); }));
    EXPECT_EQ(board->light()->getPosition(), board->cell(2, 3)->getPosition());  // the first draw lands on column 3
    EXPECT_EQ(running()->getChildByName(DimensionAltar::kShieldName), nullptr);
    EXPECT_FALSE(currentMainPlayer()->isMenuUpdatePaused());
    EXPECT_EQ(text(board->widget("costBg_3"), "costTxt"), "600");

    world.tap(board->widget("Rank_btn"));
    DimensionRankLayer* rank = nullptr;
    // The ranking takes the board's place as the home's outer layer, and its back button brings
    // the board back at the end.
    ASSERT_TRUE(world.runUntil([&] { return (rank = dynamic_cast<DimensionRankLayer*>(home()->outLayer())) != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return rank->list()->getItems().size() == 8u; }));
    const auto* self = altar->getSelfRankData();
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->rank, 7);
    ASSERT_TRUE(rank->widget("getBtn")->isVisible());
    world.tap(rank->widget("getBtn"));
    ASSERT_TRUE(world.runUntil([&] {
        // The role's entry is fetched anew at each step and checked for null, so the wait does not
        // depend on the pointer taken before the claim. Reward becomes 1 when the claim is
        // recorded.
        const auto* me = altar->getSelfRankData();
        return me && me->Reward == 1;
    }));
    world.run(0.5);
    EXPECT_FALSE(rank->widget("getBtn")->isVisible());
    EXPECT_FALSE(rank->widget("refreshBtn")->isVisible());
    world.tap(rank->widget("backBtn"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "DimensionAltar"; }));
}
