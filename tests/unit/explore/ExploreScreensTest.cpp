// The explore screen, its point purchase popup and the venture layer on the headless director and
// the manual clock, over a role whose explore answers the test delivers.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/ScreenRegistry.h"
#include "app/data/exploreManager.h"
#include "app/data/roleValues.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/explore/InforBuyLayer.h"
#include "app/layer/explore/VentureLayer.h"
#include "app/scenes/ExploreScene.h"
#include "support/ScreenDoubles.h"
#include "engine/Label.h"
#include "framework/ui/Button.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "support/OffscreenShot.h"
#include "support/Schema.h"

using nlohmann::json;
using EM = exploreManager;

namespace {

// Resource events 10 (5 s, 1 reel) and 13 (7200 s, 2 reels); plunder 30; boss 40 of section 6011.
json ev(int64_t id, int stat = EM::EVENT_STAT::NOTSTART, json extra = json::object()) {
    // extra is laid over the two base fields, which is how an event gets its section, its end time
    // or its LdIdx.
    json e = {{"EventID", id}, {"Stat", stat}};
    e.update(extra);
    return e;
}

// Fixture for the whole screen: requests are read from sent, answers are delivered by hand, and
// time passes in two separate ways. wait() runs the loop and its timers, while now is the server
// time that end times are compared with; a test moves whichever it needs, or both.
struct ExploreScreens : hometest::HomeFixture {
    // Null until enter() has run. The director owns the scene, so this pointer must be fetched
    // again after the director is reset.
    exploreScene* scene = nullptr;
    // The arguments of each opened fight view, so the size of a list is the number of times that
    // view was opened.
    std::vector<SceneArgs> levelViews, pvpViews;

    void SetUp() override {
        HomeFixture::SetUp();
        installExploreSubsystem();
        // Doubles stand in for the two fight views: they note their arguments and put a plain view
        // on the stack, which is enough to test opening and returning.
        screens::registerView("LevelSelView", [this](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
            levelViews.push_back(a);
            return eng::make<ViewDouble>("LevelSelView");
        });
        screens::registerView("PvpAttackView", [this](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
            pvpViews.push_back(a);
            return eng::make<ViewDouble>("PvpAttackView");
        });
        // Starting stock for each test: 40 of 100 points, 3 reels, 500 diamonds (rmb). The
        // purchase checks read these role values, so a test changes them directly to cross a price
        // limit.
        roleValues().tsVal = 40;
        roleValues().maxTsVal = 100;
        roleValues().qReel = 3;
        roleValues().rmb = 500;
    }
    EM& model() { return *player->getExploreManager(); }
    // Steps of 0.1 s for that many seconds.
    void wait(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
    // The wait lets the scene change finish before the root is read. The result is null if another
    // scene is the root, hence the ASSERT_TRUE around each call.
    exploreScene* enter() {
        app().enterExploreScene();
        wait(1);
        scene = dynamic_cast<exploreScene*>(app().rootScene());
        return scene;
    }
    // info goes into the Info block and extra beside it. Both merges are shallow, so passing Info
    // in extra would replace the whole block.
    void seek(int type, json list, json info = json::object(), json extra = json::object()) {
        json i = {{"Lvl", 1}, {"MaxGird", 10}, {"TsNum", 30}, {"TsVal", 40}, {"MaxTsVal", 100}, {"SeekOne", list}};
        i.update(info);
        json res = {{"Succ", 0}, {"MsgType", type}, {"Info", i}};
        res.update(extra);
        answer(MSG_TYPE::SEEK_RES, res);
    }
    void all(json list, json info = json::object()) { seek(EM::EXPLORE_MSG::GET_ALL_INFO, std::move(list), std::move(info)); }
    // Keeps the explore requests and drops the rest, such as venture requests, so their number can
    // be checked exactly.
    std::vector<json> sentSeek() const {
        std::vector<json> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::SEEK_REQ) out.push_back(body);
        return out;
    }
    std::string text(const std::string& name, eng::Node* root = nullptr) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name, root));
        return t ? t->getString() : "<none>";
    }
    // The slots share their child names, so the search has to start at the slot itself. k counts
    // from 1.
    fw::ui::Widget* slotIcon(int k) { return w("eventIcon", w("event_" + std::to_string(k))); }
    std::string toast() { return scene->msgBox()->text(); }
    // Looks for the button inside the confirm box, since the dialogue and the panels have buttons
    // of their own.
    void confirm() { tap(w("Confirm", scene->confirmBox())); }
    std::string confirmText() const { return scene->confirmBox()->textLabel()->getString(); }
};

TEST_F(ExploreScreens, DepthBarRunTimesAndClockTexts) {
    // The rows fit a level L that starts at depth 35 * L * (L - 1) and has 70 marks of L depth
    // each. Level 3 starts at 210, so depth 300 fills (300 - 210) / 3 = 30 marks. Level 4 would
    // reach 95 at depth 800 and stops at 70. Level 6 is full even at depth 0.
    struct Bar {
        int64_t level, depth;
        int filled, level_;
        bool rest;
    } bars[] = {{1, 35, 35, 1, false}, {3, 300, 30, 3, true}, {4, 800, 70, 4, true}, {6, 0, 70, 6, true},
                {2, 10, 0, 2, true},   // below the level's span: nothing filled
                {0, 5, 5, 1, false},   // level clamped up to 1
                {9, 99999, 70, 6, true}};
    for (const auto& b : bars) {
        const auto r = exploreScene::depthBar(b.level, b.depth);
        EXPECT_EQ(r.filled, b.filled) << b.level << "/" << b.depth;
        EXPECT_EQ(r.level, b.level_) << b.level << "/" << b.depth;
        EXPECT_EQ(r.restShown, b.rest) << b.level << "/" << b.depth;
    }
    // One minute still reads in seconds, and minutes are not turned into hours: 7200 seconds read
    // 120m.
    EXPECT_EQ(exploreScene::runTimeText(15), "15s");
    EXPECT_EQ(exploreScene::runTimeText(60), "60s");
    EXPECT_EQ(exploreScene::runTimeText(3600), "60m");
    EXPECT_EQ(exploreScene::runTimeText(7200), "120m");
    EXPECT_EQ(exploreScene::clockText(0), "00:00:00");
    // 3725 is one hour, two minutes and five seconds. Hours do not wrap at 24, which the 36-hour
    // cool-down needs, and a time already past reads as zero.
    EXPECT_EQ(exploreScene::clockText(3725), "01:02:05");
    EXPECT_EQ(exploreScene::clockText(129600), "36:00:00");
    EXPECT_EQ(exploreScene::clockText(-4), "00:00:00");
}

