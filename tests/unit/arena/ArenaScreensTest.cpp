// The arena scene and its screens on the headless director and the manual clock, over a role
// whose arena answers the test delivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../home/HomeTestSupport.h"
#include "app/card/CardLayer.h"
#include "app/data/Common.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "app/data/reconnectManager.h"
#include "app/data/roleValues.h"
#include "app/data/timeManager.h"
#include "app/layer/pvp/CardPvpSelLayer.h"
#include "app/layer/pvp/GloryStoreLayer.h"
#include "app/layer/pvp/PvpMainLayer.h"
#include "app/layer/pvp/PvpRankLayer.h"
#include "app/layer/pvp/PvpSeekLayer.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/scenes/PvpScene.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/attackScene.h"
#include "app/views/pvpAtkView.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "framework/ui/ImageView.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"

using nlohmann::json;

namespace {

// Builds a card as the server's messages describe it. MaxHp is fixed at 100, so hp reads as a
// percentage: card(3, 101, 5, 40) is a level 5 card of kind 3 with WID 101 and 40% health.
json card(int64_t kind, int64_t wid, int64_t lv, int64_t hp = 100) {
    return {{"ID", kind}, {"WID", wid}, {"Lvl", lv}, {"Hp", hp}, {"MaxHp", 100}};
}
// Writes the same number as WID and ID, so it fits only cards whose kind equals their WID, such as
// the fixture's cards 1 to 7. Starting from json::array() makes an empty list come out as an empty
// array and not as null.
json teamOf(std::vector<int64_t> wids) {
    json out = json::array();
    for (auto w : wids) out.push_back({{"WID", w}, {"ID", w}});
    return {{"TeamCards", out}};
}

// Drives the real scene from both ends: answer() delivers server messages to the role, `sent`
// records the requests that come back as pairs of id and body, and loop.run() moves the manual
// clock on. Tests usually deliver the arena data, call enter(), open a screen, then compare its
// widgets and the recorded requests. Clearing `sent` before an action makes the counts belong to
// that action alone.
struct ArenaScreens : hometest::HomeFixture {
    // Read through the connected() hook at each call, so a test can drop and restore the
    // connection while a screen is open.
    bool online = true;
    // Filled by enter(); null before that, and also when the root scene turns out to be of another
    // type.
    PvpScene* scene = nullptr;

    void SetUp() override {
        HomeFixture::SetUp();
        installArenaSubsystem();
        installBattleSubsystem();
        createReconnectManager();
        createTimeManager().update(now);
        // The lambda captures this fixture and the hook outlives it, so TearDown has to put a
        // neutral one in its place.
        pvpSubLayer::connected() = [this] { return online; };
        // Cards 1..6 of kinds 1..6 at level = WID; kind 7 (WID 7) shares its group with nothing.
        json cards = json::array();
        // Kind, WID and level are the same number, which lets a test add up a team's level from
        // its WIDs: WIDs 2 and 3 make 5.
        for (int i = 1; i <= 7; ++i) cards.push_back(card(i, i, i));
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 50}, {"Cards", cards}}},
                                                {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 1}}}}}}}}}});
        // The lowest level at which the ranking opens; the switch test shows 29 being turned away.
        roleValues().lv = 30;
    }
    // Undoes SetUp with the hook first, as it points into this fixture. The director is reset
    // before the managers and the base fixture go, so its scenes are not left running without
    // them.
    void TearDown() override {
        pvpSubLayer::connected() = [] { return false; };
        eng::director().reset();
        resetReconnectManager();
        resetTimeManager();
        HomeFixture::TearDown();
    }
    pvpManager& pvp() { return *player->getPvpManager(); }
    // Delivers the answer that carries the arena's general data. A test passes just the fields it
    // needs, and even an empty object counts as an answer that has arrived.
    void all(json info) { answer(MSG_TYPE::JJC_RES, {{"MsgType", 1}, {"Info", std::move(info)}}); }
    // The steps give the scene change time to happen before the root scene is read. A wrong root
    // scene gives null, so callers assert on the result before using it.
    PvpScene* enter() {
        app().enterPvpScene();
        loop.run(10);
        scene = dynamic_cast<PvpScene*>(app().rootScene());
        return scene;
    }
    // Counts arena requests with this MsgType since `sent` was last cleared. The default of -1
    // keeps a request without a MsgType from matching the codes the tests ask for.
    size_t sentOf(int code) const {
        size_t n = 0;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::JJC_REQ && body.value("MsgType", -1) == code) ++n;
        return n;
    }
    // Needs at least one recorded request, because back() on an empty container is undefined;
    // tests assert a count first. The reference points into `sent`, so it must not be kept across
    // a clear or a further request.
    const json& lastSent() const { return sent.back().second; }
    // Searches from the newest request backwards, for cases where other requests may have followed
    // the wanted one. Without a match it returns an empty object, so a field read from it is null
    // and the comparison fails without a crash.
    json lastOf(int code) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == MSG_TYPE::JJC_REQ && it->second.value("MsgType", -1) == code) return it->second;
        return json::object();
    }
    std::string textOf(const std::string& name, eng::Node* root) {
        auto* t = dynamic_cast<fw::ui::Text*>(w(name, root));
        return t ? t->getString() : "<none>";
    }
    std::string imageOf(const std::string& name, eng::Node* root) {
        auto* i = dynamic_cast<fw::ui::ImageView*>(w(name, root));
        return i ? i->getImage() : "<none>";
    }
};

