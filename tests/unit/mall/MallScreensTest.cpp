// The mall and the two card screens on the headless home scene, over a recorded session: tabs and
// lists, the buy panel's paths per platform, the VIP block, the card screens' states and claims.
#include <limits>

#include "../home/HomeTestSupport.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/monthCardData.h"
#include "app/data/shopData.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MonthCardLayer.h"
#include "app/layer/SuperMonthCardLayer.h"
#include "app/layer/baselayer/MallLayer.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "support/FakeHost.h"
#include "support/Schema.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

struct MallScreens : hometest::HomeFixture {
    std::vector<std::string> tips;
    void SetUp() override {
        HomeFixture::SetUp();
        playerdeps::backend().showMsgTips = [this](const std::string& t) { tips.push_back(t); };
        installMallSubsystem();
        home();
    }
    template <class T>
    T* open(void (MyApp::*enter)()) {
        (app().*enter)();
        loop.run(1);
        return dynamic_cast<T*>(home()->outLayer());
    }
    void role(json base) { answer(ROLE_INFO_CHG, {{"BaseInfo", std::move(base)}}); }
    void card(int type, json info) { answer(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", type}, {"info", std::move(info)}}); }
    void serve(int id, const json& body) { answer(id, support::asServerSends(id, body)); }
    int rewardTips() {
        int n = 0;
        for (const auto& c : running()->getChildren()) n += c->getName() == "rewardTip";
        return n;
    }
    void confirmBox() {
        ASSERT_TRUE(home()->confirmBox->isShown());
        tap(home()->confirmBox->confirmButton());
    }
};

}  // namespace

TEST_F(MallScreens, TabsListsAndTheBuyPanel) {
    auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
    ASSERT_NE(mall, nullptr);
    EXPECT_EQ(sentOf(SHOP_REQ).size(), 1u);  // the opening query
    EXPECT_EQ(sentOf(SHOP_REQ)[0]["Type"], shopData::SHOP_TYPE_QUERY);
    for (const char* hidden : {"stuffBtn", "limitBtn", "valuableBtn"}) EXPECT_FALSE(mall->widget(hidden)->isVisible()) << hidden;
    EXPECT_EQ(mall->goodsList()->getItems().size(), 9u);
    auto* first = mall->goodsList()->getItem(0);
    EXPECT_EQ(text(first, "name"), "1800钻石");
    EXPECT_EQ(text(first, "price"), "￥10");
    EXPECT_EQ(text(first, "describe"), "额外赠送1800钻石");

    // A bought id loses its badge; an answer before the screen was entered is drawn on entering.
    answer(SHOP_RES, {{"Succ", 0}, {"Type", 1}, {"BoughtIDs", {1}}});
    EXPECT_FALSE(fw::ui::seekWidget(first, "first")->isVisible());
    EXPECT_TRUE(fw::ui::seekWidget(mall->goodsList()->getItem(1), "first")->isVisible());

    mall->pressTab(shopData::TOOL);
    ASSERT_EQ(mall->goodsList()->getItems().size(), 10u);
    auto* tool = mall->goodsList()->getItem(0);  // 快速医疗10个, 30 diamonds
    EXPECT_EQ(text(tool, "price"), "X30");
    tap(fw::ui::seekWidget(tool, "buyBtn"));
    ASSERT_TRUE(mall->widget("buyVerify")->isVisible());
    EXPECT_EQ(text(mall->widget("buyVerify"), "buyNum"), "1");
    EXPECT_EQ(text(mall->widget("buyVerify"), "money"), "30");

    // Too few diamonds: a toast and nothing sent; enough: the buy request.
    role({{"Lvl", 17}, {"RMB", 29}});
    sent.clear();
    tap(mall->panelWidget("buyBtn"));
    EXPECT_FALSE(mall->widget("buyVerify")->isVisible());
    EXPECT_TRUE(sentOf(SHOP_REQ).empty());
    EXPECT_EQ(home()->msgBox->text(), "钻石不足");
    role({{"Lvl", 17}, {"RMB", 30}});
    tap(fw::ui::seekWidget(tool, "buyBtn"));
    tap(mall->panelWidget("buyBtn"));
    ASSERT_EQ(sentOf(SHOP_REQ).size(), 1u);
    EXPECT_EQ(sentOf(SHOP_REQ)[0], (json{{"ID", 7}, {"Type", 0}}));
    answer(SHOP_RES, {{"Succ", 0}, {"Type", 0}, {"BoughtIDs", {7}}});
    EXPECT_EQ(home()->msgBox->text(), "购买成功");
    answer(SHOP_RES, {{"Succ", 3}, {"Type", 0}});
    EXPECT_EQ(home()->msgBox->text(), "购买失败");
}

TEST_F(MallScreens, VouchersOnTheDesktopAndOnPhones) {
    struct Case {
        plat::HostPlatform platform;
        int request;
    } cases[] = {{plat::HostPlatform::Windows, SHOP_REQ}, {plat::HostPlatform::Android, CHARGE_ORDER_REQ}};
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::hostPlatformName(c.platform));
        support::FakeHost::Installed host(c.platform);
        auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
        ASSERT_NE(mall, nullptr);
        sent.clear();
        tap(fw::ui::seekWidget(mall->goodsList()->getItem(2), "buyBtn"));  // 29400钻石 for 50 yuan
        tap(mall->panelWidget("buyBtn"));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, c.request);
        if (c.request == SHOP_REQ) EXPECT_EQ(sent[0].second, (json{{"ID", 3}, {"Type", 0}}));
        else EXPECT_EQ(sent[0].second["Rmb"], 50);
        app().enterMainLayer();
        loop.run(1);
    }
}

