// The arena, legion-war and wheel-war fight views on the headless scene graph and the manual
// clock, over the arena, legion and wheel-war managers of a role whose answers the test delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../home/HomeTestSupport.h"
#include "app/data/cardManager.h"
#include "app/data/legionMgr.h"
#include "app/data/playerCard.h"
#include "app/data/reconnectManager.h"
#include "app/data/timeManager.h"
#include "app/layer/baseRoleLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/layer/pvpChooseLayout.h"
#include "app/views/attackScene.h"
#include "app/data/battleAmongManager.h"
#include "app/views/battleAmongAtkView.h"
#include "app/views/legionAtkView.h"
#include "app/views/pvpAtkView.h"
#include "platform/Json.h"
#include "support/Schema.h"

using nlohmann::json;

namespace {

// Own cards are kinds 1-6 with instance ids 1-6; enemy cards kinds 7-12 with ids 101-106.
json card(int64_t kind, int64_t wid, int64_t hp = 100) {
    return {{"ID", kind}, {"WID", wid}, {"Lvl", 5}, {"Hp", hp}, {"MaxHp", 100}};
}
json hpOf(int64_t kind, int64_t hp, int64_t max = 100) { return {{"Id", kind}, {"Hp", hp}, {"MaxHp", max}}; }
// One melee hit of `side`'s slot `attacker` on the other side's slot `target`.
json hit(int phase, int side, int attacker, int target, int64_t hp) {
    return {{"Phase", phase}, {"AttkSide", side}, {"Attkidx", attacker}, {"SkillID", 2}, {"SkillLvl", 1},
            {"List", json::array({{{"AttkType", 1}, {"Side", 0}, {"Idx", target}, {"BuffID", 0}, {"Hp", hp}}})}};
}

struct PvpViews : hometest::HomeFixture {
    std::vector<int64_t> errors;

    void SetUp() override {
        HomeFixture::SetUp();
        playerdeps::backend().showErrorTips = [this](int64_t code) { errors.push_back(code); };
        installBattleSubsystem();
        createReconnectManager();
        createTimeManager().update(now);
        eng::director().runWithScene(eng::Scene::create().get());
    }
    void TearDown() override {
        eng::director().reset();
        resetReconnectManager();
        resetTimeManager();
        HomeFixture::TearDown();
    }
    // The bag: cards 1..n at `hp`; team 1 the first `team1` of them.
    void bag(int n, int team1, int64_t hp = 100) {
        json cards = json::array(), team = json::array();
        for (int i = 1; i <= n; ++i) cards.push_back(card(i, i, hp));
        for (int i = 1; i <= team1; ++i) team.push_back({{"WID", i}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 50}, {"Cards", cards}}}, {"Team", {{"Teams", {{{"TeamCards", team}}}}}}});
    }
    static json enemyCards(int n, int64_t hp = 100) {
        json out = json::array();
        for (int i = 1; i <= n; ++i) out.push_back(card(6 + i, 100 + i, hp));
        return out;
    }
    eng::Scene* top() { return running(); }
    template <class T>
    T* child() {
        if (auto* s = running())
            for (const auto& c : s->getChildren())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Steps of 0.1 s until pred holds; false after `seconds`.
    bool until(const std::function<bool()>& pred, double seconds = 120) {
        for (int n = static_cast<int>(seconds * 10); n > 0; --n) {
            if (pred()) return true;
            loop.step(0.1);
        }
        return pred();
    }
    double clockNow() { return loop.clock().monotonic(); }
    std::vector<json> sentOf(int id, const char* codeField, int code) const {
        std::vector<json> out;
        for (const auto& [i, body] : sent)
            if (i == id && body.value(codeField, -1) == code) out.push_back(body);
        return out;
    }
    void tapNode(eng::Node* n) { tap(n); }
    // Taps the grade screen once it takes taps.
    void tapResult() {
        missionFiniRankLayer* rank = nullptr;
        ASSERT_TRUE(until([&] { return (rank = child<missionFiniRankLayer>()) && rank->takesTaps(); }));
        tap(w("Panel_Center", rank));
        loop.run(2);
    }
};

// ---- arena ----------------------------------------------------------------------------------