TEST_F(ArenaScreens, SwitchesShowOneScreenAndALaterSwitchWins) {
    ASSERT_NE(enter(), nullptr);
    ASSERT_NE(scene->mainLayer(), nullptr);
    EXPECT_TRUE(scene->mainLayer()->isVisible());
    EXPECT_EQ(sentOf(1), 2u);  // on entry and by the switch
    EXPECT_EQ(scene->toolBar()->getLocalZOrder(), 99);

    // One level below the limit: the tap must leave the ranking uncreated and explain itself in
    // the message box.
    roleValues().lv = 29;
    tap(w("RankBtn", scene->mainLayer()));
    loop.run(10);
    EXPECT_EQ(scene->rankLayer(), nullptr);
    EXPECT_EQ(scene->msgBox()->text(), msgText("PVP_MSG", "PVP_RANK_CHEECK_LIMIT"));

    roleValues().lv = 30;
    // No time passes between the two taps, so the second switch arrives while the first is still
    // pending. Both layers get created, but only the later one may stay visible.
    tap(w("RankBtn", scene->mainLayer()));
    tap(w("GloryShopBtn", scene->mainLayer()));  // within 0.5 s
    loop.run(10);
    ASSERT_NE(scene->rankLayer(), nullptr);
    ASSERT_NE(scene->storeLayer(), nullptr);
    EXPECT_TRUE(scene->storeLayer()->isVisible());
    EXPECT_FALSE(scene->rankLayer()->isVisible());
    EXPECT_FALSE(scene->mainLayer()->isVisible());
}

TEST_F(ArenaScreens, HomeRecordBarBadgeAndEffects) {
    // Glory comes from the role's values and not from the arena answer. 400000 of 800000 is the 50
    // percent expected of the bar.
    roleValues().pvpGlory = 400000;
    all({{"JjcBase", {{"Top", 2001}, {"VNum", 1500}, {"FNum", 10}, {"Lvl", 15}}}, {"AttkTeam", teamOf({2, 3})},
         {"Team", teamOf({4})}});
    ASSERT_NE(enter(), nullptr);
    auto* home = scene->mainLayer();
    EXPECT_EQ(textOf("RankBMFont", home), "2000+");
    EXPECT_EQ(textOf("CurGloryNum", home), "400000/800000");
    EXPECT_FLOAT_EQ(dynamic_cast<fw::ui::LoadingBar*>(w("GloryBar", home))->getPercent(), 50.0f);
    EXPECT_EQ(textOf("NeedWinNum", home), "0");  // the top grade needs no more wins
    EXPECT_EQ(imageOf("BadgeIcon", home), "Json/Pvp/MainRes/pingjia/huizhang15.png");
    EXPECT_EQ(home->playedEffects(), (std::vector<std::string>{"star", "liuguang", "liubian"}));
    // With 2001 shown as "2000+" above, 2000 checks the other side of the limit. The open screen
    // must follow the new answer at once, as no step is run in between.
    all({{"JjcBase", {{"Top", 2000}}}});
    EXPECT_EQ(textOf("RankBMFont", home), "2000");

    struct Band {
        int64_t grade;
        std::vector<std::string> effects;
    };
    // Five sample grades, each giving a different combination. The vectors are compared whole, so
    // the order of the effects counts too.
    for (const auto& b : {Band{1, {"star"}}, Band{5, {"liuguang"}}, Band{7, {"star", "liuguang"}},
                          Band{12, {"liuguang", "liubian"}}, Band{13, {"star", "liuguang", "liubian"}}})
        EXPECT_EQ(pvpMainLayer::gradeEffects(b.grade), b.effects) << b.grade;
    // The percentage is clamped at both ends: 900000 of 800000 would be 112.5 and gives 100, and a
    // negative amount gives 0.
    EXPECT_EQ(pvpMainLayer::gloryPercent(900000, 800000), 100);
    EXPECT_EQ(pvpMainLayer::gloryPercent(-5, 800000), 0);

    // Tabs: the attack team (levels 2 + 3), then the defence team (level 4).
    all({{"AttkTeam", teamOf({2, 3})}, {"Team", teamOf({4})}});
    EXPECT_EQ(textOf("Label_TotalLvNum", home), "5");
    tap(w("DefTeamBtn", home));
    EXPECT_EQ(textOf("Label_TotalLvNum", home), "4");
    EXPECT_TRUE(w("SelCampBtn", home)->isVisible());
}