TEST_F(ExploreScreens, RedrawShowsLabelsDepthLocksAndPages) {
    ASSERT_TRUE(enter());
    // The screen asks for its data on entry by itself; the answer is delivered by the test
    // afterwards.
    ASSERT_FALSE(sentSeek().empty());
    EXPECT_EQ(sentSeek().back()["MsgType"], EM::EXPLORE_MSG::GET_ALL_INFO);
    // Seven events, the award at the end of the answer's list: it goes first and alone takes touches.
    all({ev(10), ev(30, 0, {{"LdIdx", 2}}), ev(40, 0, {{"SectionID", 6011}}), ev(13), ev(1), ev(20), ev(10, EM::EVENT_STAT::AWARD)},
        {{"Lvl", 3}, {"TsNum", 300}});
    // Events held over the library's size; the depth further down is the answer's TsNum.
    EXPECT_EQ(text("eventLabel"), "7/10");
    EXPECT_EQ(text("tiliLabel"), "40/100");
    EXPECT_EQ(text("qreelLabel"), "3");
    EXPECT_EQ(text("deepLabel"), "300");
    // At level 3 and depth 300 the bar has 30 filled marks. Mark 30 therefore has this level's
    // picture and mark 31 still that of the level below.
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("pic_30"))->getImage(), "photo/eventIcon/grid_3.png");
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("pic_31"))->getImage(), "photo/eventIcon/grid_2.png");
    // Newest first gives the award, then events 20, 1, 13, 40, 30 and 10. That is why event 13 is
    // looked up in slot 4, the boss in slot 5 and the plunder in slot 6.
    EXPECT_EQ(text("desLabel", w("event_1")), MESSAGE_TIPS("EXPLORE_TIPS_AWARD"));
    EXPECT_EQ(text("desLabel", w("event_2")), "5s");
    EXPECT_EQ(text("desLabel", w("event_4")), "120m");  // event 13
    EXPECT_EQ(text("desLabel", w("event_5")), "BOSS");
    EXPECT_EQ(text("desLabel", w("event_6")), "Lv3");
    EXPECT_TRUE(slotIcon(1)->isEnabled());
    // The waiting award locks the six other slots, and the grey frame shows it.
    for (int k = 2; k <= 7; ++k) EXPECT_FALSE(slotIcon(k)->isEnabled()) << k;
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("event_2"))->getImage(), "photo/eventIcon/small_gray.png");
    EXPECT_FALSE(w("event_8")->isVisible());
    EXPECT_EQ(scene->maxState(), 2);
    tap("rightBtn");  // page 1: no previous page
    EXPECT_EQ(scene->curLibState(), 1);
    // leftBtn goes forward and rightBtn back; both stop at the ends instead of wrapping round.
    tap("leftBtn");
    tap("leftBtn");  // page 2 is the last
    EXPECT_EQ(scene->curLibState(), 2);
    // The claim goes out for the event's place in the answer's list.
    tap("rightBtn");
    // Lets the page move end before the slot is touched.
    wait(1);
    sent.clear();
    tap(slotIcon(1));
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::GET_AWARD);
    // The award was the seventh entry of the answer, so its place counted from 0 is 6, although it
    // stands in slot 1.
    EXPECT_EQ(sentSeek()[0]["EventIdx"], 6);
    // The award tip shows the money and amount of an award answer.
    seek(EM::EXPLORE_MSG::GET_AWARD, {ev(10)}, json::object(), {{"AwardMoney", {{"Type", 2}, {"Num", 77}}}});
    EXPECT_TRUE(w("awardTips")->isVisible());
    EXPECT_EQ(text("awardNum"), "77");
    // The tip goes away by itself within this time, without a touch.
    wait(2);
    EXPECT_FALSE(w("awardTips")->isVisible());

    // An event the table lacks draws a neutral slot that still takes touches.
    all({ev(999), ev(20)});
    // Newest first puts event 20 in slot 1 and the unknown 999 in slot 2.
    EXPECT_EQ(text("desLabel", w("event_2")), "");
    EXPECT_TRUE(slotIcon(2)->isVisible());
    EXPECT_TRUE(slotIcon(2)->isEnabled());
    // The hidden bar shows the red dot while the library holds events; shown again, the dot goes.
    const auto barAt = w("eventBar")->getPosition();
    tap("showBtn");
    tap("showBtn");
    tap("showBtn");  // hidden, quickly, a second time: the bar ends where hiding puts it
    wait(0.5);
    EXPECT_TRUE(w("redDot")->isVisible());
    // The target is measured from the bar's resting place. A move started from wherever a quick
    // press caught the bar would end somewhere else.
    EXPECT_FLOAT_EQ(w("eventBar")->getPositionY(), barAt.y + exploreScene::kBarLift);
    // An empty library puts the dot out even while the bar stays hidden.
    all({});
    EXPECT_FALSE(w("redDot")->isVisible());
    tap("showBtn");
    wait(0.5);
    // Back at exactly the starting height: the repeated presses have left no drift.
    EXPECT_FLOAT_EQ(w("eventBar")->getPositionY(), barAt.y);

    // An award the table lacks stands in slot 1 and is claimed like any other.
    answer(MSG_TYPE::SEEK_RES,
           support::asServerSends(MSG_TYPE::SEEK_RES, {{"Succ", 0},
                                                       {"MsgType", EM::EXPLORE_MSG::GET_ALL_INFO},
                                                       {"Info", {{"Lvl", 1}, {"MaxGird", 10}, {"SeekOne", {ev(20), ev(999, EM::EVENT_STAT::AWARD)}}}}}));
    // The unknown award came second in the list and takes slot 1 as the newest. It also locks the
    // known event beside it, just as a known award would.
    EXPECT_TRUE(slotIcon(1)->isEnabled());
    EXPECT_FALSE(slotIcon(2)->isEnabled());
    wait(1);
    sent.clear();
    tap(slotIcon(1));
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::GET_AWARD);
    // The place in the answer's list, counted from 0, needs no table row, so the claim can still
    // name the right event.
    EXPECT_EQ(sentSeek()[0]["EventIdx"], 1);
}

