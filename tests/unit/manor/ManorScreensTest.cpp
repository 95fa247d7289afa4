// The manor screen and the official-rank window on the headless director and the manual clock,
// over manor answers the test delivers.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/data/Manor.h"
#include "app/data/roleValues.h"
#include "app/layer/BuyOfficialLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layerManager.h"
#include "app/scenes/ManorScene.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"
#include "support/FakeHost.h"

using nlohmann::json;
using T = Manor::Type;

namespace {

// Drives the manor screen and the rank window from outside, by handing in answers and tapping
// widgets, then checking labels, visibility, pop-ups and requests. A test first calls enter(),
// which leaves the open scene in the fixture; text(), visible() and press() work through that
// pointer. state() plays the server and delivers a manor answer, after which the widgets are read
// at once. What the client sends lands in the shared list of sent messages, which tests clear
// before the part they count. Time moves in two halves: the clock value is raised, then the loop
// runs so that the screen notices it.
json building(int64_t id, int64_t levelUpTime = 0) { return {{"Buildingid", id}, {"LevelupTime", levelUpTime}}; }

struct ManorScreens : hometest::HomeFixture {
    // A plain pointer that keeps nothing alive. A test that reads the scene after leaving it must
    // hold its own eng::Ptr, and one that comes back must fetch the pointer again.
    ManorScene* scene = nullptr;

    // The base set-up comes first because the manor subsystem and the role values build on it. The
    // stock is ample on purpose, so a test provokes a refusal by lowering just the one value it is
    // about.
    void SetUp() override {
        HomeFixture::SetUp();
        installManorSubsystem();
        roleValues().rmb = 1000;
        roleValues().gold = 10'000'000;
        roleValues().shuijing = 1'000'000;
        roleValues().wood = roleValues().iron = roleValues().cloth = roleValues().rock = 500;
    }
    // The five loop steps let the scene change happen before the root scene is read. The cast
    // gives null when another scene is on top, so tests assert on the result before they use any
    // other helper.
    ManorScene* enter() {
        app().enterManorScene();
        loop.run(5);
        scene = dynamic_cast<ManorScene*>(app().rootScene());
        return scene;
    }
    // A Succ of 0 marks a successful answer, the default here.
    void state(json info, int64_t succ = 0) { answer(MSG_TYPE::MANOR_RSP, {{"Succ", succ}, {"info", std::move(info)}}); }
    // A missing widget, or one that is not a Text, gives a marker string instead of a crash, so
    // the comparison fails with a readable message and an empty label stays distinguishable.
    std::string text(int type, const char* name) {
        auto* t = dynamic_cast<fw::ui::Text*>(scene->widget(type, name));
        return t ? t->getString() : "<none>";
    }
    // A missing widget counts as not visible, so a negative check also holds for a name the panel
    // does not have.
    bool visible(int type, const char* name) {
        auto* w = scene->widget(type, name);
        return w && w->isVisible();
    }
    // Counts manor requests since the list was last cleared; messages of other kinds do not
    // disturb the number.
    size_t manorSent() const {
        size_t n = 0;
        for (const auto& [id, body] : sent) n += id == MSG_TYPE::MANOR_REQ;
        return n;
    }
    // Searches from the newest message backwards and skips other kinds; 0 means that no manor
    // request was sent. Tests that read sent.back() directly need the manor request to be the very
    // last message.
    int64_t lastSentType() const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == MSG_TYPE::MANOR_REQ) return plat::jsonInt(it->second, "MsgType");
        return 0;
    }
    void press(int type, const char* name) { tap(scene->widget(type, name)); }
};