// The search overlays (arena and wheel war) and the medal's grade effects are drawn animations:
// each file loads, has the movements the screens play, and every movement shows a drawn picture.
TEST_F(ArenaScreens, SearchAndGradeAnimationsLoadAndShowEveryMovement) {
    // The movement names are gathered from gradeEffects() itself, without duplicates, so a
    // movement added there for grades 1 to 15 is checked here with no change to this test.
    std::vector<std::string> grades;
    for (int64_t g = 1; g <= 15; ++g)
        for (const auto& m : pvpMainLayer::gradeEffects(g))
            if (std::find(grades.begin(), grades.end(), m) == grades.end()) grades.push_back(m);
    struct Case {
        const char* file;
        const char* armature;
        std::vector<std::string> movements;
    };
    // The two search files use the same armature name, which is why each file is removed again at
    // the end of its round.
    for (const Case& c : {Case{PvpScene::kSearchAnimation, "diqiu", {"diqiu"}},
                          Case{BattleAmongScene::kSearchAnimation, "diqiu", {"diqiu"}},
                          Case{pvpMainLayer::kEffectFile, "duanwei", grades}}) {
        ASSERT_TRUE(eng::armatureDataManager().addArmatureFileInfo(c.file)) << c.file;
        auto a = eng::Armature::create(c.armature);
        const auto names = a->getAnimation().getMovementNames();
        for (const auto& m : c.movements) {
            ASSERT_NE(std::find(names.begin(), names.end(), m), names.end()) << c.file << " " << m;
            ASSERT_TRUE(a->getAnimation().play(m, 1));
            bool shown = false;
            // A movement may begin with an empty or transparent frame, so positions from 0 up to
            // about 2.4 are tried in steps of 0.1 until one shows a picture.
            for (double t = 0; t < 2.4 && !shown; t += 0.1) {
                a->getAnimation().gotoAndPlay(t);
                // A picture counts as drawn when its sprite is visible, is not fully transparent
                // and names an image file that exists. Children that are not sprites are passed
                // over.
                for (const auto& child : a->getChildren())
                    if (auto* bone = dynamic_cast<eng::Sprite*>(child.get()))
                        shown = shown || (bone->isVisible() && bone->getOpacity() > 0 &&
                                          plat::FileUtils::instance().isFileExist(bone->getImageName()));
            }
            EXPECT_TRUE(shown) << c.file << " " << m;
        }
        // Unloading the file makes the next case find its armature in its own file and not in one
        // left over from this round.
        eng::armatureDataManager().removeArmatureFileInfo(c.file);
    }
}

