// From the login to the daily battles against the test server's role on loopback: the home, the
// invasion hub's way in, the daily sections as the campaign fixture has them, an entry bought
// and the count asked again, then an entry into a section through the loading screen to the
// stage map, and its first step to a fight; campaign fights over the stage map through their
// formation, replay, chase, award and result screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/guideManager.h"
#include "app/data/levelManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/reconnectManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/GameNoticeLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/NaInvasionLayer.h"
#include "app/layer/sectionSelLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/chooseLayout.h"
#include "app/layer/missionCompletedLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/attackScene.h"
#include "app/views/levelSelScene.h"
#include "engine/Director.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"

using fw::ui::seekWidget;
using namespace MSG_TYPE;

namespace {

struct CampaignFlow : ::testing::Test {
    e2e::LoginWorld world;

    void SetUp() override {
        world.startScenes([] {
            installCampaignSubsystem();
            installBattleSubsystem();
        });
    }
    void TearDown() override {
        resetGuideManager();  // a test's guided episode stays with it
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(running()); }
    fw::ui::Widget* w(const std::string& name) const { return seekWidget(running(), name); }
    void tap(eng::Node* n) { world.tap(n); }
    void toHome() { ASSERT_TRUE(world.loginToHome()); }
    std::string label(const std::string& name) const {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name));
        return t ? t->getString() : "<none>";
    }

    // The campaign fight of the section's first stage, pushed over its stage map as the map does.
    attackScene* fightOver(int section, int team) {
        app().pushLevelSelScene(1, section, team, 0);
        world.run(1.0);
        app().pushAttackView(section, 300101, 1, team, 0);
        world.step(0.1);
        return dynamic_cast<attackScene*>(running());
    }
    template <class T>
    T* childOf(eng::Node* n) const {
        if (n)
            for (const auto& c : n->getChildren())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    std::vector<nlohmann::json> stageRequests(int code) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : world.zone.requestsOf(TOLLGATE_REQ))
            if (r.body.value("MsgType", 0) == code) out.push_back(r.body);
        return out;
    }
    double now() { return world.loop.clock().monotonic(); }
    // Seconds until the n-th stage request of this code has arrived.
    double secondsUntilRequest(int code, size_t n) {
        const double start = now();
        EXPECT_TRUE(world.runUntil([&] { return stageRequests(code).size() >= n; })) << code;
        return now() - start;
    }
    // From the grade screen's tap through the award screen out of the fight.
    void throughResultScreens(attackScene* view) {
        missionFiniRankLayer* rank = nullptr;
        ASSERT_TRUE(world.runUntil([&] { return (rank = childOf<missionFiniRankLayer>(view)) && rank->takesTaps(); }));
        tap(seekWidget(rank, "Panel_Center"));
        auto* award = childOf<missionCompletedLayer>(seekWidget(rank, "Panel_0"));
        ASSERT_NE(award, nullptr);
        ASSERT_TRUE(world.runUntil([&] { return award->touchJump() && !award->showRate(); }));
        world.run(1.0);
        const size_t views = app().viewName().size();
        tap(w("Panel_0"));  // the award screen's tap layer lets the touch through
        if (app().viewName().size() == views) {  // a drop: the reveal first
            world.run(6.0);
            tap(w("Panel_0"));
        }
    }
};

}  // namespace