// Entering sends the query and opens the castle by itself. Until the answer comes the labels must
// show zeros, because the panel is already on screen without data.
TEST_F(ManorScreens, OpensOnTheCastleWithZerosThenTheAnswersFigures) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(lastSentType(), Manor::MsgType::QUERY);
    EXPECT_EQ(app().getLayerManager().getLayerState(), layerManager::STATE::MANOR);
    EXPECT_EQ(scene->curType(), T::CASTLE);
    EXPECT_EQ(text(T::CASTLE, "AbleGatherNum"), "0");
    EXPECT_EQ(text(T::CASTLE, "CurLv2"), "LV.0");

    state({{"buildings", {building(10), building(31)}}, {"MoneyFreeCount", 5}});
    EXPECT_EQ(text(T::CASTLE, "AbleGatherNum"), "18900");  // 150 × 120, 5 % more after five levies
    // The same 18900 is shortened to thousands here, while the label above keeps all its digits.
    EXPECT_EQ(text(T::CASTLE, "CreatNum"), "18.9K" + MESSAGE_TIPS("MANOR_TIPS_PER_COUNT"));
    // 26 levies in total less the 5 already made leaves 21, so this label shows what remains,
    // whatever its name suggests.
    EXPECT_EQ(text(T::CASTLE, "AlreadyCollectNum"), "21");
    EXPECT_EQ(text(T::CASTLE, "TotalCollectNum"), "/26");
    // The top level: no next level to show, and no cost either (the row names money 1 for 0).
    EXPECT_FALSE(visible(T::CASTLE, "NextLv"));
    EXPECT_FALSE(visible(T::CASTLE, "NextLvCreatNum"));
    EXPECT_FALSE(visible(T::CASTLE, "Icon_Item1"));

    // Pressing the open building again does nothing; after closing, it opens again.
    const size_t fills = sent.size();
    tap(scene->widget(ManorScene::kNoPanel, "Button_Castle"));
    EXPECT_EQ(scene->curType(), T::CASTLE);
    press(T::CASTLE, "Button_Close");
    EXPECT_EQ(scene->curType(), ManorScene::kNoPanel);
    EXPECT_FALSE(scene->panel(T::CASTLE)->isVisible());
    tap(scene->widget(ManorScene::kNoPanel, "Button_Castle"));
    EXPECT_EQ(scene->curType(), T::CASTLE);
    // Closing and reopening a panel sends nothing: it is filled from the state the scene already
    // holds.
    EXPECT_EQ(sent.size(), fills);
    // This button is disabled, so the tap must leave the castle's panel as the open one.
    tap(scene->widget(ManorScene::kNoPanel, "Button_Train"));
    EXPECT_EQ(scene->curType(), T::CASTLE);
    EXPECT_FALSE(scene->widget(ManorScene::kNoPanel, "Button_Train")->isEnabled());
}

TEST_F(ManorScreens, MaidIsTheHostsFigureAfterAFifthOfASecondOrTheStillPicture) {
    {
        // The host is installed for this block only; once the block ends, the second half of the
        // test runs without it.
        support::FakeHost::Installed host(plat::HostPlatform::Ios);
        host->provide("createLive2dSprite");
        ASSERT_NE(enter(), nullptr);
        app().enterMainScene();  // leave, and come back for a fresh visit whose clock we watch
        loop.run(5);
        // The first visit may have asked for the figure too. Clearing the record makes the loop
        // below wait for the second visit's call.
        host->clearCalls();
        app().enterManorScene();
        int steps = 0;
        // The limit of 20 steps, one second in all, turns a call that never comes into a failed
        // check instead of an endless loop.
        while (host->callsOf("createLive2dSprite").empty() && steps < 20) {
            loop.step(0.05);
            ++steps;
        }
        // The scene enters on the first frame; the call comes 0.2 s after that.
        EXPECT_GE(steps, 4);
        // One step to enter plus four of 0.05 s makes five; the bounds allow one step either way.
        EXPECT_LE(steps, 6);
        const auto calls = host->callsOf("createLive2dSprite");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].record, json::array({"live2d/texture_%02d.png", 2, "live2d/nvpu.moc", "live2d/nvpu.mtn", 3}));
        // This visit did not go through enter(), so the fixture's pointer still names the earlier
        // scene and has to be replaced before it is used.
        scene = dynamic_cast<ManorScene*>(app().rootScene());
        EXPECT_FALSE(scene->widget(ManorScene::kNoPanel, "Role")->isVisible());
    }
    // The desktop host has no figure: the layout's picture stands in.
    app().enterMainScene();
    loop.run(5);
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(scene->widget(ManorScene::kNoPanel, "Role")->isVisible());
}