TEST_F(ArenaScreens, AllDataIsResentEvery2sUntilItComesWhileConnected) {
    ASSERT_NE(enter(), nullptr);
    // The baseline includes the requests made on entry, so the checks below measure just the
    // resends.
    const size_t first = sentOf(1);
    online = false;
    // Long enough for resends to fall due, yet none may go out while the connection is down.
    loop.run(40);
    EXPECT_EQ(sentOf(1), first);
    online = true;
    // Spans two intervals of 2 s, hence at least two more requests than the baseline.
    loop.run(41);
    EXPECT_GE(sentOf(1), first + 2);
    // An answer with no fields is still an answer and has to stop the resending.
    all(json::object());
    const size_t answered = sentOf(1);
    loop.run(60);
    EXPECT_EQ(sentOf(1), answered);
}

TEST_F(ArenaScreens, SlotChoicesSendTheTeamChangeTheyMean) {
    all({{"AttkTeam", teamOf({2})}, {"Team", teamOf({3})}});
    ASSERT_NE(enter(), nullptr);
    auto* home = scene->mainLayer();
    // In `choice` the first number is the WID leaving the slot and the second the WID joining from
    // the bag, with 0 for none: {2, 0} takes card 2 off, {0, 5} fills an empty slot and {2, 6}
    // swaps. `part` is the object of the request that holds the change.
    struct Case {
        bool defence;
        cardSelChoice choice;
        int code;
        const char* part;
        json fields;
    };
    const std::vector<Case> cases = {
        {false, {2, 0}, 11, "AttkChg", {{"JjcCardWid", 2}, {"JjcCardID", 2}, {"PkgCardWid", 0}, {"PkgCardID", 0}}},
        {false, {0, 5}, 11, "AttkChg", {{"JjcCardWid", 0}, {"JjcCardID", 0}, {"PkgCardWid", 5}, {"PkgCardID", 5}}},
        {false, {2, 6}, 11, "AttkChg", {{"JjcCardWid", 2}, {"JjcCardID", 2}, {"PkgCardWid", 6}, {"PkgCardID", 6}}},
        {true, {3, 7}, 2, "Chg", {{"JjcCardWid", 3}, {"JjcCardID", 3}, {"PkgCardWid", 7}, {"PkgCardID", 7}}},
    };
    for (const auto& c : cases) {
        // The open panel decides which team a choice changes: the attack team sends code 11 with
        // "AttkChg", the defence team code 2 with "Chg".
        home->showPanel(c.defence ? pvpMainLayer::Panel::DEF : pvpMainLayer::Panel::ATK);
        sent.clear();
        home->onChgTeamCard(c.choice);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastSent()["MsgType"], c.code);
        for (const auto& [k, v] : c.fields.items()) EXPECT_EQ(lastSent()[c.part][k], v) << k;
    }
    sent.clear();
    home->onChgTeamCard({0, 0});  // the leave button on an empty slot
    EXPECT_TRUE(sent.empty());

    // The slot's tap opens the picker for its card, then the slots rest 0.8 s.
    home->showPanel(pvpMainLayer::Panel::ATK);
    tap(w("editIcon", w("Slot_1", w("Panel_AtkTeam", home))));
    auto* picker = dynamic_cast<cardPvpSelLayer*>(scene->getChildByName("cardPvpSelLayer"));
    ASSERT_NE(picker, nullptr);
    // Still card 2, although changes were requested above: no answer to them was delivered, and
    // the requests alone do not alter the team.
    EXPECT_EQ(picker->wid, 2);
    EXPECT_EQ(picker->teamSize(), "Atk");
    EXPECT_EQ(picker->getLocalZOrder(), PvpScene::kPickerZ);

    // Formation: nothing stored, nothing marked: confirming sends formation 0 and closes the panel.
    sent.clear();
    home->openCampPanel();
    EXPECT_EQ(home->chosenCamp(), 0);
    home->ensureCamp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastSent()["MsgType"], 2);
    EXPECT_EQ(lastSent()["Chg"]["Lineup"], 0);
    EXPECT_FALSE(w("Panel_SelCamp", home)->isVisible());
    sent.clear();
    // The formation marked here is what ensureCamp() sends. It travels under the same code and
    // "Chg" object as a change of defence cards, told apart by the "Lineup" field.
    home->chooseCamp(3);
    home->ensureCamp();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastSent()["MsgType"], 2);
    EXPECT_EQ(lastSent()["Chg"]["Lineup"], 3);
}