struct ArenaView : PvpViews {
    // The arena attack team of the first n bag cards, an opponent of `enemies` cards.
    void arena(int n, int enemies, int64_t bagHp = 100) {
        bag(6, 4, bagHp);
        json team = json::array();
        for (int i = 1; i <= n; ++i) team.push_back({{"WID", i}, {"ID", i}});
        answer(MSG_TYPE::JJC_RES, {{"MsgType", 1}, {"Info", {{"AttkTeam", {{"TeamCards", team}}}}}});
        answer(MSG_TYPE::JJC_RES, {{"MsgType", 5}, {"SelfEnemy", {{"Cards", enemyCards(enemies)}, {"Flag", 0}}}});
        sent.clear();
    }
    pvpAtkView* open(int spy = 1) {
        app().pushPvpAttackView(spy);
        loop.step(0.1);
        return dynamic_cast<pvpAtkView*>(running());
    }
    std::vector<json> lineUps() const { return sentOf(MSG_TYPE::JJC_REQ, "MsgType", 7); }
    void fight(json f) {
        f["Succ"] = f.value("Succ", 0);
        answer(MSG_TYPE::JJC_RES, {{"MsgType", 4}, {"Fight", f}});
    }
};

TEST_F(ArenaView, ItsChooserTakesTheFirstPressAndSendsIt1_4sLater) {
    arena(3, 2);
    auto* view = open();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(until([&] { return view->chooser() && view->chooser()->getOpacity() == 255; }, 15));
    EXPECT_EQ(view->state(), "STATE_SCOUT");
    auto* chooser = view->chooser();
    EXPECT_FALSE(w("FastFightBtn", chooser)->isVisible());  // no fast fight in the arena
    tap(w("Button_3", chooser));
    const double pressed = clockNow() - 0.1;
    tap(w("Button_1", chooser));
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 3));
    EXPECT_NEAR(clockNow() - pressed, 1.4, 0.11);
    EXPECT_EQ(lineUps()[0]["Lineup"]["Lineup"], 3);
    loop.run(20);
    EXPECT_EQ(lineUps().size(), 1u);  // the second press sent nothing
    EXPECT_EQ(chooser->getParent(), view);  // the faded chooser stays
}

TEST_F(ArenaView, ASmallTeamSendsNoFormationAndAnyArenaAnswerStopsTheResend) {
    arena(2, 1);
    auto* view = open();
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 15));
    EXPECT_EQ(view->chooser(), nullptr);
    EXPECT_EQ(lineUps()[0]["Lineup"]["Lineup"], 0);
    // Its copies, not the bag's cards, stand on the board at full HP.
    EXPECT_NE(view->cardView(1)->getCard(), nullptr);
    auto* r = currentReconnectManager();
    const baseAtkView* slot = view;  // the owner of its resend slot
    EXPECT_TRUE(r->hasCustomReconnect(slot));
    // An enter answer, not the fight's: the resend stops, the view still waits for its fight.
    answer(MSG_TYPE::JJC_RES, support::asServerSends(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}}));
    EXPECT_FALSE(r->hasCustomReconnect(slot));
    loop.run(60);
    EXPECT_EQ(lineUps().size(), 1u);
    EXPECT_EQ(view->star, 0);
    fight({{"Star", 2}, {"Hurt", json::array()}});
    EXPECT_EQ(view->star, 2);  // the fight answer is still taken
}

