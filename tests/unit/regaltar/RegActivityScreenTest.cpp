/*
 * Plays the registration activity screen in its three kinds: seven days (1), fourteen days (2) and
 * the month celebration (3). state() delivers the server's view of a role on a given day, the open
 * screen shows it, and taps on tasks, goods and packs are checked by the requests they send. The
 * day follows from `now` and the registration time in the answer, so a test moves time by changing
 * `now`. Toasts and reward tips depend on what was asked before, so many answers are delivered
 * both after a request and without one.
 */
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/MyApp.h"
#include "app/data/db/Row.h"
#include "app/data/regTaskMgr.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/RegActivityLayer.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "support/FakeHost.h"
#include "support/Schema.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

constexpr int64_t D = regTaskMgr::kDaySeconds;

struct RegScreens : hometest::HomeFixture {
    // Stays for the whole test, because buying a pack takes another path on a phone; the month
    // test lays a phone over it for one block.
    support::FakeHost::Installed desktop{plat::HostPlatform::Windows};
    std::vector<std::string> tips;
    void SetUp() override {
        HomeFixture::SetUp();
        // Catches the toasts shown through the backend; those of the screen itself are read from
        // its msgBox.
        playerdeps::backend().showMsgTips = [this](const std::string& t) { tips.push_back(t); };
        installRegActivitySubsystem();
        home();
    }
    // The server's state for a role on registration day `day`.
    void state(int64_t day, json fields = json::object()) {
        // Registration lies day - 1 full days and one hour back. Day 9 is 8 days and 1 hour ago,
        // which is why the countdowns below end on 23 hours.
        json r{{"Succ", 0}, {"Day", now - (day - 1) * D - 3600}};
        r.update(fields);
        answer(REG_TASK_RSP, r);
    }
    RegActivityLayer* open(int kind) {
        app().enterRegActivityLayer(kind);
        loop.run(2);
        return dynamic_cast<RegActivityLayer*>(home()->outLayer());
    }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root, name));
        return t ? t->getString() : std::string("<none>");
    }
    // A missing widget counts as not shown.
    static bool shown(eng::Node* root, const std::string& name) {
        auto* w = fw::ui::seekWidget(root, name);
        return w && w->isVisible();
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void confirm(RegActivityLayer* s) {
        auto* box = dynamic_cast<ConfirmBoxLayer*>(s->getChildByName("confirmBox"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isShown());
        tap(box->confirmButton());
    }
    void role(json base) { answer(ROLE_INFO_CHG, {{"BaseInfo", std::move(base)}}); }
    int rewardTips() {
        int n = 0;
        for (const auto& c : running()->getChildren()) n += c->getName() == "rewardTip";
        return n;
    }
};

}  // namespace