TEST_F(ArenaScreens, PickerMarksAndRefusesAKindAlreadyOnTheTeam) {
    all({{"AttkTeam", teamOf({2, 3})}, {"Team", teamOf({4})}});
    auto bag = player->getCardManager();
    // A second card of kind 2 (same group as WID 2).
    answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", card(2, 20, 1)}});
    ASSERT_NE(bag->getCardByWid(20), nullptr);
    using Mark = cardPvpSelLayer::Mark;
    // slotWid is the card in the slot being edited, 0 for an empty one. `mark` is what the picker
    // shows on cardWid, and `takes` says whether choosing that card is accepted; the two can
    // differ.
    struct Case {
        int64_t slotWid;
        const char* team;
        int64_t cardWid;
        Mark mark;
        bool takes;
    };
    // Card 20 shares kind 2 with WID 2 of the attack team. An empty slot refuses it, since the
    // team would hold the kind twice, while the slot of card 3 accepts it under the same mark.
    // Marks depend on the team named, so card 4 is free for the attack team and taken for the
    // defence.
    for (const auto& c : {Case{2, "Atk", 2, Mark::ON_TEAM, true},    // the slot's own card
                          Case{0, "Atk", 20, Mark::SAME_KIND, false},  // its kind is on the team
                          Case{3, "Atk", 20, Mark::SAME_KIND, true},   // replacing: the server decides
                          Case{0, "Atk", 3, Mark::ON_TEAM, false},     // a member
                          Case{0, "Atk", 4, Mark::NONE, true},         // the defence team's card
                          Case{0, "Def", 4, Mark::ON_TEAM, false},
                          Case{0, "Def", 2, Mark::NONE, true}}) {
        auto picker = cardPvpSelLayer::create(c.slotWid, [](const cardSelChoice&) {}, c.team);
        const auto card = bag->getCardByWid(c.cardWid);
        EXPECT_EQ(picker->markOf(*card), c.mark) << c.team << " " << c.slotWid << " " << c.cardWid;
        EXPECT_EQ(picker->takes(*card), c.takes) << c.team << " " << c.slotWid << " " << c.cardWid;
    }
    // A refused tap leaves the picker open; an accepted one hands the choice back and closes it.
    std::vector<cardSelChoice> got;
    // Gives the picker a parent, so that closing shows as getParent() turning null. The local
    // pointer keeps the picker alive after it has been removed.
    auto holder = eng::Scene::create();
    auto picker = cardPvpSelLayer::create(0, [&](const cardSelChoice& c) { got.push_back(c); }, "Atk");
    holder->addChild(picker.get());
    auto refused = cardLayer::create(*bag->getCardByWid(20));
    picker->choose(refused.get());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(picker->getParent(), holder.get());
    auto taken = cardLayer::create(*bag->getCardByWid(5));
    picker->choose(taken.get());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].pkgWid, 5);
    EXPECT_EQ(picker->getParent(), nullptr);
}

