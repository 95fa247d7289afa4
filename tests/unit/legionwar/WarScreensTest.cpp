// The legion-war screens' rules and their screens in the legion scene: the sign-up button by phase
// and office and its countdown, the fighting markers' window, the help text's height, the
// defence picker's rows, marks and hand-back, the team changes the detail sends, editing by
// office and phase, the breach shade, record texts, ranks, the rewards' order, bands and claims.
#include <gtest/gtest.h>

#include <functional>

#include "../legion/LegionTestSupport.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "app/scenes/MainScene.h"
#include "app/data/db/Tables.h"
#include "app/layer/BroadcastLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/guideOverlay.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "app/layer/legion/DefenseCardSelLayer.h"
#include "app/layer/legion/LegionSignUpLayer.h"
#include "app/layer/legion/LegionWarDetailLayer.h"
#include "app/layer/legion/LegionWarLayer.h"
#include "framework/ui/ScrollView.h"
#include "app/layer/legion/WarCityLayer.h"
#include "app/layer/legion/WarHelpLayer.h"
#include "app/layer/legion/WarRewardLayer.h"
#include "app/layer/legion/WarRewardView.h"
#include "app/layer/legion/WarUi.h"
#include "app/scenes/LegionScene.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/TableView.h"
#include "framework/ui/TextFloor.h"
#include "message.h"
#include "support/Schema.h"

using namespace MSG_TYPE;
using nlohmann::json;