// Stage map, fight, formation, replay, chase, award, grade and award screens, back to the map.
TEST_F(CampaignFlow, AFightFromTheStageMapToTheResultScreensAndBack) {
    toHome();
    roleValues().fastFightCoin = 0;
    auto* view = fightOver(11, 1);  // team 1 holds four cards
    ASSERT_NE(view, nullptr);
    chooseLayout* chooser = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (chooser = childOf<chooseLayout>(view)) && chooser->isVisible(); }));
    EXPECT_EQ(view->state(), "STATE_SCOUT");
    // Section 11 is passed and its first stage no boss: the fast fight shows, but no item is left.
    auto* fast = seekWidget(chooser->layoutWidget(), "FastFightBtn");
    ASSERT_TRUE(fast && fast->isVisible());
    EXPECT_EQ(label("Count"), "0");
    tap(fast);
    EXPECT_NE(childOf<MessageBoxLayer>(view), nullptr);
    EXPECT_FALSE(chooser->selCamp());
    // Only the first formation press counts; the line-up leaves 2.3 s after it.
    tap(seekWidget(chooser->layoutWidget(), "Button_3"));
    tap(seekWidget(chooser->layoutWidget(), "Button_1"));
    tap(fast);
    EXPECT_NEAR(secondsUntilRequest(5, 1) + 0.2, 2.3, 0.11);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["LineUp"], 3);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["FastFight"], 0);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["TollgateID"], 300101);

    // The replay runs through its rounds; an enemy flees the melee, so the chase is offered.
    ASSERT_TRUE(world.runUntil([&] { return view->state() == "STATE_CATCHSELECT"; }, 3000));
    EXPECT_TRUE(stageRequests(6).empty());
    const auto standing = std::count_if(view->monsterCards().begin(), view->monsterCards().end(),
                                        [](AtkCardView* v) { return !v->isDead(); });
    EXPECT_EQ(standing, 1);
    world.run(1.0);  // the choice has shown
    tap(seekWidget(view->catchLayout(), "GiveUpBtn"));
    EXPECT_TRUE(stageRequests(6).empty());  // not before the give-up's animation has played
    EXPECT_LE(secondsUntilRequest(6, 1), 0.6);
    EXPECT_TRUE(stageRequests(4).empty());
    EXPECT_EQ(stageRequests(5).size(), 1u);
    throughResultScreens(view);
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty() && app().viewName().back() == "LevelSelView"; }));
}

TEST_F(CampaignFlow, AFastFightAsksForTheAwardWithoutAReplay) {
    toHome();
    auto* view = fightOver(11, 1);
    ASSERT_NE(view, nullptr);
    roleValues().fastFightCoin = 2;  // before the chooser reads its count
    chooseLayout* chooser = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (chooser = childOf<chooseLayout>(view)) && chooser->isVisible(); }));
    EXPECT_EQ(label("Count"), "2");
    tap(seekWidget(chooser->layoutWidget(), "FastFightBtn"));
    tap(seekWidget(chooser->layoutWidget(), "Button_2"));  // after the accepted fast fight: nothing
    EXPECT_NEAR(secondsUntilRequest(5, 1) + 0.2, 1.3, 0.11);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["FastFight"], 1);
    EXPECT_LE(secondsUntilRequest(6, 1), 0.3);
    EXPECT_EQ(view->state(), "STATE_SCOUT");
    // The stage is passed: its fast fight is graded as a win, not as the defeat of an unfinished melee.
    missionFiniRankLayer* rank = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (rank = childOf<missionFiniRankLayer>(view)) != nullptr; }));
    EXPECT_LE(rank->grade(), 3);
    throughResultScreens(view);
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty() && app().viewName().back() == "LevelSelView"; }));
}

TEST_F(CampaignFlow, TheFirstFightChoosesNoFormationAndEndsAtHome) {
    toHome();
    const size_t detailAsks = world.zone.requestsOf(ROLE_DETAIL_INFO_REQ).size();
    auto* view = fightOver(7011, 1);
    ASSERT_NE(view, nullptr);
    secondsUntilRequest(5, 1);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["LineUp"], 0);
    EXPECT_EQ(childOf<chooseLayout>(view), nullptr);
    // The chase lesson: the guide points at the Continue button once the choice has shown, and
    // its tap chases.
    if (!currentGuideManager()) createGuideManager();
    currentGuideManager()->episode = 2;
    ASSERT_TRUE(world.runUntil([&] { return view->state() == "STATE_CATCHSELECT"; }, 3000));
    auto* guide = currentGuideManager();
    ASSERT_TRUE(world.runUntil([&] { return guide->guide() != nullptr; }));
    EXPECT_EQ(guide->startStep, 99);
    ASSERT_EQ(guide->widgets.size(), 1u);
    EXPECT_EQ(guide->widgets[0].widget.get(), seekWidget(view->catchLayout(), "ContinueBtn"));
    tap(guide->widgets[0].widget.get());  // the guided tap ends the step; the chase follows
    EXPECT_EQ(guide->guide(), nullptr);
    // The chase is asked for after the "selected" play (0.4 s) and the day's 3 s wait and 1 s fade.
    EXPECT_NEAR(secondsUntilRequest(4, 1), 4.4, 0.21);
    EXPECT_FALSE(view->catchLayout()->isVisible());
    EXPECT_EQ(stageRequests(4)[0]["Select"]["Exit"], 0);
    ASSERT_TRUE(world.runUntil([&] { return view->state() == "STATE_CATCH"; }));
    secondsUntilRequest(6, 1);
    EXPECT_TRUE(std::all_of(view->monsterCards().begin(), view->monsterCards().end(),
                            [](AtkCardView* v) { return v->isDead(); }));
    ASSERT_TRUE(world.runUntil([&] { return home() && home()->currentLayerName() == "MainLayer"; }));
    EXPECT_TRUE(app().viewName().empty());
    world.run(0.3);
    EXPECT_EQ(world.zone.requestsOf(ROLE_DETAIL_INFO_REQ).size(), detailAsks + 1);
}