TEST_F(ArenaScreens, OpponentScreenCountsDownAndStartsTheFight) {
    // No fights are left and the next one is 3725 s away, which is 1 * 3600 + 2 * 60 + 5 and must
    // read 01:02:05.
    all({{"FightNum", 0}, {"NextAttackNumAddTime", now + 3725}, {"AttkTeam", teamOf({2})}, {"ChgNum", 0}});
    // Four cards on the opponent's side, so its slots 5 and 6 have to be hidden.
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 5},
                               {"SelfEnemy", {{"Name", "守军"}, {"JjcBase", {{"Top", 2001}, {"Lvl", 3}}},
                                              {"Cards", json::array({card(3, 101, 5, 40), card(4, 102, 5), card(5, 103, 5),
                                                                     card(6, 104, 5)})}}}});
    ASSERT_NE(enter(), nullptr);
    scene->showSeekEnemyLayer();
    loop.run(10);
    auto* seek = scene->seekLayer();
    ASSERT_NE(seek, nullptr);
    EXPECT_TRUE(seek->isVisible());
    EXPECT_GE(sentOf(8), 1u);
    // With no fights left, the countdown takes the place of the count area.
    EXPECT_TRUE(w("Image_TimeTickBg", seek)->isVisible());
    EXPECT_FALSE(w("CanFightTimes", seek)->isVisible());
    now += 0;  // the clock reads `now`: 3725 s = 01:02:05
    EXPECT_EQ(textOf("Label_TimeBMFont", seek), "01:02:05");
    EXPECT_EQ(textOf("CanFightNum", seek), "0/5");
    EXPECT_EQ(textOf("RankFNT", seek), "2000+");
    auto* enemy = w("PanelFight_DefTeam", seek);
    EXPECT_TRUE(w("Slot_4", enemy)->isVisible());
    EXPECT_FALSE(w("Slot_5", enemy)->isVisible());
    EXPECT_FALSE(w("Slot_6", enemy)->isVisible());
    // The role's own empty slots stay visible, unlike the opponent's: its team has one card here.
    EXPECT_TRUE(w("Slot_6", w("PanelFight_AtkTeam", seek))->isVisible());
    // The opponent's first card is of kind 3, so the role's own card of that kind supplies the
    // expected icon.
    EXPECT_EQ(imageOf("CardIcon", w("Slot_1", enemy)), Common::getSmallIconPathById(player->getCardManager()->getCardByWid(3)->getIconId(), true));

    sent.clear();
    tap(w("Button_Fight", seek));  // no fights left
    tap(w("Button_ChgEnemy", seek));  // no changes left
    loop.run(15);
    // Neither the fight (4) nor the change of opponent (3) may reach the server. The message box
    // then holds the text of the later tap.
    EXPECT_EQ(sentOf(4) + sentOf(3), 0u);
    EXPECT_EQ(seek->msgBox()->text(), msgText("PVP_MSG", "CHGENEMY_NOT_ENOUGH"));

    // The countdown runs out: the count area shows again and the count waits for new data.
    now += 3725;
    loop.run(12);
    EXPECT_FALSE(w("Image_TimeTickBg", seek)->isVisible());
    EXPECT_TRUE(w("CanFightTimes", seek)->isVisible());
    EXPECT_EQ(textOf("CanFightNum", seek), "0/5");

    all({{"FightNum", 3}, {"AttkTeam", teamOf({2})}});
    EXPECT_EQ(textOf("CanFightNum", seek), "3/5");
    sent.clear();
    tap(w("Button_Fight", seek));
    ASSERT_EQ(sentOf(4), 1u);
    // The request names the opponent by rank, the 2001 delivered with the held opponent above.
    EXPECT_EQ(lastOf(4)["Enter"]["EnemyTop"], 2001);
    // The fight view opens on this answer with Succ 0, not on the tap itself.
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 0}, {"Spy", 1}}}});
    loop.run(2);
    EXPECT_NE(dynamic_cast<pvpAtkView*>(running()), nullptr);
    sent.clear();
    app().popView();
    loop.run(10);
    // Leaving the fight returns to the very same scene object, so `scene` and `seek` are still
    // valid below.
    EXPECT_EQ(running(), scene);
    EXPECT_TRUE(scene->mainLayer()->isVisible());  // the home screen is back and asks again
    EXPECT_FALSE(seek->isVisible());
    EXPECT_GE(sentOf(1), 1u);
    EXPECT_GE(sentOf(8), 1u);  // the opponent screen asks for its held opponent again
}

