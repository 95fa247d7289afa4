// The month fund, growth fund and web event screens on the headless home scene, over a recorded
// session: the fund grid's stamps and buttons, the growth fund's purchase checks and shaded rows,
// and the web event's tabs, rows, counts and reward tips.
#include "../home/HomeTestSupport.h"
#include "app/data/DoubleElevenMgr.h"
#include "app/data/MonthFundData.h"
#include "app/data/db/TimeWindow.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/DoubleElevenLayer.h"
#include "app/layer/FundLayer.h"
#include "app/layer/ItemDetailLayer.h"
#include "app/layer/baselayer/MonthFundLayer.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "support/FakeHost.h"
#include "support/Schema.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Opens the screens through the app's own entry methods, feeds them answers and reads back what
// the widgets show and what was sent.
struct FundScreens : hometest::HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installFundSubsystem();
        home();
    }
    // Enters a screen by its MyApp method, runs the loop a little and returns the home's out layer
    // as T. The cast gives null when another screen is up, so check the result with ASSERT_NE
    // before using it.
    template <class T>
    T* open(void (MyApp::*enter)()) {
        (app().*enter)();
        loop.run(5);
        return dynamic_cast<T*>(home()->outLayer());
    }
    bool shown(eng::Node* root, const char* name) {
        auto* n = fw::ui::seekWidget(root, name);
        return n && n->isVisible();
    }
    // The month fund at activity day `day`.
    void fundDay(int64_t day) { player->getMonthFundData()->setRegisterTime(now - MonthFundData::kStartDelay - (day - 1) * 86400 - 3600); }
    // An empty string covers both a cell that does not exist and one without a stamp sprite. The
    // image name is returned for a hidden stamp too, so visibility has to be checked on its own,
    // as is done for today's cell.
    std::string stamp(MonthFundLayer* l, int day) {
        auto* s = dynamic_cast<eng::Sprite*>(l->cell(day) ? l->cell(day)->getChildByName("stamp") : nullptr);
        return s ? s->getImageName() : "";
    }
    void role(json base) { answer(ROLE_INFO_CHG, {{"BaseInfo", std::move(base)}}); }
    int tips() {
        int n = 0;
        for (const auto& c : eng::director().getRunningScene()->getChildren())
            if (c->getName() == "rewardTip") ++n;
        return n;
    }
};

}  // namespace

TEST_F(FundScreens, MonthFundGridStampsAndClaim) {
    // fundDay(5) puts the start 4 days and 1 hour in the past, inside the fifth day. The hour
    // keeps `now` off the day boundary, where the day number changes.
    fundDay(5);
    // Goods 4 buys tier 2, with days 1 and 3 claimed. Day 5 is still open there, so the middle dot
    // is lit. The screen opens on tier 1, which is not bought, so all five days up to today read
    // overdue and there is no claim button.
    answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"charged_shopid", {4}}, {"reward2", {1, 3}}});
    auto* l = open<MonthFundLayer>(&MyApp::enterMonthFundLayer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->today(), 5);
    EXPECT_TRUE(shown(l, "midRed"));
    EXPECT_FALSE(shown(l, "leftRed"));
    for (int d = 1; d <= 5; ++d) EXPECT_EQ(stamp(l, d), MonthFundLayer::kOverdue) << d;  // tier 1: not bought
    EXPECT_EQ(stamp(l, 6), "");
    EXPECT_FALSE(shown(l, "btnReceive"));

    l->selectTier(2);
    loop.run(5);
    EXPECT_EQ(stamp(l, 1), MonthFundLayer::kGot);
    EXPECT_EQ(stamp(l, 2), MonthFundLayer::kOverdue);
    EXPECT_EQ(stamp(l, 3), MonthFundLayer::kGot);
    EXPECT_EQ(stamp(l, 4), MonthFundLayer::kOverdue);
    EXPECT_FALSE(l->cell(5)->getChildByName("stamp")->isVisible());
    ASSERT_NE(l->cell(5)->getChildByName("hongdian"), nullptr);
    EXPECT_TRUE(shown(l, "btnReceive"));

    tap(l->widget("btnReceive"));
    ASSERT_EQ(sentOf(MONTH_FUND_REQ).size(), 1u);
    // The answer adds day 5 to reward2. That alone reveals today's stamp as got, hides the cell's
    // red dot and puts out the dot of the middle tab.
    answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"reward2", {1, 3, 5}}});
    loop.run(5);
    EXPECT_EQ(stamp(l, 5), MonthFundLayer::kGot);
    EXPECT_TRUE(l->cell(5)->getChildByName("stamp")->isVisible());
    EXPECT_FALSE(l->cell(5)->getChildByName("hongdian")->isVisible());
    EXPECT_FALSE(shown(l, "midRed"));
    EXPECT_EQ(l->msgBox->text(), MESSAGE_TIPS("GET_SUCCESS"));
    // Claimed already: a toast and nothing sent.
    sent.clear();
    tap(l->widget("btnReceive"));
    EXPECT_TRUE(sentOf(MONTH_FUND_REQ).empty());
    EXPECT_EQ(l->msgBox->text(), MESSAGE_TIPS("OBTAINING"));
}