TEST_F(ExploreScreens, LevelUpCrossFadesTheSceneryAndTheButtonFaces) {
    ASSERT_TRUE(enter());
    // The first answer after entry sets the level without a level-up; the rise to 3 below is the
    // first one to be animated.
    all({}, {{"Lvl", 2}});
    const std::string face = dynamic_cast<fw::ui::Button*>(w("action_1"))->getNormalImage();
    EXPECT_EQ(face, "photo/eventIcon/big_2.png");
    all({}, {{"Lvl", 3}});
    // The screen has already taken the mark, so another redraw at this level would not start the
    // fade again.
    EXPECT_FALSE(model().getLevelUpInfo());
    EXPECT_TRUE(w("back_1")->isVisible());
    // While the fade runs, the old face lies in back_1 and the button itself already has the new
    // one.
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("back_1"))->getImage(), "photo/eventIcon/big_2.png");
    EXPECT_EQ(dynamic_cast<fw::ui::Button*>(w("action_1"))->getNormalImage(), "photo/eventIcon/big_3.png");
    // Level 3 uses picture 6, by day or by night. The name is kept because the choice is random,
    // and the front image must end with this very picture, not with a second draw.
    const std::string bg = dynamic_cast<fw::ui::ImageView*>(w("backImg"))->getImage();
    EXPECT_TRUE(bg == "bg/baitian/6.png" || bg == "bg/heiye/6.png") << bg;
    // Longer than the fade, so the checks below see the resting state.
    wait(1.2);
    EXPECT_FALSE(w("back_1")->isVisible());
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("frontImg"))->getImage(), bg);
    EXPECT_EQ(w("frontImg")->getOpacity(), 255);
    EXPECT_FALSE(w("backImg")->isVisible());  // the back copy shows only while the front one fades
}

// The checks run before anything is sent: first room in the library, then points. Each refusal
// shows its own text.
TEST_F(ExploreScreens, ActionChecksLibraryAndPointsThenSendsAndTheNewEventFliesIn) {
    ASSERT_TRUE(enter());
    // Two events in a library of two: full, although there are points enough.
    all({ev(10), ev(20)}, {{"MaxGird", 2}});
    sent.clear();
    tap("action_1");
    EXPECT_EQ(toast(), MESSAGE_TIPS("EXPLORE_EVENT_MAX"));
    EXPECT_TRUE(sentSeek().empty());
    all({ev(10), ev(20)});
    // Now there is room, so the refusal comes from the missing points.
    roleValues().tsVal = 0;
    wait(1.1);  // the button's lock
    tap("action_1");
    EXPECT_EQ(toast(), MESSAGE_TIPS("EXPLORE_TSVAL_LACK"));
    EXPECT_TRUE(sentSeek().empty());
    roleValues().tsVal = 5;
    wait(1.1);
    tap("action_2");
    tap("action_2");  // locked for a second: one request
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::EXPLORE_TYPE);
    EXPECT_EQ(sentSeek()[0]["ActionID"], 2);
    // The action buttons stay hidden from the press until the new event has landed.
    EXPECT_FALSE(w("action_1")->isVisible());
    // An award waits: it stays first, the new event flies into slot 2.
    seek(EM::EXPLORE_MSG::EXPLORE_TYPE, {ev(10, EM::EVENT_STAT::AWARD), ev(20), ev(30)});
    // Slot 2 is hidden while a separate node named flyEvent travels to it. Shown at once, the
    // event would be seen twice.
    EXPECT_FALSE(w("event_2")->isVisible());
    EXPECT_NE(scene->getChildByName("flyEvent"), nullptr);
    // The mark is used up when the flight starts, so a redraw during the flight does not launch
    // another.
    EXPECT_FALSE(model().haveNewEvent());
    wait(1.5);
    EXPECT_TRUE(w("event_2")->isVisible());
    // The flying node is removed on arrival and the slot takes its place.
    EXPECT_EQ(scene->getChildByName("flyEvent"), nullptr);
    EXPECT_TRUE(w("action_1")->isVisible());
    for (int i = 1; i <= 3; ++i) EXPECT_GE(w("action_" + std::to_string(i))->getTag(), 1);
}