// Building ids carry kind and level: 2 is the castle at level 2 and 12 the studio at level 2. With
// full stock the studio is held back by the castle's level.
TEST_F(ManorScreens, LevelUpChecksMaterialsThenTheCastlesLevel) {
    ASSERT_NE(enter(), nullptr);
    state({{"buildings", {building(2), building(12)}}});
    tap(scene->widget(ManorScene::kNoPanel, "Button_Studio"));
    sent.clear();
    press(T::STUDIO, "Button_LvUp");
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_TIPS_UPGUADE_LIMIT"));
    roleValues().cloth = 3;  // studio level 2 needs 40 cloth
    press(T::STUDIO, "Button_LvUp");
    // Both refusals apply now, with 3 cloth against 40 and a castle no higher than the studio, and
    // the material message wins, which fixes the order of the checks. The result is dereferenced,
    // so it must hold a message.
    EXPECT_EQ(scene->msgBox()->text(), *scene->manor()->isMaterialNotEnough(13, 40));
    // Both refusals are decided on the client, before any request is made.
    EXPECT_EQ(manorSent(), 0u);
    // The castle's own level-up is tested against materials only.
    roleValues().cloth = 500;
    tap(scene->widget(ManorScene::kNoPanel, "Button_Castle"));
    press(T::CASTLE, "Button_LvUp");
    ASSERT_EQ(lastSentType(), Manor::MsgType::LEVELUP);
    // The request names the building as it stands, id 2, and not the level it is going to.
    EXPECT_EQ(plat::jsonInt(sent.back().second, "Buildingid"), 2);
}

// Eight free levies and one paid one are used up, so the next costs diamonds: 4 for the second
// paid levy.
TEST_F(ManorScreens, PaidLevyNeedsItsDiamondsAfterTheConfirmation) {
    ASSERT_NE(enter(), nullptr);
    state({{"buildings", {building(1)}}, {"MoneyFreeCount", 8}, {"MoneyRMBCount", 1}});
    roleValues().rmb = 3;
    sent.clear();
    press(T::CASTLE, "Button_Collect");
    // The box appears although 3 diamonds cannot pay for it; the balance is looked at only when
    // the player confirms.
    ASSERT_TRUE(scene->confirmBox()->isShown());
    EXPECT_EQ(scene->confirmBox()->text(), formatText(MESSAGE_TIPS("MANOR_LEVY_TIPS_BUY"), {4}));
    tap(scene->confirmBox()->confirmButton());
    EXPECT_EQ(scene->msgBox()->text(), "钻石不足");
    EXPECT_EQ(manorSent(), 0u);
    // Exactly the price is enough, which pins the comparison at its boundary.
    roleValues().rmb = 4;
    press(T::CASTLE, "Button_Collect");
    tap(scene->confirmBox()->confirmButton());
    EXPECT_EQ(lastSentType(), Manor::MsgType::MONEY);
    // The answer's yield pop-up shows the levy the answer counted.
    state({{"buildings", {building(1)}}, {"MoneyFreeCount", 8}, {"MoneyRMBCount", 2}});
    EXPECT_EQ(scene->yieldPopups(), 1);
    auto* award = dynamic_cast<fw::ui::Text*>(scene->widget(ManorScene::kNoPanel, "AwardNum"));
    ASSERT_TRUE(award);
    // The second argument is the number of levies made before this one. The answer counts 8 free
    // and 2 paid, 10 with the new levy, so the yield is worked out for 9.
    EXPECT_EQ(award->getString(), "X" + std::to_string(Manor::goldYield(1, 9)));
}