TEST_F(ArenaView, TheChaseRunsByItselfAndTheResultTapPops) {
    arena(1, 1, 30);  // a hurt bag card fights at full HP
    auto* view = open(0);
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 15));
    EXPECT_EQ(player->getCardManager()->getCardByWid(1)->getHp(), 30);
    EXPECT_EQ(view->cardView(1)->getCard()->getHp(), 100);
    fight({{"Star", 2},
           {"Hurt", {hit(3, 0, 0, 0, 20), hit(6, 0, 0, 0, 10)}},
           {"SelfInfo", {hpOf(1, 90)}},
           {"EnemyInfo", {hpOf(7, 80, 120), hpOf(99, 1)}}});  // an entry matching no card changes nothing
    ASSERT_TRUE(until([&] { return view->cardView(7) != nullptr; }, 5));
    EXPECT_EQ(view->cardView(7)->atkMaxHp(), 120);
    EXPECT_EQ(view->cardView(1)->getCard()->getHp(), 90);
    // No side fell in the melee: the chase comes at once, the day 3 s later, its records 4 s later.
    ASSERT_TRUE(until([&] { return view->state() == "STATE_CATCH"; }));
    const double chase = clockNow();
    EXPECT_EQ(view->dayBackground()->getOpacity(), 0);
    ASSERT_TRUE(until([&] { return view->dayBackground()->getOpacity() > 0; }, 5));
    EXPECT_NEAR(clockNow() - chase, 3.1, 0.21);
    EXPECT_EQ(view->queue(5).size(), 1u);  // the phase 6 record waits in the chase queue
    ASSERT_TRUE(until([&] { return view->state() == "STATE_FINISH"; }, 20));
    EXPECT_EQ(view->cardView(7)->getCard()->getHp(), 50);
    ASSERT_TRUE(until([&] { return child<missionFiniRankLayer>() != nullptr; }, 5));
    EXPECT_EQ(child<missionFiniRankLayer>()->grade(), 2);
    EXPECT_EQ(child<missionFiniRankLayer>()->getLocalZOrder(), 100);
    tapResult();
    EXPECT_EQ(dynamic_cast<pvpAtkView*>(running()), nullptr);
    EXPECT_TRUE(app().viewName().empty());
    EXPECT_EQ(player->getCardManager()->getCardByWid(1)->getHp(), 30);  // the bag's card untouched
}

TEST_F(ArenaView, AFailedFightAnswerShowsItsErrorAndLeaves) {
    for (int64_t succ : {12, 987654}) {
        arena(1, 1);
        open();
        ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 15));
        errors.clear();
        fight({{"Succ", succ}});
        loop.run(19);
        EXPECT_NE(dynamic_cast<pvpAtkView*>(running()), nullptr) << "the text shows first";
        EXPECT_TRUE(until([&] { return dynamic_cast<pvpAtkView*>(running()) == nullptr; }, 1)) << succ;
        EXPECT_TRUE(app().viewName().empty());
    }
}

// ---- legion war -----------------------------------------------------------------------------

struct LegionView : PvpViews {
    legionMgr& legion() { return *player->getLegionMgr(); }
    // Team 1 of n hurt cards; the gate's defenders; the enter answer opens the view.
    legionAtkView* open(int n, int64_t bagHp = 40) {
        bag(6, n, bagHp);
        json defenders = json::array();
        for (int i = 1; i <= 2; ++i) defenders.push_back({{"Id", 6 + i}, {"WID", 100 + i}, {"MaxHp", 100}, {"Lvl", 3}, {"Hp", 100}});
        legion().setEnemyTeam(defenders);
        answer(MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 9}, {"Enter", {{"IsEmpty", 0}, {"Spy", 1}}}});
        loop.step(0.1);
        sent.clear();
        return dynamic_cast<legionAtkView*>(running());
    }
    std::vector<json> lineUps() const { return sentOf(MSG_TYPE::CLAN_WAR_REQ, "Type", 10); }
    void serverTime(int64_t t) { currentTimeManager()->update(t); }
};

TEST_F(LegionView, ItFightsAtFullHpAndGivesTheCardsTheirHpBack) {
    auto* view = open(3);
    ASSERT_NE(view, nullptr);
    auto* bagCard = player->getCardManager()->getCardByWid(2).get();
    EXPECT_EQ(bagCard->getHp(), 100);  // the war is fought at full HP
    EXPECT_EQ(view->cardView(2)->atkMaxHp(), 100);
    ASSERT_TRUE(until([&] { return view->timeLimitRunning(); }, 15));
    // The server clock stands still (no heartbeat answer): the limit does not run out.
    loop.run(150);
    EXPECT_TRUE(lineUps().empty());
    EXPECT_FALSE(view->chooser()->selCamp());
    serverTime(now + 9);
    loop.run(12);
    EXPECT_TRUE(lineUps().empty());
    serverTime(now + 10);
    ASSERT_TRUE(until([&] { return view->chooser()->selCamp(); }, 1.1));
    const double chosen = clockNow();
    EXPECT_FALSE(view->timeLimitRunning());
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 1));
    EXPECT_NEAR(clockNow() - chosen, 0.3, 0.11);
    EXPECT_EQ(lineUps()[0]["LineUp"], 0);
    // The replay: card 2 falls, card 1 is hurt.
    answer(MSG_TYPE::CLAN_WAR_RSP,
           {{"Succ", 0},
            {"Type", 10},
            {"Fight",
             {{"Succ", 0}, {"Star", 5}, {"Hurt", {hit(3, 1, 0, 1, 100), hit(3, 1, 1, 0, 30)}}, {"EnemyInfo", {hpOf(7, 100), hpOf(8, 100)}}}}});
    ASSERT_TRUE(until([&] { return view->state() == "STATE_FINISH"; }));
    EXPECT_EQ(bagCard->getState(), "dead");
    tapResult();
    EXPECT_TRUE(app().viewName().empty());
    for (int64_t wid : {1, 2, 3}) {
        EXPECT_EQ(player->getCardManager()->getCardByWid(wid)->getHp(), 40) << wid;
        EXPECT_EQ(player->getCardManager()->getCardByWid(wid)->getState(), "qingshang") << wid;
    }
}

