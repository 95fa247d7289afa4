/*
 * Drives the lucky wheel and task screens against simulated server answers: a test opens a screen
 * through the app, taps its widgets or calls its entry points, checks the requests recorded in
 * `sent`, then answers with TURNTABLE_RSP or TASK_RES. Wheel requests differ by Type: 1 asks for
 * the state, 2 is the free spin, 3 and 4 are the paid single and five-spin, 5 claims a box. A paid
 * press takes its price off locally and holds the toolbar's updates until the result popup, a
 * refusal or a time-out releases them. Animations and time-outs move on as a test steps the loop,
 * so step counts matter. The plain TEST cases check static rules without opening a screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../home/HomeTestSupport.h"
#include "app/data/WheelSurfData.h"
#include "app/data/db/Table.h"
#include "app/data/missionManager.h"
#include "app/data/roleValues.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/WheelBoxLayer.h"
#include "app/layer/WheelRewardLayer.h"
#include "app/layer/WheelSurfLayer.h"
#include "app/layer/baselayer/TaskLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/baselayer/CureLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/recruitScreens.h"
#include "app/ScreenRegistry.h"
#include "app/scenes/PvpScene.h"
#include "support/ScreenDoubles.h"
#include "support/Schema.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/ScrollView.h"
#include "framework/ui/Text.h"

using nlohmann::json;

namespace {

// Shared set-up and helpers for both screens. openWheel or openTasks brings up the layer, while
// wheelAnswer and tasks play the server. Task lists are answered before openTasks, so the screen
// fills itself from data the player already holds.
struct WheelTaskFixture : hometest::HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installWheelSurfSubsystem();
        installTaskSubsystem();
        // Plain scenes under the names the go-to links open, whose subsystems this program lacks.
        for (const char* name : {"ForgeScene", "ExploreScene"})
            screens::registerScene(name, [name](const SceneArgs&) -> eng::Ptr<eng::Scene> { return eng::make<SceneDouble>(name); });
        // The task list's links lead to the growth, arena, recruit, campaign and cure screens, so
        // these are installed although the tests concern the wheel and the tasks.
        installGrowthSubsystem();
        installArenaSubsystem();
        installRecruitSubsystem();
        installCampaignSubsystem();
        installCureSubsystem();
        // Enough for one five-spin at 2500, which leaves 500 and so too little for a single spin
        // at 540. Several tests count on exactly this start.
        roleValues().rmb = 3000;
    }
    int count(int id) const {
        int n = 0;
        for (const auto& [i, b] : sent) n += i == id;
        return n;
    }
    // Searches from the newest message back. If none was sent the result is JSON null, and reading
    // ["Type"] from it gives null again, so an expectation fails with a message instead of
    // throwing.
    json lastOf(int id) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == id) return it->second;
        return nullptr;
    }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root, name));
        return t ? t->getString() : "<none>";
    }
    static bool shown(eng::Node* root, const std::string& name) {
        auto* w = fw::ui::seekWidget(root, name);
        return w && w->isVisible();
    }
    std::string toastText() { return home()->msgBox->text(); }
    // Counts the entries inside the popup's scroll container. A missing scrollView also gives 0,
    // so tests compare with the exact number of prizes.
    static size_t items(eng::Node* popup) {
        auto* view = dynamic_cast<fw::ui::ScrollView*>(fw::ui::seekWidget(popup, "scrollView"));
        return view ? view->getInnerContainer()->getChildrenCount() : 0;
    }

    // ---- wheel ----
    WheelSurfLayer* openWheel() {
        // Called for its effect: the home scene must be up before a layer can be entered on it.
        // The steps after entering let the layer settle, and the cast gives null if some other
        // layer is showing.
        home();
        app().enterWheelSurfLayer();
        loop.run(6);
        return dynamic_cast<WheelSurfLayer*>(home()->outLayer());
    }
    // Starts from an accepted answer with no free spin for an hour, no spins counted and no box
    // claimed, then lets `fields` replace single entries. A test that wants the free spin must
    // therefore pass NextFreeTime 0.
    void wheelAnswer(json fields) {
        json r{{"Succ", 0}, {"NextFreeTime", now + 3600}, {"Count", 0}, {"Awardeds", json::array()}};
        r.update(fields);
        answer(MSG_TYPE::TURNTABLE_RSP, r);
    }
    void confirm(WheelSurfLayer* w) {
        // A failing ASSERT leaves only this helper, not the calling test, but it does keep the tap
        // from going to a hidden box.
        ASSERT_TRUE(w->confirmBox()->isShown());
        tap(w->confirmBox()->confirmButton());
    }
    // Looks through the wheel's direct children for the first visible one of type T. A popup that
    // is hidden but still attached counts as closed, so null means "not on screen".
    template <class T>
    T* popup(WheelSurfLayer* w) {
        for (const auto& c : w->getChildren())
            if (auto* p = dynamic_cast<T*>(c.get()); p && p->isVisible()) return p;
        return nullptr;
    }
    // Steps the game clock until `done` or `seconds` of game time pass.
    template <class F>
    bool stepUntil(F done, double seconds = 30) {
        // The condition is tested before each step, so one that already holds costs no game time.
        // The small step keeps short-lived states from being jumped over.
        for (double t = 0; t < seconds; t += 0.05) {
            if (done()) return true;
            loop.step(0.05);
        }
        // One more look, so that a condition met by the very last step still counts.
        return done();
    }

    // ---- tasks ----
    void tasks(std::vector<json> list) { answer(MSG_TYPE::TASK_RES, {{"MsgType", 1}, {"ALL", {{"One", list}}}}); }
    // Stat 1 is a task in progress, 2 a finished one waiting to be claimed, and 3 in a claim's
    // answer means it was paid out.
    static json one(int id, int stat, int curr = 0) { return {{"ID", id}, {"Stat", stat}, {"Curr", curr}}; }
    taskLayer* openTasks() {
        home();
        app().enterTaskLayer();
        loop.run(8);
        return dynamic_cast<taskLayer*>(home()->outLayer());
    }
    std::vector<std::string> titles(taskLayer* t) {
        std::vector<std::string> out;
        for (auto* bar : t->list()->getItems()) out.push_back(text(bar, "details"));
        return out;
    }
    // `cur` is the section being played and `max` the highest one cleared; the go-to links are
    // gated on this progress.
    void progress(int cur, int max) {
        player->getLevelManager()->setMaxSecInfo({{"CurrSectionID", cur}, {"MaxSectionID", max}, {"MaxExtremeId", 0}});
    }
};


}  // namespace

// ---- wheel: pure rules ----

TEST(LuckyWheelRules, ProgressBarOverTheBoxes) {
    // The boxes sit at 10, 30, 50, 70 and 90 percent, with straight lines between them: 15 spins
    // is halfway from 10 to 20, so 10 + 20 * 5 / 10 = 20. The last stretch climbs only ten points
    // before its box: 325 gives 70 + 10 * 175 / 350 = 75, and 499 gives 79.97, cut to 79. Reaching
    // 500 jumps to 90, where the bar stays.
    const std::vector<int64_t> boxes{10, 20, 50, 150, 500};
    struct Case {
        int64_t count;
        int percent;
    } cases[] = {{0, 0}, {5, 5}, {10, 10}, {15, 20}, {20, 30}, {50, 50}, {150, 70}, {325, 75}, {499, 79}, {500, 90}, {9999, 90}};
    for (const auto& c : cases) EXPECT_EQ(WheelSurfLayer::progressPercent(c.count, boxes), c.percent) << c.count;
    // Without boxes there is no scale to place the count on, so the bar stays empty.
    EXPECT_EQ(WheelSurfLayer::progressPercent(5, {}), 0);
}

// stepDelays(n) returns n + 1 waits, the first being 0. Waits 1 to 9 shrink by 0.05 from 0.45 to
// 0.05 s; from step 10 on, step k waits k / 100 s, so step 47 waits 0.47 s.
TEST(LuckyWheelRules, HighlightRunSpeedsUpThenSlowsAndLandsOnTheCell) {
    const auto d = WheelSurfLayer::stepDelays(47);
    ASSERT_EQ(d.size(), 48u);
    const double expected[] = {0, 0.45, 0.40, 0.35, 0.30, 0.25, 0.20, 0.15, 0.10, 0.05, 0.10, 0.11, 0.12};
    for (size_t k = 0; k < std::size(expected); ++k) EXPECT_NEAR(d[k], expected[k], 1e-9) << k;
    EXPECT_NEAR(d[47], 0.47, 1e-9);
    // The run's last step is kTurnSteps plus the prize's cell, so the full turns must cancel out
    // and leave the highlight on that very cell. Step 0 starts on cell 1.
    for (int id = 1; id <= 12; ++id) {
        EXPECT_EQ(WheelSurfLayer::cellOfStep(WheelSurfLayer::kTurnSteps + id), id) << id;
        EXPECT_EQ(WheelSurfLayer::cellOfStep(0), 1);
    }
    EXPECT_STREQ(WheelSurfLayer::frameImage(4), "Json/WheelSurf/jiangpin1.png");
    EXPECT_STREQ(WheelSurfLayer::frameImage(9), "Json/WheelSurf/jiangpin3.png");
    EXPECT_STREQ(WheelSurfLayer::frameImage(11), "Json/WheelSurf/jiangpin2.png");
}

// ---- wheel screen ----

TEST_F(WheelTaskFixture, FreeSpinRunsToItsCellAndTheResultOffersAPaidSpin) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ), (json{{"Type", 1}, {"Id", 0}}));
    // NextFreeTime 0 means the free spin is ready, so the free label takes the place of the price.
    wheelAnswer({{"Type", 1}, {"NextFreeTime", 0}, {"Count", 9}});
    EXPECT_TRUE(shown(w, "freeTxt"));
    EXPECT_FALSE(shown(w, "oneCostTxt"));
    EXPECT_EQ(text(w, "weekTimesTxt"), "9");

    sent.clear();
    tap(w->uiWidget ? fw::ui::seekWidget(w->uiWidget, "oneButton") : nullptr);
    EXPECT_FALSE(w->confirmBox()->isShown());
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ), (json{{"Type", 2}, {"Id", 0}}));
    // A free spin leaves the diamonds alone, yet it locks the buttons and holds the toolbar just
    // as a paid one does.
    EXPECT_EQ(player->getDiamond(), 3000);
    EXPECT_TRUE(w->locked());
    EXPECT_TRUE(player->isMenuUpdatePaused());

    wheelAnswer({{"Type", 2}, {"Count", 10}, {"Ids", {7}}});
    ASSERT_EQ(w->highlights().size(), 1u);
    auto* hl = w->highlights().front();
    // The whole length of the run to cell 7, added up from the same delays the screen uses, so the
    // test follows if the timing rule changes.
    const double run = [] {
        double s = 0;
        for (double d : WheelSurfLayer::stepDelays(WheelSurfLayer::kTurnSteps + 7)) s += d;
        return s;
    }();
    // A little past the last step, so the highlight has arrived but the result popup is not up
    // yet.
    loop.step(run + 0.1);
    const auto c = w->cell(7);
    const auto at = hl->getPosition();
    // The highlight is placed by its centre, so the expected point is the cell's corner plus half
    // its size.
    EXPECT_NEAR(at.x, c->getPositionX() + c->getContentSize().width / 2, 0.5);
    EXPECT_NEAR(at.y, c->getPositionY() + c->getContentSize().height / 2, 0.5);
    // Arriving is not the end of the spin: the lock holds until the result popup opens.
    EXPECT_TRUE(w->locked());
    ASSERT_TRUE(stepUntil([&] { return popup<WheelRewardLayer>(w) != nullptr; }, 4));
    EXPECT_FALSE(w->locked());
    EXPECT_TRUE(w->highlights().empty());
    auto* result = popup<WheelRewardLayer>(w);
    EXPECT_EQ(text(result->uiWidget, "costTxt"), "540");  // the free spin is used: the next one costs
    EXPECT_EQ(items(result->uiWidget), 1u);

    tap(fw::ui::seekWidget(result->uiWidget, "okBtn"));
    loop.run(2);
    // The toolbar is released by closing the popup, not by the highlight's arrival, so a prize
    // does not show in the totals ahead of the popup.
    EXPECT_FALSE(player->isMenuUpdatePaused());
    EXPECT_EQ(popup<WheelRewardLayer>(w), nullptr);
    // The tally reached box 1: its lock shows as due.
    auto* lock = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(w->uiWidget, "lockImage_1"));
    EXPECT_EQ(lock->getImage(), "Json/WheelSurf/kaisuodianlv.png");
}

TEST_F(WheelTaskFixture, PaidSpinsAskFirstAndNeedTheirPrice) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    wheelAnswer({{"Type", 1}});
    auto* oneBtn = fw::ui::seekWidget(w->uiWidget, "oneButton");
    struct Case {
        int64_t diamonds;
        bool sent;
    } cases[] = {{539, false}, {540, true}};
    // 539 is one short of the price and 540 is exactly enough. The passing case must stay last,
    // because the checks after the loop read its request and its emptied purse.
    for (const auto& c : cases) {
        roleValues().rmb = c.diamonds;
        sent.clear();
        tap(oneBtn);
        EXPECT_EQ(w->confirmBox()->text(), "是否花费540钻石转动1次？");
        confirm(w);
        EXPECT_EQ(count(MSG_TYPE::TURNTABLE_REQ), c.sent ? 1 : 0) << c.diamonds;
        // A spin that cannot be paid must not lock the wheel, or the buttons would wait for an
        // answer to a request that was never sent.
        EXPECT_EQ(w->locked(), c.sent);
        if (!c.sent) {
            EXPECT_EQ(toastText(), "钻石不足");
            EXPECT_EQ(player->getDiamond(), 539);
            EXPECT_TRUE(oneBtn->isEnabled());
        }
    }
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ)["Type"], 3);
    EXPECT_EQ(player->getDiamond(), 0);

    // No answer within 3 s: the buttons come back; the late answer still runs its highlight.
    loop.run(31);
    EXPECT_FALSE(w->locked());
    EXPECT_TRUE(oneBtn->isEnabled());
    // The lock has already lapsed, but the server did carry out this spin, so its prize must still
    // be shown.
    wheelAnswer({{"Type", 3}, {"Ids", {3}}});
    EXPECT_EQ(w->highlights().size(), 1u);
    // Drops the requests of the earlier presses, so that the count below concerns this press
    // alone.
    sent.clear();
    w->wheelSurfButtonCallback(WheelSurfLayer::ONE);  // a press while a highlight runs does nothing
    EXPECT_EQ(count(MSG_TYPE::TURNTABLE_REQ), 0);
    EXPECT_TRUE(stepUntil([&] { return popup<WheelRewardLayer>(w) != nullptr; }));
}

TEST_F(WheelTaskFixture, RefusedAndPrizeLessAnswersUnlockAndReleaseTheToolbar) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    wheelAnswer({{"Type", 1}});
    // Refused: the diamonds taken off locally come back.
    w->wheelSurfButtonCallback(WheelSurfLayer::FIVE);
    // 3000 - 2500: the price is taken off at the press, before the server has said anything.
    EXPECT_EQ(player->getDiamond(), 500);
    EXPECT_TRUE(player->isMenuUpdatePaused());
    // Sent without wheelAnswer's defaults, because a refusal carries only the code and the Type.
    // The Type must match the press, here the five-spin.
    answer(MSG_TYPE::TURNTABLE_RSP, {{"Succ", 12}, {"Type", 4}});
    EXPECT_FALSE(w->locked());
    EXPECT_FALSE(player->isMenuUpdatePaused());
    EXPECT_EQ(player->getDiamond(), 3000);

    // Accepted without a prize id, single and five-spin alike.
    roleValues().rmb = 10000;
    // 10000 diamonds cover the presses in this loop and the five-spin after it (540 + 2500 +
    // 2500), so none of them stops at the price check.
    for (int kind : {WheelSurfLayer::ONE, WheelSurfLayer::FIVE}) {
        w->wheelSurfButtonCallback(kind);
        ASSERT_TRUE(w->locked()) << kind;
        wheelAnswer({{"Type", kind == WheelSurfLayer::ONE ? 3 : 4}, {"Ids", json::array()}});
        // With no cell to run to, no highlight would ever finish and end the press, so the answer
        // itself has to release both the lock and the toolbar.
        EXPECT_FALSE(w->locked()) << kind;
        EXPECT_FALSE(player->isMenuUpdatePaused()) << kind;
        EXPECT_TRUE(w->highlights().empty());
    }
    // A five-spin answer with two cells: the last one there ends the press with what there is.
    w->wheelSurfButtonCallback(WheelSurfLayer::FIVE);
    wheelAnswer({{"Type", 4}, {"Ids", {3, 5}}});
    ASSERT_TRUE(stepUntil([&] { return popup<WheelRewardLayer>(w) != nullptr; }));
    EXPECT_FALSE(w->locked());
    EXPECT_EQ(items(popup<WheelRewardLayer>(w)->uiWidget), 2u);
}

TEST_F(WheelTaskFixture, ALostSpinAnswerReleasesTheToolbarWithTheServersDiamonds) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    wheelAnswer({{"Type", 1}});
    // Reads the toolbar's label rather than the player's data, because the held-back refresh is
    // what is being tested.
    auto diamondsShown = [&] { return text(running(), "PlayerDiamondFont"); };
    // The answer never comes; the server's count arrives meanwhile or not at all.
    for (bool pushed : {false, true}) {
        SCOPED_TRACE(pushed);
        roleValues().rmb = 3000;
        w->wheelSurfButtonCallback(WheelSurfLayer::FIVE);
        // The local deduction shows at once, even though updates from the server are held back
        // from here on.
        EXPECT_EQ(diamondsShown(), "500");
        if (pushed)
            answer(MSG_TYPE::ROLE_INFO_CHG,
                   support::asServerSends(MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", {{"Lvl", 17}, {"RMB", 480}}}}));
        // Stops just short of the time-out, and the next two steps cross it. The two checks
        // together pin down the moment of release.
        loop.run(29);
        EXPECT_TRUE(player->isMenuUpdatePaused());
        loop.run(2);
        EXPECT_FALSE(w->locked());
        EXPECT_FALSE(player->isMenuUpdatePaused());
        // 480 differs from both 3000 and the local 500, so the label tells which value won: the
        // server's count if one came, otherwise the amount from before the press.
        EXPECT_EQ(diamondsShown(), pushed ? "480" : "3000");
    }
    // The next spin runs as ever.
    roleValues().rmb = 3000;
    w->wheelSurfButtonCallback(WheelSurfLayer::ONE);
    EXPECT_TRUE(player->isMenuUpdatePaused());
    answer(MSG_TYPE::TURNTABLE_RSP, support::asServerSends(MSG_TYPE::TURNTABLE_RSP, {{"Type", 3}, {"NextFreeTime", now + 3600}, {"Ids", {4}}}));
    EXPECT_EQ(w->highlights().size(), 1u);
    ASSERT_TRUE(stepUntil([&] { return popup<WheelRewardLayer>(w) != nullptr; }));
    EXPECT_TRUE(player->isMenuUpdatePaused());  // until the result popup releases it
}

TEST_F(WheelTaskFixture, FiveSpinRunsFiveHighlightsAndTheResultSpinsAgainWithoutAsking) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    wheelAnswer({{"Type", 1}});
    tap(fw::ui::seekWidget(w->uiWidget, "fiveButton"));
    EXPECT_EQ(w->confirmBox()->text(), "是否花费2500钻石转动5次？");
    confirm(w);
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ)["Type"], 4);
    // Five ids in the order the server drew them, each of which gets a highlight of its own.
    wheelAnswer({{"Type", 4}, {"Count", 5}, {"Ids", {1, 12, 5, 7, 2}}});
    // The highlights start one after another: shortly after the answer only the first exists, and
    // two seconds later all have set off.
    loop.step(0.55);
    EXPECT_EQ(w->highlights().size(), 1u);
    loop.step(2.0);
    EXPECT_EQ(w->highlights().size(), 5u);  // all five move at once
    ASSERT_TRUE(stepUntil([&] { return popup<WheelRewardLayer>(w) != nullptr; }));
    EXPECT_TRUE(w->highlights().empty());
    EXPECT_FALSE(w->locked());
    auto* result = popup<WheelRewardLayer>(w);
    EXPECT_EQ(result->kind(), WheelSurfLayer::FIVE);
    EXPECT_EQ(items(result->uiWidget), 5u);
    EXPECT_EQ(text(result->uiWidget, "costTxt"), "2500");

    // Refills the purse for one more five-spin; 100 must remain afterwards.
    roleValues().rmb = 2600;
    sent.clear();
    tap(fw::ui::seekWidget(result->uiWidget, "wheelBtn"));
    EXPECT_FALSE(w->confirmBox()->isShown());
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ)["Type"], 4);
    EXPECT_EQ(player->getDiamond(), 100);
    EXPECT_TRUE(player->isMenuUpdatePaused());  // released by the popup, held again by the new spin
}

TEST_F(WheelTaskFixture, BoxClaimAtExactlyItsCountAndTheBoxesSpinWithoutAsking) {
    auto* w = openWheel();
    ASSERT_NE(w, nullptr);
    // One spin short of box 2, which needs 20, with box 1 already claimed.
    wheelAnswer({{"Type", 1}, {"Count", 19}, {"Awardeds", {1}}});
    auto* box2 = fw::ui::seekWidget(w->uiWidget, "boxPanel_2");
    tap(fw::ui::seekWidget(box2, "boxBtn"));
    auto* pop = popup<WheelBoxLayer>(w);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(text(pop->uiWidget, "timesTxt"), "19/20");
    EXPECT_EQ(items(pop->uiWidget), 3u);
    sent.clear();
    tap(fw::ui::seekWidget(pop->uiWidget, "okBtn"));
    // The count is checked on the client, so an early claim ends in a toast and no request goes
    // out.
    EXPECT_EQ(count(MSG_TYPE::TURNTABLE_REQ), 0);
    EXPECT_EQ(toastText(), MESSAGE_TIPS("WHEEL_TIMES_NOT_ENOUTH"));
    EXPECT_NE(popup<WheelBoxLayer>(w), nullptr);  // stays
    loop.tap({20, 20});  // the dim background outside the popup
    loop.run(2);
    EXPECT_EQ(popup<WheelBoxLayer>(w), nullptr);

    // The same screen gets a new state, now exactly at the box's count, which must already be
    // enough.
    wheelAnswer({{"Type", 1}, {"Count", 20}, {"Awardeds", {1}}});
    tap(fw::ui::seekWidget(box2, "boxBtn"));
    pop = popup<WheelBoxLayer>(w);
    ASSERT_NE(pop, nullptr);
    tap(fw::ui::seekWidget(pop->uiWidget, "okBtn"));
    // In a claim, Id carries the number of the box; spins send 0 there.
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ), (json{{"Type", 5}, {"Id", 2}}));
    wheelAnswer({{"Type", 5}, {"Count", 20}, {"Awardeds", {1, 2}}});
    EXPECT_EQ(player->getWheelSurfData()->getBoxRewardState(), (std::vector<int64_t>{1, 2}));
    auto* btn = dynamic_cast<fw::ui::Button*>(fw::ui::seekWidget(box2, "boxBtn"));
    EXPECT_EQ(btn->getNormalImage(), "Json/WheelSurf/box2_o.png");
    auto* lock = dynamic_cast<fw::ui::ImageView*>(fw::ui::seekWidget(w->uiWidget, "lockImage_2"));
    // A claimed box shows this lock picture, while a box that is reached but unclaimed shows
    // kaisuodianlv.png.
    EXPECT_EQ(lock->getImage(), "Json/WheelSurf/kaisuodian.png");
    // 20 spins put the bar on the second box's mark, the same 30 percent that progressPercent
    // gives.
    EXPECT_EQ(dynamic_cast<fw::ui::LoadingBar*>(fw::ui::seekWidget(w->uiWidget, "progressBar"))->getPercent(), 30);

    // The box popup's spin costs diamonds here, yet asks nothing.
    loop.run(2);
    tap(fw::ui::seekWidget(box2, "boxBtn"));
    pop = popup<WheelBoxLayer>(w);
    ASSERT_NE(pop, nullptr);
    sent.clear();
    tap(fw::ui::seekWidget(pop->uiWidget, "wheelBtn"));
    EXPECT_FALSE(w->confirmBox()->isShown());
    EXPECT_EQ(lastOf(MSG_TYPE::TURNTABLE_REQ)["Type"], 3);
}

// ---- task screen ----

TEST(TaskRules, TargetsByConditionAndRewardsInTheirOrder) {
    // The value columns hold 1, 2 and 3 in each row, so a target of 2 or 3 names the column it was
    // read from: condition 4 gives 2, hence conditionval2. Condition 24 gives 0, which stands in
    // none of them. The row's key doubles as its condition number.
    auto table = db::Table::parse("taskDef", R"({"fields":["id","conditioncdt","conditionval1","conditionval2","conditionval3"],
        "types":"iiiii","rows":[[1,1,1,1,2,3],[2,2,2,1,2,3],[3,3,3,1,2,3],[4,4,4,1,2,3],[8,8,8,1,2,3],[9,9,9,1,2,3],
        [10,10,10,1,2,3],[23,23,23,1,2,3],[24,24,24,1,2,3],[17,17,17,1,2,3]]})");
    struct Case {
        int key;
        int64_t target;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 2}, {8, 1}, {9, 2}, {10, 1}, {23, 1}, {24, 0}, {17, 1}};
    for (const auto& c : cases) EXPECT_EQ(taskLayer::targetOf(*table.row(c.key)), c.target) << c.key;

    // 70007: stamina, card, arm, then the money pairs in their order.
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    const auto awards = taskLayer::awardsOf(*db::taskDef().row(70007));
    std::vector<int> kinds;
    for (const auto& a : awards) kinds.push_back(a.kind);
    // The order matters because a task bar has room for the first two rewards only; here those are
    // the stamina and the card.
    EXPECT_EQ(kinds, (std::vector<int>{taskLayer::TILI, taskLayer::CARD, taskLayer::ARM, taskLayer::STUFF, taskLayer::STUFF}));
    EXPECT_EQ(awards[0].shown, "20");
    // A card is shown by its name from the card table, whereas stamina shows its amount.
    EXPECT_EQ(awards[1].shown, std::string(db::cardDef().row(101)->strOr("name")));
    EXPECT_EQ(awards[3].icon, "photo/moneyIcon2/money41.png");
    const auto crystalGold = taskLayer::awardsOf(*db::taskDef().row(30001));
    ASSERT_EQ(crystalGold.size(), 2u);
    EXPECT_EQ(crystalGold[0].kind, taskLayer::CRYSTAL);
    EXPECT_EQ(crystalGold[1].kind, taskLayer::GOLD);
    db::setTableFolder("");
}

TEST_F(WheelTaskFixture, TabsOpenOnMainWithCountsAndClaimableTasksFirst) {
    // The list mixes the tabs on purpose: 30001, 30002 and 50001 belong to the main tab, the 7xxxx
    // tasks to the daily tab, and 91001 to the last one.
    tasks({one(30001, 1, 4), one(30002, 2, 10), one(50001, 1), one(70001, 2, 3), one(70007, 2, 1), one(70002, 1, 1),
           one(91001, 1, 40)});
    auto* t = openTasks();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->currIdx, 1);
    EXPECT_TRUE(t->btnGroup[1]->isSelected());
    EXPECT_FALSE(t->btnGroup[0]->isSelected());
    // Claimable tasks per tab, with tab 0 collecting all: 30002 on main plus 70001 and 70007 on
    // daily make 3. A tab with none hides its dot.
    const int counts[] = {3, 1, 2, 0};
    for (int tag = 0; tag < 4; ++tag) {
        auto* dot = fw::ui::seekWidget(t->btnGroup[static_cast<size_t>(tag)], "tips_" + std::to_string(tag));
        EXPECT_EQ(dot->isVisible(), counts[tag] > 0) << tag;
        if (counts[tag]) {
            EXPECT_EQ(text(dot, "num"), std::to_string(counts[tag]));
        }
    }
    auto bars = t->list()->getItems();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(text(bars[0], "details"), "主公等级达到10级");  // finished first
    EXPECT_EQ(text(bars[1], "schedule"), "进度：4/5");
    EXPECT_EQ(text(bars[2], "schedule"), "进度：0/1");     // a boss kill counts to 1
    EXPECT_TRUE(shown(bars[0], "finishBtn"));
    EXPECT_FALSE(shown(bars[0], "goBtn"));
    EXPECT_TRUE(shown(bars[1], "goBtn"));
    EXPECT_EQ(fw::ui::seekWidget(bars[2], "taskBtn")->getTag(), 3);

    tap(t->btnGroup[2]);
    EXPECT_EQ(t->currIdx, 2);
    EXPECT_FALSE(t->btnGroup[1]->isSelected());
    bars = t->list()->getItems();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(text(bars[1], "details"), "今日招募卡牌1次");
    // Seven rewards: two on the bar.
    EXPECT_TRUE(shown(bars[1], "icon_2"));
    EXPECT_EQ(text(bars[1], "num_1"), "X20");
    EXPECT_EQ(fw::ui::seekWidget(bars[2], "taskBtn")->getScaleY(), 0);  // the pop-in has not reached it yet
    loop.run(8);
    EXPECT_EQ(fw::ui::seekWidget(bars[2], "taskBtn")->getScaleY(), 1);
    tap(t->btnGroup[2]);  // the shown tab stays selected
    EXPECT_TRUE(t->btnGroup[2]->isSelected());
    tap(t->btnGroup[0]);
    // Tab 0 lists every task whatever its kind, so all seven sent above appear.
    EXPECT_EQ(t->list()->getItems().size(), 7u);
}

TEST_F(WheelTaskFixture, ClaimShowsItsRewardsOnlyOnceTheAnswerTakesTheTaskOut) {
    tasks({one(70007, 2, 1), one(70001, 1, 0)});
    auto* t = openTasks();
    ASSERT_NE(t, nullptr);
    t->selectTab(2);
    loop.run(8);  // the bars have popped in
    // The claimable 70007 is sorted to the top, so its button is on the first bar.
    auto* finish = fw::ui::seekWidget(t->list()->getItems()[0], "finishBtn");
    sent.clear();
    tap(finish);
    tap(finish);  // within the lock
    // The second tap falls within the lock set by the first, so the server is not asked twice for
    // the same reward.
    EXPECT_EQ(count(MSG_TYPE::TASK_REQ), 1);
    EXPECT_EQ(lastOf(MSG_TYPE::TASK_REQ), (json{{"MsgType", 2}, {"TaskID", 70007}}));
    EXPECT_EQ(t->getChildByName("awardStrip"), nullptr);  // not before the answer

    // Refused: the task stays claimable, no reward shows.
    answer(MSG_TYPE::TASK_RES, {{"MsgType", 2}, {"One", one(70007, 2, 1)}});
    EXPECT_EQ(t->getChildByName("awardStrip"), nullptr);
    // Lets the tap lock run out; otherwise the next claim would be swallowed like the double tap
    // above.
    loop.run(9);
    // Looked up afresh, because the answer refreshes the list and the earlier pointer may belong
    // to a bar that is gone.
    finish = fw::ui::seekWidget(t->list()->getItems()[0], "finishBtn");
    tap(finish);
    // Stat 3 is what tells a paid claim from the refusal above, which repeated Stat 2.
    answer(MSG_TYPE::TASK_RES, {{"MsgType", 2}, {"One", one(70007, 3, 1)}});
    auto* strip = t->getChildByName("awardStrip");
    ASSERT_NE(strip, nullptr);
    int labels = 0;
    for (const auto& c : strip->getChildren()) labels += c->getName() == "awardNum";
    EXPECT_EQ(labels, 5);  // every reward, not only the bar's two
    // The strip is created with the answer but appears a moment later, and then removes itself.
    EXPECT_FALSE(strip->isVisible());
    loop.run(6);
    EXPECT_TRUE(strip->isVisible());
    loop.run(25);
    EXPECT_EQ(t->getChildByName("awardStrip"), nullptr);
    EXPECT_EQ(fw::ui::seekWidget(t->list()->getItems()[0], "taskBtn")->getScaleY(), 1);  // no pop-in on refresh
}

TEST_F(WheelTaskFixture, GoToLinksAndTheirGates) {
    tasks({one(70001, 1)});
    struct Case {
        int kind;
        int64_t arg;
        int cur, max;  // campaign progress
        const char* layer;  // the home's layer after, or a scene name, or nullptr for a toast
        const char* toast;
    } cases[] = {
        {taskLayer::STREN, 0, 30, 25, "StrenLayer", nullptr},
        {taskLayer::BATTLE, 0, 30, 25, "NormalBattleLayer", nullptr},
        {taskLayer::CURE, 0, 30, 25, "CureLayer", nullptr},
        {taskLayer::SECTION, 31, 30, 25, nullptr, "当前章节的精英关卡尚未开启"},
        {taskLayer::SECTION, 30, 30, 25, "NormalBattleLayer", nullptr},
        {taskLayer::JJC, 0, 23, 22, nullptr, "通关第2章第3关后开启"},
        {taskLayer::JJC, 0, 24, 23, "PvpScene", nullptr},
        {taskLayer::FORGE, 0, 22, 21, nullptr, "通关第2章第2关后开启"},
        {taskLayer::FORGE, 0, 23, 22, "ForgeScene", nullptr},
        {taskLayer::RECRUIT, 0, 1, 0, "RecruitCardScene", nullptr},
        {taskLayer::EXPLORE, 0, 24, 23, nullptr, "通关第2章第4关后开启"},
        {taskLayer::EXPLORE, 0, 25, 24, "ExploreScene", nullptr},
        {99, 0, 30, 25, "TaskLayer", nullptr},
    };
    // The gated links come in pairs around their limit: the arena is refused with section 22
    // cleared and opens with 23, that is chapter 2, section 3. The forge turns at 22 and exploring
    // at 24. Recruiting opens with nothing cleared, and the unknown kind 99 leaves the task screen
    // as it is.
    for (const auto& c : cases) {
        progress(c.cur, c.max);
        auto* t = openTasks();
        ASSERT_NE(t, nullptr) << c.kind;
        // Overwrites the toast left by an earlier case, so a match below must come from this link.
        home()->msgBox->showText("");
        t->gotoByType(c.kind, c.arg);
        loop.run(8);
        auto* root = app().rootScene();
        if (c.toast) {
            EXPECT_EQ(toastText(), c.toast) << c.kind;
            EXPECT_EQ(home()->currentLayerName(), "TaskLayer") << c.kind;
        } else if (auto* h = dynamic_cast<MainScene*>(root)) {
            EXPECT_EQ(h->currentLayerName(), c.layer) << c.kind;
            // Only the section link passes a section on, so the plain battle link with argument 0
            // skips this check.
            if (std::string(c.layer) == "NormalBattleLayer" && c.arg) {
                auto* section = dynamic_cast<ContentLayerDouble*>(h->outLayer());
                EXPECT_EQ(section ? section->argument() : c.arg, c.arg);
            }
        } else {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getName(), c.layer) << c.kind;
        }
        // Returns home from whatever layer or scene the link opened, so that the next case starts
        // from the same place.
        app().enterMainLayer();
        loop.run(8);
    }
}

// Such a link works in two stages: it opens the growth screen at once and switches to the wanted
// tab about a second later.
TEST_F(WheelTaskFixture, GrowthTabLinksSwitchTheTabOnlyWhileTheGrowthScreenIsShown) {
    tasks({one(70001, 1)});
    struct Case {
        int kind, tag;
    } cases[] = {{taskLayer::TRAIN, strenLayer::TRAIN}, {taskLayer::STUNT, strenLayer::STUNT}, {taskLayer::ASSIST, strenLayer::ASSIST}};
    for (const auto& c : cases) {
        auto* t = openTasks();
        ASSERT_NE(t, nullptr);
        t->gotoByType(c.kind, 0);
        loop.run(5);
        auto* stren = dynamic_cast<strenLayer*>(home()->outLayer());
        ASSERT_NE(stren, nullptr);
        // The tab's content is built only on the switch, so null here shows that the screen opened
        // first and the switch is still pending.
        EXPECT_EQ(stren->content(c.tag), nullptr) << c.kind;
        loop.run(6);
        EXPECT_NE(stren->content(c.tag), nullptr) << c.kind;
        app().enterMainLayer();
        loop.run(8);
    }
    // Leaving the growth screen within the second cancels the switch.
    auto* t = openTasks();
    t->gotoByType(taskLayer::TRAIN, 0);
    // Leaves before the switch is due, then runs well past it. A switch that still fired would act
    // on a screen that has been left.
    loop.run(4);
    app().enterMainLayer();
    loop.run(12);
    EXPECT_EQ(home()->currentLayerName(), "MainLayer");
}