// stampOf takes the day, today and the claimed days. Only a day found in the list is got: day 2
// with {4} is overdue, and so is an unclaimed today, whose stamp the grid keeps hidden. The
// countdown splits 93784 seconds into 1 day, 2 hours, 3 minutes and 4 seconds.
TEST_F(FundScreens, MonthFundFirstClaimStampsToday) {
    EXPECT_STREQ(MonthFundLayer::stampOf(4, 4, {4}), MonthFundLayer::kGot);
    EXPECT_STREQ(MonthFundLayer::stampOf(4, 4, {}), MonthFundLayer::kOverdue);
    EXPECT_STREQ(MonthFundLayer::stampOf(2, 4, {4}), MonthFundLayer::kOverdue);
    EXPECT_EQ(MonthFundLayer::countdown(86400 + 2 * 3600 + 3 * 60 + 4), (std::array<int64_t, 4>{1, 2, 3, 4}));
}

// Before the start the button depends on the card, then on the purchase: no card shows
// sensitizeBtn, a card without a tier shows btnBuy, and a bought tier shows none. Once the fund
// runs, the claim button needs both card and tier, so day 3 without the card shows none.
TEST_F(FundScreens, MonthFundButtonRule) {
    struct Case {
        int64_t day, card;
        json bought;
        bool sensitize, buy, receive;
    } cases[] = {
        {0, 0, json::array(), true, false, false},  // the layout's own state
        {0, 1, {3}, false, false, false},
        {0, 1, json::array(), false, true, false},
        {3, 1, {3}, false, false, true},
        {3, 0, {3}, false, false, false},
    };
    for (const auto& c : cases) {
        logIn();
        fundDay(c.day);
        answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", c.card}, {"charged_shopid", c.bought}});
        app().enterMainLayer();
        loop.run(5);
        auto* l = open<MonthFundLayer>(&MyApp::enterMonthFundLayer);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(shown(l, "sensitizeBtn"), c.sensitize) << c.day << " " << c.card;
        EXPECT_EQ(shown(l, "btnBuy"), c.buy) << c.day << " " << c.card;
        EXPECT_EQ(shown(l, "btnReceive"), c.receive) << c.day << " " << c.card;
    }
}

TEST_F(FundScreens, MonthFundCountdownReachesTheStart) {
    // The start lies 1 day, 2 hours, 3 minutes and 5 seconds ahead; the ++now below uses up one
    // second, leaving the 4 seconds of the expected text.
    player->getMonthFundData()->setRegisterTime(now - MonthFundData::kStartDelay + 86400 + 2 * 3600 + 3 * 60 + 5);
    answer(MONTH_FUND_RSP, {{"succ", 0}, {"monthcard", 1}, {"charged_shopid", {3}}});
    auto* l = open<MonthFundLayer>(&MyApp::enterMonthFundLayer);
    ASSERT_NE(l, nullptr);
    ++now;
    l->tick();
    EXPECT_EQ(text(l, "stopLabel"), "距离开启：1天2时3分4秒");
    EXPECT_FALSE(shown(l, "btnReceive"));
    // Two more days put the clock 21 hours, 56 minutes and 56 seconds past the start, which is day
    // 1. No answer arrives in between, so tick alone must swap the label and bring up the claim
    // button.
    now += 86400 * 2;
    l->tick();
    EXPECT_EQ(text(l, "stopLabel"), msgText("MONTHFUND", "OVERTIME"));
    EXPECT_TRUE(shown(l, "btnReceive"));
}