TEST_F(MallScreens, VipBlockAndPrivilegePages) {
    // The charge line never asks for 0 diamonds: a met requirement and the top level say so.
    struct Case {
        int64_t vip, total;
        std::string progress;
        float percent;
        std::string tip;
        bool asksMore, showsNext;
    } cases[] = {
        {0, 0, "已满足", 100, "已满足条件，即将成为", false, true},  // VIP1 asks for nothing: reached
        {3, 300, "已满足", 100, "已满足条件，即将成为", false, true},
        {6, 1500, "1500/3000", 50, "再充值", true, true},
        {6, 3000, "3000/3000", 100, "已满足条件，即将成为", false, true},
        {15, 2000000, "2000000/1000000", 100, "已是最高VIP等级", false, false},  // the top level
    };
    for (const auto& c : cases) {
        role({{"Lvl", 17}, {"VipLvl", c.vip}, {"ChongZhiCount", c.total}});
        auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
        ASSERT_NE(mall, nullptr);
        EXPECT_EQ(text(mall->uiWidget, "ProgressNum"), c.progress) << c.vip;
        EXPECT_EQ(dynamic_cast<fw::ui::LoadingBar*>(mall->widget("ProgressBar"))->getPercent(), c.percent) << c.vip;
        EXPECT_EQ(text(mall->uiWidget, "ChargeTip"), c.tip) << c.vip;
        EXPECT_EQ(mall->widget("voucherNum")->isVisible(), c.asksMore) << c.vip;
        EXPECT_EQ(mall->widget("ChargeTip2")->isVisible(), c.asksMore) << c.vip;
        EXPECT_EQ(mall->widget("nextLv")->isVisible(), c.showsNext) << c.vip;
        if (c.asksMore) {
            EXPECT_EQ(text(mall->uiWidget, "voucherNum"), "1500");
        }
        app().enterMainLayer();
        loop.run(1);
    }
    auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
    tap(mall->widget("ViewPriviledgeBtn"));
    EXPECT_TRUE(mall->widget("Privilege")->isVisible());
    EXPECT_FALSE(mall->goodsList()->isVisible());
    EXPECT_EQ(mall->builtPages(), 3u);
    // "Y" marks a highlighted line and is not shown.
    auto* line = fw::ui::seekWidget(mall->pageView()->getPage(0), "privilege_3");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(line)->getString(), "每日可购买体力3次");
    tap(mall->widget("NextPageBtn"));
    loop.run(1);
    tap(mall->widget("NextPageBtn"));  // onto the last page built: two more
    loop.run(1);
    EXPECT_EQ(mall->builtPages(), 5u);
    tap(mall->widget("BackToChargeBtn"));
    EXPECT_TRUE(mall->goodsList()->isVisible());
}

