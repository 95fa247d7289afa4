// The forge screen on the headless director and the manual clock, over a role whose materials,
// arm bag and answers the test sets: the plate and its row, the mode switch, formulas, and the
// make, recast and fuse runs with answers before, after and never.
#include <gtest/gtest.h>

#include <algorithm>

#include "../home/HomeTestSupport.h"
#include "app/data/ForgeMgr.h"
#include "app/data/armManager.h"
#include "app/data/db/Tables.h"
#include "app/data/roleValues.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/FormulaLayer.h"
#include "app/scenes/ForgeScene.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "support/Schema.h"

using nlohmann::json;
using namespace MSG_TYPE;

namespace {

// Plays the forge screen from taps to toasts, with the clock stepped by hand so that flights, the
// run animation and the time-out come when a test wants them. A tap changes the model's plate or
// arm list, the run buttons send a request, and the result shows once the animation is over and
// the answer is there. `idleState` and `processing` tell which stage the screen is in. Nothing is
// charged by itself: the tests set the role's values and deliver the pushes and answers.
constexpr int kIron = 2, kWood = 1, kCloth = 3;  // stuffDef positions

struct ForgeScreen : hometest::HomeFixture {
    forgeScene* scene = nullptr;

    void SetUp() override {
        HomeFixture::SetUp();
        installForgeSubsystem();
        auto& rv = roleValues();
        // 12 iron fill a plate of ten and leave two, and one tap uses up the single wood.
        // `ArmMaterial` holds the counts of positions 8, 9 and 10.
        rv.wood = 1, rv.iron = 12, rv.cloth = 0, rv.rmb = 100;
        rv.ArmMaterial = {2, 3, 1};
        player->getArmManager()->resetFromRoleDetail(
            {{"Maxnum", 40}, {"Arms", {{{"ArmID", 100101}, {"WID", 11}, {"Star", 2}}, {{"ArmID", 100201}, {"WID", 12}, {"Star", 3}}}}});
        app().enterForgeScene();
        loop.run(20);  // the fade and every item's pop-in
        scene = dynamic_cast<forgeScene*>(app().rootScene());
        ASSERT_NE(scene, nullptr);
        // Drops whatever entering the scene sent, so `sent` holds just what a test causes.
        sent.clear();
    }
    forgeMgr& mgr() { return *scene->model(); }
    // The tag is the material's position, from 1, in the forge list and the arm's index, from 0,
    // in the fuse list; an unknown tag gives null.
    fw::ui::Widget* item(int tag) {
        for (auto* i : scene->list()->getItems())
            if (i->getTag() == tag) return w("item", i);
        return nullptr;
    }
    std::string toast() { return scene->msgBox()->text(); }
    int64_t count(int pos) const { return scene->allStuff[static_cast<size_t>(pos - 1)]; }
    std::vector<float> rowX() {
        std::vector<float> xs;
        for (const auto& e : mgr().getUseStuff()) xs.push_back(e.btn->getPositionX());
        return xs;
    }
    float centre() { return scene->plate()->getContentSize().width / 2; }
    // Zero when no run request was sent, which the refusal test relies on.
    int64_t lastSeq() const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == FORGE_REQ) return it->second.value("Seq", int64_t{0});
        return 0;
    }
    void made(int64_t seq, int64_t armId, int64_t wid, bool pushArm = true) {
        // The bag push comes before the answer; without it the result names an arm that the bag
        // does not have yet.
        if (pushArm) answer(ARM_INFO_CHG, {{"Op", 2}, {"Arm", {{"ArmID", armId}, {"WID", wid}, {"Star", 1}}}});
        answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", armId}, {"ArmWID", wid}, {"Seq", seq}});
    }
    void placeIron(int n) {
        for (int i = 0; i < n; ++i) {
            tap(item(kIron));
            // The unit has to land first, as a tap during a flight places nothing.
            loop.run(3);
        }
    }
};