TEST_F(LegionView, APressBeforeTheLimitIsSentAndTheLimitSendsNothing) {
    auto* view = open(4);
    ASSERT_TRUE(until([&] { return view->timeLimitRunning() && view->chooser()->getOpacity() == 255; }, 15));
    serverTime(now + 9);
    loop.run(5);
    tap(w("Button_5", view->chooser()));
    const double pressed = clockNow() - 0.1;
    loop.run(10);
    EXPECT_FALSE(view->timeLimitRunning());  // ended at the first tick after the press
    serverTime(now + 12);
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 3));
    EXPECT_NEAR(clockNow() - pressed, 1.4, 0.11);
    EXPECT_EQ(lineUps()[0]["LineUp"], 5);
    loop.run(30);
    EXPECT_EQ(lineUps().size(), 1u);
    EXPECT_FALSE(view->timeLimitRunning());
}

TEST_F(LegionView, AFailedLineUpStopsTheResendShowsItsTextAndLeavesOtherListenersAlone) {
    int others = 0;
    auto keep = legion().addEventListener(legionMgr::WAR_FIGHT, [&](const fw::EventRecord&) { ++others; });
    auto* view = open(2);
    ASSERT_TRUE(until([&] { return !lineUps().empty(); }, 15));
    EXPECT_FALSE(view->timeLimitRunning());  // no chooser, no limit
    auto* r = currentReconnectManager();
    const baseAtkView* slot = view;
    EXPECT_TRUE(r->hasCustomReconnect(slot));
    answer(MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 31}, {"Type", 10}});
    EXPECT_FALSE(r->hasCustomReconnect(slot));
    EXPECT_EQ(errors, std::vector<int64_t>{31});  // shown once, by the legion manager
    ASSERT_TRUE(until([&] { return app().viewName().empty(); }, 2.5));
    loop.step(0.1);  // the view leaves the screen
    EXPECT_EQ(player->getCardManager()->getCardByWid(1)->getHp(), 40);
    answer(MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 10}, {"Fight", {{"Succ", 0}}}});
    EXPECT_EQ(others, 1);  // the view took only its own listeners with it
}

// ---- wheel war ------------------------------------------------------------------------------

struct WheelView : PvpViews {
    battleAmongManager& wheel() { return *player->getBattleAmongManager(); }
    // Own vanguard: cards 1-2, middle: card 3; the enemy's vanguard 7-8 and middle 9.
    void teams() {
        bag(6, 1);
        answer(MSG_TYPE::WHEEL_WAR_RSP, {{"succ", 0}, {"msgtype", 1}, {"self", {{"team0_wid", {1, 2}}, {"team1_wid", {3}}}}});
        json middle = json::array({card(9, 109)});
        answer(MSG_TYPE::WHEEL_WAR_RSP,
               {{"succ", 0}, {"msgtype", 3}, {"enemy", {{"team_cards_1", enemyCards(2)}, {"team_cards_2", middle}}}});
    }
    battleAmongAtkView* open(json rounds) {
        teams();
        answer(MSG_TYPE::WHEEL_WAR_RSP, {{"succ", 0}, {"msgtype", 7}, {"wheelFight", std::move(rounds)}});
        app().enterView("BattleAmongAttackView", false);
        loop.step(0.1);
        return dynamic_cast<battleAmongAtkView*>(running());
    }
    static json round(int star, int spy, json hurt, json self, json enemy) {
        return {{"spy", spy}, {"fight", {{"Star", star}, {"Hurt", std::move(hurt)}, {"SelfInfo", std::move(self)}, {"EnemyInfo", std::move(enemy)}}}};
    }
    int64_t hpAt(battleAmongAtkView* v, int index) {
        auto* c = v->cardView(index);
        return c ? c->getCard()->getHp() : -1;
    }
};