// Two cards against the stage's five: no chooser, and a defeat with no chase to offer.
TEST_F(CampaignFlow, ATwoCardTeamFightsWithoutTheChooserAndLoses) {
    toHome();
    auto* view = fightOver(11, 3);  // team 3 holds two cards
    ASSERT_NE(view, nullptr);
    secondsUntilRequest(5, 1);
    EXPECT_EQ(stageRequests(5)[0]["LineUp"]["LineUp"], 0);
    EXPECT_EQ(childOf<chooseLayout>(view), nullptr);
    secondsUntilRequest(6, 1);
    EXPECT_EQ(view->state(), "STATE_FINISH");
    EXPECT_TRUE(std::all_of(view->playerLayers().begin(), view->playerLayers().end(),
                            [](AtkCardView* v) { return v->isDead(); }));
    missionFiniRankLayer* rank = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (rank = childOf<missionFiniRankLayer>(view)) != nullptr; }));
    EXPECT_GT(rank->grade(), 3);
    throughResultScreens(view);
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty() && app().viewName().back() == "LevelSelView"; }));
}

TEST_F(CampaignFlow, HomeToDailyBattlesBuyAndEnter) {
    toHome();
    auto* levels = currentMainPlayer()->getLevelManager();
    EXPECT_EQ(levels->getMaxSecInfo().curSectionId, 23);  // the role detail answer's progress
    EXPECT_TRUE(levels->isSecPass(5012));                  // the daily answer's passed sections

    // The hub's fight button leads to the daily battles.
    tap(w("Button_NaInvasion"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NaInvasionLayer"; }));
    world.run(1.0);
    tap(w("fightBtn"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<NaIncidentLayer*>(home()->contentLayer()) != nullptr; }));
    world.run(1.5);
    auto* daily = dynamic_cast<NaIncidentLayer*>(home()->contentLayer());
    EXPECT_EQ(daily->sectionId(), 3001);
    EXPECT_EQ(label("attacklabel"), "3 /5");

    // One entry for 100 diamonds (one bought today): the server's count comes with the next query.
    tap(w("addBtn"));
    ASSERT_TRUE(home()->confirmBox->isShown());
    world.run(0.3);  // the box has opened
    tap(home()->confirmBox->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return label("attacklabel") == "4 /5"; }));
    EXPECT_EQ(world.campaign->entriesLeft(), 4);
    EXPECT_EQ(currentMainPlayer()->getDiamond(), 19360 - 100);

    // Four teams hold cards: the picker shows; team 2 enters 3001, the loading screen runs, the
    // stage map is pushed.
    tap(w("fightBtn"));
    ASSERT_TRUE(w("teamSel")->isVisible());
    EXPECT_TRUE(world.zone.requestsOf(TOLLGATE_REQ).size() == 1);
    tap(w("team_2"));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
    EXPECT_EQ(world.campaign->entriesLeft(), 3);
    const auto enters = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(enters.size(), 2u);  // the purchase, then one entry
    EXPECT_EQ(enters[1].body["EnterSection"]["SectionID"], 3001);
    EXPECT_EQ(enters[1].body["EnterSection"]["TeamIdx"], 1);

    // On the map the start button goes on from the first node; the server's answer walks the
    // marker to the fight at 300101, which opens the fight view.
    levelSelScene* map = nullptr;
    ASSERT_TRUE(world.runUntil([&] {
        map = dynamic_cast<levelSelScene*>(running());
        return map && map->isSubscribed();
    }));
    world.run(0.5);
    EXPECT_EQ(map->curLevelId, 300100);
    tap(map->startBtn());
    ASSERT_TRUE(world.runUntil([&] { return app().viewName().back() == "AttackView"; }));
    EXPECT_EQ(map->curLevelId, 300101);
    const auto goes = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(goes.size(), 3u);
    EXPECT_EQ(goes[2].body["MsgType"], 2);
    EXPECT_EQ(goes[2].body["Go"]["SectionID"], 3001);
    EXPECT_EQ(goes[2].body["Go"]["TollgateID"], 0);
    EXPECT_EQ(goes[2].body["Go"]["CurrTollgateID"], 300100);
    EXPECT_EQ(world.campaign->walkNode(), 300101);
}