TEST_F(ForgeScreen, UnitsFlyToTheRowAndComeBackFromAnyPlace) {
    EXPECT_EQ(sent.size(), 0u);
    tap(item(kIron));
    tap(item(kIron));  // the first unit still flies: nothing placed
    EXPECT_EQ(mgr().getStuffNum(), 1);
    EXPECT_FALSE(scene->idleState);
    loop.run(3);
    EXPECT_TRUE(scene->actionFinish);
    tap(item(kWood));
    loop.run(3);
    placeIron(1);
    ASSERT_EQ(mgr().getStuffNum(), 3);
    const float c = centre();
    // Units stand 20 apart around the centre: with three the outer ones are 20 off, with two each
    // is 10 off, with four they are 10 and 30 off.
    EXPECT_EQ(rowX(), (std::vector<float>{c - 20, c, c + 20}));
    EXPECT_EQ(count(kIron), 10);
    EXPECT_EQ(count(kWood), 0);
    EXPECT_TRUE(w("grey", item(kWood))->isVisible());
    tap(item(kWood));  // none left
    loop.run(3);
    EXPECT_EQ(mgr().getStuffNum(), 3);

    // The middle unit (the wood) goes back, tapped where the next one does not cover it; the
    // others close up and take places 1 and 2.
    eng::Node* middle = mgr().getUseStuff()[1].btn.get();
    // At 20 apart the next unit covers this one's middle and would be hit first; 22 to the left of
    // it is still free.
    loop.tap(middle->convertToWorldSpace({middle->getContentSize().width / 2 - 22, middle->getContentSize().height / 2}));
    loop.step(0.1);
    loop.run(4);
    ASSERT_EQ(mgr().getStuffNum(), 2);
    EXPECT_EQ(rowX(), (std::vector<float>{c - 10, c + 10}));
    // Closing up also renumbers the tags, so this unit, once third, now carries 2.
    EXPECT_EQ(mgr().getUseStuff()[1].btn->getTag(), 2);
    EXPECT_EQ(count(kWood), 1);
    EXPECT_FALSE(w("grey", item(kWood))->isVisible());
    tap(mgr().getUseStuff()[1].btn.get());
    loop.run(4);
    tap(mgr().getUseStuff()[0].btn.get());
    loop.run(4);
    EXPECT_EQ(mgr().getStuffNum(), 0);
    EXPECT_TRUE(scene->idleState);
    EXPECT_EQ(count(kIron), 12);
}

TEST_F(ForgeScreen, TenUnitsFillThePlate) {
    placeIron(10);
    ASSERT_EQ(mgr().getStuffNum(), 10);
    const size_t sounds = audio->effectsPlayed().size();
    // Two iron are left, so it is the plate's limit that refuses and not the stock. The refused
    // tap still plays its sound, once.
    tap(item(kIron));
    EXPECT_EQ(mgr().getStuffNum(), 10);
    EXPECT_EQ(toast(), MESSAGE_TIPS("FORGE_STUFF_ENOUGH"));
    EXPECT_EQ(audio->effectsPlayed().size(), sounds + 1);
    EXPECT_EQ(audio->effectsPlayed().back(), SOUNDS_FX::FORGEADD);
}

TEST_F(ForgeScreen, ModesSwitchOnlyWhenIdle) {
    tap("fuseSel");
    EXPECT_EQ(scene->layer, forgeScene::FUSE);
    EXPECT_FALSE(w("formulaBtn")->isVisible());
    EXPECT_TRUE(w("fuseBtn")->isVisible());
    tap("fuseSel");  // the shown mode's tab switches too
    EXPECT_EQ(scene->layer, forgeScene::FORGE);
    // One unit on the plate is enough to block the switch; taking it off below frees it again.
    placeIron(1);
    tap("fuseSel");
    EXPECT_EQ(scene->layer, forgeScene::FORGE);
    EXPECT_EQ(toast(), MESSAGE_TIPS("FORGE_WARN"));
    tap(mgr().getUseStuff()[0].btn.get());
    loop.run(4);
    tap("forgeSel");
    ASSERT_EQ(scene->layer, forgeScene::FUSE);
    loop.run(5);
    // Arm taps are not held back by a flying arm.
    tap(item(0));
    tap(item(1));
    EXPECT_EQ(mgr().getArmNum(), 2);
    EXPECT_TRUE(scene->armlist[0].selected);
    // Chosen arms hold the mode just as units do, but with a warning of their own.
    tap("forgeSel");
    EXPECT_EQ(scene->layer, forgeScene::FUSE);
    EXPECT_EQ(toast(), MESSAGE_TIPS("FUSE_WARN"));
}