// The button and slot locks last longer than the stay on the screen here, so both have to end
// although another view lay on top in the meantime.
TEST_F(ExploreScreens, PressLocksRunOutAfterAFightViewPushedOverTheScreen) {
    ASSERT_TRUE(enter());
    const json events = {ev(30, 0, {{"LdIdx", 1}}), ev(20)};
    all(events);
    sent.clear();
    // Starts both locks: the action sends its request, and the slot opens the role dialogue, which
    // sends nothing yet. That leaves one request in all.
    tap("action_2");
    tap(slotIcon(1));
    EXPECT_EQ(scene->dialogStep(), 10);
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_FALSE(w("action_1")->isVisible());
    // A fight view covers the screen within both locks, and closes again.
    app().pushLevelSelScene(601, 6011, 1, 0);
    ASSERT_EQ(levelViews.size(), 1u);
    // Well within the one-second lock, so the screen is covered while the lock is still running.
    wait(0.2);
    app().popView();
    // Counted from the return, long enough for a lock of one second to run out in full.
    wait(1.1);
    EXPECT_EQ(sentSeek().back()["MsgType"], EM::EXPLORE_MSG::GET_ALL_INFO);  // asked again on return
    all(events);
    EXPECT_TRUE(w("action_1")->isVisible());
    // Closes the dialogue, so that the action button and the slot can be pressed afresh. Both must
    // react again, which shows that neither lock was left standing.
    tap("cancelBtn");
    sent.clear();
    tap("action_2");
    EXPECT_EQ(sentSeek().size(), 1u);
    tap(slotIcon(1));
    EXPECT_EQ(scene->dialogStep(), 10);
}

TEST_F(ExploreScreens, RunningEventLocksActionsUntilItsCountdownEnds) {
    ASSERT_TRUE(enter());
    // The started event 10 moves to slot 1 while its place in the answer stays 1. The last reset
    // was 129598 seconds ago, so two seconds of cool-down remain and end before the event does.
    all({ev(20), ev(10, EM::EVENT_STAT::START, {{"EndTime", now + 3}})}, {{"PreResetTime", now - 129598}});
    EXPECT_TRUE(scene->haveEventRunning());
    EXPECT_TRUE(w("Running")->isVisible());
    EXPECT_EQ(text("countDown"), "00:00:03");
    EXPECT_EQ(text("desLabel", w("event_1")), MESSAGE_TIPS("EXPLORE_TIPS_GOING"));
    EXPECT_FALSE(slotIcon(1)->isEnabled());
    EXPECT_TRUE(w("resetTime")->isVisible());
    sent.clear();
    // While an event runs, both buttons are dead: no request goes out, and the reset does not even
    // ask.
    tap("action_1");
    tap("resetBtn");
    EXPECT_TRUE(sentSeek().empty());
    EXPECT_FALSE(scene->confirmBox()->isShown());
    // Speed-up: too few reels gives the toast; enough asks first.
    roleValues().qReel = 0;
    tap("speedUpBtn");
    // The text names the price of the running event, one reel for event 10.
    EXPECT_EQ(toast(), formatText(MESSAGE_TIPS("EXPLORE_QREEL_LACK"), {int64_t{1}}));
    roleValues().qReel = 1;
    tap("speedUpBtn");
    confirm();
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::SPEED_EVENT);
    // The speed-up names the event by its place in the answer, not by slot 1 where it is drawn.
    EXPECT_EQ(sentSeek()[0]["EventIdx"], 1);
    // Both clocks move: now for the times read from the model, the loop for the ticks of the
    // countdown labels.
    now += 3;
    wait(3.1);
    EXPECT_FALSE(scene->haveEventRunning());
    EXPECT_FALSE(w("Running")->isVisible());
    EXPECT_FALSE(w("resetTime")->isVisible());  // the reset countdown reached 0 on the way
    sent.clear();
    // Pressed before the countdown ended, this button did nothing; with no event running the box
    // opens again.
    tap("resetBtn");
    ASSERT_TRUE(scene->confirmBox()->isShown());
    confirm();
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::RESET_INFO);

    // A started boss event locks the library but runs no countdown.
    all({ev(40, EM::EVENT_STAT::START, {{"SectionID", 6011}}), ev(20)});
    // Unlike the resource event above, the boss does not count as running, so the action buttons
    // stay usable while the other slots are locked.
    EXPECT_FALSE(scene->haveEventRunning());
    EXPECT_FALSE(slotIcon(2)->isEnabled());
    // Lets the lock of the earlier action press run out.
    wait(1.1);
    sent.clear();
    tap("action_3");
    EXPECT_EQ(sentSeek().size(), 1u);
}

TEST_F(ExploreScreens, ResetTextsFollowTheCoolDown) {
    ASSERT_TRUE(enter());
    // Exactly 36 hours ago: the reset is free, so the countdown is hidden and the box asks without
    // diamonds.
    all({}, {{"PreResetTime", now - 129600}});
    EXPECT_FALSE(w("resetTime")->isVisible());
    tap("resetBtn");
    EXPECT_EQ(confirmText(), MESSAGE_TIPS("EXPLORE_RESET_TIPS"));
    tap(w("Cancel", scene->confirmBox()));
    all({}, {{"PreResetTime", now - 100}});
    // 129600 - 100 = 129500 seconds, which is 35 hours, 58 minutes and 20 seconds.
    EXPECT_EQ(text("resetTime"), MESSAGE_TIPS("EXPLORE_RESET") + "35:58:20");
    tap("resetBtn");
    // During the cool-down the reset is still offered, but the question is the one about diamonds.
    EXPECT_EQ(confirmText(), MESSAGE_TIPS("EXPLORE_RESET_DIAMOND"));
}