TEST_F(CampaignFlow, HomeToNormalChooserEnterLoadingStageMap) {
    toHome();
    tap(w("Button_Fight"));  // the campaign's panel, with the chapter button
    world.run(0.5);
    tap(w("Button_Chapter"));
    ASSERT_TRUE(world.runUntil([&] { return home()->currentLayerName() == "NormalBattleLayer"; }));
    world.run(1.5);  // the chapter drawn, the container moved in
    auto* chooser = dynamic_cast<sectionSelLayer*>(home()->contentLayer());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->mode(), sectionSelLayer::secType::NORMAL);
    EXPECT_EQ(chooser->sectionId(), 23);  // the highest open section of the role's progress
    EXPECT_EQ(chooser->chapterId(), 2);

    // The role is above level 10 with four teams: the picker; team 1 enters the selected section.
    const size_t before = world.zone.requestsOf(TOLLGATE_REQ).size();
    tap(w("fightBtn"));
    ASSERT_TRUE(w("teamSel")->isVisible());
    tap(w("team_1"));
    tap(w("team_1"));  // a second tap waits for the answer
    ASSERT_TRUE(world.runUntil([&] { return running()->getChildByName("atkPreLoadingLayer") != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return !app().viewName().empty(); }));
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
    const auto enters = world.zone.requestsOf(TOLLGATE_REQ);
    ASSERT_EQ(enters.size(), before + 1);
    EXPECT_EQ(enters.back().body["MsgType"], 1);
    EXPECT_EQ(enters.back().body["EnterSection"]["SectionID"], 23);
    EXPECT_EQ(enters.back().body["EnterSection"]["TeamIdx"], 0);
    EXPECT_EQ(enters.back().body["EnterSection"]["Extreme"], 0);
}

TEST_F(CampaignFlow, HomeToInvasionHubBadgeRecruit) {
    toHome();
    auto* bag = currentMainPlayer()->getCardManager();
    const int cards = bag->getMaxSlot();
    tap(w("Button_NaInvasion"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<NaInvasionLayer*>(home()->contentLayer()) != nullptr; }));
    auto* hub = dynamic_cast<NaInvasionLayer*>(home()->contentLayer());
    // Entering asks for the notices; their answer rolls the marquee.
    ASSERT_TRUE(world.runUntil([&] { return hub->marquee() != nullptr; }));
    EXPECT_EQ(label("totalVal"), "15");

    tap(w("badgeBtn"));
    ASSERT_TRUE(hub->confirmBox()->isShown());
    world.run(0.3);
    tap(hub->confirmBox()->confirmButton());
    // The server's pushes come first: the new card and the badges, then the answer with its reveal.
    ASSERT_TRUE(world.runUntil([&] { return running()->getChildByName("newCardLayer") != nullptr; }));
    EXPECT_EQ(bag->getMaxSlot(), cards + 1);
    EXPECT_EQ(currentMainPlayer()->getBadge(), 5);
    EXPECT_EQ(label("totalVal"), "5");
    EXPECT_EQ(world.zone.requestsOf(AWARD_REQ).back().body["MsgType"], 6);
    EXPECT_EQ(hub->marquee()->text(),
              formatText(msgText("NOTICE_MESSAGE", "BROADCAST_GET_CARD_3"), {currentMainPlayer()->getName(), "岑昭彰"}));
}