TEST_F(ForgeScreen, FormulasReplaceThePlateAndBadOnesAreRefused) {
    placeIron(1);
    // Types 62, 63 and 12 are positions 8, 9 and 2, and 63 counts twice, so the plate reads 8, 9,
    // 9, 2.
    mgr().setFormula(json::array({{{"Type", 62}, {"Num", 1}}, {{"Type", 63}, {"Num", 2}}, {{"Type", 12}, {"Num", 1}}}));
    std::vector<int> plate;
    for (const auto& e : mgr().getUseStuff()) plate.push_back(e.idx);
    EXPECT_EQ(plate, (std::vector<int>{8, 9, 9, kIron}));
    EXPECT_EQ(count(8), 1);
    EXPECT_EQ(count(9), 1);
    EXPECT_EQ(count(kIron), 11);  // the unit placed before went back first
    const float c = centre();
    EXPECT_EQ(rowX(), (std::vector<float>{c - 30, c - 10, c + 10, c + 30}));

    // An unknown type, 11 units of one kind, 6 + 5 = 11 units in all, and a negative number. A
    // refused list leaves the plate as it was, so the four units and the counts stay.
    for (const json& bad : {json::array({{{"Type", 99}, {"Num", 1}}}), json::array({{{"Type", 12}, {"Num", 11}}}),
                            json::array({{{"Type", 12}, {"Num", 6}}, {{"Type", 62}, {"Num", 5}}}),
                            json::array({{{"Type", 12}, {"Num", -2}}})}) {
        mgr().setFormula(bad);
        EXPECT_EQ(toast(), MESSAGE_TIPS("FORMULA_INVALID")) << bad;
        EXPECT_EQ(mgr().getStuffNum(), 4) << bad;
        EXPECT_EQ(count(kIron), 11) << bad;
    }
}

TEST_F(ForgeScreen, RecordsShowPerStarAndAShortfallIsOneToast) {
    tap("formulaBtn");
    auto* layer = scene->getFormulaLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(w("Top")->isVisible());
    EXPECT_EQ(toast(), MESSAGE_TIPS("FORMULATIPS"));  // the query's answer has not come
    auto rec = [](int64_t armId, int64_t star, json moneys) {
        return json{{"Name", "铁匠"}, {"ArmID", armId}, {"Time", 1'700'000'000}, {"Star", star}, {"Moneys", moneys}};
    };
    // Both star 2 records have the same time and stay in the order they came, so row 0 below is
    // the one with iron and wood.
    answer(ARM_SEARCH_RES, {{"MsgType", 3},
                            {"Record", {{"Record", {rec(100101, 2, {{{"Type", 12}, {"Num", 3}}, {{"Type", 11}, {"Num", 2}}}),
                                                    rec(100201, 2, {{{"Type", 12}, {"Num", 2}}}),
                                                    rec(100301, 3, {{{"Type", 12}, {"Num", 1}}})}}}}});
    tap(w("oneStar", layer));  // the shown tab: nothing
    EXPECT_EQ(layer->lastIdx, 1);
    tap(w("twoStar", layer));
    EXPECT_TRUE(layer->isFilling());
    tap(w("threeStar", layer));  // mid-fill: the new star starts from its first row
    loop.run(5);
    // Star 3 has one record; rows left over from the broken-off star 2 fill would show here.
    EXPECT_EQ(layer->list()->getItems().size(), 1u);
    tap(w("twoStar", layer));
    loop.run(5);
    ASSERT_EQ(layer->list()->getItems().size(), 2u);
    EXPECT_FALSE(layer->isFilling());
    auto* row = layer->list()->getItems()[0];
    // In UTC this moment is still 22:13 the evening before, so the expected date is that of a zone
    // further east.
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(w("ForgeTime", row))->getString(), "2023-11-15");
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(w("Frame", row))->getImage(), "photo/newAssets/quality/frame2.png");

    // 3 iron with 12 owned is met; raise the need past it with 2 wood and 1 owned.
    roleValues().iron = 1;
    roleValues().wood = 0;
    loop.run(5);
    tap(w("ApplyBtn", row));
    // 3 iron needed with 1 owned and 2 wood with none: both are 2 short, and the two sentences
    // come joined in a single toast.
    EXPECT_EQ(toast(), formatText(MESSAGE_TIPS("FORMULA_STUFFLEAK"), {2, msgText("MESSAGE_MONEYTYPE", 12)}) +
                           formatText(MESSAGE_TIPS("FORMULA_STUFFLEAK"), {2, msgText("MESSAGE_MONEYTYPE", 11)}));
    EXPECT_EQ(mgr().getStuffNum(), 0);
    roleValues().iron = 5;
    roleValues().wood = 2;
    tap(w("ApplyBtn", row));
    // All 3 + 2 units are on the plate right away, with no wait for flights, and 5 - 3 = 2 iron
    // stay.
    EXPECT_EQ(mgr().getStuffNum(), 5);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(w("Top")->isVisible());
    EXPECT_EQ(count(kIron), 2);
}