TEST_F(RegScreens, SevenDayDaysTasksAndTheClaimToastOnce) {
    state(9);
    auto* s = open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->curDay(), 9);
    // Day 9 lies past the last of the seven days, so the selection stops at 7 and all seven
    // buttons are open.
    EXPECT_EQ(s->selDay(), 7);
    EXPECT_TRUE(shown(s->uiWidget, "SevenDay"));
    EXPECT_FALSE(shown(s->uiWidget, "FourteenDay"));
    for (int d = 1; d <= 7; ++d) EXPECT_TRUE(s->dayButton(d)->isEnabled()) << d;
    ASSERT_EQ(sentOf(REG_TASK_REQ).size(), 1u);  // the entry's query
    EXPECT_TRUE(s->widget("ListView_Gifts")->isVisible());
    auto* list = dynamic_cast<fw::ui::ListView*>(s->widget("ListView_Gifts"));
    EXPECT_TRUE(list->getItems().empty());  // nothing listed before the answer

    // State 1 is unfinished, 2 can be claimed and 3 is claimed. Only task 7 belongs to day 7's
    // daily list; 30 and 31 appear under the major tab.
    state(9, {{"infos", json::array({{{"Id", 7}, {"State", 2}, {"Value", 1}}, {{"Id", 30}, {"State", 1}, {"Value", 0}},
                                     {{"Id", 31}, {"State", 2}, {"Value", 1000}}})}});
    ASSERT_EQ(list->getItems().size(), 1u);  // day 7's daily list
    auto* row = list->getItem(0);
    EXPECT_EQ(text(row, "Label_Tips"), "今日登陆赠送");  // it asks for nothing: no (1/0)
    EXPECT_TRUE(shown(row, "Button_Get"));
    EXPECT_TRUE(s->dayButton(7)->getChildByName("hint")->isVisible());
    EXPECT_TRUE(s->tab(regTaskMgr::DAILY)->getChildByName("Image_Tips")->isVisible());
    EXPECT_TRUE(s->tab(regTaskMgr::MAJOR)->getChildByName("Image_Tips")->isVisible());  // task 31 done

    // The major tab: the section task names its sections, the diamond task the diamond.
    tap(s->tab(regTaskMgr::MAJOR));
    EXPECT_EQ(s->selType(), regTaskMgr::MAJOR);
    // The task that can be claimed comes first, so 31 stands before 30.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(text(list->getItem(0), "Label_Tips").find("累计消费"), 0u);
    EXPECT_NE(text(list->getItem(0), "Label_Tips").find("钻石(1000/1000)"), std::string::npos);
    EXPECT_TRUE(shown(list->getItem(1), "Image_NotFinish"));

    sent.clear();
    tap(fw::ui::seekWidget(list->getItem(0), "Button_Get"));
    ASSERT_EQ(sentOf(REG_TASK_REQ).size(), 1u);
    EXPECT_EQ(sentOf(REG_TASK_REQ)[0], (json{{"MsgType", 2}, {"ShopId", 0}, {"TaskId", 31}}));
    // The answer to the claim shows the toast; the same kind of answer arriving unasked further
    // down must not.
    state(9, {{"infos", json::array({{{"Id", 31}, {"State", 3}, {"Value", 1000}}})}});
    EXPECT_EQ(s->msgBox->text(), MESSAGE_TIPS("GET_SUCCESS"));
    EXPECT_TRUE(shown(list->getItem(1), "Image_Finish"));  // claimed sorts last
    loop.run(20);
    EXPECT_FALSE(s->msgBox->isVisible());
    state(9);  // unasked
    EXPECT_FALSE(s->msgBox->isVisible());

    // The third tab is a task list here; its label follows the day.
    auto* desc = dynamic_cast<fw::ui::ImageView*>(s->widget("Image_Desc"));
    tap(s->tab(regTaskMgr::MUTABLE));
    EXPECT_EQ(desc->getImage(), "Json/RegActivityLayer/btn_jingji_pre.png");
    EXPECT_TRUE(list->isVisible());
    // Choosing a day must also clear the check on the day chosen before.
    tap(s->dayButton(1));
    EXPECT_EQ(desc->getImage(), "Json/RegActivityLayer/btn_shenbin_pre.png");
    EXPECT_TRUE(dynamic_cast<fw::ui::CheckBox*>(s->dayButton(1))->isSelected());
    EXPECT_FALSE(dynamic_cast<fw::ui::CheckBox*>(s->dayButton(7))->isSelected());
    // 8 days and 1 hour have passed since registration, so 1 day and 23 hours are left of 10 days.
    EXPECT_EQ(text(s->uiWidget, "actEndTime"), formatText(MESSAGE_TIPS("REGACTIVITY_TICK"), {1, 23, 0}));
}

TEST_F(RegScreens, DiscountItemPricesAndItsChecks) {
    state(3, {{"bought", {1}}});
    auto* s = open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->dayButton(4)->isEnabled());  // a later day
    tap("discountShop");
    auto* panel = s->widget("discountPanel");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(text(panel, "Label_curPrice"), "9000");   // day 3: row 3
    EXPECT_EQ(text(panel, "Label_oriPrice"), "27000");
    auto* buy = fw::ui::seekWidget(panel, "Button_Buy");
    // Below the price of 9000, so the press ends in a message and no request.
    role({{"RMB", 100}});
    sent.clear();
    tap(buy);
    EXPECT_EQ(s->msgBox->text(), "钻石不足");
    role({{"RMB", 50000}});
    tap(buy);
    confirm(s);
    // The goods' id is the selected day, here 3.
    EXPECT_EQ(sentOf(REG_TASK_REQ), (std::vector<json>{{{"MsgType", 3}, {"ShopId", 3}, {"TaskId", 0}}}));
    state(3, {{"bought", {1, 3}}});
    EXPECT_EQ(s->msgBox->text(), MESSAGE_TIPS("SHOPITEM_SUCC"));
    EXPECT_FALSE(buy->isEnabled());
    // The panel follows the selected day; row 1 was in "bought" from the first answer on.
    tap(s->dayButton(1));
    EXPECT_FALSE(buy->isBright());  // day 1 bought too
}