TEST_F(ArenaScreens, RankingBadgesResendAndOnePopupPerAnswer) {
    ASSERT_NE(enter(), nullptr);
    scene->showRankLayer();
    loop.run(10);
    auto* rank = scene->rankLayer();
    ASSERT_NE(rank, nullptr);
    const size_t asked = sentOf(5);
    EXPECT_GE(asked, 2u);  // on entry and by the switch
    loop.run(21);
    EXPECT_GT(sentOf(5), asked);  // resent until the list comes
    json one = json::array();
    for (int r = 1; r <= 20; ++r)
        one.push_back({{"Top", r}, {"Name", "p" + std::to_string(r)}, {"RoleLvl", 40}, {"JjcLvl", 7}, {"CardID", 1}, {"win", r}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 6}, {"Top", {{"One", one}}}});
    const size_t answered = sentOf(5);
    loop.run(30);
    EXPECT_EQ(sentOf(5), answered);
    // The first three places have their own background in place of a number; first and third are
    // checked. Row indexes start at 0, so row 3 is place 4 and the first to show its number.
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(imageOf("bg", rank->row(i)), "Pvp/RankRes/bg_" + std::to_string(i + 1) + ".png");
        EXPECT_FALSE(w("RankFNT", rank->row(i))->isVisible());
    }
    EXPECT_TRUE(w("RankFNT", rank->row(3))->isVisible());
    EXPECT_EQ(textOf("RankFNT", rank->row(3)), "4");
    EXPECT_EQ(imageOf("medalPic", rank->row(0)), "Json/Pvp/MainRes/pingjia/huizhang7.png");

    sent.clear();
    loop.run(50);  // the rows have been revealed
    // Two requests are now open, for places 3 and 5. The answers carry no place, so they have to
    // be matched to the taps in the order these were made.
    tap(rank->row(2));
    rank->onRowTap(4);
    ASSERT_EQ(sentOf(6), 2u);
    EXPECT_EQ(lastSent()["View"]["Top"], 5);
    // Levels 10, 20 and 30 give the total of 60, and three cards leave Slot_4 hidden.
    const json cards = json::array({card(1, 0, 10), card(2, 0, 20), card(3, 0, 30)});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 8}, {"Cards", cards}});
    // Holding a counted pointer keeps the first popup alive after the second replaces it, so its
    // missing parent can be checked.
    eng::Ptr<fw::ui::Widget> first(rank->detailPopup());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf("Rank", first.get()), "3");  // the answer to the first tap
    EXPECT_EQ(textOf("TotalLv", first.get()), "60");
    EXPECT_TRUE(w("Slot_3", first.get())->isVisible());
    EXPECT_FALSE(w("Slot_4", first.get())->isVisible());
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 8}, {"Cards", cards}});
    EXPECT_EQ(first->getParent(), nullptr);  // one popup at a time
    EXPECT_EQ(textOf("Rank", rank->detailPopup()), "5");
    EXPECT_EQ(rank->detailPopup()->getLocalZOrder(), PvpScene::kPopupZ);
}

TEST_F(ArenaScreens, RankingAndShopListsAreScreenWide) {
    ASSERT_NE(enter(), nullptr);
    scene->showRankLayer();
    loop.run(10);
    // The ranking layer is hidden by this switch but still exists, so both lists can be measured
    // in one loop.
    scene->showGloryStoreLayer();
    loop.run(10);
    for (pvpSubLayer* layer : std::initializer_list<pvpSubLayer*>{scene->rankLayer(), scene->storeLayer()}) {
        ASSERT_NE(layer, nullptr);
        const float screen = w("bg1", layer)->getContentSize().width;  // the screen-wide background
        EXPECT_GT(screen, 0);
        EXPECT_EQ(w("ListView", layer)->getContentSize().width, screen);
    }
}