// Charge totals and levels at the ends of their ranges, as the codec hands them over.
TEST_F(MallScreens, VipBlockWithTotalsAtTheEndsOfTheirRange) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t vip, total;
        const char* left;  // what the next level still needs (nullptr: no next level)
    } cases[] = {
        {6, kMin, "9223372036854775807"},
        {6, kMax, "0"},
        {std::numeric_limits<int32_t>::max(), kMin, nullptr},
    };
    for (const auto& c : cases) {
        const json body{{"BaseInfo", {{"Lvl", 17}, {"VipLvl", c.vip}, {"ChongZhiCount", c.total}}}};
        answer(ROLE_INFO_CHG, support::asServerSends(ROLE_INFO_CHG, body));
        auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
        ASSERT_NE(mall, nullptr);
        if (c.left) {
            EXPECT_EQ(text(mall->uiWidget, "voucherNum"), c.left) << c.vip << " " << c.total;
        }
        const float percent = dynamic_cast<fw::ui::LoadingBar*>(mall->widget("ProgressBar"))->getPercent();
        EXPECT_TRUE(percent >= 0 && percent <= 100) << c.vip << " " << c.total;
        app().enterMainLayer();
        loop.run(1);
    }
}

// The limited package's confirm, pressed after another screen replaced the card screen, asks nothing.
TEST_F(MallScreens, ASuperCardConfirmOutlivingItsScreenAsksNothing) {
    auto* screen = open<SuperMonthCardLayer>(&MyApp::enterSuperMonthCardLayer);
    ASSERT_NE(screen, nullptr);
    eng::WeakPtr<SuperMonthCardLayer> weak(screen);
    card(1, {{"NewExpireTime", now + 86400 * 12}, {"NewChargeCnt", 1}});
    tap(fw::ui::seekWidget(screen->row(2), "Button"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    app().enterMainLayer();
    loop.run(10);
    ASSERT_FALSE(weak.get());
    sent.clear();
    confirmBox();
    EXPECT_TRUE(sentOf(MONTH_CARD_REQ).empty());
}

TEST_F(MallScreens, MonthCardButtonStates) {
    const int64_t t = now;
    struct Case {
        int64_t expire, next;
        bool buy, touchable;
        const char* flag;
    } cases[] = {
        {0, 0, true, false, monthCardLayer::kNotOwned},              // never bought
        {t - 5, t - 5, true, false, monthCardLayer::kNotOwned},      // expired, though a claim is due
        {t + 86400, t - 5, false, true, monthCardLayer::kOwned},     // claim due
        {t + 86400, t + 3600, false, false, monthCardLayer::kOwned},  // claimed today
        {t + 86400, t, false, true, monthCardLayer::kOwned},         // due again
    };
    auto* screen = open<monthCardLayer>(&MyApp::enterMonthCardLayer);
    ASSERT_NE(screen, nullptr);
    for (const auto& c : cases) {
        card(1, {{"ExpireTime", c.expire}, {"NextRewardTime", c.next}});
        EXPECT_EQ(screen->widget("BuyBtn")->isVisible(), c.buy) << c.expire - t;
        EXPECT_EQ(screen->widget("RewardBtn")->isVisible(), !c.buy);
        if (!c.buy) {
            EXPECT_EQ(screen->widget("RewardBtn")->isTouchEnabled(), c.touchable);
            EXPECT_EQ(screen->widget("RewardBtn")->isBright(), c.touchable);
        }
        EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(screen->widget("BuyFlag"))->getImage(), c.flag);
    }
    // A claim answer puts up the reward strip; a super card answer only redraws.
    const auto children = screen->getChildren().size();
    card(3, {{"ExpireTime", t + 86400 * 3 + 100}, {"NextRewardTime", t + 3600}});
    EXPECT_EQ(screen->getChildren().size(), children + 1);
    EXPECT_EQ(text(screen->uiWidget, "ValidDayNum"), "3");
    card(6, {{"ExpireTime", t + 86400 * 3 + 100}, {"NextRewardTime", t - 1}});
    EXPECT_EQ(screen->getChildren().size(), children + 1);
    EXPECT_EQ(text(screen->uiWidget, "ValidDayNum"), "4");
    EXPECT_EQ(screen->msgBox->text(), "");

    card(1, {{"ExpireTime", 0}});
    sent.clear();
    tap(screen->widget("BuyBtn"));
    confirmBox();
    ASSERT_EQ(sentOf(MONTH_CARD_REQ).size(), 1u);  // the desktop build buys directly
    EXPECT_EQ(sentOf(MONTH_CARD_REQ)[0]["MsgType"], monthCardData::BUY);
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    card(2, {{"ExpireTime", t + 30 * 86400}});
    EXPECT_EQ(screen->msgBox->text(), "购买成功");
}

TEST_F(MallScreens, SuperCardPagesRowsAndClaims) {
    auto* screen = open<SuperMonthCardLayer>(&MyApp::enterSuperMonthCardLayer);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(sentOf(MONTH_CARD_REQ).size(), 1u);  // the info query
    EXPECT_FALSE(screen->buyPage->isVisible());     // nothing before the first answer
    EXPECT_FALSE(screen->rewardPage->isVisible());
    card(1, {});
    EXPECT_TRUE(screen->buyPage->isVisible());
    EXPECT_EQ(text(screen->buyPage, "num_1"), "X10000");
    EXPECT_EQ(text(screen->buyPage, "numlabel"), "X9000");

    // 0.2 days left is one day; the limited packages are used up; no diamonds ready.
    card(4, {{"NewExpireTime", now + 17280}, {"NewChargeCnt", 3}, {"NewRmbTotal", 30}});
    ASSERT_TRUE(screen->rewardPage->isVisible());
    EXPECT_FALSE(screen->buyPage->isVisible());
    EXPECT_EQ(text(screen->rewardPage, "day_1") + text(screen->rewardPage, "day_2") + text(screen->rewardPage, "day_3"), "001");
    auto* limit = screen->row(2);
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(text(limit, "blo_label"), "今日剩余0/3次");
    EXPECT_FALSE(fw::ui::seekWidget(limit, "Button")->isVisible());
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(limit, "Already"))->getImage(),
              SuperMonthCardLayer::kEmptyStamp);
    EXPECT_FALSE(fw::ui::seekWidget(screen->row(3), "Button")->isVisible());
    EXPECT_FALSE(fw::ui::seekWidget(screen->row(3), "Item_2")->isVisible());
    EXPECT_TRUE(fw::ui::seekWidget(screen->row(1), "Button")->isVisible());
    // Each heading names its own row: the daily gifts, the limited package, the charged diamonds.
    EXPECT_EQ(text(screen->row(1), "header_label"), "每日登录可领取以下奖励");
    EXPECT_EQ(text(screen->row(2), "header_label"), "每日限购超值礼包");
    EXPECT_EQ(text(screen->row(3), "header_label"), "累计充值返还钻石");

    // A claim of two diamonds floats one tip with that amount, at its own answer only: a refused
    // claim is forgotten, and another answer is not the claim's.
    const json info{{"NewExpireTime", now + 86400 * 12}, {"NewRmbVaild", 2}, {"NewChargeCnt", 1}};
    card(1, info);
    EXPECT_EQ(text(screen->rewardPage, "day_2"), "1");
    auto claimDiamonds = [&] {
        sent.clear();
        tap(fw::ui::seekWidget(screen->row(3), "Button"));
        EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::Diamonds);
        ASSERT_EQ(sentOf(MONTH_CARD_REQ).size(), 1u);
        EXPECT_EQ(sentOf(MONTH_CARD_REQ)[0]["MsgType"], 5);
    };
    claimDiamonds();
    serve(MONTH_CARD_RES, {{"Succ", 9}, {"MsgType", 5}});
    EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::None);
    serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 5}, {"info", info}});
    EXPECT_EQ(rewardTips(), 0);
    claimDiamonds();
    serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"info", info}});
    EXPECT_EQ(rewardTips(), 0);
    EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::None);
    claimDiamonds();
    serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 5}, {"info", info}});
    EXPECT_EQ(rewardTips(), 1);
    EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::None);
    loop.run(20);  // the tips have risen and gone

    // The limited package asks first; on the desktop build it is the card's own request.
    auto buyLimit = [&] {
        sent.clear();
        tap(fw::ui::seekWidget(screen->row(2), "Button"));
        EXPECT_TRUE(sent.empty());
        confirmBox();
    };
    buyLimit();
    ASSERT_EQ(sentOf(MONTH_CARD_REQ).size(), 1u);
    EXPECT_EQ(sentOf(MONTH_CARD_REQ)[0]["MsgType"], 7);
    EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::Limit);
    json bought = info;
    bought["NewChargeCnt"] = 2;
    serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 7}, {"info", bought}});
    EXPECT_EQ(rewardTips(), 3);
    loop.run(20);  // the tips have risen and gone

    // A phone pays through a charge order. With another order waiting it is refused at once:
    // a toast, no order, nothing remembered, nothing floated.
    support::FakeHost::Installed phone(plat::HostPlatform::Android);
    ASSERT_TRUE(player->onPayReq(1, 3, 50, "钻石"));
    buyLimit();
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    EXPECT_EQ(tips, std::vector<std::string>{MESSAGE_TIPS("ORDER_PENDING")});
    EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::None);
    serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"info", bought}});
    EXPECT_EQ(rewardTips(), 0);
    // The order goes once the slot is free. A payment abandoned on the phone floats nothing at
    // the next answer; the one the server counts floats the package.
    serve(CHARGE_ORDER_RSP, {{"Succ", 12}});
    json counted = bought;
    counted["NewChargeCnt"] = 3;
    const std::pair<json, int> payments[] = {{bought, 0}, {counted, 3}};
    for (const auto& [settled, floated] : payments) {
        buyLimit();
        ASSERT_EQ(sentOf(CHARGE_ORDER_REQ).size(), 1u);
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ)[0]["Type"], GAME_CHARGE_INFO::CHARGE_TYPE::NMC_DAILY_SHOP);
        EXPECT_TRUE(sentOf(MONTH_CARD_REQ).empty());
        EXPECT_EQ(screen->rememberedClaim(), SuperMonthCardLayer::Claim::Limit);
        serve(CHARGE_ORDER_RSP, {{"Succ", 0}, {"Transaction", "T1"}});
        serve(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"info", settled}});
        EXPECT_EQ(rewardTips(), floated);
        loop.run(20);  // the tips have risen and gone
    }
}