// The second argument of building() is the moment the level-up ends, not its length: the castle
// has 45 s to go and the studio 3 s.
TEST_F(ManorScreens, CountdownEndPlaysTheLevelUpPopupOnceAndOnlyInItsOpenPanel) {
    ASSERT_NE(enter(), nullptr);
    state({{"buildings", {building(3, now + 45), building(11, now + 3)}}});
    EXPECT_TRUE(visible(T::CASTLE, "TimeTickBg"));
    EXPECT_EQ(text(T::CASTLE, "TimeTick"), "00:00:45");
    press(T::CASTLE, "Button_CD");
    EXPECT_EQ(scene->confirmBox()->text(), formatText(MESSAGE_TIPS("MANOR_CD_TIPS"), {2}));
    // Cancelling leaves the countdown running, which the rest of the test relies on.
    tap(scene->confirmBox()->cancelButton());

    // The studio's level-up ends while the castle's panel is open: no pop-up.
    now += 5;
    // Raising the clock alone changes nothing on screen; the loop has to run for the countdown to
    // be checked. After 5 s the studio is past its end and the castle still has 40 s.
    loop.run(12);
    EXPECT_EQ(scene->lvUpPopups(T::STUDIO), 0);
    // The castle's ends with its panel open: one pop-up, and no second one on later ticks.
    now += 45;
    loop.run(12);
    EXPECT_EQ(scene->lvUpPopups(T::CASTLE), 1);
    EXPECT_FALSE(visible(T::CASTLE, "TimeTickBg"));
    EXPECT_FALSE(visible(T::CASTLE, "Button_CD"));
    // The clock is 5 s beyond the castle's end by now, 50 s against 45, and the label stops at
    // zero instead of going negative.
    EXPECT_EQ(text(T::CASTLE, "TimeTick"), "00:00:00");
    loop.run(30);
    EXPECT_EQ(scene->lvUpPopups(T::CASTLE), 1);
    // Opening the studio afterwards must not make up for the pop-up it missed while closed.
    tap(scene->widget(ManorScene::kNoPanel, "Button_Studio"));
    loop.run(12);
    EXPECT_EQ(scene->lvUpPopups(T::STUDIO), 0);
}

TEST_F(ManorScreens, StudioStatesAndTheProductionChecks) {
    ASSERT_NE(enter(), nullptr);
    state({{"buildings", {building(3), building(12)}}});
    tap(scene->widget(ManorScene::kNoPanel, "Button_Studio"));
    EXPECT_TRUE(visible(T::STUDIO, "ListView"));
    EXPECT_FALSE(visible(T::STUDIO, "Panel_Forge"));
    sent.clear();
    // Nothing is chosen in the list yet, so the press is answered with a message instead of a
    // request.
    press(T::STUDIO, "Button_Forge");
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_TIPS_SELECT_FORGE"));
    auto* list = dynamic_cast<fw::ui::ListView*>(scene->widget(T::STUDIO, "ListView"));
    ASSERT_TRUE(list && list->getItems().size() == 4u);
    // Items count from 0, so this is the second of the four products, the one with id 13.
    tap(fw::ui::seekWidget(list->getItem(1), "CheckBox_Item"));
    EXPECT_EQ(scene->forgeSel(), 13);
    EXPECT_EQ(text(T::STUDIO, "ForgeNeedTime"), "01:00:00");
    EXPECT_EQ(text(T::STUDIO, "ForgeNeedItemNum1"), "5400");
    EXPECT_FALSE(visible(T::STUDIO, "ForgeItemIcon2"));
    press(T::STUDIO, "Button_Forge");
    EXPECT_EQ(lastSentType(), Manor::MsgType::FORGE);
    EXPECT_EQ(plat::jsonInt(sent.back().second, "ForgeId"), 13);

    // Producing: the list gives way to the product; the take button shows, disabled.
    state({{"buildings", {building(3), building(12)}}, {"ForgeId", 13}, {"ForgeTime", now + 2}});
    EXPECT_EQ(scene->forgeSel(), 0);  // the selection goes with the new filling
    EXPECT_FALSE(visible(T::STUDIO, "ListView"));
    EXPECT_TRUE(visible(T::STUDIO, "Panel_Forge"));
    EXPECT_FALSE(scene->widget(T::STUDIO, "Button_Forge")->isEnabled());
    EXPECT_FALSE(scene->widget(T::STUDIO, "Button_GetForgeItem")->isEnabled());
    EXPECT_EQ(text(T::STUDIO, "ForgeItemName"), "钢铁");
    // A press that still reaches the forge button is refused for the running production first.
    const size_t before = manorSent();
    scene->widget(T::STUDIO, "Button_Forge")->setEnabled(true);
    press(T::STUDIO, "Button_Forge");
    // The selection is 0 at this point as well, so this message, and not the one asking for a
    // choice, proves that a running production is tested before a missing selection.
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_TIPS_ALREADY_FORGE"));
    EXPECT_EQ(manorSent(), before);

    now += 3;
    // The production ends 2 s after the answer and the clock moved by 3 s, so these steps carry
    // the panel from counting to finished.
    loop.run(12);
    EXPECT_TRUE(visible(T::STUDIO, "FinishForgeFlag"));
    EXPECT_FALSE(visible(T::STUDIO, "ForgeTimeTickBg"));
    EXPECT_TRUE(scene->widget(T::STUDIO, "Button_GetForgeItem")->isEnabled());
    press(T::STUDIO, "Button_GetForgeItem");
    EXPECT_EQ(lastSentType(), Manor::MsgType::FORGE_FINISH);
    // The product disappears with the press itself; no answer has been delivered yet.
    EXPECT_FALSE(visible(T::STUDIO, "Panel_Forge"));
}