// The server's answers name no explore event. The screen must remember which fight it has started
// and react to that fight's kind of answer, once per start.
TEST_F(ExploreScreens, OnlyTheStartedFightsOwnAnswerOpensIt) {
    ASSERT_TRUE(enter());
    // Newest first puts the boss in slot 1 and the plunder in slot 2.
    all({ev(30, 0, {{"LdIdx", 1}}), ev(40, 0, {{"SectionID", 6011}})});
    // An unrelated tollgate answer or arena enter opens nothing.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}});
    wait(1);
    EXPECT_TRUE(levelViews.empty());
    EXPECT_TRUE(pvpViews.empty());

    // The boss: three steps of dialogue, then the start and its section's entry.
    tap(slotIcon(1));
    EXPECT_EQ(scene->dialogStep(), 1);
    // The start button stays hidden until the last step of the dialogue, so the boss cannot be
    // started early.
    EXPECT_FALSE(w("confirmBtn")->isVisible());
    EXPECT_EQ(text("roleLabel"), std::string(db::seekDialogDef().row(6011)->strOr("roleSay1")));
    // A touch on the mask goes one step on. The wait lets the step finish before the next touch.
    tap("maskLayer");
    wait(1);
    EXPECT_TRUE(w("bossAside")->isVisible());
    tap("maskLayer");
    // Third step: the second line from the same table row of section 6011, now with the start
    // button.
    EXPECT_EQ(text("roleLabel"), std::string(db::seekDialogDef().row(6011)->strOr("roleSay2")));
    EXPECT_TRUE(w("confirmBtn")->isVisible());
    tap("maskLayer");  // nothing further
    EXPECT_EQ(scene->dialogStep(), 3);
    sent.clear();
    tap("confirmBtn");
    ASSERT_EQ(sentSeek().size(), 1u);
    // The boss is the second entry of the answer, place 1 counted from 0.
    EXPECT_EQ(sentSeek()[0]["EventIdx"], 1);
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}});  // not this fight's
    // An arena answer belongs to plunder fights and must not use up the boss's pending start.
    EXPECT_TRUE(levelViews.empty());
    EXPECT_TRUE(pvpViews.empty());
    // Any tollgate answer follows the start, not only an entry's.
    answer(MSG_TYPE::TOLLGATE_RES, support::asServerSends(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 2}, {"Go", {{"Succ", 0}}}}));
    wait(1);
    // The section comes from the event's SectionID, kept since the dialogue; the tollgate answer
    // itself does not name it.
    ASSERT_EQ(levelViews.size(), 1u);
    EXPECT_EQ(sceneArg<int>(levelViews[0], 0), 601);
    EXPECT_EQ(sceneArg<int>(levelViews[0], 1), 6011);
    EXPECT_EQ(sceneArg<int>(levelViews[0], 2), 1);
    // A later entry answer is not the boss fight's any more.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    wait(1);
    EXPECT_EQ(levelViews.size(), 1u);

    // Back from the stage view: the screen asks again, then the plunder through the role dialogue.
    sent.clear();
    app().popView();
    wait(1);
    ASSERT_FALSE(sentSeek().empty());
    EXPECT_EQ(sentSeek().back()["MsgType"], EM::EXPLORE_MSG::GET_ALL_INFO);
    // The failed boss counts as neither started nor award, so it locks nothing and the plunder in
    // slot 2 can be touched.
    all({ev(30, 0, {{"LdIdx", 1}}), ev(40, EM::EVENT_STAT::FAILURE, {{"SectionID", 6011}})});
    wait(1);
    tap(slotIcon(2));
    // Step 10 is the role dialogue, a single step with its start button, apart from the boss's
    // steps 1 to 3.
    EXPECT_EQ(scene->dialogStep(), 10);
    wait(0.5);
    EXPECT_EQ(text("roleLabel"), formatText(MESSAGE_TIPS("EXPLORE_OLDEVENT"), {std::string("劫掠")}));
    tap("confirmBtn");
    // The same two answers as at the start, now with a plunder pending: the tollgate answer must
    // pass it by, and the arena answer opens it.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}});
    wait(1);
    EXPECT_EQ(levelViews.size(), 1u);
    ASSERT_EQ(pvpViews.size(), 1u);
}

