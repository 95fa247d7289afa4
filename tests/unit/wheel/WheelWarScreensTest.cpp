// The wheel-war scene and its screens on the headless director and the manual clock, over a role
// whose answers the test delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "../home/HomeTestSupport.h"
#include "app/data/RichMarkup.h"
#include "app/data/battleAmongManager.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/data/roleValues.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongMainLayer.h"
#include "app/layer/battleAmong/BattleAmongRankLayer.h"
#include "app/layer/battleAmong/BattleAmongRecordLayer.h"
#include "app/layer/battleAmong/BattleAmongRescueCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongRescueLayer.h"
#include "app/layer/battleAmong/BattleAmongSeekLayer.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/views/attackScene.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "platform/Json.h"

using nlohmann::json;
using BAM = battleAmongManager;

namespace {

// The game's time zone pinned for one test.
struct ZoneGuard {
    // Copied out of the environment because the pointer from getenv may go stale once setenv
    // replaces the value.
    std::string saved;
    // Keeps an unset TZ apart from one set to an empty string, so the destructor can put back
    // exactly what was there.
    bool had;
    explicit ZoneGuard(const char* zone) {
        const char* z = std::getenv("TZ");
        had = z != nullptr;
        if (had) saved = z;
        setenv("TZ", zone, 1);
        // setenv alone only changes the environment; tzset makes the C library take up the new
        // zone for its local time functions.
        tzset();
    }
    // Guards may nest, since C++ destroys locals in reverse order: an inner guard puts back the
    // outer guard's zone, and the outer one then puts back the zone of the process.
    ~ZoneGuard() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// Monday 2024-01-01 00:00:00 in Asia/Shanghai.
constexpr int64_t kMonday = 1704038400;
// Whole days can be added to kMonday without a correction, as Asia/Shanghai has no daylight saving
// shift in that week.
constexpr int64_t kDay = 86400;

// Logs a role in with a fixed bag and enters the wheel-war scene. Tests push server answers in
// through wheel() or teams(), let time pass with loop.run(), and read the client's requests back
// with wheelSent(). Requests pile up in sent until a test clears it, so the tests clear it just
// before the action whose requests they count.
struct WheelScreens : hometest::HomeFixture {
    // A plain pointer to the running scene, set at the end of SetUp; a test that got past the
    // assertion there may use it without a null check.
    BattleAmongScene* scene = nullptr;

    // The order matters: the base fixture provides the role and the clock, the bag and the normal
    // team arrive next, and the scene is entered last, so its screens open over a role that
    // already has its cards.
    void SetUp() override {
        HomeFixture::SetUp();
        json cards = json::array();
        // Kinds 1-6 with wids 1-6; wid 7 another card of kind 1; 8 a guard; 9 flown up; 10 on team 1.
        for (int i = 1; i <= 6; ++i) cards.push_back({{"ID", i}, {"WID", i}, {"Lvl", 10 + i}, {"Hp", 50}, {"MaxHp", 100}});
        // Shares its ID with wid 1 but not its WID, which lets the tests tell a clash of kinds
        // from the same card being used twice.
        cards.push_back({{"ID", 1}, {"WID", 7}, {"Lvl", 3}});
        cards.push_back({{"ID", 11}, {"WID", 8}, {"Lvl", 3}, {"IsGuard", 1}});
        cards.push_back({{"ID", 12}, {"WID", 9}, {"Lvl", 3}, {"RebornTime", now}});
        cards.push_back({{"ID", 13}, {"WID", 10}, {"Lvl", 3}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 50}, {"Cards", cards}}}, {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 10}}}}}}}}}});
        installBattleSubsystem();
        installWheelWarSubsystem();
        app().enterScene("BattleAmongScene");
        loop.run(20);
        scene = dynamic_cast<BattleAmongScene*>(running());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // scene.
        ASSERT_NE(scene, nullptr);
    }
    BAM& m() { return *player->getBattleAmongManager(); }
    void wheel(json res) { answer(MSG_TYPE::WHEEL_WAR_RSP, std::move(res)); }
    // Delivers a msgtype 1 answer with the two team lists. count is the attacks left and bought
    // the attacks already purchased; the rank is fixed at 9, which is the number the home label is
    // checked for.
    void teams(json vanguard, json middle, int64_t count = 3, int64_t bought = 0) {
        wheel({{"succ", 0},
               {"msgtype", 1},
               {"self", {{"rank", 9}, {"attk_count", count}, {"attk_bought", bought}, {"team0_wid", std::move(vanguard)}, {"team1_wid", std::move(middle)}}}});
    }
    // Filters sent down to the wheel-war requests and returns copies in sending order, so front()
    // is the oldest and back() the newest.
    std::vector<json> wheelSent() {
        std::vector<json> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::WHEEL_WAR_REQ) out.push_back(body);
        return out;
    }
    // Gives nullptr when the current layer is of another type or there is none, so it doubles as a
    // check of which screen is open.
    template <class T>
    T* layer() { return dynamic_cast<T*>(scene->curLayer); }
    std::string toast() { return scene->msgBox->text(); }
    std::string label(const char* name) {
        auto* t = dynamic_cast<fw::ui::Text*>(scene->curLayer ? scene->curLayer->widget(name) : nullptr);
        return t ? t->getString() : "<none>";
    }
};