TEST_F(ArenaScreens, GloryShopOrdersGoodsAndNamesTheGoodBought) {
    using S = gloryStore::State;
    // Picks the ids in one state and keeps their order, so a comparison checks the sorting as well
    // as the state.
    auto ids = [](const std::vector<gloryStore::Good>& goods, S state) {
        std::vector<int64_t> out;
        for (const auto& g : goods)
            if (g.state == state) out.push_back(g.id);
        return out;
    };
    // Lists all 34 goods with 0 for those not bought. The list has to be complete, because an
    // unlocked good without a count is treated as sold out.
    auto counts = [](std::vector<std::pair<int64_t, int64_t>> bought) {
        std::vector<pvpManager::ShopCount> out;
        for (int64_t id = 1; id <= 34; ++id) {
            int64_t n = 0;
            for (auto [i, b] : bought)
                if (i == id) n = b;
            out.push_back({id, n});
        }
        return out;
    };
    // Both ends are included: range(6, 34) holds 29 ids.
    auto range = [](int64_t a, int64_t b) {
        std::vector<int64_t> out;
        for (int64_t i = a; i <= b; ++i) out.push_back(i);
        return out;
    };
    auto order = gloryStore::reorderInfo(gloryStore::refreshShopInfo(2, counts({})));
    EXPECT_EQ(ids(order, S::AVAILABLE), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(order, S::LOCKED), range(6, 34));
    // One purchase uses up good 4 for the day, so it moves from the available goods to the
    // sold-out ones.
    order = gloryStore::reorderInfo(gloryStore::refreshShopInfo(2, counts({{4, 1}})));
    EXPECT_EQ(ids(order, S::AVAILABLE), (std::vector<int64_t>{1, 2, 3, 5}));
    EXPECT_EQ(ids(order, S::SOLD_OUT), (std::vector<int64_t>{4}));
    // Grade 3 unlocks 6, 7, 8 and 31, while 30 purchases exhaust good 1. Good 31 is therefore
    // missing from the locked ids built below.
    order = gloryStore::reorderInfo(gloryStore::refreshShopInfo(3, counts({{1, 30}, {4, 1}})));
    EXPECT_EQ(ids(order, S::AVAILABLE), (std::vector<int64_t>{2, 3, 5, 6, 7, 8, 31}));
    EXPECT_EQ(ids(order, S::SOLD_OUT), (std::vector<int64_t>{1, 4}));
    auto locked = range(9, 30);
    for (int64_t i : {32, 33, 34}) locked.push_back(i);
    EXPECT_EQ(ids(order, S::LOCKED), locked);
    EXPECT_EQ(order.front(), (gloryStore::Good{2, S::AVAILABLE, 10, 0}));
    // An unlocked good the counts do not name is sold out.
    EXPECT_EQ(ids(gloryStore::refreshShopInfo(2, {{1, 0}}), S::AVAILABLE), (std::vector<int64_t>{1}));

    // On the screen: good 4 (one a day, 24000 glory, grade 2) bought with exactly its price.
    roleValues().pvpGlory = 24000;
    all({{"JjcBase", {{"Lvl", 2}}}});
    ASSERT_NE(enter(), nullptr);
    scene->showGloryStoreLayer();
    loop.run(10);
    auto* shop = scene->storeLayer();
    ASSERT_NE(shop, nullptr);
    EXPECT_GE(sentOf(9), 1u);
    shop->onExchange(0);  // before the counts: no buy action
    EXPECT_EQ(sentOf(10), 0u);
    json one = json::array();
    for (const auto& c : counts({})) one.push_back({{"ID", c.id}, {"BuyNum", c.buyNum}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 9}, {"ShopInfo", {{"One", one}}}});
    EXPECT_EQ(textOf("Label_CurGlory", shop), "24000/800000");
    // Nothing is bought yet, so goods stand in order of id and row 3 is good 4, row 5 the locked
    // good 6.
    EXPECT_EQ(textOf("Hint", shop->row(3)), formatText(MESSAGE_TIPS("GLORY_TODAY"), {1}));
    EXPECT_EQ(textOf("Label_LimitHit", shop->row(5)), MESSAGE_TIPS("GLORY_LV_LIMIT") + "青铜3级");  // good 6, grade 3
    EXPECT_TRUE(w("mask", shop->row(5))->isVisible());
    sent.clear();
    // Glory equal to the price must be enough: 24000 against 24000.
    shop->onExchange(3);
    ASSERT_EQ(sentOf(10), 1u);
    EXPECT_EQ(lastSent()["Buy"]["ID"], 4);
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 10}, {"Buy", {{"Succ", 0}, {"One", {{"ID", 4}, {"BuyNum", 1}}}}}});
    EXPECT_EQ(shop->msgBox()->text(), formatText(MESSAGE_TIPS("GLORY_GET_GOODS"), {"王云"}));
    // The purchase reorders the list to 1, 2, 3, 5, 4 and then the locked goods, so a row index
    // must not be taken for the same good before and after an answer.
    EXPECT_EQ(shop->shopInfo()[3].id, 5);  // the row where good 4 stood shows the next good
    EXPECT_EQ(shop->shopInfo()[4].state, S::SOLD_OUT);
    sent.clear();
    shop->onExchange(4);  // the grey button of the sold-out good
    EXPECT_EQ(sentOf(10), 0u);
    roleValues().pvpGlory = 100;
    shop->setGloryNum();
    // Good 1 is available, so lack of glory is the one reason to refuse: 100 against 150.
    shop->onExchange(0);  // good 1 costs 150
    EXPECT_EQ(sentOf(10), 0u);
    EXPECT_EQ(shop->msgBox()->text(), MESSAGE_TIPS("GLORY_NOT_ENOUGH"));
}

}  // namespace
