// The stamina refill and the daily battles on the home scene: prices and their caps, the
// countdown label, purchases and their confirmation, the answer's refresh; the daily selection
// rule, the entries label, the buy price and its follow-up query, the entry request on every press,
// and the hand-over to the stage map after the loading screen.
#include <algorithm>

#include "../home/HomeTestSupport.h"
#include "app/data/cardManager.h"
#include "app/data/levelManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/executionLayer.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {
struct Campaign : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installCampaignSubsystem();
    }
    std::string text(const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name));
        return t ? t->getString() : "<none>";
    }
    void role(json base) {
        answer(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", std::move(base)}});
    }
    std::vector<int> sentIds() const {
        std::vector<int> ids;
        for (const auto& s : sent) ids.push_back(s.first);
        return ids;
    }
    std::string toast() {
        auto* box = home()->msgBox;
        return box ? box->text() : "";
    }
};
}  // namespace

TEST(ExecutionPrices, DoublingGoldAndSteppedDiamondsSaturate) {
    EXPECT_EQ(executionLayer::goldPrice(2500, 0), 2500);
    EXPECT_EQ(executionLayer::goldPrice(2500, 2), 10000);
    EXPECT_EQ(executionLayer::goldPrice(2500, 80), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(executionLayer::diamondPrice(500, 3, 10), 530);
    EXPECT_EQ(executionLayer::diamondPrice(500, std::numeric_limits<int64_t>::max() / 2, 10),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(executionLayer::clockText(3661), "01:01:01");
    EXPECT_EQ(executionLayer::clockText(0), "00:00:00");
}

TEST_F(Campaign, StaminaCountdownPurchasesAndAnswer) {
    role({{"Gold", 5000}, {"RMB", 100}, {"NextFreeAddTiliTime", now + 3661},
          {"DayInfo", {{"AddTiliMoneyCount", 1}, {"AddTiliRMBCount", 3}}}});
    home()->showExecutionLayer();
    loop.run(2);
    auto* layer = dynamic_cast<executionLayer*>(home()->contentLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(text("goldNum"), "5000");
    EXPECT_EQ(text("diamondNum"), "530");
    EXPECT_EQ(text("exeVal_1"), "75");
    const std::string before = text("surplus");
    EXPECT_NE(before, "00:00:00");

    // Free refill not due: nothing is sent.
    layer->onGetBtn();
    EXPECT_TRUE(sent.empty());

    // Gold exactly the price: the question; a second tap while it shows changes nothing.
    layer->onGoldBuy();
    ASSERT_TRUE(home()->confirmBox->isShown());
    const std::string ask = home()->confirmBox->text();
    EXPECT_EQ(ask, formatText(MESSAGE_TIPS("EXE_GOLD_BUY"), {5000, 75}));
    layer->onDiamondBuy();  // 100 diamonds < 530: toast, and the gold question stays
    EXPECT_EQ(home()->confirmBox->text(), ask);
    EXPECT_EQ(toast(), MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
    loop.run(3);  // the box has opened
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::TILI_ACTION_REQ);
    EXPECT_EQ(sent[0].second.at("type"), 2);

    // The role push raises the price before the answer; a refused answer redraws too.
    role({{"Gold", 0}, {"RMB", 100}, {"NextFreeAddTiliTime", now}, {"DayInfo", {{"AddTiliMoneyCount", 2}}}});
    EXPECT_EQ(text("goldNum"), "10000");
    answer(MSG_TYPE::TILI_ACTION_RES, {{"Succ", 7}});
    loop.step(0.1);
    EXPECT_EQ(toast(), MESSAGE_TIPS("SHOPITEM_FAIL"));
    EXPECT_EQ(text("surplus"), "00:00:00");
    EXPECT_EQ(layer->surplusTime(), 0);
    sent.clear();
    layer->onGetBtn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.at("type"), 1);
}

TEST_F(Campaign, StaminaLabelFirstTicksAfterOneSecond) {
    role({{"NextFreeAddTiliTime", now + 3661}});
    home()->showExecutionLayer();
    loop.step(0.1);
    const std::string layoutText = text("surplus");
    loop.run(8);  // 0.8 s after the build: the layout's own text
    EXPECT_EQ(text("surplus"), layoutText);
    loop.run(3);
    EXPECT_EQ(text("surplus"), "01:01:00");
}

namespace {
struct Daily : Campaign {
    void SetUp() override {
        Campaign::SetUp();
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card",
                 {{"Maxnum", 50}, {"Cards", {{{"ID", 1}, {"WID", 71}, {"Lvl", 5}, {"Hp", 100}, {"MaxHp", 100}}}}}},
                {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 71}}}}}}}}},
                {"Section", {{"CurrSectionID", 14}, {"MaxSectionID", 13}, {"MaxExtremeId", 5010}}}});
        daily({3001, 3002}, 3, 1);
        sent.clear();
    }
    void daily(std::initializer_list<int64_t> passed, int64_t left, int64_t bought) {
        json one = json::array();
        for (int64_t id : passed) one.push_back({{"ID", id}});
        answer(MSG_TYPE::PLOY_SECTION_INFO_RES,
               {{"Succ", 0}, {"One", one}, {"PolyLastEnterTime", left}, {"PolyRMBEnterTime", bought}});
    }
    NaIncidentLayer* open() {
        home()->showNaIncidentLayer();
        loop.run(12);
        return dynamic_cast<NaIncidentLayer*>(home()->contentLayer());
    }
};
}  // namespace