TEST_F(RegScreens, FourteenDayHalfPriceShop) {
    // 500 bought of row 7 uses up its limit, while row 8, not named here, keeps its full count.
    state(9, {{"bought_infos", json::array({{{"Id", 7}, {"Count", 500}}})}});
    auto* s = open(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->selDay(), 9);
    EXPECT_FALSE(s->dayButton(10)->isEnabled());
    tap(s->tab(regTaskMgr::MUTABLE));
    auto* list = dynamic_cast<fw::ui::ListView*>(s->widget("ListView_Half"));
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->getItems().size(), 6u);
    // The expected numbers are taken from the table, so the test holds when prices change.
    const auto* good = db::regTaskShop2Def().row(8);
    auto* row = list->getItem(1);  // row 8
    // The table holds the price to pay; the label beside it shows twice that as the full price.
    EXPECT_EQ(text(row, "price"), std::to_string(good->intOr("price") * 2));
    EXPECT_EQ(text(row, "discount"), std::to_string(good->intOr("price")));
    EXPECT_EQ(text(row, "surplus"), std::to_string(good->intOr("buyTimes")));
    EXPECT_FALSE(fw::ui::seekWidget(list->getItem(0), "buyBtn")->isEnabled());  // row 7 sold out
    EXPECT_TRUE(shown(list->getItem(0), "soldOut"));

    role({{"RMB", 10}});  // the role is 勇者 from its login
    sent.clear();
    tap(fw::ui::seekWidget(row, "buyBtn"));
    // Position 0 means the message starts with this text; what follows is left open.
    EXPECT_EQ(s->msgBox->text().find("钻石不足！勇者，你现在只有10个钻石"), 0u) << s->msgBox->text();
    EXPECT_TRUE(sent.empty());
    role({{"RMB", 99999}});
    tap(fw::ui::seekWidget(row, "buyBtn"));
    confirm(s);
    EXPECT_EQ(sentOf(REG_TASK_REQ), (std::vector<json>{{{"MsgType", 4}, {"ShopId", 8}, {"TaskId", 0}}}));
    // Past the countdown's end (16 days) but inside the button's window (17): the label keeps its text.
    loop.run(11);
    const std::string last = text(s->uiWidget, "actEndTime");
    EXPECT_EQ(last, formatText(MESSAGE_TIPS("REGACTIVITY_TICK"), {7, 23, 0}));
    // 8 days 1 hour plus 7 days 23 hours is exactly 16 days since registration.
    now += 7 * D + 23 * 3600;
    loop.run(11);
    EXPECT_TRUE(player->getRegTaskMgr()->showFourteen());
    EXPECT_EQ(text(s->uiWidget, "actEndTime"), last);
}