// Prices and limits are tested on both sides of the border: 30 slots at most, 100 diamonds for a
// slot, 20 for a reel.
TEST_F(ExploreScreens, SlotAndReelPurchasesCheckLimitsAndDiamonds) {
    ASSERT_TRUE(enter());
    // At the limit even 10000 diamonds do not help: the size is checked before the price.
    all({}, {{"MaxGird", 30}});
    roleValues().rmb = 10000;
    tap("addBtn");
    EXPECT_EQ(toast(), MESSAGE_TIPS("EXPLORE_EVENTLIB_MAX"));
    all({}, {{"MaxGird", 29}});
    roleValues().rmb = 99;
    tap("addBtn");
    EXPECT_EQ(toast(), MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
    roleValues().rmb = 100;
    // Cleared once, so the list at the end holds the two purchases in the order they were
    // confirmed.
    sent.clear();
    tap("addBtn");
    confirm();
    roleValues().rmb = 19;
    tap("addQreelBtn");
    // Too few diamonds stop the purchase before the question, so no box opens.
    EXPECT_FALSE(scene->confirmBox()->isShown());
    roleValues().rmb = 20;
    tap("addQreelBtn");
    confirm();
    ASSERT_EQ(sentSeek().size(), 2u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::ADD_MAX_GIRD);
    EXPECT_EQ(sentSeek()[1]["MsgType"], EM::EXPLORE_MSG::ADD_QREEL);
    // The slot answer redraws the count; the cap answer the points from the model.
    answer(MSG_TYPE::SEEK_RES, {{"MsgType", EM::EXPLORE_MSG::ADD_MAX_GIRD}, {"Info", {{"MaxGird", 30}}}});
    EXPECT_EQ(text("eventLabel"), "0/30");
    answer(MSG_TYPE::SEEK_RES, {{"MsgType", EM::EXPLORE_MSG::ADD_TSMAXVAL}, {"Info", {{"TsVal", 9}, {"MaxTsVal", 105}}}});
    // The role values still say 40 of 100 at this point. The label shows the model's 9 of 105,
    // since the cap answer comes before the role's own push.
    EXPECT_EQ(text("tiliLabel"), "9/105");
}

TEST_F(ExploreScreens, PurchasePopupArithmeticAndDiamondCheck) {
    ASSERT_TRUE(enter());
    tap("addTiliBtn");
    wait(0.5);  // the panel's pop-in
    auto* buy = scene->inforBuy();
    ASSERT_NE(buy, nullptr);
    auto* box = buy;
    tap(w("minusOneBtn", box));
    // One pack is the least; the minus button does not go below it.
    EXPECT_EQ(buy->buyTimes(), 1);
    tap(w("addTenBtn", box));
    // 1 + 10 = 11 packs of 5 points, at 5 diamonds each, so both labels read 55.
    EXPECT_EQ(text("buyNum", box), "55");
    EXPECT_EQ(text("useDiamond", box), "55");
    tap(w("tsMaxCheckBtn", box));
    tap(w("tsMaxCheckBtn", box));  // the chosen box stays chosen
    EXPECT_EQ(buy->curBuyType(), inforBuyLayer::TSMAX);
    // Changing the kind keeps the count: 11 packs of the cap at 100 diamonds each cost 1100.
    EXPECT_EQ(buy->buyTimes(), 11);
    EXPECT_EQ(text("useDiamond", box), "1100");
    roleValues().rmb = 1099;
    sent.clear();
    tap(w("buyBtn", box));
    EXPECT_EQ(toast(), MESSAGE_TIPS("DIAMOND_NOT_ENOUGH"));
    // One diamond short: the panel stays open with its choice, so the player can lower the count.
    EXPECT_TRUE(buy->isVisible());
    roleValues().rmb = 1100;
    tap(w("buyBtn", box));
    ASSERT_EQ(sentSeek().size(), 1u);
    EXPECT_EQ(sentSeek()[0]["MsgType"], EM::EXPLORE_MSG::ADD_TSMAXVAL);
    // ActionID carries the number of packs, not the points or the price.
    EXPECT_EQ(sentSeek()[0]["ActionID"], 11);
    EXPECT_FALSE(buy->isVisible());
    // Shown again: one pack of points.
    tap("addTiliBtn");
    wait(0.5);
    // The layer is hidden and shown again rather than built anew, so pointers to it stay valid,
    // but kind and count start afresh.
    EXPECT_EQ(scene->inforBuy(), buy);
    EXPECT_EQ(buy->curBuyType(), inforBuyLayer::TSVAL);
    EXPECT_EQ(text("useDiamond", box), "5");
    // No upper limit on the packs.
    for (int i = 0; i < 1100; ++i) buy->changeTimes(10);
    // 1 + 1100 * 10 = 11001 packs, which makes 55005 points and as many diamonds.
    EXPECT_EQ(buy->buyTimes(), 11001);
    EXPECT_EQ(buy->useDiamondNum(), 11001 * 5);
    EXPECT_EQ(text("buyNum", box), std::to_string(11001 * 5));
}

TEST_F(ExploreScreens, VentureSlotsStatesPricesAndTheTickThatReQueries) {
    ASSERT_TRUE(enter());
    auto& m = model();
    using SV = ventureLayer::SlotView;
    // Delivers a venture list. Slots that ones leaves out keep their teams; the empty list sent
    // after the layer opens relies on this.
    auto team = [&](int owned, json ones) {
        answer(MSG_TYPE::RISK_RES, {{"MsgType", 1}, {"Info", {{"MaxNum", owned}, {"Ones", ones}}}});
    };
    team(1, json::array());
    // Slot numbers count from 1 here, while Idx in the messages counts from 0.
    EXPECT_EQ(ventureLayer::slotView(m, 1, now), SV::Free);
    EXPECT_EQ(ventureLayer::slotView(m, 2, now), SV::Add);
    // The price follows the number of teams owned, 50 * (owned + 1): 100 with one, 150 with two,
    // 250 with four.
    EXPECT_EQ(ventureLayer::addTeamPrice(1), 100);
    EXPECT_EQ(ventureLayer::addTeamPrice(4), 250);
    team(5, json::array());
    EXPECT_EQ(ventureLayer::slotView(m, 5, now), SV::Free);
    // One team with two seconds left and one that starts in 30 seconds: the two borders that the
    // ticks below run across.
    team(2, {{{"Idx", 0}, {"Type", 4}, {"SubType", 240}, {"StartTime", now - 5}, {"EndTime", now + 2}},
             {{"Idx", 1}, {"Type", 1}, {"SubType", 60}, {"StartTime", now + 30}, {"EndTime", now + 90}}});
    // The answer's MaxNum 2 over five owned: what the server says holds.
    EXPECT_EQ(ventureLayer::slotView(m, 3, now), SV::Add);

    sent.clear();
    tap("ventureBtn");
    auto* v = scene->venture();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::RISK_REQ);
    team(2, json::array());
    EXPECT_EQ(v->drawnView(1), SV::Going);
    EXPECT_EQ(v->drawnView(2), SV::Wait);
    EXPECT_EQ(v->drawnView(3), SV::Add);
    // One add slot follows the owned ones, and whatever lies behind it is left out.
    EXPECT_EQ(v->drawnView(4), SV::None);
    EXPECT_EQ(text("surplusTime", w("Team_1", v)), MESSAGE_TIPS("VENTURE_SURPLUS") + "00:00:02");
    tap(w("Team", w("Team_2", v)));  // a waiting team shows its detail
    EXPECT_TRUE(w("schemeDetail", w("Team_2", v))->isVisible());
    // The going team's countdown, one second a tick; at its end the list is asked for, once, and
    // nothing is redrawn before the answer.
    sent.clear();
    // wait(1.05) runs 11 steps of 0.1 seconds, just past one tick. now stands still meanwhile, so
    // the falling number comes from the ticks and not from the clock.
    wait(1.05);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(text("surplusTime", w("Team_1", v)), MESSAGE_TIPS("VENTURE_SURPLUS") + "00:00:01");
    wait(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::RISK_REQ);
    EXPECT_EQ(sent[0].second["MsgType"], 1);
    // The detail closes when the list is asked for, while the slots themselves keep their old
    // drawing until the answer.
    EXPECT_FALSE(w("schemeDetail", w("Team_2", v))->isVisible());
    EXPECT_EQ(v->drawnView(1), SV::Going);
    // The waiting team's start by the clock asks nothing, but the next tick draws it going with
    // its countdown (the first team, by its time, finished).
    now += 29;
    // 29 of the 30 seconds have gone, so the second team still waits.
    wait(1);
    EXPECT_EQ(v->drawnView(2), SV::Wait);
    // Second 31: the second team has begun and the first one's end is past. The next tick redraws
    // both from the clock, without a second request.
    now += 2;
    wait(1.05);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(v->drawnView(1), SV::Finish);
    EXPECT_EQ(v->drawnView(2), SV::Going);
    wait(1);
    // The second team ends at second 90. At second 31 that leaves 59, and one more tick makes it
    // 58.
    EXPECT_EQ(text("surplusTime", w("Team_2", v)), MESSAGE_TIPS("VENTURE_SURPLUS") + "00:00:58");
    EXPECT_EQ(sent.size(), 1u);
    // The answer redraws: the first team finished, the second going with its own countdown.
    answer(MSG_TYPE::RISK_RES,
           support::asServerSends(MSG_TYPE::RISK_RES,
                                  {{"MsgType", 1},
                                   {"Info", {{"MaxNum", 2},
                                             {"Ones", {{{"Idx", 0}, {"Type", 4}, {"SubType", 240}, {"StartTime", now - 36}, {"EndTime", now - 29}},
                                                       {{"Idx", 1}, {"Type", 1}, {"SubType", 60}, {"StartTime", now - 1}, {"EndTime", now + 59}}}}}}}));
    EXPECT_EQ(v->drawnView(1), SV::Finish);
    EXPECT_EQ(v->drawnView(2), SV::Going);
    wait(1.05);
    // The answer gives the team 59 seconds from now, and the first tick brings 58. An older
    // countdown still running beside it would have taken off more.
    EXPECT_EQ(text("surplusTime", w("Team_2", v)), MESSAGE_TIPS("VENTURE_SURPLUS") + "00:00:58");
    EXPECT_EQ(sent.size(), 1u);
    // The claim clears the claimed slot before the tip shows, so the redraw shows it free.
    sent.clear();
    tap(w("btnGroup", w("Team_1", v)));
    ASSERT_EQ(sent.size(), 1u);
    // Team_1 on the screen is Idx 0 in the message.
    EXPECT_EQ(sent[0].second["Award"]["Idx"], 0);
    answer(MSG_TYPE::RISK_RES, {{"MsgType", 2}, {"Award", {{"Type", 15}, {"Num", 30}}}});
    EXPECT_EQ(v->drawnView(1), SV::Free);
    EXPECT_TRUE(w("awardTips", v)->isVisible());
    // The add slot asks with its price.
    tap(w("btnGroup", w("Team_3", v)));
    EXPECT_EQ(confirmText(), formatText(MESSAGE_TIPS("VENTURE_ADDTEAM"), {int64_t{150}}));
}