TEST_F(WheelView, TwoRoundsTheLoserBringsItsMiddleTeamAndTheWinnerKeepsItsHp) {
    // Round 1: the enemy vanguard fells both own vanguard cards (own defeat). Round 2: the own
    // middle team (card 3) against the enemy vanguard, which kept 70 and 100 HP.
    auto* view = open({round(5, 0, {hit(3, 0, 0, 0, 30), hit(3, 1, 0, 0, 100), hit(3, 1, 1, 1, 100)},
                            {hpOf(1, 100), hpOf(2, 100)}, {hpOf(7, 100), hpOf(8, 100)}),
                      round(2, 1, {hit(3, 0, 0, 0, 70), hit(3, 0, 0, 1, 100)}, {hpOf(3, 60)}, {hpOf(7, 5), hpOf(8, 5)})});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->roundCount(), 2u);
    ASSERT_NE(view->cardView(7), nullptr);
    ASSERT_TRUE(until([&] { return view->state() == "STATE_RESULT" && view->resultPanel(); }));
    EXPECT_EQ(view->spy(), 0);
    EXPECT_FALSE(w("TapHint", view->resultPanel())->isVisible());
    loop.run(30);
    EXPECT_FALSE(view->resultPanel() && view->resultPanel()->takesTaps());
    // The round's result closes itself; no tap is needed.
    ASSERT_TRUE(until([&] { return view->state() == "STATE_ENTRANCE"; }, 10));
    EXPECT_EQ(child<missionFiniRankLayer>(), nullptr);
    EXPECT_EQ(view->fightRound, 2);
    EXPECT_EQ(view->enterSide, battleAmongAtkView::SELF_TEAM);
    EXPECT_EQ(view->curTeamListID(battleAmongAtkView::SELF_TEAM), battleAmongManager::TEAM_INDEX::MIDDLE);
    EXPECT_EQ(view->playerLayers().size(), 1u);  // the middle team holds one card: position 2 emptied
    EXPECT_EQ(view->cardView(2), nullptr);
    EXPECT_EQ(view->cardView(1)->getId(), 3);
    EXPECT_EQ(hpAt(view, 1), 60);
    EXPECT_EQ(hpAt(view, 7), 70);  // kept, not round 2's 5
    EXPECT_EQ(hpAt(view, 8), 100);
    EXPECT_EQ(view->spy(), 1);
    ASSERT_TRUE(until([&] { return view->state() == "STATE_END"; }));
    EXPECT_EQ(hpAt(view, 7), 0);
    missionFiniRankLayer* rank = nullptr;
    ASSERT_TRUE(until([&] { return (rank = child<missionFiniRankLayer>()) && rank->takesTaps(); }, 10));
    EXPECT_EQ(rank->grade(), 2);  // the last round's grade
    loop.run(50);
    EXPECT_NE(child<missionFiniRankLayer>(), nullptr);  // the final result waits for its tap
    tapResult();
    EXPECT_TRUE(app().viewName().empty());
}