// Both edges are probed from either side. The opening second itself is still closed and the next
// one open: kMonday + 259200 is false, kMonday + 259201 true. The closing second is already
// closed: kMonday + 597599 is true, kMonday + 597600 false.
TEST(WheelWindow, OpensAfterThursdayMidnightAndClosesAtSundayTenInTheGameZone) {
    ZoneGuard zone("Asia/Shanghai");
    // A plain TEST has no fixture to prepare the tables, so it sets the folder itself and resets
    // it in its last line.
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    const struct {
        int64_t t;
        bool open;
    } cases[] = {
        {kMonday + 3 * kDay, false},               // Thursday 00:00:00
        {kMonday + 3 * kDay + 1, true},            // Thursday 00:00:01
        {kMonday + 6 * kDay + 22 * 3600 - 1, true},  // Sunday 21:59:59
        {kMonday + 6 * kDay + 22 * 3600, false},   // Sunday 22:00:00
        {kMonday + 12 * 3600, false},              // Monday 12:00
        {kMonday + 3 * kDay - 1, false},           // Wednesday 23:59:59
    };
    for (const auto& c : cases) EXPECT_EQ(BattleAmongMainLayer::isFightBegin(c.t), c.open) << c.t;
    ZoneGuard utc("UTC");  // the same instant is Wednesday 16:00:01 there
    EXPECT_FALSE(BattleAmongMainLayer::isFightBegin(kMonday + 3 * kDay + 1));
    db::setTableFolder("");
}