// From the empty slot to a team under way: the panel sends scheme and duration as Type and
// SubType, and the server's answer, not the press, closes it.
TEST_F(ExploreScreens, VentureCreatePanelCostsAndRequest) {
    ASSERT_TRUE(enter());
    tap("ventureBtn");
    auto* v = scene->venture();
    ASSERT_NE(v, nullptr);
    answer(MSG_TYPE::RISK_RES, {{"MsgType", 1}, {"Info", {{"MaxNum", 1}, {"Ones", json::array()}}}});
    tap(w("btnGroup", w("Team_1", v)));
    ASSERT_TRUE(v->createShown());
    // The panel opens with the first scheme and the first duration chosen.
    EXPECT_EQ(v->scheme(), 1);
    EXPECT_EQ(v->durationCode(), 1);
    // Scheme 4 with the third duration, which the request below carries as 240.
    tap(w("Choice_4", v));
    tap(w("time_3", v));
    EXPECT_EQ(text("useInfor", v), "80");
    EXPECT_EQ(text("useReel", v), "4");
    auto* reel = dynamic_cast<fw::ui::Text*>(w("useReel", v));
    // The red number is a hint, not a barrier: the press below still sends the request with 3 of 4
    // reels, and the decision is left to the server.
    EXPECT_EQ(reel->getTextColor().r, 230);  // 3 reels owned: red, and still sent
    EXPECT_FALSE(w("award_4", w("Panel_Create", v))->isVisible());
    sent.clear();
    tap(w("createBtn", v));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second["Do"], (json{{"Type", 4}, {"SubType", 240}, {"Idx", 0}}));
    answer(MSG_TYPE::RISK_RES, {{"MsgType", 3}, {"One", {{"Idx", 0}, {"Type", 4}, {"SubType", 240}, {"StartTime", now}, {"EndTime", now + 240}}}});
    EXPECT_FALSE(v->createShown());
    EXPECT_EQ(v->drawnView(1), ventureLayer::SlotView::Going);
    // Leaving hides the layer and does not destroy it, so v can still be asked.
    tap(w("backBtn", w("Panel_Venture", v)));
    EXPECT_FALSE(v->isVisible());
}

}  // namespace