TEST_F(Daily, SelectsTheHighestPassedAndBuysEntries) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->sectionId(), 3002);  // the highest passed, although 3003 is open too
    EXPECT_EQ(layer->curSecIdx(), 2);
    EXPECT_EQ(text("attacklabel"), "3 /5");
    EXPECT_EQ(sentIds(), std::vector<int>{MSG_TYPE::PLOY_SECTION_INFO_REQ});  // asked on entry
    EXPECT_TRUE(w("section_3")->isTouchEnabled());
    EXPECT_FALSE(w("section_4")->isTouchEnabled());
    EXPECT_TRUE(w("lockIcon", w("section_4"))->isVisible());

    sent.clear();
    tap("addBtn");
    ASSERT_TRUE(home()->confirmBox->isShown());
    EXPECT_EQ(home()->confirmBox->text(), formatText(MESSAGE_TIPS("BUY_POLYNUM"), {100}));
    loop.run(3);
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 9}}));

    // The accepted purchase asks for the daily progress again, whose answer shows the new count.
    sent.clear();
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 9}, {"PolyBuy", {{"Succ", 0}}}});
    EXPECT_EQ(sentIds(), std::vector<int>{MSG_TYPE::PLOY_SECTION_INFO_REQ});
    daily({}, 4, 2);
    EXPECT_EQ(text("attacklabel"), "4 /5");
    EXPECT_EQ(layer->curSecIdx(), 2);  // the selection stays
    daily({}, 0, 2);
    EXPECT_EQ(text("attacklabel"), "0 /5");
}

TEST_F(Daily, EntersOnceAndHandsOverToTheStageMap) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    sent.clear();
    // One team holds cards: team 1 enters at once, and so does every later press, answered or not.
    layer->onClickFightBtn();
    loop.run(30);  // no answer comes
    layer->onClickFightBtn();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
        EXPECT_EQ(s.second.at("MsgType"), 1);
        EXPECT_EQ(s.second.at("EnterSection").at("SectionID"), 3002);
        EXPECT_EQ(s.second.at("EnterSection").at("TeamIdx"), 0);
        EXPECT_EQ(s.second.at("EnterSection").at("Extreme"), 0);
    }

    // A refused entry shows its text; each accepted one runs a loading screen, one map opens.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 3}}}});
    EXPECT_EQ(running()->getChildByName("atkPreLoadingLayer"), nullptr);
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    int loadings = 0;
    for (const auto& child : running()->getChildren()) loadings += child->getName() == "atkPreLoadingLayer";
    EXPECT_EQ(loadings, 2);
    loop.run(62, 0.016);
    EXPECT_EQ(std::count(app().viewName().begin(), app().viewName().end(), "LevelSelView"), 1);
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
}