TEST_F(FundScreens, GrowthFundPurchaseChecksAndRows) {
    role({{"Lvl", 49}, {"VipLvl", 1}, {"RMB", 50000}});
    auto* l = open<fundLayer>(&MyApp::enterFundLayer);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(sentOf(FUND_REQ).size(), 1u);
    EXPECT_EQ(sentOf(FUND_REQ)[0]["MsgType"], 1);
    ASSERT_EQ(l->wealList()->getItems().size(), 12u);
    // getItem counts from 0, so this is the twelfth row. At level 49 it is shaded and its button
    // takes no touch, while the eighth row has no shade.
    auto* weal12 = l->wealList()->getItem(11);
    ASSERT_NE(weal12->getChildByName("shade"), nullptr);
    EXPECT_FALSE(fw::ui::seekWidget(weal12, "getBtn")->isTouchEnabled());
    EXPECT_EQ(l->wealList()->getItem(7)->getChildByName("shade"), nullptr);

    answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 1}, {"world_bought", 10000}, {"world_reward", {12}}, {"reward_already", {1}}});
    EXPECT_EQ(text(l, "numTip"), "全服已有10000人购买");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(text(l, ("digit_" + std::to_string(k)).c_str()), "9");
    EXPECT_TRUE(shown(weal12, "getBtn"));  // shown, still dead
    EXPECT_FALSE(shown(weal12, "none"));
    EXPECT_TRUE(shown(l->fundList()->getItem(0), "yet"));
    EXPECT_FALSE(shown(l->fundList()->getItem(0), "getBtn"));
    EXPECT_TRUE(shown(l->fundList()->getItem(1), "none"));

    // The cases pin the order and the limits of the checks. Being bought already is tested first,
    // since the last role would fail the other two as well. VIP 1 is refused despite 50000
    // diamonds, and 9999 diamonds despite VIP 2; the next test passes with VIP 2 and exactly
    // 10000.
    struct Case {
        json base;
        bool bought;
        const char* tip;
    } cases[] = {{{{"VipLvl", 1}, {"RMB", 50000}}, false, "VIP_NOT_ENOUTH"},
                 {{{"VipLvl", 2}, {"RMB", 9999}}, false, "DIAMOND_NOT_ENOUGH"},
                 {{{"VipLvl", 0}, {"RMB", 0}}, true, "BUY_ALREADY"}};
    for (const auto& c : cases) {
        role(c.base);
        if (c.bought) answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 1}, {"bought", 1}});
        sent.clear();
        l->pressBuy();
        EXPECT_EQ(home()->msgBox->text(), MESSAGE_TIPS(c.tip));
        EXPECT_FALSE(home()->confirmBox->isShown());
        EXPECT_TRUE(sentOf(FUND_REQ).empty());
    }
    tap(fw::ui::seekWidget(l->fundList()->getItem(1), "getBtn"));  // hidden: nothing
    l->showPanel(false);
    EXPECT_FALSE(l->fundList()->isVisible());
    tap(fw::ui::seekWidget(l->wealList()->getItem(0), "getBtn"));
}

TEST_F(FundScreens, GrowthFundConfirmedPurchase) {
    // The least that passes: VIP 2 and 10000 diamonds. The press opens the confirm box, and the
    // purchase request goes out from its button. The count of 7 is padded to four places, so it
    // ends up in the last digit.
    role({{"Lvl", 30}, {"VipLvl", 2}, {"RMB", 10000}});
    auto* l = open<fundLayer>(&MyApp::enterFundLayer);
    ASSERT_NE(l, nullptr);
    sent.clear();
    l->pressBuy();
    ASSERT_TRUE(home()->confirmBox->isShown());
    loop.run(3);
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(sentOf(FUND_REQ).size(), 1u);
    EXPECT_EQ(sentOf(FUND_REQ)[0]["MsgType"], 2);
    answer(FUND_RSP, {{"Succ", 0}, {"MsgType", 2}, {"bought", 1}, {"world_bought", 7}});
    EXPECT_EQ(home()->msgBox->text(), MESSAGE_TIPS("BUY_SUCC_TIP"));
    EXPECT_EQ(text(l, "digit_4"), "7");
}