// Walks the search button through its checks in order: an empty vanguard, then the closed window,
// then the search itself with its overlay, delayed request and answer.
TEST_F(WheelScreens, TheHomeQueriesAndSearchesOnlyWithAVanguardInsideTheWindow) {
    ZoneGuard zone("Asia/Shanghai");
    ASSERT_NE(layer<BattleAmongMainLayer>(), nullptr);
    ASSERT_FALSE(wheelSent().empty());
    EXPECT_EQ(wheelSent().front()["msgtype"], 1);
    teams(json::array(), {3});
    EXPECT_EQ(label("BitmapLabelRank"), "9");
    // Both reasons to refuse hold at this moment, so the toast tells which one is checked first.
    now = kMonday + 12 * 3600;  // closed, and the vanguard empty: the team comes first
    sent.clear();
    tap(w("ButtonMainSearch"));
    EXPECT_EQ(toast(), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_TEAM_EMPTY"));
    teams({1, 2}, json::array());
    // Cards 1 and 2 have levels 11 and 12, which makes 23; with the middle team empty the total
    // over both teams is the same.
    EXPECT_EQ(label("LabelTeamLv"), "23");
    EXPECT_EQ(label("LabelTotalLv"), "23");
    loop.run(10);
    tap(w("ButtonMainSearch"));
    EXPECT_EQ(toast(), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_MAIN_TIPS"));
    EXPECT_TRUE(wheelSent().empty());

    // Friday 00:00 in the pinned zone, inside the window that opened a day earlier.
    now = kMonday + 4 * kDay;  // open; the middle team may be empty
    loop.run(10);
    tap(w("ButtonMainSearch"));
    ASSERT_NE(scene->searchLayer, nullptr);
    EXPECT_TRUE(scene->searchLayer->isVisible());
    EXPECT_TRUE(wheelSent().empty());  // after one second
    // The overlay appears at once, but the request waits; these steps carry the clock past the
    // delay.
    loop.run(11);
    ASSERT_EQ(wheelSent().size(), 1u);
    EXPECT_EQ(wheelSent()[0]["msgtype"], 3);
    // No opponent has been found yet, so both ids go out as 0.
    EXPECT_EQ(wheelSent()[0]["searchinfo"], (json{{"enemyuin", 0}, {"enemyworlidid", 0}}));
    // The name looks like a colour tag on purpose: the label below must show it unchanged. There
    // is no clan_name, which brings up the placeholder clan text.
    json enemy = {{"rank", 4}, {"name", "<#f00>敌"}, {"uin", 44}, {"worlidid", 2}};
    enemy["team_cards_1"] = json::array({{{"ID", 2}, {"WID", 90}, {"Lvl", 7}}});
    wheel({{"succ", 0}, {"msgtype", 3}, {"enemy", enemy}});
    EXPECT_FALSE(scene->searchLayer->isVisible());
    loop.run(10);
    auto* seek = layer<BattleAmongSeekLayer>();
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(label("LabelEnemyInfo"), msgText("BATTLEAMONG_RECORD_MESSAGE", "BATTLEAMONG_CLAN_NAME_0") + "  <#f00>敌");
    // One enemy card of level 7 is the whole total; the second team is absent from the answer and
    // adds nothing.
    EXPECT_EQ(label("LabelEnemyTotalLv"), "7");
    EXPECT_EQ(label("LabelSelfTotalLv"), "23");

    // A later search sends the opponent held; a refused one hides the overlay and shows its code.
    std::vector<int64_t> codes;
    // Replaces the hook that shows error codes with one that collects them, so the refusal below
    // can be compared as a number.
    playerdeps::backend().showErrorTips = [&](int64_t c) { codes.push_back(c); };
    sent.clear();
    // Starts a search directly on the scene, since the home screen and its button have given way
    // to the opponent screen.
    scene->onChildMainCommand(1, 10);
    loop.run(11);
    ASSERT_EQ(wheelSent().size(), 1u);
    EXPECT_EQ(wheelSent()[0]["searchinfo"], (json{{"enemyuin", 44}, {"enemyworlidid", 2}}));
    // The refusal carries no enemy. The overlay must still go away, or it would stay over the
    // screen after a failed search.
    wheel({{"succ", 17}, {"msgtype", 3}});
    EXPECT_FALSE(scene->searchLayer->isVisible());
    EXPECT_EQ(codes, std::vector<int64_t>{17});
}

// Starts with no attacks left and 14 bought, one short of the limit of 15. That lets one run cover
// the refused attack, the last permitted purchase, the refused next purchase and finally the
// fight.
TEST_F(WheelScreens, TheOpponentScreenAttacksBuysWithinTheLimitAndOpensTheFight) {
    teams({1}, {2}, 0, 14);
    wheel({{"succ", 0}, {"msgtype", 3}, {"enemy", {{"rank", 4}, {"name", "敌"}, {"uin", 44}, {"worlidid", 2}, {"clan_name", "北境"},
                                                   {"team_cards_1", json::array({{{"ID", 2}, {"WID", 90}, {"Lvl", 7}}, {{"ID", 5}, {"WID", 91}, {"Lvl", 3}}})},
                                                   {"team_cards_2", json::array({{{"ID", 1}, {"WID", 92}, {"Lvl", 4}}})}}}});
    loop.run(10);
    ASSERT_NE(layer<BattleAmongSeekLayer>(), nullptr);
    EXPECT_EQ(label("LabelEnemyInfo"), "北境  敌");
    // The opponent's two-card vanguard, then its one-card middle team: slot 2 is empty again, and
    // no name of the vanguard's card stays under it.
    auto enemySlotName = [&](int n) {
        // The search starts at EnemyTeam because SelfTeam has slots with the same names. A missing
        // widget gives "(none)", which stays distinct from the empty text of a cleared slot.
        auto* slot = fw::ui::seekWidget(w("EnemyTeam"), "ButtonTeam" + std::to_string(n));
        auto* name = slot ? dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(slot, "LabelName")) : nullptr;
        return name ? name->getString() : std::string("(none)");
    };
    // Slot 2 of the vanguard holds the card with ID 5; the expected name is read from the card
    // table by that ID.
    EXPECT_EQ(enemySlotName(2), db::cardDef().row(5)->strOr("name"));
    tap(fw::ui::seekWidget(w("EnemyTeam"), "CheckBoxMiddleTeam"));
    EXPECT_EQ(enemySlotName(1), db::cardDef().row(1)->strOr("name"));
    EXPECT_EQ(enemySlotName(2), "");
    // The opponent's slots are inert: none shows the add button that the own team's slots have.
    for (int n = 1; n <= 6; ++n) {
        const auto slot = "ButtonTeam" + std::to_string(n);
        // Each lookup goes panel, slot, button, since both panels repeat the slot names. On the
        // own side the button shows on all six slots, including one that already holds a card.
        EXPECT_FALSE(fw::ui::seekWidget(fw::ui::seekWidget(w("EnemyTeam"), slot), "ButtonAdd")->isVisible()) << n;
        EXPECT_TRUE(fw::ui::seekWidget(fw::ui::seekWidget(w("SelfTeam"), slot), "ButtonAdd")->isVisible()) << n;
    }
    // The number is the purchases still open: 15 - 14 = 1.
    EXPECT_EQ(label("LabelTxtChangeTimes"), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_1") + "1");
    sent.clear();
    // With no attacks left the tap ends in a toast, and no fight request may leave the client.
    tap(w("ButtonAttack"));
    EXPECT_EQ(toast(), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TIPS"));
    EXPECT_TRUE(wheelSent().empty());

    tap(w("ButtonExtraBuy"));
    ASSERT_TRUE(scene->confirmBox->isShown());
    EXPECT_EQ(scene->confirmBox->text(), "确定花费750钻石购买1个挑战次数吗？");
    // If this second call replaced the box, the confirm tap below would run the empty callback and
    // the purchase request would never be sent.
    scene->showConfirmBox("another", [] {});  // a box already up stays
    EXPECT_EQ(scene->confirmBox->text(), "确定花费750钻石购买1个挑战次数吗？");
    tap(scene->confirmBox->confirmButton());
    ASSERT_EQ(wheelSent().size(), 1u);
    EXPECT_EQ(wheelSent()[0]["msgtype"], 8);
    EXPECT_EQ(wheelSent()[0]["attk_count"], 1);
    // The answer holds only rank and counters. Both labels must follow: 15 - 15 = 0 purchases
    // open, and 1 attack available.
    wheel({{"succ", 0}, {"msgtype", 8}, {"self", {{"rank", 9}, {"attk_count", 1}, {"attk_bought", 15}}}});
    EXPECT_EQ(label("LabelTxtChangeTimes"), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_1") + "0");
    EXPECT_EQ(label("LabelTxtTimes"), msgText("BATTLEAMONG_MESSAGE", "BATTLEAMONG_SEEK_TITLE_0") + "1");
    loop.run(10);
    // At the limit the button opens no box at all, so there is no price to confirm.
    tap(w("ButtonExtraBuy"));
    EXPECT_FALSE(scene->confirmBox->isShown());

    sent.clear();
    tap(w("ButtonAttack"));
    tap(w("ButtonAttack"));  // within 0.5 s: held off
    ASSERT_EQ(wheelSent().size(), 1u);
    EXPECT_EQ(wheelSent()[0]["msgtype"], 7);
    // The fight names the opponent on screen by the uin and world id that came with the search
    // answer.
    EXPECT_EQ(wheelSent()[0]["fightinfo"], (json{{"enemyuin", 44}, {"enemyworlidid", 2}}));
    sent.clear();
    wheel({{"succ", 0}, {"msgtype", 7}, {"wheelFight", {{{"spy", 1}, {"fight", {{"Star", 2}}}}}}});
    loop.run(10);
    // Asserted first because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(app().viewName().empty());
    EXPECT_EQ(app().viewName().back(), "BattleAmongAttackView");
    // The scene goes back to its home layer beneath the fight view, so that is the screen left
    // once the view closes.
    EXPECT_EQ(scene->curlayerName, "MainLayer");
}

// Covers the picker in two halves: which cards a slot is offered, and which request the home
// screen makes from the choice handed back.
TEST_F(WheelScreens, TheTeamPickerListsOnlyWhatTheSlotMayTake) {
    // Vanguard: card 1 (kind 1) and 2; middle: card 3. Card 7 is another kind-1 card; 8 a guard,
    // 9 flown up, 10 on normal team 1.
    teams({1, 2}, {3});
    // In the bag's order after the automatic sort; compared as sets behind the slot card.
    auto listed = [](int64_t wid, int team) {
        // A wid of 0 stands for an empty slot; otherwise it is the card now in the slot. No
        // callback is passed, since only the list is read.
        auto p = battleAmongCardSelLayer::create(wid, nullptr, team);
        auto out = p->listed();
        // The sort leaves the first entry alone when the slot holds a card, so its leading place
        // is still checked. The empty test keeps begin() + 1 from running past the end.
        std::sort(out.begin() + (wid != 0 && !out.empty() ? 1 : 0), out.end());
        return out;
    };
    // Out are 1, 2 and 3 (already in a team), 7 (the kind of card 1), 8 (a guard) and 9 (flown
    // up). Card 10 stays in, so a place in a normal team does not matter.
    EXPECT_EQ(listed(0, BAM::TEAM_INDEX::VANGUARD), (std::vector<int64_t>{4, 5, 6, 10}));
    EXPECT_EQ(listed(2, BAM::TEAM_INDEX::VANGUARD), (std::vector<int64_t>{2, 4, 5, 6, 10}));  // the slot card first
    EXPECT_EQ(listed(0, BAM::TEAM_INDEX::MIDDLE), (std::vector<int64_t>{4, 5, 6, 7, 10}));     // kind 1 is only in the other team
    auto p = battleAmongCardSelLayer::create(2, nullptr, BAM::TEAM_INDEX::VANGUARD);
    auto bag = [this](int64_t wid) { return player->getCardManager()->getCardByWid(wid); };
    EXPECT_EQ(p->checkCardState(*bag(8)), battleAmongCardSelLayer::GUARDS);
    EXPECT_EQ(p->checkCardState(*bag(9)), battleAmongCardSelLayer::FLYUP);
    EXPECT_EQ(p->checkCardState(*bag(7)), battleAmongCardSelLayer::SAME);
    // CUR covers both wheel-war teams: card 3 sits in the middle team and card 1 in the vanguard,
    // though the picker was opened for the vanguard.
    EXPECT_EQ(p->checkCardState(*bag(3)), battleAmongCardSelLayer::CUR);
    EXPECT_EQ(p->checkCardState(*bag(1)), battleAmongCardSelLayer::CUR);
    // No card in the bag passes this grade, which leaves the list empty even though the slot holds
    // card 2.
    p->resetCardByGrade(99);
    EXPECT_TRUE(p->cardWids.empty());  // no row, so no leave slot

    // The opener sends what the choice says.
    struct Case {
        // Written as teamWid, then pkgWid, with 0 for no card. {2, 0} takes card 2 out, {0, 4}
        // puts card 4 in and {2, 4} swaps 2 for 4; {2, 2} is still sent as a swap.
        cardSelChoice choice;
        // The op the request should carry; 0 means that no request is expected.
        int op;
    } cases[] = {{{0, 0}, 0}, {{2, 0}, 2}, {{0, 4}, 1}, {{2, 4}, 3}, {{2, 2}, 3}};
    auto* home = layer<BattleAmongMainLayer>();
    ASSERT_NE(home, nullptr);
    for (const auto& c : cases) {
        sent.clear();
        home->onChgTeamCard(c.choice);
        if (c.op == 0) {
            EXPECT_TRUE(wheelSent().empty());
            continue;
        }
        ASSERT_EQ(wheelSent().size(), 1u);
        const json card = wheelSent()[0]["wheelcard"];
        EXPECT_EQ(card["op"], c.op);
        EXPECT_EQ(card["WheelTeamID"], BAM::TEAM_INDEX::VANGUARD);
        // Only a swap names two cards: the one coming in as WheelCardWID and the one leaving as
        // ChkWID. ChkID is 2 in both swap cases because the leaving card, wid 2, also has ID 2.
        if (c.op == 3) {
            EXPECT_EQ(card["WheelCardWID"], c.choice.pkgWid);
            EXPECT_EQ(card["ChkWID"], c.choice.teamWid);
            EXPECT_EQ(card["ChkID"], 2);
        }
    }
}

// The picker stays on the scene while its home layer is replaced; a card tapped then reaches nobody.
TEST_F(WheelScreens, ATeamPickerOutlivingItsHomeHandsTheChoiceToNobody) {
    teams({1, 2}, {3});
    auto* home = layer<BattleAmongMainLayer>();
    ASSERT_NE(home, nullptr);
    // Watches the home layer without keeping it alive; a strong reference here would prevent the
    // very situation under test.
    eng::WeakPtr<BattleAmongMainLayer> weakHome(home);
    home->onButtonSelectCard(1);
    battleAmongCardSelLayer* picker = nullptr;
    // The picker is looked up among the scene's own children, which is why it can outlast the home
    // layer that opened it.
    for (const auto& c : scene->getChildren())
        if (auto* p = dynamic_cast<battleAmongCardSelLayer*>(c.get())) picker = p;
    ASSERT_NE(picker, nullptr);
    // Holds the picker for the rest of the test, so the late handBack() runs on a live object
    // whatever the scene does with its children.
    eng::Ptr<battleAmongCardSelLayer> keep(picker);
    scene->onChildCommand(BattleAmongScene::RANK);
    loop.run(30);
    // The precondition of the test: if the home layer were still alive, the silence checked below
    // would prove nothing.
    ASSERT_FALSE(weakHome.get());
    // The rank screen sends its own query when it opens, and that must not be counted as the
    // picker's.
    sent.clear();
    // With a living home layer, this same choice sends a request with op 1.
    picker->handBack({.teamWid = 0, .pkgWid = 4});  // what a tap on card 4 hands back
    EXPECT_TRUE(wheelSent().empty());
}

// Names and clans come from players, so they must pass through the markup as plain text. The
// record is built by hand, rendered, and parsed back to what a reader would see.
TEST_F(WheelScreens, RecordLinesFillTheTemplatesAndShowNamesLiterally) {
    ZoneGuard zone("Asia/Shanghai");
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    // tm_mon counts from 0, so 2 is March, just as tm_year counts from 1900.
    tm.tm_mon = 2;
    tm.tm_mday = 3;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_isdst = -1;
    // mktime reads the fields in the pinned zone, so the record's own formatting has to arrive at
    // the same clock time, 09:05.
    const int64_t t = static_cast<int64_t>(std::mktime(&tm));
    // Parses the markup and joins the text of its elements. Tags that really work vanish, while a
    // name that was escaped properly comes out complete.
    auto plain = [](const std::string& markup) {
        RichMarkupState st;
        std::string out;
        for (const auto& e : parseRichMarkup(markup, st)) out += e.text;
        return out;
    };
    BAM::RecordEntry r{.AttackSide = 1, .Result = 1, .RankId = 12, .FightTime = t, .RoleName = "<#f00>a&b", .Clan_Name = ""};
    const std::string line = plain(BattleAmongRecordLayer::recordText(r));
    // Month and day have no leading zero, but hour and minute are padded to two digits.
    EXPECT_NE(line.find("3月3日09:05"), std::string::npos) << line;
    EXPECT_NE(line.find("12"), std::string::npos);
    EXPECT_NE(line.find("<#f00>a&b"), std::string::npos) << line;
    EXPECT_NE(line.find(msgText("BATTLEAMONG_RECORD_MESSAGE", "BATTLEAMONG_CLAN_NAME_0")), std::string::npos);
    // A clan name is followed by the CLAN_NAME_1 text, while the empty one above gave the
    // CLAN_NAME_0 placeholder; its trailing "<" must survive too.
    r.Clan_Name = "北境<";
    EXPECT_NE(plain(BattleAmongRecordLayer::recordText(r)).find("北境<" + msgText("BATTLEAMONG_RECORD_MESSAGE", "BATTLEAMONG_CLAN_NAME_1")),
              std::string::npos);
    r.AttackSide = 7;  // no template for this side: the row keeps no text
    r.Result = 9;
    EXPECT_EQ(BattleAmongRecordLayer::recordText(r), "");
}

// Follows one relation group from the model to its row on screen, then goes on to the money check
// and the card picker. Group 5 is the fifth row, hence index 4.
TEST_F(WheelScreens, RescueGroupsShowTheirStateAndThePickerListsTheFreeCardsOfTheKind) {
    // Group 5 relations 19 and 20: all, some or none active.
    for (const auto& [ids, active] : {std::pair{json{19, 20}, true}, {json{19}, false}, {json::array(), false}}) {
        // The cases run from all to none on the same role, so each answer must replace the active
        // relations held before and not add to them.
        wheel({{"succ", 0}, {"msgtype", 2}, {"self", {{"rescue_team", ids}}}});
        EXPECT_EQ(m().isGroupActivation(5), active);
    }
    scene->onChildCommand(BattleAmongScene::RESCUE);
    loop.run(10);
    auto* rescue = layer<BattleAmongRescueLayer>();
    ASSERT_NE(rescue, nullptr);
    wheel({{"succ", 0}, {"msgtype", 2}, {"self", {{"rescue_team", {19}}}}});
    auto* list = dynamic_cast<fw::ui::ListView*>(rescue->widget("ListView"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 15u);
    auto* group5 = list->getItems()[4];
    auto* bonus = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(group5, "LabelNumber"));
    ASSERT_NE(bonus, nullptr);
    // Grey, as only 19 of the group's two relations is active; it turns green further down, once
    // 20 joins.
    EXPECT_EQ(bonus->getTextColor(), (eng::Color3B{114, 114, 114}));
    auto* members = dynamic_cast<fw::ui::ListView*>(fw::ui::seekWidget(group5, "ListView"));
    ASSERT_EQ(members->getItems().size(), 2u);
    EXPECT_FALSE(members->getItems()[0]->isTouchEnabled());  // 19 active: in colour and inert
    EXPECT_TRUE(members->getItems()[1]->isTouchEnabled());
    // Kind 323 has no name picture: its name in text, greyed like the cell, and no picture that
    // would draw its file name.
    auto* name = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(members->getItems()[1], "CardNameText"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), db::cardDef().row(323)->strOr("name"));
    EXPECT_EQ(name->getTextColor(), (eng::Color3B{200, 200, 200}));
    wheel({{"succ", 0}, {"msgtype", 2}, {"self", {{"rescue_team", {19, 20}}}}});
    // Read from the list again, since a row pointer taken before the answer would dangle if the
    // rows were rebuilt.
    group5 = list->getItems()[4];
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(group5, "LabelNumber"))->getTextColor(), (eng::Color3B{23, 163, 39}));

    // Money: short gold gives its toast; enough passes; unknown money ids are not checked.
    roleValues().gold = 10;
    // The limit is inclusive: with 10 gold, a price of 11 fails and a price of 10 passes.
    EXPECT_FALSE(rescue->checkMoney(1, 11));
    EXPECT_EQ(toast(), "金币不足");
    EXPECT_TRUE(rescue->checkMoney(1, 10));
    EXPECT_TRUE(rescue->checkMoney(9, 1'000'000));

    // The picker: kind 1 free cards only (1 is in a wheel-war team, 7 is free); one choice at most.
    teams({1}, json::array());
    std::vector<rescueChoice> got;
    auto picker = BattleAmongRescueCardSelLayer::create(0, [&](const rescueChoice& c) { got.push_back(c); }, 34, 1, 1);
    scene->addChild(picker, BattleAmongScene::kPickerZ);
    ASSERT_EQ(picker->cardWids.size(), 1u);
    // Kind 1 has wids 1 and 7, and the team just delivered uses 1, which leaves a single row with
    // a single card.
    EXPECT_EQ(picker->cardWids[0], std::vector<int64_t>{7});
    // Confirming with no card chosen still reports back, with an empty list and the 34 given to
    // create(), so the receiver has to cope with an empty choice.
    picker->onConfirm();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cardID, 34);
    EXPECT_TRUE(got[0].pkgWids.empty());

    // A card relation's tap opens the picker for as many cards as the relation asks.
    db::Row relation(34);
    // The relation row is built by hand and sealed before use, so the number of cards asked for
    // does not depend on the tables.
    relation.addDesignField("rescueType", int64_t{1});
    relation.addDesignField("rescueId", int64_t{1});
    relation.addDesignField("rescueNum", int64_t{3});
    relation.seal();
    rescue->onRelationTap(relation);
    BattleAmongRescueCardSelLayer* opened = nullptr;
    // The picker added earlier is still a child of the scene, so it has to be left out to find the
    // one the tap opened.
    for (const auto& c : scene->getChildren())
        if (auto* p = dynamic_cast<BattleAmongRescueCardSelLayer*>(c.get()); p && p != picker.get()) opened = p;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->num, 3);
}

}  // namespace