// A phone's buy buttons while another charge order waits: each says so at once and sends no
// order; a pack's rewards float only at the charge outcome of the pack whose order went out.
TEST_F(MallScreens, ARefusedOrderSaysSoAndAPackFloatsAtItsOwnOutcome) {
    support::FakeHost::Installed phone(plat::HostPlatform::Android);
    now = db::timeCycle("2019-01-01 12:00:00").value();  // the mall's packs 156 and 157 on sale
    auto* mall = open<mallLayer>(&MyApp::enterMallLayer);
    ASSERT_NE(mall, nullptr);
    mall->pressTab(mallLayer::VALUABLE);
    ASSERT_EQ(mall->goodsList()->getItems().size(), 2u);
    auto buy = [&](size_t item) {
        sent.clear();
        tap(fw::ui::seekWidget(mall->goodsList()->getItem(item), "buyBtn"));
        tap(mall->panelWidget("buyBtn"));
    };
    buy(0);
    ASSERT_EQ(sentOf(CHARGE_ORDER_REQ).size(), 1u);
    EXPECT_EQ(sentOf(CHARGE_ORDER_REQ)[0]["Value"], 156);
    EXPECT_TRUE(tips.empty());
    buy(1);
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    EXPECT_EQ(tips, std::vector<std::string>{MESSAGE_TIPS("ORDER_PENDING")});

    // 157 was refused: its outcome is not this screen's purchase; nor is the query's answer.
    for (const json& other : {json{{"Succ", 0}, {"MsgType", 5}, {"ID", 157}}, json{{"Succ", 0}, {"MsgType", 1}}}) {
        serve(WEB_EVENT_RSP, other);
        EXPECT_EQ(rewardTips(), 0) << other.dump();
    }
    serve(WEB_EVENT_RSP, {{"Succ", 0}, {"MsgType", 5}, {"ID", 156}, {"Infos", {{{"ID", 156}, {"Type", 5}, {"self_bought", 1}}}}});
    EXPECT_EQ(rewardTips(), 2);  // 156's two rewards
    loop.run(20);  // the tips have risen and gone
    serve(WEB_EVENT_RSP, {{"Succ", 0}, {"MsgType", 5}, {"ID", 156}});  // a repeat: floated once
    EXPECT_EQ(rewardTips(), 0);

    // The voucher and the month card, with the order still waiting.
    mall->pressTab(shopData::VOUCHER);
    buy(0);
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    app().enterMonthCardLayer();
    loop.run(20);  // the mall's leave animation first
    auto* card = dynamic_cast<monthCardLayer*>(home()->outLayer());
    ASSERT_NE(card, nullptr);
    sent.clear();
    tap(card->widget("BuyBtn"));
    confirmBox();
    EXPECT_TRUE(sentOf(CHARGE_ORDER_REQ).empty());
    EXPECT_EQ(tips, std::vector<std::string>(3, MESSAGE_TIPS("ORDER_PENDING")));
}