TEST_F(ForgeScreen, MakeRevealWaitsForItsAnswerAndGivesUpWithoutOne) {
    // Answer at 1 s (before the animation's end), at 6.5 s (after it), and never.
    for (double answerAt : {1.0, 6.5, -1.0}) {
        SCOPED_TRACE(answerAt);
        placeIron(2);
        tap("forgeBtn");
        EXPECT_TRUE(scene->processing);
        const int64_t seq = lastSeq();
        ASSERT_NE(seq, 0);
        double t = 0.1;
        auto until = [&](double to) {
            // The small margin absorbs the rounding of repeated 0.1 additions, which could
            // otherwise cost one step too many. `t` carries on between calls, so the times count
            // from the run's start.
            for (; t < to - 1e-9; t += 0.1) loop.step(0.1);
        };
        if (answerAt > 0 && answerAt < 4.8) {
            until(answerAt);
            made(seq, 100301, 900 + seq);
        }
        // An early answer must not shorten the animation: nothing shows at 4.7 s, the arm does by
        // 5 s.
        until(4.7);
        EXPECT_EQ(scene->resultItem(), nullptr);
        until(5.0);
        if (answerAt > 0 && answerAt < 4.8) {
            EXPECT_NE(scene->resultItem(), nullptr);
        } else {
            EXPECT_EQ(scene->resultItem(), nullptr);  // still waiting
            EXPECT_TRUE(scene->processing);
            if (answerAt > 0) {
                until(answerAt);
                EXPECT_EQ(scene->resultItem(), nullptr);
                made(seq, 100301, 900 + seq);
                // Once the animation is over just the answer is awaited, so the arm shows within
                // 0.2 s of it.
                until(answerAt + 0.2);
                EXPECT_NE(scene->resultItem(), nullptr);
            } else {
                // Without an answer the run gives up between 10.7 s and 11 s, some 6 s after the
                // animation's end.
                until(10.7);
                EXPECT_TRUE(scene->processing);
                until(11.0);
                EXPECT_EQ(toast(), MESSAGE_TIPS("FORGE_NO_ANSWER"));
                EXPECT_FALSE(scene->processing);
                EXPECT_TRUE(scene->idleState);
                EXPECT_EQ(scene->resultItem(), nullptr);
                EXPECT_EQ(count(kIron), 12);  // read again: the server charged nothing yet
                continue;
            }
        }
        loop.run(5);
        EXPECT_TRUE(scene->processing);  // until the arm is taken
        tap("getBtn");
        EXPECT_FALSE(scene->processing);
        // Taking the arm clears the result, or it could pass for the answer of the next run.
        EXPECT_FALSE(mgr().forgeResult.succ);
        loop.run(10);
    }
}

TEST_F(ForgeScreen, LateAnswerOfAGivenUpRunNeverCountsForTheNext) {
    placeIron(1);
    tap("forgeBtn");
    const int64_t old = lastSeq();
    loop.run(115);  // past the time-out
    ASSERT_FALSE(scene->processing);
    roleValues().iron = 11;  // the old run's late success: its role push, its arm, its answer
    player->updateMenu();
    made(old, 100301, 700);
    loop.run(2);
    EXPECT_EQ(scene->resultItem(), nullptr);
    EXPECT_FALSE(scene->processing);
    EXPECT_EQ(count(kIron), 11);  // the idle list follows the push

    placeIron(1);
    tap("forgeBtn");
    const int64_t next = lastSeq();
    ASSERT_NE(next, old);
    // Long enough for the animation to end, so a result taken over from the old run would show by
    // now.
    loop.run(50);
    EXPECT_EQ(scene->resultItem(), nullptr);  // the late answer did not stand for this run
    made(next, 100201, 701);
    loop.run(2);
    ASSERT_NE(scene->resultItem(), nullptr);
    EXPECT_EQ(mgr().forgeResult.wid, 701);
}

TEST_F(ForgeScreen, AfterALostAnswerTheNextRunsRevealWhatTheServerAnswers) {
    // The server echoes no Seq. The first make's answer is lost: the run gives up.
    placeIron(1);
    tap("forgeBtn");
    loop.run(115);
    ASSERT_EQ(toast(), MESSAGE_TIPS("FORGE_NO_ANSWER"));
    ASSERT_FALSE(scene->processing);
    // The next make is answered and revealed, and so is the one after it.
    for (int64_t wid : {710, 711}) {
        SCOPED_TRACE(wid);
        // Two runs again: if the lost one still waited it would take the first answer, and each
        // arm would come one run late.
        placeIron(1);
        tap("forgeBtn");
        loop.run(10);
        answer(ARM_INFO_CHG, {{"Op", 2}, {"Arm", {{"ArmID", 100301}, {"WID", wid}, {"Star", 1}}}});
        answer(FORGE_RES, support::asServerSends(FORGE_RES, {{"Succ", 0}, {"MsgType", 1}, {"ArmID", 100301}, {"ArmWID", wid}}));
        loop.run(40);
        ASSERT_NE(scene->resultItem(), nullptr);
        EXPECT_EQ(mgr().forgeResult.wid, wid);
        tap("getBtn");
        loop.run(10);
        EXPECT_FALSE(scene->processing);
    }
}

TEST_F(ForgeScreen, AnArmNotYetInTheBagGetsItsAttributesWhenItArrives) {
    placeIron(1);
    tap("forgeBtn");
    made(lastSeq(), 100301, 800, false);
    loop.run(50);
    ASSERT_NE(scene->resultItem(), nullptr);
    auto* name = dynamic_cast<fw::ui::Text*>(w("name", w("armInfo")));
    // The name is read from the arm table and shows at once; the attributes need the bag's record
    // and stay hidden until then.
    EXPECT_EQ(name->getString(), db::armDef().row(100301)->strOr("name"));
    EXPECT_FALSE(w("attr_1")->isVisible());
    // The push fills the panel that is already open, with no further tap.
    answer(ARM_INFO_CHG, {{"Op", 2}, {"Arm", {{"ArmID", 100301}, {"WID", 800}, {"Star", 4}}}});
    EXPECT_TRUE(w("attr_1")->isVisible());
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(w("num", w("attr_1")))->getString().front(), '+');
}

TEST_F(ForgeScreen, RunRefusalsAndAFailedMakeReadsTheCountsAgain) {
    tap("forgeBtn");
    EXPECT_EQ(toast(), MESSAGE_TIPS("FORGE_STUFF_EMPTY"));
    placeIron(3);
    // Two arms in a bag of two leave no room for the result. The refusal comes before anything is
    // sent, hence the zero below.
    player->getArmManager()->setMaxSlot(2);  // the bag is full
    tap("forgeBtn");
    EXPECT_EQ(toast(), msgText("LOTTERY_MSG", "SLOT_NOT_ENOUGH"));
    EXPECT_EQ(lastSeq(), 0);
    player->getArmManager()->setMaxSlot(40);

    tap("forgeBtn");
    EXPECT_EQ(count(kIron), 9);
    answer(FORGE_RES, {{"Succ", 8}, {"MsgType", 1}, {"Seq", lastSeq()}});
    loop.run(50);
    EXPECT_EQ(toast(), MESSAGE_TIPS("FORGE_FAIL"));
    EXPECT_FALSE(scene->processing);
    EXPECT_EQ(mgr().getStuffNum(), 0);
    // The counts are taken from the role again, which was not charged, so 9 goes back to 12.
    EXPECT_EQ(count(kIron), 12);
}

