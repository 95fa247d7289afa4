/*
 * Drives the gift scene and the sign-in calendar with hand-made server answers, then checks the
 * widgets they draw and the requests they send. A test opens a screen through the app, feeds it an
 * answer, runs some frames and reads widgets by name. The frames matter, because rows and day
 * slots are filled one per frame and a check made too early sees a half-built list. Requests
 * collect in the fixture's sent list, which the tests clear before a press so that a count covers
 * that press alone. The calendar's fixture builds on the gift one and shares its clock and its
 * answers.
 */
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/data/GiftDataManager.h"
#include "app/data/LvGiftData.h"
#include "app/data/SignInData.h"
#include "app/data/timeManager.h"
#include "app/layer/SignInLayer.h"
#include "app/layer/gift/FirstChargeLayer.h"
#include "app/layer/gift/GiftRewardSlot.h"
#include "app/layer/gift/KillBossGiftLayer.h"
#include "app/layer/gift/LvUpGiftLayer.h"
#include "app/layer/gift/OHRecruitGiftLayer.h"
#include "app/scenes/GiftScene.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"

using nlohmann::json;

namespace {

struct GiftFixture : hometest::HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        // The time manager gets the fixture's own now, so states the tests write relative to it,
        // such as now - 86400 for yesterday, fall on the intended day.
        createTimeManager().update(now);
        installGiftSubsystem();
    }
    // Returns null when the running scene is not the gift scene, so callers assert the pointer
    // before use. The two frames let the scene change take place.
    giftScene* open(int tab) {
        app().enterGiftScene(tab);
        loop.run(2);
        return dynamic_cast<giftScene*>(running());
    }
    // Builds a successful state answer (MsgType 1) and merges the given fields over it. A field
    // passed in replaces a default of the same name. MsgType 2 is the answer to a claim and is
    // sent without this helper.
    void giftState(json fields) {
        json r{{"Succ", 0}, {"MsgType", 1}};
        r.update(fields);
        answer(MSG_TYPE::ACTIVITY_RSP, r);
    }
    // Adds one for each recorded request with this id since sent was last cleared.
    int count(int id) const {
        int n = 0;
        for (const auto& [i, b] : sent) n += i == id;
        return n;
    }
    // False both for a hidden widget and for one that does not exist, so a negative check with it
    // does not prove that the widget is there.
    static bool shown(eng::Node* root, const char* name) {
        auto* w = fw::ui::seekWidget(root, name);
        return w && w->isVisible();
    }
};

}  // namespace

TEST_F(GiftFixture, TabsMakeTheirLayerOnFirstChoiceAndEachShowsTheClaimToast) {
    auto* scene = open(giftScene::BOSS);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(count(MSG_TYPE::ACTIVITY_REQ), 2);  // the scene's query and the boss tab's
    // Three of the four tabs have now been chosen, OH last. That leaves LVUP as the one without a
    // layer, and OH as the one whose panel and check box are on.
    scene->editTypeCheckBoxSelected(giftScene::FIRST_CHARGE);
    scene->editTypeCheckBoxSelected(giftScene::OH);
    for (int t = 0; t < giftScene::kTabs; ++t) {
        EXPECT_EQ(scene->content(t) != nullptr, t != giftScene::LVUP) << t;
        EXPECT_EQ(scene->panel(t)->isVisible(), t == giftScene::OH) << t;
        EXPECT_EQ(scene->checkBox(t)->isSelected(), t == giftScene::OH) << t;
    }
    // Drops the queries made while opening, so the count below holds just the one that follows the
    // claim.
    sent.clear();
    answer(MSG_TYPE::ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 2}});
    EXPECT_EQ(count(MSG_TYPE::ACTIVITY_REQ), 1);  // the claim answer asks again
    for (int t : {giftScene::FIRST_CHARGE, giftScene::BOSS, giftScene::OH}) {
        auto* layer = scene->content(t);
        // The tab layers keep their toast box in two separate classes, so both casts are tried. A
        // tab that matches neither leaves msg null and stops the test.
        MessageBoxLayer* msg = nullptr;
        if (auto* f = dynamic_cast<firstChargeLayer*>(layer)) msg = f->msgBox;
        if (auto* g = dynamic_cast<giftTierLayer*>(layer)) msg = g->msgBox;
        ASSERT_NE(msg, nullptr) << t;
        EXPECT_EQ(msg->text(), MESSAGE_TIPS("GET_SUCCESS")) << t;
    }
    scene->editTypeCheckBoxSelected(7);  // no such tab: every panel hidden
    for (int t = 0; t < giftScene::kTabs; ++t) EXPECT_FALSE(scene->panel(t)->isVisible()) << t;
}