namespace {
// The event rules get a clock of their own, `svr`, apart from the session's `now`. The lambda
// reads it on each call, so assigning `svr` moves the event windows in mid-test. Toasts that go
// through the backend hook are collected in msgTips.
struct WebEventScreen : FundScreens {
    int64_t svr = db::timeCycle("2018-08-01 12:00:00").value();
    std::vector<std::string> msgTips;
    void SetUp() override {
        FundScreens::SetUp();
        playerdeps::backend().showMsgTips = [this](const std::string& t) { msgTips.push_back(t); };
        player->getDoubleElevenMgr()->now = [this] { return svr; };
    }
    DoubleElevenLayer* openEvent() { return open<DoubleElevenLayer>(&MyApp::enterDoubleElevenLayer); }
    void web(json res) { answer(WEB_EVENT_RSP, std::move(res)); }
};
}  // namespace

TEST_F(WebEventScreen, OpensOnTheRushShopAndQueriesOnEveryTab) {
    auto* l = openEvent();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->selType(), DoubleElevenLayer::LIMIT);
    EXPECT_FALSE(shown(l, "CheckBox_1"));
    ASSERT_EQ(sentOf(WEB_EVENT_REQ).size(), 1u);
    EXPECT_EQ(sentOf(WEB_EVENT_REQ)[0]["MsgType"], 1);
    EXPECT_TRUE(l->shopList()->getItems().empty());  // nothing before the answer
    // The outer braces make Infos an array with one object. It names row 2014, which is looked up
    // on the points tab further down, yet this tab fills as well, led by row 460: the rows are not
    // limited to those the answer lists.
    web({{"Succ", 0}, {"MsgType", 1}, {"Infos", {{{"ID", 2014}, {"Type", 7}, {"self_bought", 1}, {"total_bought", 400}}}}});
    ASSERT_FALSE(l->shopList()->getItems().empty());
    EXPECT_EQ(l->shopList()->getItem(0)->getName(), "shop_460");
    l->pressTab(DoubleElevenLayer::INTEGRAL);
    EXPECT_EQ(sentOf(WEB_EVENT_REQ).size(), 2u);
    web({{"Succ", 0}, {"MsgType", 1}, {"Infos", {{{"ID", 2014}, {"Type", 7}, {"self_bought", 1}, {"total_bought", 400}}}}});
    fw::ui::Widget* row2014 = nullptr;
    for (auto* item : l->shopList()->getItems())
        if (item->getName() == "shop_2014") row2014 = item;
    ASSERT_NE(row2014, nullptr);
    EXPECT_EQ(text(row2014, "tips"), "个人限购：1");
    EXPECT_EQ(text(row2014, "surplus"), "全服剩余：600");

    // The currency check: too few points sends nothing.
    sent.clear();
    tap(fw::ui::seekWidget(row2014, "buyBtn"));
    EXPECT_TRUE(sentOf(WEB_EVENT_REQ).empty());
    EXPECT_FALSE(home()->confirmBox->isShown());
    // The points are read at the tap: with a TimeActScore of 13 the same button on the same row
    // now opens the confirm box, and the request is sent from there.
    role({{"Lvl", 17}, {"TimeActScore", 13}});
    tap(fw::ui::seekWidget(row2014, "buyBtn"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    loop.run(3);
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(sentOf(WEB_EVENT_REQ).size(), 1u);
    EXPECT_EQ(sentOf(WEB_EVENT_REQ)[0], (json{{"MsgType", 7}, {"ID", 2014}}));
}

// The confirm box outlives the screen that asked: confirmed after another screen replaced it, it
// buys nothing.
TEST_F(WebEventScreen, ARushShopConfirmOutlivingItsScreenBuysNothing) {
    auto* l = openEvent();
    ASSERT_NE(l, nullptr);
    // Watches the screen without keeping it alive. Once the main layer has replaced it, `l` and
    // `row2014` must not be touched; the expired pointer proves the screen is really gone before
    // the box is confirmed.
    eng::WeakPtr<DoubleElevenLayer> weak(l);
    role({{"Lvl", 17}, {"TimeActScore", 13}});
    web({{"Succ", 0}, {"MsgType", 1}, {"Infos", {{{"ID", 2014}, {"Type", 7}, {"self_bought", 1}, {"total_bought", 400}}}}});
    l->pressTab(DoubleElevenLayer::INTEGRAL);
    web({{"Succ", 0}, {"MsgType", 1}, {"Infos", {{{"ID", 2014}, {"Type", 7}, {"self_bought", 1}, {"total_bought", 400}}}}});
    fw::ui::Widget* row2014 = nullptr;
    for (auto* item : l->shopList()->getItems())
        if (item->getName() == "shop_2014") row2014 = item;
    ASSERT_NE(row2014, nullptr);
    tap(fw::ui::seekWidget(row2014, "buyBtn"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    app().enterMainLayer();
    loop.run(10);
    ASSERT_FALSE(weak.get());
    ASSERT_TRUE(home()->confirmBox->isShown());
    sent.clear();
    tap(home()->confirmBox->confirmButton());
    EXPECT_TRUE(sentOf(WEB_EVENT_REQ).empty());
}

TEST_F(WebEventScreen, RebateTasksBeforePacksAndTheSoldOutPack) {
    auto* l = openEvent();
    ASSERT_NE(l, nullptr);
    l->pressTab(DoubleElevenLayer::REBATE);
    web({{"Succ", 0}, {"MsgType", 1}, {"tasks", {{{"ID", 2680}, {"bought", 0}, {"reached", 6480}}}}});
    ASSERT_FALSE(l->giftList()->getItems().empty());
    EXPECT_FALSE(l->rebateShowsPacks());
    auto* first = l->giftList()->getItem(0);
    EXPECT_EQ(first->getName(), "gift_2680");
    EXPECT_TRUE(shown(first, "Button_Get"));

    // Past the tasks' windows only the packs are open.
    svr = db::timeCycle("2020-01-10 12:00:00").value();
    l->pressTab(DoubleElevenLayer::REBATE);
    web({{"Succ", 0}, {"MsgType", 1}, {"Infos", {{{"ID", 1}, {"Type", 5}, {"self_bought", 3}}}}});
    EXPECT_TRUE(l->rebateShowsPacks());
    auto* pack = l->giftList()->getItem(0);
    EXPECT_EQ(pack->getName(), "gift_1");
    // The figure counts what is left, not what was bought: self_bought 3 of a limit of 3 gives
    // 0/3. At 0 the sold-out image takes the place of the recharge button.
    EXPECT_EQ(text(pack, "Label_Tips"), "每日重置超值10元礼包(0/3)");
    EXPECT_TRUE(shown(pack, "Image_Over"));
    EXPECT_FALSE(shown(pack, "rechargeBtn"));
    auto* pack2 = l->giftList()->getItem(1);
    tap(fw::ui::seekWidget(pack2, "rechargeBtn"));
    ASSERT_TRUE(shown(l, "buyVerify"));
    EXPECT_EQ(text(l->widget("buyVerify"), "money"), "30");
    sent.clear();
    tap(fw::ui::seekWidget(l->widget("buyVerify"), "buyBtn"));
    ASSERT_EQ(sentOf(WEB_EVENT_REQ).size(), 1u);  // the desktop build buys directly
    EXPECT_EQ(sentOf(WEB_EVENT_REQ)[0], (json{{"MsgType", 5}, {"ID", 2}}));
    answer(WEB_EVENT_RSP, support::asServerSends(WEB_EVENT_RSP, {{"Succ", 0}, {"MsgType", 5}, {"ID", 2}}));
    // This is the armed case: the purchase was made from this screen, so the answer for pack 2
    // floats three tips. The loop then runs until they are gone, so the count at the end of the
    // test starts from 0.
    EXPECT_EQ(tips(), 3);
    loop.run(20);  // the tips have risen and gone

    // A phone with another charge order waiting: the pack's order is refused at once with a
    // toast and arms nothing, so the pack's outcome that follows floats nothing here.
    support::FakeHost::Installed phone(plat::HostPlatform::Android);
    // This first order is the one left waiting. It has to be accepted, or the pack's order would
    // have nothing to collide with; its own message is then cleared from `sent`.
    ASSERT_TRUE(player->onPayReq(1, 3, 50, "钻石"));
    sent.clear();
    tap(fw::ui::seekWidget(l->giftList()->getItem(1), "rechargeBtn"));
    tap(fw::ui::seekWidget(l->widget("buyVerify"), "buyBtn"));
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    EXPECT_EQ(msgTips, std::vector<std::string>{MESSAGE_TIPS("ORDER_PENDING")});
    answer(WEB_EVENT_RSP, support::asServerSends(WEB_EVENT_RSP, {{"Succ", 0}, {"MsgType", 5}, {"ID", 2}}));
    EXPECT_EQ(tips(), 0);
}

TEST_F(WebEventScreen, DailyRowsAndTipsOnlyForTheirAnswer) {
    auto* l = openEvent();
    ASSERT_NE(l, nullptr);
    l->selType();
    // Only through a tab press: the daily tab is hidden in this edition, the screen still draws it.
    l->pressTab(DoubleElevenLayer::DAILY);
    web({{"Succ", 0},
         {"MsgType", 1},
         {"tasks",
          {{{"ID", 2679}, {"bought", 0}, {"reached", 1}}, {{"ID", 3}, {"bought", 0}, {"reached", 0}},
           {{"ID", 2681}, {"bought", 0}, {"reached", 2}}, {{"ID", 2683}, {"bought", 1}, {"reached", 3}}}}});
    std::vector<std::string> order;
    for (auto* item : l->giftList()->getItems()) order.push_back(item->getName());
    // The rows are sorted by state, not in the answer's order: the claimable 2681 and 3 first,
    // then 2679 at 1 of 3, and the taken 2683 last.
    EXPECT_EQ(order, (std::vector<std::string>{"gift_2681", "gift_3", "gift_2679", "gift_2683"}));
    auto* low = l->giftList()->getItem(1);
    EXPECT_EQ(text(low, "Label_Tips"), "每日登录礼包");  // needNum 0: no figure
    EXPECT_TRUE(shown(low, "Button_Get"));              // id 14 or less: claimable at any progress
    EXPECT_EQ(text(l->giftList()->getItem(2), "Label_Tips"), "1日内S级通关首领关卡(1/3)");
    EXPECT_TRUE(shown(l->giftList()->getItem(3), "Image_Finish"));
    EXPECT_EQ(text(fw::ui::seekWidget(low, "Image_Item2"), "Label_ItemName"), msgText("MESSAGE_MONEYTYPE", "TILI"));
    // A reward's tap opens its tip on the screen.
    tap(fw::ui::seekWidget(fw::ui::seekWidget(low, "Image_Item1"), "icon_tap"));
    itemDetailLayer* tip = nullptr;
    for (const auto& c : l->getChildren())
        if (auto* t = dynamic_cast<itemDetailLayer*>(c.get())) tip = t;
    ASSERT_NE(tip, nullptr);
    tap(tip);  // and any tap closes it

    // A claim arms the tips for its own id. The answer for id 3 ends the wait without tips, so the
    // claim has to be pressed again before the answer for 2681 can float its two.
    tap(fw::ui::seekWidget(l->giftList()->getItem(0), "Button_Get"));
    ASSERT_TRUE(l->pending());
    EXPECT_EQ(sentOf(WEB_EVENT_REQ).back(), (json{{"MsgType", 6}, {"ID", 2681}}));
    const json tasks = {{{"ID", 2681}, {"bought", 0}, {"reached", 2}}};
    web({{"Succ", 0}, {"MsgType", 6}, {"ID", 3}, {"tasks", tasks}});  // another item's answer: no tips
    EXPECT_EQ(tips(), 0);
    EXPECT_FALSE(l->pending());
    tap(fw::ui::seekWidget(l->giftList()->getItem(0), "Button_Get"));
    web({{"Succ", 0}, {"MsgType", 6}, {"ID", 2681}, {"tasks", {{{"ID", 2681}, {"bought", 1}, {"reached", 2}}}}});
    EXPECT_EQ(tips(), 2);
}

// Counts are shortened by thousands or millions with no trailing zeros: 12250 is 12.25K and
// 2500000 is 2.5M. 9999 is still written out, so the thousands form does not begin at 1000.
TEST(WebEventCounts, ShortCounts) {
    struct Case {
        int64_t n;
        const char* text;
    } cases[] = {{20000, "X20K"}, {12250, "X12.25K"}, {9999, "X9999"}, {1, "X1"}, {2500000, "X2.5M"}, {1000000, "X1M"}};
    for (const auto& c : cases) EXPECT_EQ(DoubleElevenLayer::shortCount(c.n), c.text) << c.n;
}
