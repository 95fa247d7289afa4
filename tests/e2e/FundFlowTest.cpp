// The funds and the holiday web event end to end against the test server's role on loopback, on
// a server clock moved back into the event's weeks and a registration 19.5 days before it (the
// month fund's day 4): the month card and the 198 tier bought in the mall, the home's month-fund
// button claims the day; the growth fund is bought and its first level reward claimed; the web
// event's tabs are each queried, a rebate task claimed, and, once the tasks' window has closed,
// a charge pack bought through the buy panel.
#include <gtest/gtest.h>

#include <fstream>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/FundMgr.h"
#include "app/data/MonthFundData.h"
#include "app/data/db/Row.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/mainPlayer.h"
#include "app/data/monthCardData.h"
#include "app/data/shopData.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/DoubleElevenLayer.h"
#include "app/layer/FundLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "app/layer/baselayer/MonthFundLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "engine/Director.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

constexpr int64_t kWeek = 7 * 86400;

struct FundFlow : ::testing::Test {
    e2e::LoginWorld world;
    int64_t shift = 0;
    void SetUp() override {
        std::ifstream in(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/login.json");
        auto fx = nlohmann::json::parse(in);
        fx["roleData"]["RegTaskDaysAgo"] = 19.5;
        world.service = std::make_unique<testserver::LoginService>(fx);
        world.service->setEndpoints("127.0.0.1", world.auth.port(), world.zone.port());
        // Whole weeks back, to the week before the rows' windows close.
        const int64_t target = db::timeCycle("2019-07-12 12:00:00").value();
        shift = (plat::clock().unixTime() - target + kWeek - 1) / kWeek * kWeek;
        world.service->setClock([this] { return plat::clock().unixTime() - shift; });
        world.startScenes([] {
            installMallSubsystem();
            installFundSubsystem();
        });
        world.existingRole();
    }
    static MainScene* home() { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
    static fw::ui::Widget* w(eng::Node* root, const char* name) { return fw::ui::seekWidget(root, name); }
    template <class T>
    T* layer() {
        T* out = nullptr;
        world.runUntil([&] { return home() && (out = dynamic_cast<T*>(home()->contentLayer())) != nullptr; });
        return out;
    }
    bool backHome() {
        app().enterMainLayer();
        return world.runUntil([] { return home() && home()->currentLayerName() == "MainLayer"; }) && (world.run(1.5), true);
    }
    void confirm() {
        ASSERT_TRUE(world.runUntil([] { return home()->confirmBox->isShown(); }));
        world.run(0.5);
        world.tap(home()->confirmBox->confirmButton());
    }
};

}  // namespace

TEST_F(FundFlow, MonthFundGrowthFundAndTheWebEvent) {
    ASSERT_TRUE(world.loginToHome());
    auto& p = *currentMainPlayer();
    auto* fund = p.getMonthFundData();
    EXPECT_EQ(fund->getActivityDay(), 4);
    // The month card and the 198 tier, bought directly on the desktop build.
    p.getMonthCardData()->onBuyReq(0);
    p.getShopData()->shopBuyReq(4);
    ASSERT_TRUE(world.runUntil([&] { return fund->getMsg().monthcard != 0 && fund->tierBought(2); }));
    app().enterMallLayer();
    ASSERT_NE(layer<mallLayer>(), nullptr);
    ASSERT_TRUE(backHome());

    // Home → month fund → the 198 tier → claim today.
    auto* hub = w(home(), "Button_MonthFund");
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->isVisible());
    world.tap(hub);
    auto* mf = layer<MonthFundLayer>();
    ASSERT_NE(mf, nullptr);
    world.tap(mf->widget("midBtn"));
    world.run(1.5);
    ASSERT_TRUE(mf->widget("btnReceive")->isVisible());
    const db::Row* day4 = fund->getMonthFundPayTepy(2).at(4);
    const int64_t money = day4->intOr("rewardId"), had = p.getMaterialNumById(money).value_or(0);
    world.tap(mf->widget("btnReceive"));
    ASSERT_TRUE(world.runUntil([&] { return MonthFundData::contains(fund->getMsg().rewards[1], 4); }));
    world.run(0.5);
    EXPECT_EQ(mf->msgBox->text(), MESSAGE_TIPS("GET_SUCCESS"));
    EXPECT_EQ(p.getMaterialNumById(money).value_or(0), had + day4->intOr("rewardNum"));
    ASSERT_TRUE(backHome());

    // Growth fund: bought (VIP 3, the voucher's diamonds), then the level-10 reward claimed.
    world.tap(w(home(), "Button_Fund"));
    auto* gf = layer<fundLayer>();
    ASSERT_NE(gf, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return !world.zone.requestsOf(FUND_REQ).empty(); }));
    world.run(0.5);
    world.tap(gf->widget("fundBuy"));
    confirm();
    ASSERT_TRUE(world.runUntil([&] { return p.getFundMgr()->whetherBuy(); }));
    world.run(0.5);
    auto* row1 = gf->fundList()->getItem(0);
    ASSERT_TRUE(w(row1, "getBtn")->isVisible());
    const int64_t diamonds = p.getDiamond();
    world.tap(w(row1, "getBtn"));
    ASSERT_TRUE(world.runUntil([&] { return w(row1, "yet")->isVisible(); }));
    EXPECT_EQ(p.getDiamond(), diamonds + 5000);
    ASSERT_TRUE(backHome());

    // Web event: each tab queried; a rebate task claimed.
    world.tap(w(home(), "Button_Activity"));
    auto* we = layer<DoubleElevenLayer>();
    ASSERT_NE(we, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return !we->shopList()->getItems().empty(); }));
    for (const char* tab : {"CheckBox_3", "CheckBox_4", "CheckBox_2", "CheckBox_4"}) {
        const size_t before = world.zone.requestsOf(WEB_EVENT_REQ).size();
        world.tap(we->widget(tab));
        ASSERT_TRUE(world.runUntil([&] { return world.zone.requestsOf(WEB_EVENT_REQ).size() == before + 1; })) << tab;
        world.run(0.3);
    }
    EXPECT_EQ(we->selType(), DoubleElevenLayer::REBATE);
    fw::ui::Widget* task = nullptr;
    for (auto* item : we->giftList()->getItems())
        if (item->getName() == "gift_2682") task = item;
    ASSERT_NE(task, nullptr);
    world.tap(w(task, "Button_Get"));
    ASSERT_TRUE(world.runUntil([&] {
        for (auto* item : we->giftList()->getItems())
            if (item->getName() == "gift_2682") return w(item, "Image_Finish")->isVisible();
        return false;
    }));

    // Weeks later the tasks have closed and the packs show; pack 2 bought.
    shift -= 4 * kWeek;
    world.run(3);  // a heartbeat brings the new server time
    world.tap(we->widget("CheckBox_4"));
    ASSERT_TRUE(world.runUntil([&] { return we->rebateShowsPacks() && we->giftList()->getItems().size() >= 2; }));
    auto* pack = we->giftList()->getItem(1);
    EXPECT_EQ(pack->getName(), "gift_2");
    world.tap(w(pack, "rechargeBtn"));
    ASSERT_TRUE(we->widget("buyVerify")->isVisible());
    const int64_t before = p.getDiamond();
    world.tap(w(we->widget("buyVerify"), "buyBtn"));
    ASSERT_TRUE(world.runUntil([&] { return p.getDiamond() == before + 9000; }));
    const auto buys = world.zone.requestsOf(WEB_EVENT_REQ);
    EXPECT_EQ(buys.back().body["MsgType"], 5);
    EXPECT_EQ(buys.back().body["ID"], 2);
}