namespace {
// Opens the rank list, asks for one player's detail by tapping a row, and closes the panel again.
TEST_F(WheelScreens, TheRankScreenShowsOnePlayersDetailAndKeepsTheDefaultHeadWithoutAMatch) {
    scene->onChildCommand(BattleAmongScene::RANK);
    loop.run(10);
    auto* rank = layer<BattleAmongRankLayer>();
    ASSERT_NE(rank, nullptr);
    ASSERT_FALSE(wheelSent().empty());
    EXPECT_EQ(wheelSent().back()["msgtype"], 5);
    // Rank 4 is sent before rank 1, yet the rows below come out with rank 1 on top, so the screen
    // orders them itself.
    wheel({{"succ", 0}, {"msgtype", 5}, {"rank", {{{"rankid", 4}, {"uin", 9}, {"worldid", 2}, {"rolename", "甲"}, {"cardid", 1}},
                                                  {{"rankid", 1}, {"uin", 8}, {"worldid", 2}, {"rolename", "乙"}, {"cardid", 2}}}}});
    auto* list = dynamic_cast<fw::ui::ListView*>(rank->widget("ListView"));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_FALSE(fw::ui::seekWidget(list->getItems()[0], "BitmapLabelRank")->isVisible());  // rank 1: its plate, no number
    EXPECT_TRUE(fw::ui::seekWidget(list->getItems()[1], "BitmapLabelRank")->isVisible());
    sent.clear();
    tap(fw::ui::seekWidget(list->getItems()[1], "ButtonItem"));
    ASSERT_EQ(wheelSent().size(), 1u);
    // The second row belongs to rank 4, so the request must carry uin 9, the first entry of the
    // answer.
    EXPECT_EQ(wheelSent()[0]["oneinfo"], (json{{"uin", 9}, {"worlidid", 2}}));
    wheel({{"succ", 0}, {"msgtype", 6}, {"enemy", {{"rank", 30}, {"name", "丙"}, {"uin", 9}, {"worlidid", 2}}}});  // no entry of rank 30
    ASSERT_TRUE(rank->detailPanel()->isVisible());
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(rank->detailPanel(), "LabelLv"))->getString(), "0");
    // The detail answer brings no cards, so the level total reads "0" and the first card picture
    // is hidden.
    EXPECT_FALSE(fw::ui::seekWidget(rank->detailPanel(), "ImageCardInfo1")->isVisible());
    // The panel is its own close button: a tap on it hides it.
    tap(rank->detailPanel());
    EXPECT_FALSE(rank->detailPanel()->isVisible());
}
}  // namespace