// Entry i of LineupLevels belongs to line-up i + 1, so line-up 1 is at level 3 and line-up 3 at
// level 1. The hall, building 23, is at level 3 and caps them.
TEST_F(ManorScreens, LineUpSelectionDetailAndPromotion) {
    ASSERT_NE(enter(), nullptr);
    state({{"buildings", {building(5), building(23)}}, {"LineupLevels", {3, 0, 1, 0, 0}}});
    tap(scene->widget(ManorScene::kNoPanel, "Button_Command"));
    sent.clear();
    press(T::COMMAND, "Button_Promote");
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_LINEUP_SEL_TIPS"));
    EXPECT_EQ(text(T::COMMAND, "NeedLineUpItemNum1"), "80K");  // line-up 1's cost (level 3) while none is chosen
    // Choosing a line-up also opens its detail window, which has to be closed before the promote
    // button is pressed.
    tap(scene->widget(T::COMMAND, "CheckBox_LineUp01"));
    ASSERT_NE(scene->lineUpDetail(), nullptr);
    tap(fw::ui::seekWidget(scene->lineUpDetail(), "Panel_Center"));
    EXPECT_EQ(scene->lineUpDetail(), nullptr);
    press(T::COMMAND, "Button_Promote");
    // Line-up 1 has reached the hall's level 3, so it is refused without a request although the
    // materials would do.
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_COMMAND_LVUP_TIPS"));
    EXPECT_EQ(manorSent(), 0u);

    tap(scene->widget(T::COMMAND, "CheckBox_LineUp03"));
    auto* desc = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(scene->lineUpDetail(), "StuntDesc"));
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->getString(), "Lv.1: 防御+16");
    // At level 1 the line-up is already open, so the lock button stays hidden.
    EXPECT_FALSE(fw::ui::seekWidget(scene->lineUpDetail(), "LockBtn")->isVisible());
    tap(fw::ui::seekWidget(scene->lineUpDetail(), "Panel_Center"));
    press(T::COMMAND, "Button_Promote");
    EXPECT_EQ(lastSentType(), Manor::MsgType::LINEUP);
    EXPECT_EQ(plat::jsonInt(sent.back().second, "LineupId"), 3);
    // After the promotion: line-up 3 still chosen, the cost of its next level, the line-up pop-up.
    state({{"buildings", {building(5), building(23)}}, {"LineupLevels", {3, 0, 2, 0, 0}}});
    EXPECT_EQ(scene->lineUpSel(), 3);
    EXPECT_TRUE(dynamic_cast<fw::ui::CheckBox*>(scene->widget(T::COMMAND, "CheckBox_LineUp03"))->isSelected());
    // The boxes exclude each other: line-up 1 was ticked earlier and must not come back when the
    // panel is filled again.
    EXPECT_FALSE(dynamic_cast<fw::ui::CheckBox*>(scene->widget(T::COMMAND, "CheckBox_LineUp01"))->isSelected());
    EXPECT_EQ(text(T::COMMAND, "NeedLineUpItemNum1"), "40K");
    EXPECT_EQ(text(T::COMMAND, "LineUpLv3"), "LV.2");
    // Counter 0 belongs to the line-up pop-up; the buildings' pop-ups are counted under their own
    // types.
    EXPECT_EQ(scene->lvUpPopups(0), 1);
}