// A line-up the server leaves unanswered goes again every 5 s while the session is up; while it is
// down nothing goes (the reconnect brings the session back first); its answer ends the resends.
TEST_F(CampaignFlow, AnUnansweredLineUpGoesAgainEvery5sWhileConnectedUntilItsAnswer) {
    toHome();
    roleValues().fastFightCoin = 0;
    std::vector<double> arrivals;
    bool answering = false;
    world.zone.on(TOLLGATE_REQ, [&](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        auto answers = world.fights->route(r.body, [&](const nlohmann::json& q) { return world.campaign->answer(TOLLGATE_REQ, q); });
        if (r.body.value("MsgType", 0) == 5) {
            arrivals.push_back(now());
            if (!answering) return;
        }
        for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
    });
    auto* view = fightOver(11, 1);
    ASSERT_NE(view, nullptr);
    chooseLayout* chooser = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (chooser = childOf<chooseLayout>(view)) && chooser->isVisible(); }));
    tap(seekWidget(chooser->layoutWidget(), "Button_1"));
    ASSERT_TRUE(world.runUntil([&] { return arrivals.size() >= 3; }, 200));
    EXPECT_NEAR(arrivals[1] - arrivals[0], 5.0, 0.25);
    EXPECT_NEAR(arrivals[2] - arrivals[1], 5.0, 0.25);

    world.startZoneOutage();
    ASSERT_TRUE(world.runUntil([] { return !net().getIsConnected(); }, 400));
    const size_t before = arrivals.size();
    // What the client hands its session while the session is down.
    int sentWhileDown = 0;
    auto& backend = playerdeps::backend();
    const auto send = backend.send;
    backend.send = [&](int id, const nlohmann::json& body) {
        if (!net().getIsConnected() && id == TOLLGATE_REQ) ++sentWhileDown;
        send(id, body);
    };
    answering = true;
    ASSERT_TRUE(world.endZoneOutage(12.0));  // more than two resend periods down
    backend.send = send;
    EXPECT_EQ(sentWhileDown, 0);
    ASSERT_TRUE(world.runUntil([&] { return view->state() != "STATE_SCOUT" && arrivals.size() > before; }, 200));
    ASSERT_TRUE(world.runUntil([&] { return !currentReconnectManager()->hasCustomReconnect(view); }, 200));
    const size_t answered = arrivals.size();
    world.run(12.0);
    EXPECT_EQ(arrivals.size(), answered);  // no more after its answer
}

namespace {

// A server that answers the line-up request more than once: delays of the answers to the first
// request and to the view's resend 5 s later (none: that request goes unanswered).
struct LineUpAnswers {
    const char* what;
    std::vector<double> first, resend;
};
void PrintTo(const LineUpAnswers& a, std::ostream* os) { *os << a.what; }
struct CampaignLineUpTwice : CampaignFlow, ::testing::WithParamInterface<LineUpAnswers> {};

}  // namespace

// Whichever answer comes first is the fight; a later one changes nothing: the board keeps one
// enemy view per enemy card and the replay reaches the chase choice as with one answer.
TEST_P(CampaignLineUpTwice, ALaterAnswerToAFiledFightIsIgnored) {
    const auto& c = GetParam();
    toHome();
    roleValues().fastFightCoin = 0;
    int lineUps = 0;
    world.zone.on(TOLLGATE_REQ, [&](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
        auto answers = world.fights->route(r.body, [&](const nlohmann::json& q) { return world.campaign->answer(TOLLGATE_REQ, q); });
        std::vector<double> delays{0};
        if (r.body.value("MsgType", 0) == 5) delays = lineUps++ == 0 ? c.first : c.resend;
        for (double d : delays)
            for (const auto& a : answers) s.send(a.id, a.body, {.delay = d}, r.connection);
    });
    auto* view = fightOver(11, 1);
    ASSERT_NE(view, nullptr);
    chooseLayout* chooser = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (chooser = childOf<chooseLayout>(view)) && chooser->isVisible(); }));
    tap(seekWidget(chooser->layoutWidget(), "Button_1"));
    ASSERT_TRUE(world.runUntil([&] { return view->state() == "STATE_CATCHSELECT"; }, 3000)) << view->state();
    const size_t enemies = currentMainPlayer()->getLevelManager()->createMonster(300101).size();
    EXPECT_EQ(view->monsterCards().size(), enemies);
    const auto standing = std::count_if(view->monsterCards().begin(), view->monsterCards().end(),
                                        [](AtkCardView* v) { return !v->isDead(); });
    EXPECT_EQ(standing, 1);
    world.run(8.0);  // every late answer has come
    EXPECT_EQ(view->state(), "STATE_CATCHSELECT");
    EXPECT_EQ(view->monsterCards().size(), enemies);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CampaignLineUpTwice,
    ::testing::Values(LineUpAnswers{"twice at once", {0, 0}, {}}, LineUpAnswers{"again mid replay", {0, 3.0}, {}},
                      LineUpAnswers{"slow first, resend answered first", {6.5}, {0}}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });
