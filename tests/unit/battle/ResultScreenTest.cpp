// The grade and award screens inside a campaign fight view on the headless scene graph, with a
// role whose team 1 holds four cards.
#include <gtest/gtest.h>

#include <algorithm>

#include "../home/HomeTestSupport.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/NewCardLayer.h"
#include "app/layer/missionCompletedLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/views/attackScene.h"
#include "engine/Armature.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"

using nlohmann::json;

namespace {

// Max HP and HP are fixed at 100; the tests vary only level and experience. In the fixture's role
// each card's kind equals its WID, so "card 5" names both.
json card(int64_t kind, int64_t wid, int lv, int64_t exp) {
    return {{"ID", kind}, {"WID", wid}, {"Lvl", lv}, {"Exp", exp}, {"MaxHp", 100}, {"Hp", 100}};
}
// Starting from json::array() keeps an empty list an empty array; a default-made json would stay
// null.
json teamOf(std::initializer_list<int64_t> wids) {
    json list = json::array();
    for (auto w : wids) list.push_back({{"WID", w}});
    return {{"TeamCards", list}};
}

// Each test starts with the fight view on top of the stage map, so two view names are on the
// stack. The helpers look screens up in the scene graph on every call and hold no pointers,
// because the grade and award screens come and go during a test. A null from view() is how the
// tests see that the fight has been left.
struct ResultScreen : hometest::HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        // Team 1 is cards 1 to 4 and team 2 is cards 5 and 6. The tests pick team 2 for a two-card
        // award, or to get card 5 as the first member.
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 60}, {"Cards", {card(1, 1, 10, 50), card(2, 2, 20, 0), card(3, 3, 30, 0), card(4, 4, 5, 0), card(5, 5, 1, 7),
                                                card(6, 6, 5, 0)}}}},
                {"Team", {{"Teams", {teamOf({1, 2, 3, 4}), teamOf({5, 6})}}}}});
        installBattleSubsystem();
        installCampaignSubsystem();
        eng::director().runWithScene(eng::Scene::create().get());
        app().pushLevelSelScene(1, 11, 1, 0);  // the stage map below the fight
        loop.run(10);
        app().pushAttackView(11, 300101, 1, 1, 0);
        loop.step(0.01);
    }
    attackScene* view() { return dynamic_cast<attackScene*>(running()); }
    // Ten loop steps count as a second. Adding 0.5 rounds to the nearest step, since a product
    // such as 0.3 * 10 may land just under a whole number and the cast would then drop a step.
    void wait(double seconds) { loop.run(static_cast<int>(seconds * 10 + 0.5)); }
    // Looks at direct children only and returns the first of the type. A null node gives null, so
    // rank() and findAward() can be called after the fight view or the grade screen has gone.
    template <class T>
    T* child(eng::Node* of) {
        if (!of) return nullptr;
        for (const auto& c : of->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    missionFiniRankLayer* rank() { return child<missionFiniRankLayer>(view()); }
    // The award answer with this award record, then the grade screen's tap once it takes taps.
    missionCompletedLayer* award(json record, int isEnd = 0, int team = 1) {
        // The record is passed by value, so the default grade goes into this copy. Grade 2 applies
        // unless the test gives its own Star.
        record["Star"] = record.value("Star", 2);
        // Set before the answer arrives, so the screens made from it find the team already chosen.
        view()->teamIdx = team;
        view()->onFightRes({{"MsgType", 7}, {"Award", {{"Succ", 0}, {"IsEnd", isEnd}, {"Award", record}}}});
        wait(0.3);
        // Polls for up to 3 s more, as the time until taps count differs by grade: about 1 s for
        // grade 2, 0.3 s for grade 4. The rank() checks end the loop if the grade screen goes away
        // meanwhile.
        for (int i = 0; i < 30 && rank() && !rank()->takesTaps(); ++i) loop.step(0.1);
        if (!rank()) return nullptr;
        tap(fw::ui::seekWidget(rank(), "Panel_Center"));
        return findAward();
    }
    // The award screen hangs under the grade screen's Panel_0, not under the fight view. It is
    // therefore found only while the grade screen is still attached.
    missionCompletedLayer* findAward() {
        auto* holder = rank() ? fw::ui::seekWidget(rank(), "Panel_0") : nullptr;
        return child<missionCompletedLayer>(holder);
    }
    // Members count from 1, but MvpIdx and CardExps count from 0: MvpIdx 2 and the third CardExps
    // entry both belong to member 3.
    fw::ui::Widget* member(missionCompletedLayer* a, int i) {
        return fw::ui::seekWidget(fw::ui::seekWidget(a->layout(), "CardInfo" + std::to_string(i)), "MemberInfo");
    }
    // A widget that does not exist counts as not shown, so EXPECT_FALSE also passes for a name
    // missing from the layout.
    bool shown(eng::Node* root, const char* name) {
        auto* w = fw::ui::seekWidget(root, name);
        return w && w->isVisible();
    }
};

TEST_F(ResultScreen, EachGradePlaysItsAnimationThenTakesTheTap) {
    struct Case {
        int star;
        std::vector<std::string> moves;  // of the result armatures, in order
        const char* widget;              // the grade widget that pops in
        double doneAt;
    };
    const std::vector<Case> cases = {{1, {"wansheng", "S", "star particle", "S", "star particle"}, nullptr, 1.1},
                                     {2, {"shengli", "S", "star particle"}, nullptr, 1.0},
                                     {3, {"xiaosheng", "A"}, nullptr, 1.0},
                                     {4, {}, "Xiaobai", 0.3},
                                     {5, {}, "Dabai", 0.3},
                                     {6, {}, "Wanbai", 0.3}};
    ASSERT_TRUE(eng::armatureDataManager().addArmatureFileInfo("effect/jiesuan/jiesuan.ExportJson"));
    for (const Case& c : cases) {
        auto layer = eng::make<missionFiniRankLayer>(json{{"isPvp", false}, {"star", c.star}}, view()->battleLayout());
        view()->addChild(layer.get(), 100);
        // Taken right after addChild, while the effect layer is still the scene's last child. The
        // armatures are its children, not the grade layer's.
        eng::Node* fx = running()->getChildren().back().get();  // its effect layer, at z 110
        // The two steps bracket doneAt by 0.05 s on either side. For star 1 the layer must refuse
        // taps at 1.05 s and take them at 1.15 s.
        loop.step(c.doneAt - 0.05);
        EXPECT_FALSE(layer->takesTaps()) << c.star;
        loop.step(0.1);
        EXPECT_TRUE(layer->takesTaps()) << c.star;
        std::vector<std::string> moves;
        for (const auto& n : fx->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(n.get())) moves.push_back(a->getAnimation().getCurrentMovementID());
        auto expected = c.moves;
        // With both lists sorted, the comparison covers the names and how often each occurs, but
        // not their order. Star 1 still needs "S" and "star particle" twice each, and stars 4 to 6
        // need no armature at all.
        std::sort(moves.begin(), moves.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(moves, expected) << c.star;
        if (c.widget) {
            auto* w = fw::ui::seekWidget(layer.get(), c.widget);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->isVisible());
            EXPECT_FLOAT_EQ(w->getScale(), 1.0f);
        }
        tap(fw::ui::seekWidget(layer.get(), "Panel_Center"));
        EXPECT_EQ(audio->music(), c.star > 3 ? "music/fail.mp3" : "music/sussce.mp3") << c.star;
        // The award screen that follows shows no grade over it.
        if (c.widget) {
            EXPECT_FALSE(fw::ui::seekWidget(layer.get(), c.widget)->isVisible()) << c.star;
        }
        layer->removeFromParent();
    }
}

TEST_F(ResultScreen, WithACompletionTheGradeScreenIgnoresTapsAndClosesItself) {
    int done = 0;
    auto layer = eng::make<missionFiniRankLayer>(json{{"isPvp", true}, {"star", 5}}, view()->battleLayout(), [&] { ++done; });
    view()->addChild(layer.get(), 100);
    wait(0.3 + 1.4);
    EXPECT_FALSE(layer->takesTaps());
    EXPECT_EQ(done, 0);
    wait(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
}

// MvpIdx -1 means no MVP. Member 1 carries a bonus picture in every round and the "Leader" mark
// only when it is the MVP itself; member 3 gets both its mark and its picture only for MvpIdx 2.
TEST_F(ResultScreen, MarksAndBonusPicturesFollowTheMvp) {
    for (int mvp : {-1, 0, 2}) {
        auto* a = award({{"MvpIdx", mvp}, {"RoleExp", 40}, {"Gold", 300}, {"CardExps", {10, 20, 30, 40}}});
        ASSERT_NE(a, nullptr) << mvp;
        wait(7);  // slid in and counted up
        EXPECT_EQ(shown(member(a, 1), "Leader"), mvp == 0) << mvp;
        EXPECT_EQ(shown(member(a, 3), "MVP"), mvp == 2) << mvp;
        EXPECT_FALSE(shown(member(a, 2), "MVP")) << mvp;
        EXPECT_TRUE(shown(member(a, 1), "ExtraAddPic")) << mvp;       // 50, or 150 as the MVP
        EXPECT_EQ(shown(member(a, 3), "ExtraAddPic"), mvp == 2) << mvp;  // 100
        EXPECT_FALSE(shown(member(a, 4), "ExtraAddPic")) << mvp;
        EXPECT_EQ(text(member(a, 2), "AddExpTTF"), "+20") << mvp;
        EXPECT_EQ(text(a->layout(), "AddPlayerExpTTF"), "+40") << mvp;
        EXPECT_EQ(text(a->layout(), "AddPlayerGold"), "+300") << mvp;
        a->removeFromParent();
        // rank() returns the first grade screen it finds, so one left over from this round could
        // be taken for the next round's.
        rank()->removeFromParent();
    }
}

// Card 5 holds 7 experience at level 1, whose need is 1: its share reads full, counted up or skipped.
TEST_F(ResultScreen, ExperiencePastTheLevelsNeedShowsAFullShare) {
    for (bool skip : {false, true}) {
        // Team 2 makes card 5 member 1.
        auto* a = award({{"MvpIdx", 0}, {"RoleExp", 40}, {"Gold", 300}, {"CardExps", {10, 20}}}, 0, 2);
        ASSERT_NE(a, nullptr);
        if (skip) a->tap();
        wait(7);
        EXPECT_EQ(text(member(a, 1), "PercentTTF"), "100%") << skip;
        auto* bar = dynamic_cast<fw::ui::LoadingBar*>(fw::ui::seekWidget(member(a, 1), "ExpBar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_LE(bar->getPercent(), 100.f) << skip;
        // The gained experience and the share read above the bar, not under it.
        auto box = [&](const char* name) {
            auto* w = fw::ui::seekWidget(member(a, 1), name);
            // World height of the widget's lower edge: the bounding box is in the parent's space,
            // so its minY is added to the parent's origin in world space.
            return w->getParent()->convertToWorldSpace({0, 0}).y + w->getBoundingBox().minY();
        };
        const float barTop = bar->convertToWorldSpace({0, bar->getContentSize().height}).y;
        EXPECT_GE(box("AddExpTTF"), barTop - 0.5f) << skip;
        EXPECT_GE(box("PercentTTF"), barTop - 0.5f) << skip;
        a->removeFromParent();
        rank()->removeFromParent();
    }
}

// touchJump() tells what a tap will do: while false, a tap jumps to the final values and sets it;
// once true, a tap may leave the screen.
TEST_F(ResultScreen, ATapBeforeTheEndSkipsToTheFinalValues) {
    auto* a = award({{"MvpIdx", 1}, {"RoleExp", 40}, {"Gold", 300}, {"CardExps", {10, 20, 30}}});
    ASSERT_NE(a, nullptr);
    loop.step(0.5);
    EXPECT_FALSE(a->touchJump());
    a->tap();
    EXPECT_TRUE(a->touchJump());
    // The skip writes the player's totals without a plus sign, whereas the finished count-up reads
    // "+40" and "+300". The cards' gains have the sign either way.
    EXPECT_EQ(text(a->layout(), "AddPlayerExpTTF"), "40");
    EXPECT_EQ(text(a->layout(), "AddPlayerGold"), "300");
    EXPECT_EQ(text(member(a, 3), "AddExpTTF"), "+30");
    EXPECT_TRUE(shown(member(a, 2), "MVP"));
    EXPECT_FALSE(member(a, 4)->isVisible());  // no CardExps entry
    EXPECT_TRUE(shown(a->layout(), "RoleImage"));
    wait(5);  // the pending reveals and the count-up change nothing now
    EXPECT_EQ(text(a->layout(), "AddPlayerExpTTF"), "40");
    EXPECT_EQ(app().viewName().back(), "AttackView");  // the skipping tap did not leave
}

TEST_F(ResultScreen, ATwoCardTeamLeavesFromOnePointFourSecondsAndIsEndLeavesTheMapToo) {
    for (int isEnd : {0, 1}) {
        // The first round leaves the fight but keeps the map, so the fight is pushed again on top
        // of it. The second round, with IsEnd 1, then takes both views off and the stack ends
        // empty.
        if (!view()) {
            app().pushAttackView(11, 300101, 1, 1, 0);
            loop.step(0.01);
        }
        auto* a = award({{"MvpIdx", 0}, {"CardExps", {5, 5}}}, isEnd, 2);
        ASSERT_NE(a, nullptr);
        wait(1.2);  // 1.3 s since it was made
        EXPECT_FALSE(a->touchJump());
        wait(0.2);
        EXPECT_TRUE(a->touchJump());
        a->tap();
        loop.step(0.1);
        EXPECT_EQ(view(), nullptr);
        EXPECT_EQ(app().viewName().size(), isEnd == 1 ? 0u : 1u) << isEnd;
    }
}

// Accepted taps must lie more than one clock second apart. Counted from the revealing tap, the one
// at 1 s is dropped and the one at 2 s is accepted, yet it cannot leave while the reveal is
// running.
TEST_F(ResultScreen, ADropIsRevealedFirstTapsAreThrottledAndTheSkipButtonEndsTheReveal) {
    auto* a = award({{"MvpIdx", 0}, {"CardExps", {5, 5, 5, 5}}, {"CardID", 2}, {"CardWID", 77}});
    ASSERT_NE(a, nullptr);
    wait(3.7);
    ASSERT_TRUE(a->touchJump());
    a->tap();  // reveal
    ASSERT_NE(a->reveal(), nullptr);
    EXPECT_EQ(a->reveal()->cardId(), 2);
    ASSERT_NE(a->skipButton(), nullptr);
    EXPECT_FALSE(a->reveal()->isNewCardAniOver());
    loop.step(1.0);
    a->tap();  // the next clock second: ignored
    EXPECT_EQ(app().viewName().back(), "AttackView");
    loop.step(1.0);
    a->tap();  // accepted, the reveal still runs: stays
    EXPECT_EQ(app().viewName().back(), "AttackView");
    auto* skip = dynamic_cast<fw::ui::Widget*>(a->skipButton());
    ASSERT_NE(skip, nullptr);
    // Pressed straight after an accepted tap and still obeyed, so the throttle on the screen's own
    // taps does not hold the button back.
    tap(skip);
    EXPECT_TRUE(a->reveal()->isNewCardAniOver());
    EXPECT_FALSE(skip->isVisible());
    // Gets past the throttle started by the last accepted tap; with the reveal over, the next tap
    // leaves.
    loop.step(2.0);
    a->tap();
    loop.step(0.1);
    EXPECT_EQ(view(), nullptr);
}

// showRate() is a second gate beside touchJump(). The early tap sets touchJump(), but leaving also
// waits for showRate() to clear: the tap at 4.1 s stays on the screen and the one at 4.8 s leaves.
TEST_F(ResultScreen, TheExtraItemHoldsTheTapsUntilItHasPoppedIn) {
    auto* a = award({{"MvpIdx", 0}, {"CardExps", {5, 5, 5, 5}}, {"one", {{"Id", 2}, {"Num", 5}}}});
    ASSERT_NE(a, nullptr);
    loop.step(0.5);
    a->tap();  // skips the count-up all the same
    EXPECT_TRUE(a->touchJump());
    EXPECT_TRUE(a->showRate());
    loop.step(3.6);  // 4.1 s: shown, popping in
    EXPECT_TRUE(a->showRate());
    a->tap();
    EXPECT_EQ(app().viewName().back(), "AttackView");
    loop.step(0.7);  // 4.8 s: popped in
    EXPECT_FALSE(a->showRate());
    a->tap();
    loop.step(0.1);
    EXPECT_EQ(view(), nullptr);
}

}  // namespace