TEST_F(RegScreens, MonthCelebrationPacksOnTheDesktopAndOnPhones) {
    // Exactly 10000 is still written out. Above that the amount is divided by 10000 and loses its
    // trailing zeros: 15000 becomes 1.5W and 100000 becomes 10W.
    EXPECT_EQ(RegActivityLayer::wanAmount(10000), "10000");
    EXPECT_EQ(RegActivityLayer::wanAmount(10001), "1.0001W");
    EXPECT_EQ(RegActivityLayer::wanAmount(100000), "10W");
    EXPECT_EQ(RegActivityLayer::wanAmount(15000), "1.5W");

    // Ten bought leaves none of pack 505, so it is closed even on its own day.
    state(37, {{"charge_infos", json::array({{{"Id", 505}, {"self_bought", 10}}})}});
    auto* s = open(3);
    ASSERT_NE(s, nullptr);
    tap(s->dayButton(36));
    tap(s->tab(regTaskMgr::MUTABLE));
    auto* list = dynamic_cast<fw::ui::ListView*>(s->widget("ListView_Charge"));
    ASSERT_EQ(list->getItems().size(), 4u);
    // Day 36's packs may be bought until their last day, 36: no longer on day 37.
    EXPECT_FALSE(fw::ui::seekWidget(list->getItem(0), "ChargeBtn")->isEnabled());
    tap(s->dayButton(37));
    ASSERT_EQ(list->getItems().size(), 4u);
    EXPECT_FALSE(fw::ui::seekWidget(list->getItem(0), "ChargeBtn")->isEnabled());  // 505: none left
    auto* pack = list->getItem(3);  // 508, 648 yuan
    // Pack 508 is not in the answer, so nothing counts as bought and all 5 are left.
    EXPECT_EQ(text(pack, "Price"), MESSAGE_TIPS("MONEY_SYMBOL") + "648" + formatText(MESSAGE_TIPS("TIMELIMIT_SURPLUS"), {5}));
    EXPECT_EQ(text(fw::ui::seekWidget(pack, "Item3"), "Num"), "150W");

    sent.clear();
    // Brings the fourth pack into view before it is tapped.
    list->jumpToBottom();
    tap(fw::ui::seekWidget(pack, "ChargeBtn"));
    EXPECT_TRUE(shown(s->uiWidget, "buyVerify"));
    EXPECT_EQ(text(s->widget("buyVerify"), "money"), "648");
    tap(fw::ui::seekWidget(s->widget("buyVerify"), "buyBtn"));
    // On the desktop the purchase is a plain activity request of type 5 without a price.
    EXPECT_EQ(sentOf(REG_TASK_REQ), (std::vector<json>{{{"MsgType", 5}, {"ShopId", 508}, {"TaskId", 0}}}));
    state(37, {{"charge_infos", json::array({{{"Id", 508}, {"self_bought", 1}}})}});
    // One tip for each of the pack's three items.
    EXPECT_EQ(rewardTips(), 3);

    // A phone: the charge order carries the price. A second press while it waits is refused at
    // once, with a toast. The server refuses the order; its next unasked answer floats nothing,
    // nor does any later one: only the answer to a charge request confirms a pack.
    {
        support::FakeHost::Installed phone(plat::HostPlatform::Android);
        // Three seconds let the tips of the desktop purchase go; otherwise the zero counts below
        // would prove nothing.
        loop.run(30);
        ASSERT_EQ(rewardTips(), 0);
        sent.clear();
        auto buy = [&] {
            list->jumpToBottom();
            tap(fw::ui::seekWidget(list->getItem(3), "ChargeBtn"));
            tap(fw::ui::seekWidget(s->widget("buyVerify"), "buyBtn"));
        };
        buy();
        // On a phone the order goes out as its own message, and no activity request may go with
        // it.
        ASSERT_EQ(sentOf(CHARGE_ORDER_REQ).size(), 1u);
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ)[0]["Rmb"], 648);
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ)[0]["Type"], 5);
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ)[0]["Value"], 508);
        EXPECT_TRUE(sentOf(REG_TASK_REQ).empty());
        EXPECT_TRUE(tips.empty());
        buy();
        // Still one order: the press was refused before anything was sent.
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ).size(), 1u);
        EXPECT_EQ(tips, std::vector<std::string>{MESSAGE_TIPS("ORDER_PENDING")});
        // The refusal ends the waiting order, which is what lets the third press below send a
        // second one.
        answer(CHARGE_ORDER_RSP, support::asServerSends(CHARGE_ORDER_RSP, {{"Succ", 12}}));
        // The same registration time as state(37): 36 days and one hour back.
        const json settled{{"Succ", 0}, {"Day", now - 36 * D - 3600}, {"charge_infos", json::array({{{"Id", 508}, {"self_bought", 1}}})}};
        answer(REG_TASK_RSP, support::asServerSends(REG_TASK_RSP, settled));
        EXPECT_EQ(rewardTips(), 0);
        buy();  // the slot is free again; the server's settlement of a paid order floats nothing
        EXPECT_EQ(sentOf(CHARGE_ORDER_REQ).size(), 2u);
        answer(REG_TASK_RSP, support::asServerSends(REG_TASK_RSP, settled));
        EXPECT_EQ(rewardTips(), 0);
    }
}

TEST_F(RegScreens, TaskTextsByKind) {
    auto* section = db::regTaskDef().row(30);  // type 6, up to section 24
    ASSERT_NE(section, nullptr);
    // The tens are the chapter and the units the section, so 23 is chapter 2, section 3. The text
    // shows the value reached, then the goal of 24.
    section->setRuntime("value", 23);
    EXPECT_EQ(RegActivityLayer::taskText(*section), "通关(普通第2章第3节/普通第2章第4节)");
    section->setRuntime("value", 99999);  // no such section: read as section 11
    EXPECT_EQ(RegActivityLayer::taskText(*section), "通关(普通第1章第1节/普通第2章第4节)");
    auto* spend = db::regTaskDef().row(31);  // type 12
    spend->setRuntime("value", 40);
    EXPECT_EQ(RegActivityLayer::taskText(*spend), "累计消费" + msgText("MESSAGE_MONEYTYPE", 3) + "(40/1000)");
    auto* level = db::regTaskDef().row(8);  // type 2, shown plainly
    level->setRuntime("value", 17);
    EXPECT_EQ(RegActivityLayer::taskText(*level), std::string(level->strOr("desc")) + "(17/20)");
    auto* login = db::regTaskDef().row(1);  // the daily login gift asks for nothing
    // With a goal of 0 the progress in brackets is left out, even though the value is 1.
    ASSERT_EQ(login->intOr("needNum"), 0);
    login->setRuntime("value", 1);
    EXPECT_EQ(RegActivityLayer::taskText(*login), "今日登陆赠送");
}