TEST_F(ForgeScreen, RecastNeedsItsDiamondsAndAFailedOneEndsIdle) {
    placeIron(1);
    tap("forgeBtn");
    made(lastSeq(), 100301, 801);
    loop.run(50);
    const int64_t price = db::armDef().row(100301)->intOr("recastMoneyNum");
    // One diamond short: the refusal hides the arm's panel but leaves the arm itself, and no
    // confirm box opens.
    roleValues().rmb = price - 1;
    tap("recastBtn");
    EXPECT_EQ(toast(), MESSAGE_TIPS("RECAST_DIAMOND"));
    EXPECT_FALSE(w("armInfo")->isVisible());
    EXPECT_NE(scene->resultItem(), nullptr);
    EXPECT_FALSE(scene->confirmBox()->isShown());

    // Exactly the price is enough to get the confirm box.
    roleValues().rmb = price;
    tap("recastBtn");
    ASSERT_TRUE(scene->confirmBox()->isShown());
    EXPECT_EQ(scene->confirmBox()->textLabel()->getString(), formatText(MESSAGE_TIPS("RECAST_USE_DIAMOND"), {price}));
    tap(scene->confirmBox()->confirmButton());
    json req;
    // Later matches overwrite earlier ones, so `req` ends as the newest run request: the recast,
    // not the make.
    for (const auto& [id, body] : sent)
        if (id == FORGE_REQ) req = body;
    EXPECT_EQ(req["MsgType"], forgeMgr::RECAST);
    EXPECT_EQ(req["Recast"]["Arm"]["WID"], 801);
    // The make's result is dropped when the recast is sent; were it kept, a failed recast could
    // look like a success.
    EXPECT_FALSE(mgr().forgeResult.succ);
    answer(FORGE_RES, {{"Succ", 4}, {"MsgType", 3}, {"Seq", lastSeq()}});
    loop.run(50);
    EXPECT_EQ(toast(), MESSAGE_TIPS("RECAST_FAIL"));
    EXPECT_EQ(scene->resultItem(), nullptr);
    EXPECT_FALSE(scene->processing);
    EXPECT_TRUE(scene->idleState);
}

TEST_F(ForgeScreen, FuseFloatsTheGainsThenIsIdle) {
    tap("fuseSel");
    loop.run(5);
    tap("fuseBtn");
    EXPECT_EQ(toast(), MESSAGE_TIPS("FUSE_ARM_EMPTY"));
    player->getArmManager()->setMaxSlot(2);  // a fuse never checks the bag
    tap(item(0));
    loop.run(3);
    tap("fuseBtn");
    ASSERT_TRUE(scene->processing);
    const json req = [&] {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == FORGE_REQ) return it->second;
        return json();
    }();
    EXPECT_EQ(req["Fuse"]["Arms"], json::array({{{"ArmID", 100101}, {"WID", 11}, {"Star", 2}}}));
    // The server's pushes, then its answer: the arm leaves, two wood and one iron arrive.
    answer(ARM_INFO_CHG, {{"Op", 1}, {"Arm", {{"ArmID", 100101}, {"WID", 11}, {"Star", 2}}}});
    // The answer carries no gains: the screen finds them by comparing the role's materials with
    // those before the run. The new values must therefore be in place first; 2 more wood and 1
    // more iron make two items.
    roleValues().wood += 2;
    roleValues().iron += 1;
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 2}, {"Seq", req["Seq"]}});
    loop.run(49);
    ASSERT_EQ(scene->gainItems().size(), 2u);
    EXPECT_EQ(scene->armlist.size(), 1u);
    const float c = centre();
    // Gains stand 40 apart around the centre, in the order of the material positions, so two are
    // 20 to either side.
    EXPECT_FLOAT_EQ(scene->gainItems()[0]->getPositionX(), c - 20);  // wood, then iron
    EXPECT_FLOAT_EQ(scene->gainItems()[1]->getPositionX(), c + 20);
    EXPECT_TRUE(scene->processing);
    loop.run(13);  // 0.35 s, then (k + 1) × 0.3 s
    EXPECT_TRUE(scene->gainItems().empty());
    EXPECT_FALSE(scene->processing);
    // Cleared at the end so that the next fuse has to wait for its own answer.
    EXPECT_FALSE(mgr().fuseResult);

    // A fuse that gives nothing new shows no gains and is idle 0.3 s after the slow-down.
    tap(item(0));
    loop.run(3);
    tap("fuseBtn");
    // No material changed before this answer, so the comparison finds nothing to float.
    answer(FORGE_RES, {{"Succ", 0}, {"MsgType", 2}, {"Seq", lastSeq()}});
    loop.run(49);
    EXPECT_TRUE(scene->gainItems().empty());
    EXPECT_TRUE(scene->processing);
    loop.run(7);
    EXPECT_FALSE(scene->processing);
}

}  // namespace