TEST_F(GiftFixture, RedDotsFollowTheManagersAndTheLevelTabRedrawsThem) {
    auto* scene = open(giftScene::FIRST_CHARGE);
    ASSERT_NE(scene, nullptr);
    // Something is due on each of these tabs: the first charge is claimable (1), boss row 1 is in
    // the new list, and one recruit has been made with no recruit reward taken.
    giftState({{"First_Charge_Reward", 1}, {"Boss_Kill_Rewards_New", {1}}, {"Rmb_Card_Award_Time", 1}});
    for (int t = 0; t < giftScene::kTabs; ++t) EXPECT_TRUE(scene->redTips(t)->isVisible()) << t;  // level 17: gifts due
    // Takes each of those reasons away: the charge reward is claimed (2), no boss reward is new,
    // and the reward for one recruit is in the claimed list although the recruit count stays at 1.
    giftState({{"First_Charge_Reward", 2}, {"Boss_Kill_Rewards_New", json::array()}, {"Rmb_Card_Award_Time", 1},
               {"Rmb_Card_Award_Time_Rewards", {1}}});
    // The level tab is left out, since its dot is settled by the LEVELUP_REWARD_RES answer below
    // and not by this one.
    for (int t : {0, 1, 3}) EXPECT_FALSE(scene->redTips(t)->isVisible()) << t;

    // The level tab's answer reaches the scene through GIFT_INFO without a sub-code: no toast.
    scene->editTypeCheckBoxSelected(giftScene::LVUP);
    // At level 17 the gifts of rows 1 to 3 are reached and row 4 needs level 20, so with ids 1, 2
    // and 3 claimed nothing is due and the dot goes out.
    answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"Reward_ids", {1, 2, 3}}});
    EXPECT_FALSE(scene->redTips(giftScene::LVUP)->isVisible());
    EXPECT_EQ(dynamic_cast<firstChargeLayer*>(scene->content(0))->msgBox->text(), "");
}

TEST_F(GiftFixture, FirstChargeButtonByState) {
    EXPECT_EQ(firstChargeLayer::giftItem(1), (db::RewardItem{1, 308, 1}));
    EXPECT_EQ(firstChargeLayer::giftItem(5), (db::RewardItem{3, 3, 888}));
    auto* scene = open(giftScene::FIRST_CHARGE);
    ASSERT_NE(scene, nullptr);
    auto* layer = dynamic_cast<firstChargeLayer*>(scene->content(0));
    ASSERT_NE(layer, nullptr);
    auto* btn = layer->chargeBtn;
    ASSERT_NE(btn, nullptr);
    // Remembered before the first state answer, as the claim state swaps the picture and state 0
    // further down must bring this one back.
    const std::string chargeImage = btn->getNormalImage();

    giftState({{"First_Charge_Reward", 1}});
    EXPECT_EQ(btn->getNormalImage(), firstChargeLayer::kClaimNormal);
    sent.clear();
    tap(btn);
    tap(btn);  // within the lock: one claim
    ASSERT_EQ(count(MSG_TYPE::ACTIVITY_REQ), 1);
    // The first-charge gift is activity 2 and has a single reward, sent as id 0. Boss rows use
    // activity 3 with the row number as the reward id.
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 2}, {"ActivityId", 2}, {"RewardId", 0}}));

    giftState({{"First_Charge_Reward", 2}});
    EXPECT_FALSE(btn->isBright());
    EXPECT_FALSE(btn->isTouchEnabled());

    giftState({{"First_Charge_Reward", 0}});
    EXPECT_EQ(btn->getNormalImage(), chargeImage);
    // Without these frames the tap below would still fall inside the lock set by the claim and do
    // nothing.
    loop.run(12);  // past the claim lock
    tap(btn);
    loop.run(5);
    // In state 0 the button leads out of the gift scene to the mall on the home scene. The gift
    // scene's pointers are not used after this point.
    auto* home = dynamic_cast<MainScene*>(app().rootScene());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->currentLayerName(), "MallLayer");
}