namespace {

// Every picture an image view or button of the tree shows, where it is missing.
void missingPictures(eng::Node* n, std::vector<std::string>& out) {
    // A hidden node hides its children too, so the whole branch is skipped; pictures of closed
    // panels are checked once those are open.
    if (!n->isVisible()) return;
    // A view without a picture name has nothing to load and does not count as missing.
    if (auto* i = dynamic_cast<fw::ui::ImageView*>(n); i && !i->getImage().empty() && i->isImageMissing())
        out.push_back(i->getName() + ": " + i->getImage());
    for (const auto& c : n->getChildren()) missingPictures(c.get(), out);
}

// The explore screen, its dialogue, the purchase popup and the ventures drawn off-screen over the
// drawn art at each level, day and night: <build>/screenshots/explore-*.png. No picture they show
// is missing.
TEST_F(ExploreScreens, DrawnOffScreenWithEveryPicture) {
    // The size of the canvas in pixels. Without a renderer the test stops here, since nothing
    // could be drawn.
    testsupport::OffscreenShot shot(640, 960);
    ASSERT_TRUE(shot.renderer);
    logIn();
    // One card in the first team, so the portrait in the dialogue has a card to show.
    answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 50}, {"Cards", {{{"ID", 1001}, {"WID", 1}, {"Lvl", 3}}}}}},
                                            {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 1}}}}}}}}}});
    // A mixture of event kinds and states in one picture. The started event 20 takes slot 1 ahead
    // of the award.
    const json lib = {ev(30, 0, {{"LdIdx", 1}}), ev(40, 0, {{"SectionID", 6011}}), ev(20, EM::EVENT_STAT::START, {{"EndTime", now + 40}}),
                      ev(13), ev(1), ev(10, EM::EVENT_STAT::AWARD)};
    for (int level = 1; level <= 6; ++level) {
        plat::random().seed(static_cast<uint64_t>(level));  // day or night by the seed
        // Drops the screen of the previous level, so each picture comes from a freshly built scene
        // and the old scene pointer is out of use.
        eng::director().reset();
        ASSERT_TRUE(enter());
        // 20 beyond the start of the level: for level 3 that is 35 * 3 * 2 + 20 = 230, which puts
        // the bar a little way into its span.
        all(lib, {{"Lvl", level}, {"TsNum", 35 * level * (level - 1) + 20}, {"PreResetTime", now - 600}});
        wait(1);
        std::vector<std::string> missing;
        missingPictures(scene, missing);
        EXPECT_TRUE(missing.empty()) << level << ": " << ::testing::PrintToString(missing);
        const auto bg = dynamic_cast<fw::ui::ImageView*>(w("frontImg"))->getImage();
        // The file name follows the picture really chosen. A level gets one picture per run, day
        // or night, and the fixed seed keeps that choice the same.
        const bool night = bg.find("heiye") != std::string::npos;
        shot.save("explore-" + std::to_string(level) + (night ? "-night.png" : "-day.png"));
        // The dialogue and the panels are drawn once, at level 1.
        if (level != 1) continue;
        // A list without a started event or an award, which would lock the boss slot about to be
        // touched.
        all({ev(30, 0, {{"LdIdx", 1}}), ev(40, 0, {{"SectionID", 6011}})});
        tap(slotIcon(1));
        wait(1);
        tap("maskLayer");
        wait(1);
        shot.save("explore-boss-dialog.png");
        // On to the last step and out through the cancel button, so that the dialogue does not
        // cover the purchase panel.
        tap("maskLayer");
        tap("cancelBtn");
        wait(1);
        tap("addTiliBtn");
        wait(0.5);
        // Emptied before each new check, so a message names the pictures of the panel now open.
        missing.clear();
        missingPictures(scene, missing);
        EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
        shot.save("explore-buy.png");
        tap(w("cancelBtn", scene->inforBuy()));
        tap("ventureBtn");
        // Three owned slots in three states: under way, finished and free. The free third one
        // opens the create panel for the last picture.
        answer(MSG_TYPE::RISK_RES, {{"MsgType", 1},
                                    {"Info", {{"MaxNum", 3},
                                              {"Ones", {{{"Idx", 0}, {"Type", 2}, {"SubType", 120}, {"StartTime", now - 5}, {"EndTime", now + 600}},
                                                        {{"Idx", 1}, {"Type", 3}, {"SubType", 60}, {"StartTime", now - 90}, {"EndTime", now - 1}}}}}}});
        wait(0.5);
        missing.clear();
        missingPictures(scene, missing);
        EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
        shot.save("explore-ventures.png");
        tap(w("btnGroup", w("Team_3", scene->venture())));
        wait(0.3);
        shot.save("explore-venture-create.png");
    }
}

}  // namespace