// The first answer holds the castle alone, which means no rank; the later ones add building 45,
// the rank whose title and salary the labels then show.
TEST_F(ManorScreens, OfficialPanelSalaryBlock) {
    ASSERT_NE(enter(), nullptr);
    roleValues().exploit = 12345;
    state({{"buildings", {building(1)}}, {"NextSalaryTime", 1'700'100'000}});
    tap(scene->widget(ManorScene::kNoPanel, "Button_Official"));
    EXPECT_EQ(text(T::CHOP, "curChopLabel"), msgText("CHALLENGE_TEXT", "DEFAULT_TITLE"));
    EXPECT_EQ(text(T::CHOP, "ItemNum1"), "0");
    EXPECT_EQ(text(T::CHOP, "Timelabel"), MESSAGE_TIPS("MANOR_OK"));  // no rank: nothing to wait for
    EXPECT_EQ(text(T::CHOP, "curElabel"), "12.345K");
    sent.clear();
    press(T::CHOP, "Button_Salaries");
    // Without a rank the button sends nothing, even though the label reads as if the salary were
    // ready.
    EXPECT_EQ(manorSent(), 0u);

    state({{"buildings", {building(1), building(45)}}, {"NextSalaryTime", 1'700'100'000}});
    EXPECT_EQ(text(T::CHOP, "curChopLabel"), "平西将军");
    EXPECT_EQ(text(T::CHOP, "ItemNum2"), "22000");
    // The moment is 02:00 UTC on that day; a local time more than two hours behind UTC would still
    // be on the day before.
    EXPECT_EQ(text(T::CHOP, "Timelabel"), formatText(MESSAGE_TIPS("MANOR_TICK"), {"2023", "11", "16"}));
    press(T::CHOP, "Button_Salaries");
    // With a rank the request goes out even while the label shows a waiting date, so the decision
    // is left to the server.
    EXPECT_EQ(lastSentType(), Manor::MsgType::SALARY);
    state({{"buildings", {building(1), building(45)}}, {"NextSalaryTime", 0}});
    // The message follows the answer to the salary request, and a next time of 0 turns the label
    // back to ready.
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_SALARY"));
    EXPECT_EQ(text(T::CHOP, "Timelabel"), MESSAGE_TIPS("MANOR_OK"));
}

TEST_F(ManorScreens, RankWindowProgressOrderAndBuyButton) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        int64_t rank, exploit;
        std::vector<int64_t> head;  // the first ranks of the list
        int64_t buyable;            // the rank with the buy button, 0 for none
        std::string cur, next, need, progress;
        float percent;
    };
    const std::string none = msgText("CHALLENGE_TEXT", "DEFAULT_TITLE");
    // Row 1: 50 of 100 exploit leaves 50 to go, so no buy button. Row 2: 120 of 100 leaves 0, the
    // bar stops at 100 and the text keeps the true figures. Row 3: rank 42 needs 600 for 43, so
    // 100 is missing and the bar stands near 83.3. Row 4: 68 is the last rank, so it is its own
    // next one and nothing can be bought.
    const Case cases[] = {
        {0, 50, {41, 42}, 0, none, "破贼校尉", "50", "50/100", 50},
        {0, 120, {41, 42}, 41, none, "破贼校尉", "0", "120/100", 100},
        {42, 500, {43, 44}, 0, "偏将军", "裨将军", "100", "500/600", 500.0f / 6},
        {68, 90000, {41, 42}, 0, "大司马", "大司马", "0", "90000/41650", 100},
    };
    for (const Case& c : cases) {
        roleValues().exploit = c.exploit;
        json b = json::array({building(1)});
        // Rank 0 stands for no rank and must not enter the list as a building.
        if (c.rank) b.push_back(building(c.rank));
        state({{"buildings", b}});
        // From the second round on this panel is already open; pressing its button again is
        // harmless and keeps the rounds alike.
        tap(scene->widget(ManorScene::kNoPanel, "Button_Official"));
        press(T::CHOP, "Button_OfficeSeal");
        // Fetched anew in each round, because closing the window at the end of a round drops it.
        BuyOfficialLayer* layer = scene->buyOfficialLayer();
        ASSERT_TRUE(layer);
        auto label = [&](const char* n) { return dynamic_cast<fw::ui::Text*>(layer->widget(n))->getString(); };
        EXPECT_EQ(label("ChopLvlabel"), c.cur) << c.rank;
        EXPECT_EQ(label("ChopLvUplabel"), c.next) << c.rank;
        EXPECT_EQ(label("needNumlabel"), c.need) << c.rank;
        EXPECT_EQ(label("prolabel"), c.progress) << c.rank;
        EXPECT_FLOAT_EQ(dynamic_cast<fw::ui::LoadingBar*>(layer->widget("ProgressBar"))->getPercent(), c.percent);
        auto* list = dynamic_cast<fw::ui::ListView*>(layer->widget("ListView"));
        // One row for each rank from 41 to 68. The buy button's tag carries the rank id, which is
        // how order and button are checked below.
        ASSERT_EQ(list->getItems().size(), 28u);
        for (size_t i = 0; i < c.head.size(); ++i)
            EXPECT_EQ(fw::ui::seekWidget(list->getItem(i), "Button_Buy")->getTag(), c.head[i]) << c.rank;
        int64_t buyable = 0;
        for (auto* item : list->getItems()) {
            auto* buy = fw::ui::seekWidget(item, "Button_Buy");
            if (buy->isVisible()) buyable = buy->getTag();
        }
        EXPECT_EQ(buyable, c.buyable) << c.rank;
        tap(layer->widget("Button_Close"));
        EXPECT_EQ(scene->buyOfficialLayer(), nullptr);
    }
    // Ranks already held move behind the open ones, both groups keeping their order. With 68 held
    // nothing is left to put in front, so the list starts at 41 again, as in the last row above.
    EXPECT_EQ(BuyOfficialLayer::listOrder({41, 42, 43, 44}, 42), (std::vector<int64_t>{43, 44, 41, 42}));
}

TEST_F(ManorScreens, RankPurchaseConfirmOrMallOfferAndPrivilegePagesBuiltOnce) {
    ASSERT_NE(enter(), nullptr);
    roleValues().exploit = 120;
    roleValues().rmb = 99;
    state({{"buildings", {building(1)}}});
    tap(scene->widget(ManorScene::kNoPanel, "Button_Official"));
    press(T::CHOP, "Button_OfficeSeal");
    BuyOfficialLayer* layer = scene->buyOfficialLayer();
    auto* list = dynamic_cast<fw::ui::ListView*>(layer->widget("ListView"));
    sent.clear();
    tap(fw::ui::seekWidget(list->getItem(0), "Button_Buy"));
    ASSERT_TRUE(layer->confirmBox()->isShown());
    // Exploit suffices, 120 against 100, but 99 diamonds do not cover the price of 100. The same
    // box then carries the offer, and cancelling it sends nothing.
    EXPECT_EQ(layer->confirmBox()->text(), MESSAGE_TIPS("MANOR_UNDER"));
    tap(layer->confirmBox()->cancelButton());
    EXPECT_EQ(manorSent(), 0u);
    roleValues().rmb = 100;
    tap(fw::ui::seekWidget(list->getItem(0), "Button_Buy"));
    EXPECT_EQ(layer->confirmBox()->text(), formatText(MESSAGE_TIPS("MANOR_CHOP_PRICE"), {100, "破贼校尉"}));
    tap(layer->confirmBox()->confirmButton());
    ASSERT_EQ(manorSent(), 1u);
    EXPECT_EQ(plat::jsonInt(sent.back().second, "MsgType"), 2);
    // Here the id is the rank being bought, whereas a building's level-up sends the id it has now.
    EXPECT_EQ(plat::jsonInt(sent.back().second, "Buildingid"), 41);
    state({{"buildings", {building(1), building(41)}}});
    EXPECT_EQ(scene->msgBox()->text(), MESSAGE_TIPS("MANOR_OFFUP"));
    // The open window is refilled in place, so the list pointer taken before the purchase still
    // serves. Rank 42 moves to the top and 41, now held, to the last row.
    EXPECT_EQ(fw::ui::seekWidget(list->getItem(0), "Button_Buy")->getTag(), 42);
    EXPECT_EQ(fw::ui::seekWidget(list->getItem(27), "Button_Buy")->getTag(), 41);

    // The privilege pages: built at the first visit, kept when the player comes back.
    tap(layer->widget("Button_Privilege"));
    auto* pages = dynamic_cast<fw::ui::PageView*>(layer->widget("PageView"));
    ASSERT_EQ(pages->getPages().size(), 28u);
    // Pages count from 0 and follow the ranks from 41, so page 4 belongs to rank 45.
    auto* lines = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(pages->getPage(4), "labelListView"));
    ASSERT_TRUE(lines);
    std::vector<std::string> texts;
    for (auto* l : lines->getItems()) texts.push_back(dynamic_cast<fw::ui::Text*>(l)->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{msgText("CHOP_INFO", "title") + "平西将军", msgText("CHOP_INFO", "minExploit") + "1500",
                                               msgText("CHOP_INFO", "defend") + "5%", msgText("CHOP_INFO", "hp") + "5%",
                                               MESSAGE_TIPS("MANOR_GZFL"), msgText("CHOP_INFO", "num1") + "300",
                                               msgText("CHOP_INFO", "num2") + "22000", msgText("CHOP_INFO", "num3") + "17"}));
    tap(layer->widget("Button_BuyOfficial"));
    tap(layer->widget("Button_Privilege"));
    // Switching to the purchase tab and back must not build the pages again; 28 pages after the
    // second visit also show that none were added twice.
    EXPECT_EQ(layer->privilegeBuilds(), 1);
    EXPECT_EQ(pages->getPages().size(), 28u);
    // The turn buttons sound on the first and last page and turn nothing there.
    const size_t sounds = audio->effectsPlayed().size();
    tap(layer->widget("Button_left"));
    loop.run(10);
    // The pages start at the first one, so the left turn has nowhere to go, yet its sound is still
    // played.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0u);
    EXPECT_EQ(audio->effectsPlayed().size(), sounds + 1);
    pages->setCurrentPageIndex(27);
    tap(layer->widget("Button_right"));
    loop.run(10);
    EXPECT_EQ(pages->getCurrentPageIndex(), 27u);
    tap(layer->widget("Button_left"));
    loop.run(10);
    // The same left button does turn from 27 to 26, so its standstill on the first page comes from
    // the edge and not from a dead button.
    EXPECT_EQ(pages->getCurrentPageIndex(), 26u);
}

TEST_F(ManorScreens, LeavingDropsTheModelAndItsAnswers) {
    ASSERT_NE(enter(), nullptr);
    // Leaving would otherwise be free to destroy the scene; this hold lets the test look at it
    // afterwards.
    eng::Ptr<ManorScene> keep(scene);
    app().enterMainScene();
    loop.run(5);
    // The model goes when the scene is left, not when the scene object dies, since the object is
    // still held here.
    EXPECT_EQ(keep->manor(), nullptr);
    state({{"buildings", {building(3)}}});  // nobody listens any more: nothing happens
}

}  // namespace