TEST_F(GiftFixture, BossAndRecruitRowsFillOnePerFrameWithTheirStates) {
    auto* scene = open(giftScene::BOSS);
    ASSERT_NE(scene, nullptr);
    auto* boss = dynamic_cast<killBossGiftLayer*>(scene->content(giftScene::BOSS));
    ASSERT_NE(boss, nullptr);
    // Id 2 stands in both the new and the old list: the claimed state wins, as row 2 of the table
    // below expects. The recruit fields belong to another tab and must not disturb the boss rows.
    giftState({{"Boss_Kill_Rewards_New", {1, 2}}, {"Boss_Kill_Rewards_Old", {2, 3}}, {"Rmb_Card_Award_Time", 7},
               {"Rmb_Card_Award_Time_Rewards", {1, 2}}});
    // The list has its full 18 items as soon as the answer is in. What is spread over the frames
    // is the filling of the rows, hence 20 frames for 18 rows further down.
    EXPECT_EQ(boss->listView()->getItems().size(), 18u);
    loop.step(0.1);
    EXPECT_TRUE(boss->filling());
    loop.run(20);
    EXPECT_FALSE(boss->filling());
    // Two sections per chapter make the titles: odd rows are section 3 and even rows section 4.
    // Row 4 is 2-4 and row 18 is 9-4, the last. Rows 4 and 18 are in neither list and stand for a
    // boss not yet beaten.
    struct Row {
        int i;
        const char* title;
        bool claimable, claimed;
    } rows[] = {{1, "通关精英1-3", true, false}, {2, "通关精英1-4", false, true}, {3, "通关精英2-3", false, true},
                {4, "通关精英2-4", false, false}, {18, "通关精英9-4", false, false}};
    for (const auto& k : rows) {
        auto* r = boss->row(k.i);
        EXPECT_EQ(text(r, "titleTxt"), k.title) << k.i;
        EXPECT_EQ(fw::ui::seekWidget(r, "GetBtn")->isTouchEnabled(), k.claimable) << k.i;
        EXPECT_EQ(shown(r, "AlreadyGetIcon"), k.claimed) << k.i;
        // A claimed row keeps a bright button that takes no touch; just the rows not yet reached
        // are greyed. The detail text follows the same split.
        EXPECT_EQ(fw::ui::seekWidget(r, "GetBtn")->isBright(), k.claimable || k.claimed) << k.i;
        EXPECT_EQ(text(r, "detailTxt"), MESSAGE_TIPS(k.claimable || k.claimed ? "GIFT_KILL_BOSS" : "GIFT_NOT_KILL_BOSS")) << k.i;
        // Boss rows leave this widget hidden even when the reward is out of reach, unlike the
        // recruit rows checked below.
        EXPECT_FALSE(shown(r, "UnAableGetBtn")) << k.i;
    }
    // Rows stack earlier over later; slots of count 1 show no count, absent triples no slot.
    EXPECT_GT(boss->row(1)->getLocalZOrder(), boss->row(2)->getLocalZOrder());
    EXPECT_TRUE(shown(boss->row(1), "Item_3"));
    EXPECT_FALSE(shown(fw::ui::seekWidget(boss->row(1), "Item_1"), "ItemNum"));
    EXPECT_FALSE(shown(boss->row(1), "Item_4"));

    // Claiming row 1 sends its id; repeated answers leave one icon per slot.
    sent.clear();
    tap(fw::ui::seekWidget(boss->row(1), "GetBtn"));
    ASSERT_EQ(count(MSG_TYPE::ACTIVITY_REQ), 1);
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 2}, {"ActivityId", 3}, {"RewardId", 1}}));
    // The same state is drawn twice with a full fill after each, so an icon added without removing
    // the former one would show up as a third child.
    giftState({{"Boss_Kill_Rewards_New", {1}}});
    loop.run(20);
    giftState({{"Boss_Kill_Rewards_New", {1}}});
    loop.run(20);
    EXPECT_EQ(fw::ui::seekWidget(boss->row(1), "Item_1")->getChildrenCount(), 2u);  // the count label and one icon

    scene->editTypeCheckBoxSelected(giftScene::OH);
    auto* oh = dynamic_cast<oHRecruitGiftLayer*>(scene->content(giftScene::OH));
    ASSERT_NE(oh, nullptr);
    // Seven recruits with rewards 1 and 2 taken give one row of each kind: row 1 is claimed, row 3
    // needs 5 and can be claimed, row 4 needs 10 and shows its progress.
    giftState({{"Rmb_Card_Award_Time", 7}, {"Rmb_Card_Award_Time_Rewards", {1, 2}}});
    loop.run(20);
    EXPECT_FALSE(shown(oh->row(1), "detailTxt"));  // claimed
    EXPECT_TRUE(shown(oh->row(1), "AlreadyGetIcon"));
    EXPECT_TRUE(fw::ui::seekWidget(oh->row(3), "GetBtn")->isTouchEnabled());  // 5 recruits needed
    EXPECT_EQ(text(oh->row(4), "detailTxt"), "7/10");
    EXPECT_FALSE(fw::ui::seekWidget(oh->row(4), "GetBtn")->isBright());
    EXPECT_TRUE(shown(oh->row(4), "UnAableGetBtn"));
    // Exactly the needed number is enough: 10 of 10 opens row 4 and hides the widget that covered
    // its button.
    giftState({{"Rmb_Card_Award_Time", 10}, {"Rmb_Card_Award_Time_Rewards", {1, 2}}});
    loop.run(20);
    EXPECT_TRUE(fw::ui::seekWidget(oh->row(4), "GetBtn")->isTouchEnabled());
    EXPECT_FALSE(shown(oh->row(4), "UnAableGetBtn"));
}