namespace {

// Fixture for a player in legion 101 at level 5. Tests feed server answers in through war() and
// phase(), let time pass with frames(), and read the client's requests back from sentOf().
struct WarScreens : legiontest::LegionFixture {
    void SetUp() override {
        LegionFixture::SetUp();
        legion().initLegionIdAndLevel(101, 5);
    }
    // The body is taken by value, so stamping the success code here leaves the caller's JSON as it
    // was. A failing answer cannot be sent this way, because Succ is overwritten with 0.
    void war(json body) {
        body["Succ"] = 0;
        answer(CLAN_WAR_RSP, body);
    }
    // Answers the phase query: the next phase is type + 1 and begins 600 s after now. JoinTotal
    // starts at 3, which is the base for the count of 4 checked after a sign-up.
    void phase(int type, int pos, int join = 1) {
        war({{"Type", 1}, {"Phase", {{"Type", type}, {"NextPhase", type + 1}, {"NextPhaseTime", now + 600}, {"HasJoin", join},
                                     {"SelfPos", pos}, {"DayCount", 2}, {"JoinTotal", 3}}}});
    }
    // Frames of 0.1 s on the manual clock.
    void frames(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
    // The subsystem is installed before the scene is entered. The result is null when the root
    // scene is some other scene, so callers that care assert on it.
    legionScene* openScene() {
        installLegionSubsystem();
        app().enterLegionScene();
        frames(1);
        inbox.clear();  // the scene's own phase query is answered by each test
        return dynamic_cast<legionScene*>(app().rootScene());
    }
    // The first enemy city in the fighting phase, over the situation `info` answers.
    WarCityLayer* enterCity(const char* info) {
        // The order matters: the phase is known before the scene opens, and the situation is
        // delivered before the city screen is shown, so that screen has its towns when it is
        // built. The result is null if another layer is on show.
        phase(4, 3);
        auto* scene = openScene();
        war(json::parse(info));
        scene->showWarCityLayer(1);
        frames(0.5);
        return dynamic_cast<WarCityLayer*>(scene->outLayer());
    }
    // Team changes (requests of Type 5) in the order they were sent, counted from the last
    // sent.clear(). Other war requests, such as queries made by the screens, are passed over.
    std::vector<json> teamChanges() const {
        std::vector<json> out;
        for (const auto& b : sentOf(CLAN_WAR_REQ))
            if (b["Type"] == 5) out.push_back(b["TeamChg"]);
        return out;
    }
    // Builds a card pool from pairs of pool index and position. Position 0 is a free card, any
    // other value a card already placed.
    static json pool(std::initializer_list<std::pair<int, int>> idxPos) {
        json p = json::array();
        for (auto [idx, pos] : idxPos)
            p.push_back({{"Idx", idx}, {"Pos", pos}, {"Uin", 1}, {"WorldId", 1},
                         {"Card", {{"Id", db::cardDef().rows()[0].key()}, {"WID", idx}, {"Lvl", 3}, {"Hp", 10}, {"MaxHp", 10}}}});
        return p;
    }
};

// The press depends on the phase, on whether the legion has joined, on the player's office and on
// whether a card is already submitted. Both the rule and the state picture are called directly,
// with no screen open.
TEST_F(WarScreens, SignUpButtonByPhaseOfficeAndCard) {
    using S = LegionSignUpLayer::Press;
    // The cases show what takes precedence. With no sign-up yet, office 1 is refused while offices
    // 2 and 3 are asked to confirm. Once the legion has joined, office 1 may pick a card too, and
    // with a card submitted offices 2 and 3 are led to the defence tab instead.
    struct Case {
        int type, join, pos;
        bool sub;
        S press;
    } cases[] = {
        {0, 1, 3, true, S::PHASE_INVAILD}, {5, 1, 3, true, S::ENDING},       {1, 1, 3, true, S::DEFENCE_TAB},
        {2, 1, 2, true, S::DEFENCE_TAB},   {1, 1, 1, true, S::HAS_JOIN},     {4, 1, 1, false, S::PICK_CARD},
        {1, 1, 3, false, S::PICK_CARD},    {1, 0, 3, false, S::CONFIRM_JOIN}, {3, 0, 2, false, S::CONFIRM_JOIN},
        {1, 0, 1, false, S::POSITION_LIMIT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegionSignUpLayer::pressRule({{"Type", c.type}, {"HasJoin", c.join}, {"SelfPos", c.pos}}, c.sub), c.press)
            << c.type << " " << c.join << " " << c.pos << " " << c.sub;
    // A null picture means none is drawn: before the war, and at its end for a legion that took
    // part. A legion that did not join still gets the "none" picture in phase 5.
    EXPECT_EQ(LegionSignUpLayer::statePicture({{"Type", 0}}, false), nullptr);
    EXPECT_EQ(LegionSignUpLayer::statePicture({{"Type", 5}, {"HasJoin", 1}}, true), nullptr);
    EXPECT_STREQ(LegionSignUpLayer::statePicture({{"Type", 5}, {"HasJoin", 0}}, false), LegionSignUpLayer::kStateNone);
    EXPECT_STREQ(LegionSignUpLayer::statePicture({{"Type", 2}, {"HasJoin", 1}}, false), LegionSignUpLayer::kStateJoined);
    // A submitted card wins over the plain joined picture.
    EXPECT_STREQ(LegionSignUpLayer::statePicture({{"Type", 2}, {"HasJoin", 1}}, true), LegionSignUpLayer::kStateCard);
}

TEST_F(WarScreens, CountdownIsAClockBelowADayThenTheDate) {
    const int64_t t = 1'700'000'000;
    // 86399 s is one second short of a day: 23 h, 59 min and 59 s. It is the longest wait still
    // shown as a clock.
    EXPECT_EQ(LegionSignUpLayer::timeText(t + 86399, t), "23:59:59");
    EXPECT_EQ(LegionSignUpLayer::timeText(t, t), "00:00:00");
    // The expected date goes through the same local time conversion as the screen, so the check
    // holds in whatever time zone it runs.
    const std::tm day = warui::localTime(t + 86400);
    EXPECT_EQ(LegionSignUpLayer::timeText(t + 86400, t),
              formatText(MESSAGE_TIPS("WAR_OPEN_TIME_FORMAT"), {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday}));
    // A moment already past gives no text at all, unlike the exact moment, which still reads
    // 00:00:00.
    EXPECT_EQ(LegionSignUpLayer::timeText(t - 1, t), std::nullopt);
}

TEST_F(WarScreens, SignUpPanelFollowsThePhaseAndJoins) {
    // Not joined yet, seen by office 3, which is the case where pressing the button asks for
    // confirmation.
    phase(1, 3, 0);
    auto* scene = openScene();
    ASSERT_NE(scene, nullptr);
    scene->showWarSignUpLayer();
    frames(1);
    auto* signUp = dynamic_cast<LegionSignUpLayer*>(scene->outLayer());
    ASSERT_NE(signUp, nullptr);
    EXPECT_TRUE(signUp->breathing());
    signUp->signUpWar();
    ASSERT_TRUE(signUp->confirmBox()->isShown());
    EXPECT_EQ(signUp->confirmBox()->text(), MESSAGE_TIPS("JOIN_WAR_TIPS"));
    // Cleared so that the count below covers just what the confirm button sends.
    sent.clear();
    frames(0.5);
    tap(signUp->confirmBox()->confirmButton());
    ASSERT_EQ(sentOf(CLAN_WAR_REQ).size(), 1u);
    EXPECT_EQ(sentOf(CLAN_WAR_REQ)[0]["Type"], 2);
    // The answer to the sign-up carries no totals: the client marks the legion as joined and
    // raises the stored JoinTotal itself, from 3 to 4.
    war({{"Type", 2}});
    EXPECT_TRUE(legion().isJoinWar());
    EXPECT_EQ(legion().getCurPhaseInfo()["JoinTotal"], 4);
    // A card that left the bag while the picker was open is not sent.
    sent.clear();
    // The package id belongs to no card in the bag, so the callback has to look the card up again
    // and drop the choice.
    signUp->onCardSelCallBack({.teamWid = 0, .pkgWid = 987654321});
    EXPECT_TRUE(sentOf(CLAN_WAR_REQ).empty());
    // Waiting with the legion signed up: the panel gives way to the war map.
    phase(3, 3, 1);
    frames(1.2);
    EXPECT_NE(dynamic_cast<LegionWarLayer*>(scene->outLayer()), nullptr);
}

TEST_F(WarScreens, BackFromAFightWithoutALegionGoesHome) {
    phase(4, 3);
    auto* scene = openScene();
    scene->showWarMapLayer();
    frames(0.5);
    // An empty scene stands in for the fight view, so the test can push and pop it without running
    // a fight.
    screens::registerView("LegionAttackView", [](const SceneArgs&) { return eng::make<eng::Scene>(); });
    app().pushLegionAttackView(1);
    frames(0.5);
    legion().setLegionEmpty();  // put out of the legion during the fight
    app().popView();
    // Popping returns to the legion scene, which has no legion to show any more. The frames give
    // it time to switch to the main scene.
    frames(2);
    EXPECT_NE(dynamic_cast<MainScene*>(app().rootScene()), nullptr);
}

TEST_F(WarScreens, FightingMarkersWithinThirtySecondsOfTheLatestTownFight) {
    const int64_t t = 1'700'000'000;
    // Each number is how many seconds ago a town was attacked. A negative one becomes LastFight 0,
    // a town that has not been fought over.
    auto enemy = [&](std::vector<int64_t> ago) {
        json towns = json::array();
        for (int64_t a : ago) towns.push_back({{"HP", 10}, {"LastFight", a < 0 ? 0 : t - a}});
        return json{{"Towns", towns}};
    };
    // The window is open at its far end: 29 s ago counts, 30 s ago does not.
    EXPECT_EQ(LegionWarLayer::latestFight(enemy({29}), t), t - 29);
    EXPECT_EQ(LegionWarLayer::latestFight(enemy({30}), t), std::nullopt);
    // Of 0, 25 s, 5 s and 40 s the most recent wins, whatever its place in the list.
    EXPECT_EQ(LegionWarLayer::latestFight(enemy({-1, 25, 5, 40}), t), t - 5);
    EXPECT_EQ(LegionWarLayer::latestFight(json::object(), t), std::nullopt);
    // The first town decides: with it at 0 HP the city has fallen even though the second is whole,
    // while a fallen second town alone is not enough.
    EXPECT_TRUE(LegionWarLayer::hasFallen(json::parse(R"({"Towns": [{"HP": 0}, {"HP": 100}]})")));
    EXPECT_FALSE(LegionWarLayer::hasFallen(json::parse(R"({"Towns": [{"HP": 1}, {"HP": 0}]})")));
}

TEST_F(WarScreens, MapMarkersAreKeyedByLegionNotPosition) {
    phase(4, 3);
    auto* scene = openScene();
    auto situation = [&](json enemies) { war({{"Type", 3}, {"Info", {{"AttkNum", 1}, {"AttkMax", 3}, {"Enemys", enemies}}}}); };
    // An enemy legion with one town, last attacked the given number of seconds ago.
    auto legionAt = [&](int64_t id, int64_t ago) {
        json town = {{"HP", 100}, {"LastFight", now - ago}};
        return json{{"Info", {{"Id", id}, {"Name", "敌" + std::to_string(id)}}}, {"Towns", json::array({town})}};
    };
    // Legion 7 was fought 10 s ago, inside the thirty-second window, and legion 8 100 s ago,
    // outside it. So position 1 has a marker and position 2 has none.
    situation(json::array({legionAt(7, 10), legionAt(8, 100)}));
    scene->showWarMapLayer();
    frames(0.5);
    auto* map = dynamic_cast<LegionWarLayer*>(scene->outLayer());
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->hasMarker(1));
    EXPECT_FALSE(map->hasMarker(2));
    frames(5.5);
    EXPECT_FALSE(map->hasMarker(1));  // gone after 5 s
    // The same fight read again gives none, now at another position too.
    situation(json::array({legionAt(8, 100), legionAt(7, 10)}));
    // Legion 7 now stands second, and its fight at 10 s is still inside the window. The marker
    // stays away because that legion's fight has been shown already; remembering by position would
    // light position 2 here.
    EXPECT_FALSE(map->hasMarker(1) || map->hasMarker(2));
}

// The map is a strip wider than the screen: an arrow at an edge tells that more lies that way.
TEST_F(WarScreens, MapEdgeArrowsShowWhereMoreOfTheStripLies) {
    phase(4, 3);
    auto* scene = openScene();
    scene->showWarMapLayer();
    frames(0.5);
    auto* map = dynamic_cast<LegionWarLayer*>(scene->outLayer());
    ASSERT_NE(map, nullptr);
    auto* scroll = dynamic_cast<fw::ui::ScrollView*>(map->widget("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    struct Case {
        float percent;
        bool left, right;
    };
    // The value 40 stands for the position the map opens at, so that case makes no jump and has to
    // come first. At 0 the left arrow goes, at 100 the right one, and in between both show.
    for (const Case& c : {Case{40, true, true}, Case{0, false, true}, Case{100, true, false}, Case{50, true, true}}) {
        if (c.percent != 40) scroll->jumpToPercentHorizontal(c.percent);
        // An arrow that does not exist counts as hidden, so a missing widget fails the cases that
        // expect one instead of crashing.
        EXPECT_EQ(map->widget("leftArrow") && map->widget("leftArrow")->isVisible(), c.left) << c.percent;
        EXPECT_EQ(map->widget("rightArrow") && map->widget("rightArrow")->isVisible(), c.right) << c.percent;
    }
}

TEST_F(WarScreens, HelpTextHeight) {
    // A tall text gives 2500 for 3000, while short ones never fall below 520: both 600 and 0 end
    // there.
    EXPECT_EQ(WarHelpLayer::textHeight(3000), 2500);
    EXPECT_EQ(WarHelpLayer::textHeight(600), 520);
    EXPECT_EQ(WarHelpLayer::textHeight(0), 520);
}

TEST_F(WarScreens, HpPercentsAndTownNames) {
    // A maximum of 0 gives 0 instead of a division by zero, and results are kept within 0 to 100.
    EXPECT_EQ(warui::hpPercent(0, 0), 0);
    EXPECT_EQ(warui::hpPercent(5, 0), 0);
    EXPECT_EQ(warui::hpPercent(-5, 10), 0);
    // 99.9 percent is cut down to 99, so that 100 is reached only with full HP.
    EXPECT_EQ(warui::hpPercent(999, 1000), 99);
    EXPECT_EQ(warui::hpPercent(1000, 1000), 100);
    EXPECT_EQ(warui::hpPercent(2000, 1000), 100);
    // Numbers outside the known towns give an empty name, not a message key or a crash.
    EXPECT_EQ(warui::townName(0), "");
    EXPECT_EQ(warui::townName(5), "");
    EXPECT_EQ(warui::townName(1), msgText("LEGION_WAR_CITY", 1));
}

TEST_F(WarScreens, CityGatesBarsAndTapsOnMissingTowns) {
    // One town is given, with HP left but a maximum of 0, so the bar has nothing to divide by and
    // gates beyond the first have no data.
    auto* city = enterCity(R"({"Type": 3, "Info": {"AttkNum": 2, "Enemys": [{"Info": {"Id": 7}, "Towns": [{"Type": 1, "HP": 50, "MaxHP": 0}]}]}})");
    ASSERT_NE(city, nullptr);
    auto* bar = fw::ui::seekWidget<fw::ui::LoadingBar>(city->gatePanel(1), "doorBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 0);  // no maximum: an empty bar
    sent.clear();
    city->tapGate(3);  // the situation names no third town
    frames(2);
    // Other requests may go out in the meantime. What must not be there is an attack, Type 9.
    EXPECT_TRUE(sentOf(CLAN_WAR_REQ).empty() || sentOf(CLAN_WAR_REQ).back()["Type"] != 9);
    city->tapGate(1);
    ASSERT_FALSE(sentOf(CLAN_WAR_REQ).empty());
    // The target is the enemy legion's Id, 7, and not its place in the list, which is 1. Pos is
    // the gate that was tapped.
    EXPECT_EQ(sentOf(CLAN_WAR_REQ).back()["Enter"], (json{{"Target", 7}, {"Pos", 1}, {"TeamIdx", 0}}));
}

TEST_F(WarScreens, TheCityAddButtonBuysAnAttackForNoGate) {
    // Enough for the price of 50, so the purchase is not turned down for lack of money.
    roleValues().rmb = 500;
    phase(4, 3);
    auto* scene = openScene();
    // Written out here and not passed to enterCity(), because the same situation is sent again
    // after the purchase with one attack more.
    const json situation = json::parse(R"({"Type": 3, "Succ": 0, "Info": {"AttkNum": 0, "BuyTime": 2, "AttkPrice": 50,
                                           "Enemys": [{"Info": {"Id": 7}, "Towns": [{"Type": 1, "HP": 50, "MaxHP": 100}]}]}})");
    answer(CLAN_WAR_RSP, support::asServerSends(CLAN_WAR_RSP, situation));
    scene->showWarCityLayer(1);
    frames(0.5);
    auto* city = dynamic_cast<WarCityLayer*>(scene->outLayer());
    ASSERT_NE(city, nullptr);
    // No attack left: the gate's tap makes it the waiting gate and offers a purchase, left unanswered.
    city->tapGate(1);
    // The waiting gate is the one to be attacked once a purchase goes through. Closing the box
    // without an answer leaves it set, which is the state the add button must clear.
    EXPECT_EQ(city->waitingGate(), 1);
    ASSERT_TRUE(city->confirmBox()->isShown());
    city->confirmBox()->hideConfirmBoxLayer();
    // The add button's purchase: bought, and the next situation attacks nothing by itself.
    frames(2);
    tap(city->widget("addbtn"));
    // Zero is no gate. If gate 1 stayed here, the purchase below would start an attack the player
    // did not ask for.
    EXPECT_EQ(city->waitingGate(), 0);
    ASSERT_TRUE(city->confirmBox()->isShown());
    frames(0.5);
    sent.clear();
    tap(city->confirmBox()->confirmButton());
    ASSERT_EQ(sentOf(CLAN_WAR_REQ).size(), 1u);
    // Type 11 is the purchase, and it is the single request the confirm button makes.
    EXPECT_EQ(sentOf(CLAN_WAR_REQ)[0]["Type"], 11);
    answer(CLAN_WAR_RSP, support::asServerSends(CLAN_WAR_RSP, {{"Type", 11}, {"Succ", 0}}));
    auto bought = situation;
    // With AttkNum at 1 an attack is possible again, so a gate still waiting would be attacked as
    // soon as this situation arrives.
    bought["Info"]["AttkNum"] = 1;
    answer(CLAN_WAR_RSP, support::asServerSends(CLAN_WAR_RSP, bought));
    frames(2);
    // Goes through all requests since the purchase, so an attack hidden between other queries is
    // found as well.
    for (const auto& r : sentOf(CLAN_WAR_REQ)) EXPECT_NE(r["Type"], 9) << r.dump();
}

// The tap lock's timer holds the city: left within the lock from a timer's callback, the city
// goes inside the timers' own update.
TEST_F(WarScreens, LeavingTheCityWithinTheTapLockReleasesIt) {
    auto* city = enterCity(R"({"Type": 3, "Info": {"AttkNum": 2, "Enemys": [{"Info": {"Id": 7}, "Towns": [{"Type": 1, "HP": 50, "MaxHP": 90}]}]}})");
    ASSERT_NE(city, nullptr);
    auto* scene = dynamic_cast<legionScene*>(app().rootScene());
    // Watches the city without keeping it alive. The plain pointer must not be used once the scene
    // has changed.
    eng::WeakPtr<WarCityLayer> weak(city);
    // The tap starts the lock's timer, and one second later the lock is still on.
    city->tapGate(1);
    frames(1);
    // Left from a timer's callback, as scripted input taps the back button.
    eng::scheduler().scheduleOnce([scene](double) { scene->showWarMapLayer(); }, 0);
    // Long enough for the scheduled change of screen to run and for the timer to let go of the
    // city.
    frames(3);
    // An empty weak pointer proves the city was destroyed and not merely taken off the screen.
    EXPECT_FALSE(weak.get());
    EXPECT_EQ(dynamic_cast<WarCityLayer*>(scene->outLayer()), nullptr);
}

TEST_F(WarScreens, DefencePickerRows) {
    using Rows = legionCardSelLayer::Rows;
    // An empty pool gives no row at all, whereas a pool whose cards are all placed gives one row
    // without cards, which holds the leave slot.
    EXPECT_EQ(DefenseCardSelLayer::rowsOf(json::array()), Rows{});
    EXPECT_EQ(DefenseCardSelLayer::rowsOf(pool({{1, 2}, {2, 4}})), Rows{{}});  // the leave slot alone
    // Card 2 is placed, so it is left out and the others keep their order. Five free cards fill
    // the first row; a sixth, as in the next check, starts a second one.
    EXPECT_EQ(DefenseCardSelLayer::rowsOf(pool({{1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}})), (Rows{{1, 3, 4, 5, 6}}));
    EXPECT_EQ(DefenseCardSelLayer::rowsOf(pool({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}})), (Rows{{1, 2, 3, 4, 5}, {6}}));
}

TEST_F(WarScreens, DefencePickerMarksOnReleaseAndHandsBackPoolIndexes) {
    openScene();
    std::vector<defenseCardChoice> got;
    // Opens a picker over the running scene and collects what it hands back in got, which keeps
    // growing through the whole test.
    auto pick = [&](DefenseCardSelLayer::SlotRequest req, json p) {
        auto picker = DefenseCardSelLayer::create([&](const defenseCardChoice& c) { got.push_back(c); }, req, std::move(p));
        running()->addChild(picker, 100);
        frames(0.3);
        return picker;
    };
    // A replacement (op 3) in position 2, whose present card is pool index 9. Cards 4 and 5 are
    // free.
    auto picker = pick({.op = 3, .pos = 2, .teamPosIdx = 9}, pool({{9, 2}, {4, 0}, {5, 0}}));
    ASSERT_EQ(picker->tiles().size(), 1u);
    ASSERT_EQ(picker->tiles()[0].size(), 2u);  // the slot's own card is not offered
    auto* first = picker->tiles()[0][0].get();
    auto* second = picker->tiles()[0][1].get();
    auto centre = [](eng::Node* n) { return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}); };
    const auto c1 = centre(first->getTouchLayer()), c2 = centre(second->getTouchLayer());
    // Two releases in a row: the second one moves the mark, so no more than one card is marked.
    picker->onTouchEnded(c1.x, c1.y, first);
    picker->onTouchEnded(c2.x, c2.y, second);
    EXPECT_FALSE(first->getBlackMask()->isVisible());
    EXPECT_TRUE(second->getBlackMask()->isVisible());
    // The mark is the card's pool index, 5, and not its place among the tiles, which is 1.
    EXPECT_EQ(picker->markedIdx(), 5);
    picker->confirm();
    ASSERT_TRUE(picker->confirmBox()->isShown());
    frames(0.5);
    tap(picker->confirmBox()->confirmButton());
    // Confirming first asks in a box; the choice is handed back once that box is confirmed.
    // teamWid carries the card that leaves and pkgWid the one that comes in, both as pool indexes.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].op, 3);
    EXPECT_EQ(got[0].pos, 2);
    EXPECT_EQ(got[0].teamWid, 9);
    EXPECT_EQ(got[0].pkgWid, 5);

    // The leave slot's button: a removal of the slot's card, of no card for an empty slot.
    std::function<eng::Node*(eng::Node*)> leaveBtn = [&](eng::Node* n) -> eng::Node* {
        if (!n || n->getName() == "LeaveBtn") return n;
        for (const auto& c : n->getChildren())
            if (auto* found = leaveBtn(c.get())) return found;
        return nullptr;
    };
    auto leaving = pick({.op = 3, .pos = 1, .teamPosIdx = 9}, pool({{9, 1}}));
    tap(leaveBtn(leaving->tableView->cellAtIndex(0)));
    ASSERT_EQ(got.size(), 2u);
    // The picker was opened for a replacement, op 3, but the leave button turns it into a removal,
    // op 2, with no incoming card.
    EXPECT_EQ(got[1].op, 2);
    EXPECT_EQ(got[1].pkgWid, 0);
    EXPECT_EQ(got[1].teamWid, 9);
    auto empty = pick({.op = 1, .pos = 1, .teamPosIdx = std::nullopt}, pool({{9, 0}}));
    empty->leave();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].op, 2);
    EXPECT_EQ(got[2].pos, 1);
    // An empty slot has no card to name, so teamWid stays unset and is not turned into an index of
    // 0, which could pass for a card.
    EXPECT_EQ(got[2].teamWid, std::nullopt);
    EXPECT_EQ(got[2].pkgWid, 0);
    EXPECT_EQ(empty->getParent(), nullptr);
    // Confirming with nothing marked closes and hands back nothing.
    auto none = pick({.op = 1, .pos = 1, .teamPosIdx = std::nullopt}, pool({{9, 0}}));
    none->confirm();
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(none->getParent(), nullptr);
}