TEST_F(WheelView, ThreeRoundsEndMiddleAgainstMiddle) {
    // Round 1 own victory: the enemy's middle team (card 9) enters; the own vanguard stays with
    // its fallen card 2. Round 2 own defeat: the own middle team enters. Round 3 middle against middle.
    auto* view = open({round(1, 1, {hit(3, 0, 0, 0, 100), hit(3, 1, 1, 1, 100), hit(3, 0, 0, 1, 100)},
                            {hpOf(1, 100), hpOf(2, 100)}, {hpOf(7, 100), hpOf(8, 100)}),
                      round(4, 0, {hit(3, 1, 0, 0, 100)}, {hpOf(1, 1)}, {hpOf(9, 80)}),
                      round(3, 1, {hit(3, 0, 0, 0, 80)}, {hpOf(3, 50)}, {hpOf(9, 1)})});
    ASSERT_TRUE(until([&] { return view->fightRound == 2 && view->state() == "STATE_ENTRANCE"; }));
    EXPECT_EQ(view->enterSide, battleAmongAtkView::ENEMY_TEAM);
    EXPECT_EQ(view->monsterCards().size(), 1u);
    EXPECT_EQ(view->cardView(7)->getId(), 9);
    EXPECT_EQ(view->cardView(8), nullptr);
    EXPECT_EQ(hpAt(view, 7), 80);
    EXPECT_EQ(hpAt(view, 1), 100);  // the own vanguard kept its HP, not round 2's 1
    EXPECT_TRUE(view->cardView(2)->isDead());
    ASSERT_TRUE(until([&] { return view->fightRound == 3 && view->state() == "STATE_ENTRANCE"; }));
    EXPECT_EQ(view->cardView(1)->getId(), 3);
    EXPECT_EQ(view->cardView(7)->getId(), 9);
    EXPECT_EQ(hpAt(view, 1), 50);
    EXPECT_EQ(hpAt(view, 7), 80);
    ASSERT_TRUE(until([&] { return view->state() == "STATE_END"; }));
    tapResult();
    EXPECT_TRUE(app().viewName().empty());
}

TEST_F(WheelView, AnAnswerWithNoRoundShowsTheTextAndLeaves) {
    auto* view = open(json::array());
    ASSERT_NE(view, nullptr);
    loop.run(5);
    EXPECT_EQ(view->state(), "STATE_START");
    EXPECT_TRUE(until([&] { return app().viewName().empty(); }, 2.5));
}

}  // namespace

// ---- the stand-in managers as the views read them --------------------------------------------

TEST_F(PvpViews, TheManagersHandOutCopiesAndAnnounceOnlyWhatSucceeded) {
    bag(4, 2, 30);
    auto* bagCard = player->getCardManager()->getCardByWid(3).get();
    // Arena: the attack team is copies at full HP; after an opponent answer with Flag 1, copies of team 1.
    pvpManager& pvp = *player->getPvpManager();
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 1}, {"Info", {{"AttkTeam", {{"TeamCards", {{{"WID", 3}}, {{"WID", 4}}}}}}}}});
    ASSERT_EQ(pvp.getAtkTeam().size(), 2u);
    EXPECT_NE(pvp.getAtkTeam()[0].get(), bagCard);
    EXPECT_EQ(pvp.getAtkTeam()[0]->getHp(), 100);
    EXPECT_EQ(bagCard->getHp(), 30);
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 2}, {"Enemy", {{"Cards", enemyCards(3)}, {"Flag", 1}}}});
    EXPECT_EQ(pvp.getEnemyDefTeamPlayer().size(), 3u);
    ASSERT_EQ(pvp.getAtkTeam().size(), 2u);
    EXPECT_EQ(pvp.getAtkTeam()[0]->getWid(), 1);
    EXPECT_EQ(pvp.getAtkTeam()[0]->getHp(), 100);
    std::vector<int64_t> spies;
    auto sub = pvp.addEventListener(pvpManager::PVP_EVENT::ENTER_PVP,
                                    [&](const fw::EventRecord& e) { spies.push_back(plat::jsonInt(e, "spy")); });
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 4}, {"Spy", 1}}}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 0}}}});
    EXPECT_EQ(spies, std::vector<int64_t>{0});

    // Legion: an empty gate shows its text and opens nothing; a refused answer shows its code only.
    std::vector<std::string> tips;
    playerdeps::backend().showMsgTips = [&](const std::string& t) { tips.push_back(t); };
    int warFights = 0;
    auto lsub = player->getLegionMgr()->addEventListener(legionMgr::WAR_FIGHT, [&](const fw::EventRecord&) { ++warFights; });
    answer(MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 9}, {"Enter", {{"IsEmpty", 1}, {"Spy", 1}}}});
    answer(MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 5}, {"Type", 10}});
    loop.step(0.1);
    EXPECT_TRUE(app().viewName().empty());
    EXPECT_EQ(tips, std::vector<std::string>{MESSAGE_TIPS("WAR_ENEMY_EMPTY")});
    EXPECT_EQ(errors, std::vector<int64_t>{5});
    EXPECT_EQ(warFights, 0);
}