// The last digit is the section and the digits between the leading 50 and it are the chapter, so
// 5013 reads 1-3 and 50123 reads 12-3. A number without these parts gives no text. The list height
// scales with the screen height over 960, and the taller screen gets 0.135 on top: 1136 gives
// about 1.318.
TEST(GiftTabs, SectionTextAndListHeight) {
    EXPECT_EQ(giftui::sectionText(5013), "精英1-3");
    EXPECT_EQ(giftui::sectionText(5094), "精英9-4");
    EXPECT_EQ(giftui::sectionText(50123), "精英12-3");
    EXPECT_EQ(giftui::sectionText(7), "");
    struct Case {
        float h, f;
    } cases[] = {{960, 1.0f}, {800, 800.0f / 960}, {1136, 1136.0f / 960 + 0.135f}};
    for (const auto& k : cases) EXPECT_FLOAT_EQ(giftui::listHeightFactor(k.h), k.f) << k.h;
}

TEST_F(GiftFixture, LevelRowsClaimAndRestartTheirFill) {
    auto* scene = open(giftScene::LVUP);  // role level 17
    ASSERT_NE(scene, nullptr);
    auto* tab = dynamic_cast<lvUpGiftLayer*>(scene->content(giftScene::LVUP));
    ASSERT_NE(tab, nullptr);
    int redraws = 0;
    // Counts the level tab's redraws through the event they come with. The check inside makes sure
    // that no level answer, not even one to a claim, carries the sub-code that would raise the
    // scene's toast.
    auto sub = player->getGiftDataManager()->addEventListener(EVENT_CODE::GIFT_INFO, [&](const json& e) {
        EXPECT_FALSE(e.contains("operaType"));
        ++redraws;
    });
    answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"Reward_ids", {1, 2}}});
    loop.run(3);
    answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"Reward_ids", {1, 2}}});  // mid-fill: from row 1 again
    loop.step(0.1);
    EXPECT_TRUE(tab->filling());
    loop.run(25);
    EXPECT_FALSE(tab->filling());
    // One event per answer, however many frames the fill takes and although the first fill was cut
    // short.
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(shown(tab->row(2), "AlreadyGetIcon"));
    EXPECT_FALSE(shown(tab->row(2), "detailTxt"));
    EXPECT_EQ(text(tab->row(3), "titleTxt"), "15级礼包");
    EXPECT_TRUE(fw::ui::seekWidget(tab->row(3), "GetBtn")->isTouchEnabled());  // exactly reached? 15 ≤ 17
    EXPECT_EQ(text(tab->row(4), "detailTxt"), "17/20");
    EXPECT_FALSE(fw::ui::seekWidget(tab->row(4), "GetBtn")->isBright());

    sent.clear();
    tap(fw::ui::seekWidget(tab->row(3), "GetBtn"));
    ASSERT_EQ(count(MSG_TYPE::LEVELUP_REWARD_REQ), 1);
    // Level gifts have their own request: MsgType 3 and the key Reward_id, where the activity
    // claims use MsgType 2 and RewardId.
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 3}, {"Reward_id", 3}}));
    // The claim's answer brings the whole list of claimed ids, not just the new one, and counts as
    // the third redraw.
    answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", 3}, {"Reward_ids", {1, 2, 3}}});
    EXPECT_EQ(tab->msgBox->text(), MESSAGE_TIPS("GET_SUCCESS"));
    answer(MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", 5}, {"MsgType", 3}});  // refused: nothing redraws
    EXPECT_EQ(redraws, 3);
    // Changing the tab and then leaving the scene must raise no further event, so the count stays
    // at 3.
    scene->editTypeCheckBoxSelected(giftScene::BOSS);
    app().enterMainLayer();
    loop.run(3);
    EXPECT_EQ(redraws, 3);
}

TEST_F(GiftFixture, LevelTabGuidesTheFirstClaimInEpisode15) {
    extend = R"({"StoryEpisode":15,"guideVersion":1003})";
    logIn();
    auto* guide = currentGuideManager();
    ASSERT_NE(guide, nullptr);
    // Set before the scene opens, because the tab hands its button to the guide while it is being
    // opened and looks at the episode then.
    guide->episode = lvUpGiftLayer::kGuideEpisode;
    auto* scene = open(giftScene::LVUP);
    ASSERT_NE(scene, nullptr);
    auto* tab = dynamic_cast<lvUpGiftLayer*>(scene->content(giftScene::LVUP));
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(guide->widgets.empty());
    EXPECT_EQ(guide->widgets[0].widget.get(), fw::ui::seekWidget(tab->row(1), "GetBtn"));
    sent.clear();
    // The guide's callback has to do what a press of the button does: claim the gift of row 1.
    guide->widgets[0].callback();
    ASSERT_EQ(count(MSG_TYPE::LEVELUP_REWARD_REQ), 1);
    EXPECT_EQ(sent[0].second, (json{{"MsgType", 3}, {"Reward_id", 1}}));
}

namespace {
struct SignInFixture : GiftFixture {
    // The state answer (MsgType 1): when the role last signed and how many days are signed so far.
    // The answer to a sign-in itself is MsgType 2.
    void signState(int64_t last, int64_t days) {
        answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 0}, {"MsgType", 1}, {"lastSignTime", last}, {"Day", days}});
    }
    signInLayer* openCalendar() {
        home();
        app().enterSignInLayer();
        loop.run(1);
        return dynamic_cast<signInLayer*>(home()->contentLayer());
    }
    // Slots are used as indexes directly and run from 1 to 31. The entry can be null while its day
    // has not been built.
    eng::Node* day(signInLayer* l, int slot) { return l->signInButtons[static_cast<size_t>(slot)]; }
};
}  // namespace

// The due slot is signed from the state this opening asked for, never from the model's older one.
TEST_F(SignInFixture, DueSlotSignsOnceTheStateAnswerSaysSo) {
    // The request carries the number of days already signed, which is one less than the slot it
    // signs: with 12 days signed, Day is 12 and slot 13 is marked.
    struct Case {
        int64_t last;
        int64_t days;
        int64_t sentDay;  // -1: nothing sent
    } cases[] = {
        {0, 0, 0},                  // never signed: slot 1
        {now - 86400, 12, 12},      // yesterday, 12 days: slot 13
        {now - 365 * 86400, 5, 5},  // the same date a year ago is another day
        {now - 60, 4, -1},          // earlier today
    };
    for (const auto& k : cases) {
        // Signed yesterday with 20 days, this older state would make slot 21 due. A request for
        // Day 20 would therefore give away that the calendar used it.
        signState(now - 86400, 20);  // the model's state from before this opening
        auto* layer = openCalendar();
        ASSERT_NE(layer, nullptr);
        loop.run(40);  // every slot built, one per frame: nothing signed before the answer
        sent.clear();
        EXPECT_EQ(count(MSG_TYPE::SIGNIN_REQ), 0);
        signState(k.last, k.days);
        if (k.sentDay < 0) {
            EXPECT_EQ(count(MSG_TYPE::SIGNIN_REQ), 0) << k.last;
        } else {
            ASSERT_EQ(count(MSG_TYPE::SIGNIN_REQ), 1) << k.last;
            EXPECT_EQ(sent.back().second, (json{{"MsgType", 2}, {"Day", k.sentDay}})) << k.last;
            EXPECT_TRUE(shown(day(layer, static_cast<int>(k.sentDay + 1)), "CanSignBg"));
        }
        // Slots up to the signed count carry the icon. The due slot does not, although its request
        // is out: that takes the server's answer.
        for (int s = 1; s <= 31; ++s) EXPECT_EQ(shown(day(layer, s), "SignOverIcon"), s <= k.days) << s;
        signState(k.last, k.days);  // a second state answer signs nothing more
        EXPECT_LE(count(MSG_TYPE::SIGNIN_REQ), 1);
        // Leaves the calendar so that the next case opens a new one and asks for its state again.
        app().enterMainLayer();
        loop.run(5);
    }
}