TEST_F(WarScreens, DetailSendsTheSlotsOperationAndEditsByOfficeAndPhase) {
    // Office 1 may not edit. Offices 2 and 3 may in phases 0 to 2, and no longer once phase 3 has
    // begun.
    struct Case {
        int duties;
        int64_t phase;
        bool edit;
    } cases[] = {{1, 1, false}, {2, 1, true}, {3, 2, true}, {3, 3, false}, {3, 4, false}, {2, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(LegionWarDetailLayer::canEdit(c.duties, c.phase), c.edit) << c.duties << " " << c.phase;

    phase(1, 3);
    // The towns of this answer spell the key Hp, while the situation's towns above use HP.
    json towns = json::parse(R"([{"Type": 1, "Hp": 0}, {"Type": 2, "Hp": 10}])");
    // The outer Teams holds the card pool beside an inner Teams with the towns. Card 9 is placed
    // in town 2 and card 4 is free.
    war({{"Type", 4}, {"Teams", {{"Cards", pool({{9, 2}, {4, 0}})}, {"Teams", towns}}}});
    auto* scene = openScene();
    scene->showWarDetailLayer(LegionWarDetailLayer::DEFEND);
    frames(0.5);
    // The detail screen is looked up among the scene's children, by type.
    LegionWarDetailLayer* detail = nullptr;
    for (const auto& c : scene->getChildren())
        if (auto* d = dynamic_cast<LegionWarDetailLayer*>(c.get())) detail = d;
    ASSERT_NE(detail, nullptr);
    serve();
    auto* list = detail->list(LegionWarDetailLayer::DEFEND);
    ASSERT_EQ(list->getItems().size(), 2u);
    // The shade is a child added to a town's panel when the town is breached, so a standing town
    // has no such node at all.
    auto shade = [&](size_t i) { return fw::ui::seekWidget(list->getItem(i), "detailPnl")->getChildByName("breachShade"); };
    EXPECT_NE(shade(0), nullptr);  // town 1 has no HP left
    EXPECT_EQ(shade(1), nullptr);

    sent.clear();
    // An occupied slot of town 2, then an empty one: the second press is a put with no slot card.
    detail->showCardSelLayer(2, 1);
    auto* picker = dynamic_cast<DefenseCardSelLayer*>(running()->getChildByTag(LegionWarDetailLayer::kPickerTag));
    ASSERT_NE(picker, nullptr);
    // Taken away by hand, so that the lookup by tag after the second press finds the new picker
    // and not this one.
    picker->removeFromParent();
    detail->showCardSelLayer(2, 2);
    picker = dynamic_cast<DefenseCardSelLayer*>(running()->getChildByTag(LegionWarDetailLayer::kPickerTag));
    ASSERT_NE(picker, nullptr);
    frames(0.3);
    // Card 9 is placed already, so the first tile is card 4, the one free card.
    auto* tile = picker->tiles()[0][0].get();
    const auto c = tile->getTouchLayer()->convertToWorldSpace({10, 10});
    picker->onTouchEnded(c.x, c.y, tile);
    picker->confirm();
    frames(0.5);
    tap(picker->confirmBox()->confirmButton());
    detail->onCardSelCallBack({.op = 2, .pos = 2, .teamWid = 9, .pkgWid = 0});
    // The callbacks are called directly here: a removal with a card and one without.
    detail->onCardSelCallBack({.op = 2, .pos = 3, .teamWid = std::nullopt, .pkgWid = 0});
    const auto changes = teamChanges();
    ASSERT_EQ(changes.size(), 3u);
    // Pos 2 is the town. The slot was empty, so TeamIdx is sent as 0, and PackIdx 4 is the card
    // picked.
    EXPECT_EQ(changes[0]["Set"], (json{{"Op", 1}, {"Pos", 2}, {"TeamIdx", 0}, {"PackIdx", 4}}));
    EXPECT_EQ(changes[1]["Set"], (json{{"Op", 2}, {"Pos", 2}, {"TeamIdx", 9}, {"PackIdx", 0}}));
    // On the wire an unset teamWid becomes TeamIdx 0.
    EXPECT_EQ(changes[2]["Set"], (json{{"Op", 2}, {"Pos", 3}, {"TeamIdx", 0}, {"PackIdx", 0}}));

    // The formation panel marks the town's formation and goes with the screen.
    detail->showLineUpPanel(2);
    EXPECT_TRUE(detail->campPanel()->isVisible());
    detail->markLineUp(4);
    detail->ensureLineUp();
    // Marking alone chooses the formation; ensureLineUp() is what follows it with the request, for
    // town 2, the one the panel was opened for.
    EXPECT_EQ(teamChanges().back()["Lineup"], (json{{"Pos", 2}, {"LineUp", 4}}));
    // Holding a reference keeps the panel alive after the screen is gone, so that its parent can
    // still be read.
    eng::Ptr<fw::ui::Widget> panel(detail->campPanel());
    detail->removeFromParent();
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(WarScreens, RecordTextsPerTypeWithNamesEscaped) {
    const json r = {{"RoleName", "<b>x</b>"}, {"ClanName", "军"}, {"Pos", 2}, {"TownHurt", 30}, {"GetScore", 7}};
    // The role name contains markup. It must appear escaped, or the record's rich text would read
    // it as tags.
    const std::string role = "&lt;b&gt;x&lt;/b&gt;", town = msgText("LEGION_WAR_CITY", 2);
    auto text = [&](int type, int pos = 2) {
        json x = r;
        x["Type"] = type;
        x["Pos"] = pos;
        return LegionWarDetailLayer::recordText(x);
    };
    EXPECT_EQ(text(1), formatText(MESSAGE_TIPS("WAR_RECORD_ATTK"), {role, "军", town, 30, 7}));
    EXPECT_EQ(text(2), formatText(MESSAGE_TIPS("WAR_RECORD_ATTK_FINISH"), {role, "军", town, 30, 7}));
    // Defence records name the town first and the enemy's role last, the reverse of the attack
    // records.
    EXPECT_EQ(text(3), formatText(MESSAGE_TIPS("WAR_RECORD_DEFEN"), {town, "军", role, 30, 7}));
    // A fallen town leaves out the damage. For town 1 the same type uses a message of its own,
    // which has the damage but no role name.
    EXPECT_EQ(text(4), formatText(MESSAGE_TIPS("WAR_RECORD_BREAK"), {town, "军", role, 7}));
    EXPECT_EQ(text(4, 1), formatText(MESSAGE_TIPS("WAR_RECORD_MAIN_BREAK"), {msgText("LEGION_WAR_CITY", 1), "军", 30, 7}));
    EXPECT_EQ(text(5), formatText(MESSAGE_TIPS("WAR_RECORD_FERFECT_BROKEN"), {role, "军", 7}));
    // An unknown type gives an empty text.
    EXPECT_EQ(text(6), "");
    EXPECT_EQ(text(1, 9), formatText(MESSAGE_TIPS("WAR_RECORD_ATTK"), {role, "军", "", 30, 7}));  // no such town
    EXPECT_EQ(text(1).find("<b>"), std::string::npos);
}

TEST_F(WarScreens, RankTabSkipsUnrankedEntries) {
    phase(4, 1);
    // Three entries, of which the one with rank 0 is unranked. The jump from rank 1 to 4 does no
    // harm, so two rows are left.
    war(json::parse(R"({"Type": 8, "Tops": {"ClanTop": 2, "List": [{"Top": 1, "ClanName": "甲"}, {"Top": 0}, {"Top": 4, "ClanName": "乙"}]}})"));
    auto* scene = openScene();
    scene->showWarDetailLayer(LegionWarDetailLayer::RANK);
    frames(0.5);
    LegionWarDetailLayer* detail = nullptr;
    for (const auto& c : scene->getChildren())
        if (auto* d = dynamic_cast<LegionWarDetailLayer*>(c.get())) detail = d;
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->list(LegionWarDetailLayer::RANK)->getItems().size(), 2u);
}

TEST_F(WarScreens, RewardOrderBandsAndClaims) {
    // A score of 1200 with band 1 claimed already, and a last rank of 3 whose reward can still be
    // claimed.
    answer(CLAN_WAR_AWARD_RSP, json::parse(R"({"Succ": 0, "Type": 1, "Score": 1200, "ScoreAwarded": [1], "LastTop": 3, "CanTopAward": 1})"));
    // The claimed band 1 moves behind the other nine, which keep their order.
    EXPECT_EQ(WarRewardLayer::personalOrder(), (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(WarRewardLayer::bandLabel(11, 20), "11-20");
    // An upper end of 9999 is shown as open: the label is the lower end less one with a plus, so
    // 1001 becomes 1000+. A band with equal ends shows a single number.
    EXPECT_EQ(WarRewardLayer::bandLabel(1001, 9999), "1000+");
    EXPECT_EQ(WarRewardLayer::bandLabel(7, 7), "7");
    EXPECT_EQ(WarRewardView::rewardsOf(1, true).size(), 5u);
    EXPECT_EQ(WarRewardView::rewardsOf(1, false).size(), 4u);
    // A band that does not exist gives an empty list.
    EXPECT_TRUE(WarRewardView::rewardsOf(99, true).empty());
    // Taken as left edges, 200 puts an item 80 wide in the middle of 480, since 200 + 40 = 240.
    // The four positions below mirror each other around that same middle: 60 + 340 and 160 + 240
    // both make 400.
    EXPECT_EQ(WarRewardView::itemXs(1, 80, 480), (std::vector<float>{200}));
    EXPECT_EQ(WarRewardView::itemXs(4, 80, 480), (std::vector<float>{60, 160, 240, 340}));

    openScene();
    sent.clear();
    auto layer = WarRewardLayer::create();
    running()->addChild(layer, 6);
    layer->claim(4, 2000);  // above the score: a toast, nothing sent
    layer->claim(1, 100);   // claimed already
    // 500 is within the score of 1200 and band 2 is not yet claimed, so this is the one call of
    // the three that sends a request.
    layer->claim(2, 500);
    auto view = WarRewardView::create();
    // The pop-up picks its band from the last rank, 3, with nothing passed in.
    EXPECT_EQ(view->bandId(), 3);
    running()->addChild(view, 9);
    // The rewards' names and counts were 7 px in the window.
    frames(1);
    std::string small;
    // Gathers each text below the minimum height with its path, so that a failure lists them all
    // and not just a count.
    for (const auto& t : fw::ui::textsBelowFloor(*view)) small += t.path + " '" + t.text + "' " + std::to_string(t.height) + "\n";
    EXPECT_EQ(small, "");
    view->claim();
    const auto claims = sentOf(CLAN_WAR_AWARD_REQ);
    ASSERT_EQ(claims.size(), 2u);
    // Type 2 claims a score reward and Type 3 a rank reward; ID is the band in both.
    EXPECT_EQ(claims[0], (json{{"Type", 2}, {"ID", 2}}));
    EXPECT_EQ(claims[1], (json{{"Type", 3}, {"ID", 3}}));
    EXPECT_EQ(view->getParent(), nullptr);

    // No band holds the rank: nothing to claim, and the pop-up still closes.
    answer(CLAN_WAR_AWARD_RSP, {{"Succ", 0}, {"Type", 1}, {"LastTop", 0}, {"CanTopAward", 1}});
    auto lost = WarRewardView::create();
    running()->addChild(lost, 9);
    lost->claim();
    EXPECT_EQ(lost->getParent(), nullptr);
    // The sent list was not cleared, so a count still at 2 shows that this claim added nothing.
    EXPECT_EQ(sentOf(CLAN_WAR_AWARD_REQ).size(), 2u);
}

}  // namespace

namespace {

// Strict comparisons: boxes that merely touch do not overlap. Spans 0 to 10 and 10 to 20 fail,
// because 10 < 10 is false.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Every shown button and tab under `root` whose box the strip crosses.
void controlsUnder(const eng::Node* n, const eng::Rect& strip, std::vector<std::string>& out) {
    // A hidden node ends the search for its whole branch, since its children are not drawn either.
    if (!n->isVisible()) return;
    if (dynamic_cast<const fw::ui::Button*>(n) || dynamic_cast<const fw::ui::CheckBox*>(n))
        if (overlap(guideOverlay::worldBox(n), strip)) out.push_back(n->getName());
    // Children are visited even when the node itself was crossed, so nested controls are reported
    // as well.
    for (const auto& c : n->getChildren()) controlsUnder(c.get(), strip, out);
}

}  // namespace

TEST_F(WarScreens, TheMarqueeLeavesTheScreensTabsAndBackButtonsClearAndHidesUnderFullPages) {
    phase(1, 3, 1);
    auto* scene = openScene();
    ASSERT_NE(scene, nullptr);
    // The award record makes the reward button appear; without it the checks against that button
    // would have nothing to measure.
    answer(CLAN_WAR_AWARD_RSP, {{"Succ", 0}, {"Type", 1}, {"LastTop", 3}, {"CanTopAward", 1}});
    frames(2);
    auto* marquee = dynamic_cast<BroadcastLayer*>(scene->getChildByName("BroadcastLayer"));
    ASSERT_NE(marquee, nullptr);
    EXPECT_EQ(marquee->getLocalZOrder(), legionScene::kMarqueeZ);
    ASSERT_TRUE(marquee->strip()->isVisible());
    // Measured once, while the strip is showing, and used for all the screens below.
    const eng::Rect strip = guideOverlay::worldBox(marquee->strip());
    auto crossed = [&](const eng::Node* root) {
        std::vector<std::string> names;
        controlsUnder(root, strip, names);
        return names;
    };
    // The buildings' screen, its reward button shown by the award record.
    auto* reward = fw::ui::seekWidget(scene->navigation(), "warRewardBtn");
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->isVisible());
    // Compared with an empty list, not by size, so that a failure prints the names of the controls
    // that were crossed.
    EXPECT_EQ(crossed(scene->navigation()), std::vector<std::string>{});
    // Each screen opened over the buildings: no tab, no back button under the strip or under the
    // buildings' reward button, which stays in reach beside them.
    std::vector<std::string> underReward;
    // The names found under the reward button add up across the loop, so one hit also fails the
    // screens after it; the first failure names the culprit.
    for (auto open : {&legionScene::showHallLayer, &legionScene::showWarSignUpLayer, &legionScene::showDonationLayer}) {
        (scene->*open)();
        frames(1);
        ASSERT_NE(scene->outLayer(), nullptr);
        EXPECT_EQ(crossed(scene->outLayer()), std::vector<std::string>{}) << scene->curlayerName();
        EXPECT_TRUE(reward->isVisible()) << scene->curlayerName();
        controlsUnder(scene->outLayer(), guideOverlay::worldBox(reward), underReward);
        EXPECT_EQ(underReward, std::vector<std::string>{}) << scene->curlayerName();
    }
    scene->showWarDetailLayer(2, {});
    frames(1);
    auto* detail = scene->getChildByName("LegionWarDetailLayer");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(crossed(detail), std::vector<std::string>{});
    // The detail screen is removed before the sign-up is opened again, so that it does not stay on
    // top of it.
    detail->removeFromParent();

    // The sign-up's card picker fills the screen below the role summary: the marquee does not draw.
    scene->showWarSignUpLayer();
    frames(1);
    auto* signUp = dynamic_cast<LegionSignUpLayer*>(scene->outLayer());
    ASSERT_NE(signUp, nullptr);
    // Phase 1, joined, office 3 and no card submitted: by the press rule this opens the card
    // picker without a confirm box.
    signUp->signUpWar();
    frames(0.5);
    auto* picker = scene->getChildByName("FightCardSelLayer");
    ASSERT_NE(picker, nullptr);
    // Here the whole marquee layer is hidden, not just its strip.
    EXPECT_FALSE(marquee->isVisible());
    picker->removeFromParent();
    frames(0.2);
    // Nobody tells the marquee to come back: removing the picker and letting a few frames pass is
    // enough.
    EXPECT_TRUE(marquee->isVisible());

}