// Seven days a row stand inside the board, and an amount as large as 400000 inside its day.
TEST_F(SignInFixture, DaysFitTheBoardAndAmountsTheirDay) {
    auto* layer = openCalendar();
    ASSERT_NE(layer, nullptr);
    loop.run(40);
    auto* board = fw::ui::seekWidget(layer->uiWidget, "Panel_Board");
    ASSERT_NE(board, nullptr);
    // Takes two opposite corners to world space, so that the boxes of nodes with different parents
    // can be compared.
    const auto worldBox = [](eng::Node* n) {
        const auto s = n->getContentSize();
        const auto a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
        return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    const eng::Rect inside = worldBox(board);
    int amounts = 0;
    for (int slot = 1; slot <= 31; ++slot) {
        auto* d = day(layer, slot);
        if (!d) continue;
        const eng::Rect box = worldBox(d);
        // Half a unit of play absorbs rounding in the conversions.
        EXPECT_GE(box.minX(), inside.minX() - 0.5f) << slot;
        EXPECT_LE(box.maxX(), inside.maxX() + 0.5f) << slot;
        auto* num = fw::ui::seekWidget(d, "Label_ItemNum");
        if (!num || !num->isVisible()) continue;
        ++amounts;
        const eng::Rect label = num->getBoundingBox();  // in the day's own space
        EXPECT_GT(label.size.width, 0.0f) << slot;
        EXPECT_GE(label.minX(), 0.0f) << slot;
        EXPECT_LE(label.maxX(), d->getContentSize().width) << slot;
    }
    // The loop skips missing days and hidden amounts, so this keeps the test from passing without
    // having measured anything.
    EXPECT_GT(amounts, 20);
}

TEST_F(SignInFixture, SignedAnswerMarksTheSlotAndPlaysTheStrip) {
    auto* layer = openCalendar();
    ASSERT_NE(layer, nullptr);
    loop.run(40);
    // Makes slot 13 due. The answer on the next line then reports 13 as the new count, which is
    // also the slot to mark.
    signState(now - 86400, 12);
    answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 0}, {"MsgType", 2}, {"lastSignTime", now}, {"Day", 13}});
    EXPECT_TRUE(shown(day(layer, 13), "SignOverIcon"));
    EXPECT_FALSE(shown(day(layer, 13), "CanSignBg"));
    EXPECT_EQ(text(layer, "Label_Count"), "13");
    auto* strip = layer->getChildByName("awardStrip");
    ASSERT_NE(strip, nullptr);
    // The strip is there at once but is checked for visibility after a few frames. By the end of
    // the 45 that follow it has removed itself.
    loop.run(3);
    EXPECT_TRUE(strip->isVisible());
    loop.run(45);
    EXPECT_EQ(layer->getChildByName("awardStrip"), nullptr);

    // A refused sign-in keeps the due mark and plays nothing.
    answer(MSG_TYPE::SIGNIN_RES, {{"Succ", 8}, {"MsgType", 2}, {"lastSignTime", now}, {"Day", 14}});
    EXPECT_EQ(layer->getChildByName("awardStrip"), nullptr);
    EXPECT_EQ(text(layer, "Label_Count"), "13");

    // The amount doubles from the row's vip level upwards: with 100 items and vip 3, level 2 gets
    // 100, while 3 and 9 both get 200.
    db::Row vipRow(1);
    vipRow.addDesignField("itemNum", int64_t{100});
    vipRow.addDesignField("vip", int64_t{3});
    vipRow.seal();
    for (auto [vip, n] : {std::pair<int64_t, int64_t>{2, 100}, {3, 200}, {9, 200}})
        EXPECT_EQ(signInLayer::awardCount(vipRow, vip), n) << vip;
}
