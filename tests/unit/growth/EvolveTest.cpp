// Evolve and fly-up: the step costs, the bar, the fly-up state, time text and price as tables; the
// tab's views by card state, checks in order, answers matched to the requests sent, the milestone
// reveal; the fly-up view's button states per answer, its countdown on the manual clock and the
// tab's refusal to send a step whose cost the tables lack.
#include "../home/HomeTestSupport.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/layer/CardBaseDetailLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/stren/EvolveRules.h"
#include "app/layer/stren/EvolveSelLayer.h"
#include "app/layer/stren/FlyUpView.h"
#include "app/layer/stren/StrenChgLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenPickers.h"
#include "engine/Armature.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Kinds of the shipped tables: 1 quality 1 (neither), 201 quality 3 (evolves), 331 quality 5
// (evolves and flies up, eating one card of its own kind), 700 quality 6 (flies up only).
json card(int64_t kind, int64_t wid, json extra = json::object()) {
    // The defaults describe a healthy level 40 card. Fields in extra are merged over them, so a
    // test that gives Lvl 130 replaces the 40.
    json c{{"ID", kind}, {"WID", wid}, {"Lvl", 40}, {"MaxHp", 100}, {"Hp", 100}};
    c.update(extra);
    return c;
}

// Three training levels of 40, enough for the first fly-up, which asks for at least 35 in the
// lowest.
json strong() { return {{"WuliLvl", 40}, {"ZhiliLvl", 40}, {"FangyuLvl", 40}}; }

// Opens the evolve tab over a bag of made-up cards. The tests call the tab's press handlers
// directly, change the model with push() and the screen with an answer, and read the result back
// by widget name.
struct Evolve : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installGrowthSubsystem();
        home();
    }
    // Undoes the setup in reverse: the registry of this fixture's screens first, the base fixture
    // after it.
    void TearDown() override {
        screens::resetRegistry();
        HomeFixture::TearDown();
    }
    // Fills the bag through the role answer, with no teams. Tests call it before tab(), so the
    // cards are there when one is chosen.
    void bag(const json& cards) {
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 60}, {"Cards", cards}}}, {"Team", {{"Teams", json::array()}}}});
    }
    // Changes a card in the model as the server would. An open view does not follow by itself: it
    // is drawn again when the evolve answer arrives, so tests push first and answer second.
    void push(const json& c) { answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", c}}); }
    strenChgLayer* tab() {
        home()->showStrenLayer();
        loop.run(10);
        auto* hub = dynamic_cast<strenLayer*>(home()->outLayer());
        hub->editTypeCheckBoxSelected(hub->strenChgCheckBtn, strenLayer::CHG);
        return dynamic_cast<strenChgLayer*>(hub->content(strenLayer::CHG));
    }
    // Enters at the point where the card picker reports its choice. Team id 0 stands for a card
    // taken from the bag.
    void choose(strenChgLayer* t, int64_t wid) { t->onCardSelCallBack({.teamWid = 0, .pkgWid = wid}); }
    std::string text(strenChgLayer* t, const char* name) {
        auto* l = dynamic_cast<fw::ui::Text*>(t->widget(name));
        return l ? l->getString() : "<none>";
    }
    // The ten bar segments from left to right, their percentages cut to whole numbers.
    std::vector<int> bar(strenChgLayer* t) {
        std::vector<int> out;
        for (int i = 1; i <= 10; ++i)
            out.push_back(static_cast<int>(dynamic_cast<fw::ui::LoadingBar*>(t->widget(("ExpBar_" + std::to_string(i)).c_str()))->getPercent()));
        return out;
    }
    // Names the first visible view in this order, or returns an empty string when none is visible.
    std::string shownView(strenChgLayer* t) {
        for (const char* v : {"TrainLayer", "ChgLayer", "FlyLayer"})
            if (t->widget(v)->isVisible()) return v;
        return "";
    }
    // The evolve request bodies in the order sent, with other traffic left out. Clearing sent
    // empties this too, but not the tab's own queue of requests that await an answer.
    std::vector<json> requests() const {
        std::vector<json> out;
        for (const auto& [id, body] : sent)
            if (id == MSG_TYPE::CARD_EVOLVE_REQ) out.push_back(body);
        return out;
    }
    // The box keeps its last text, so a test clears it before a press whose toast, or silence, it
    // wants to check.
    std::string toast() { return home()->msgBox->text(); }
    void clearToast() { home()->msgBox->showText(""); }
    void money(int64_t gold, int64_t crystal) {
        roleValues().gold = gold;
        roleValues().shuijing = crystal;
    }
};

}  // namespace

TEST(EvolveRules, StepCostsByQuality) {
    // These tests run without the fixture, so they point the tables at the shipped folder
    // themselves and put the setting back at the end.
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    // Evolving has costs for qualities 1 to 5 and flying up for 2 to 6; outside these there is no
    // cost at all rather than a cost of zero. A cost row alone does not make a card evolve:
    // quality 1 has one, yet kind 1 of that quality cannot.
    struct Case {
        int64_t quality;
        std::optional<evolve::Cost> evolve, flyUp;
    } cases[] = {
        {0, std::nullopt, std::nullopt},      {1, evolve::Cost{48000, 9000}, std::nullopt},
        {2, evolve::Cost{72000, 18000}, evolve::Cost{96000, 18000}},
        {3, evolve::Cost{120000, 27000}, evolve::Cost{144000, 36000}},
        {4, evolve::Cost{180000, 45000}, evolve::Cost{240000, 54000}},
        {5, evolve::Cost{300000, 60000}, evolve::Cost{360000, 90000}},
        {6, std::nullopt, evolve::Cost{600000, 300000}}, {7, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(evolve::evolveStepCost(c.quality), c.evolve) << c.quality;
        EXPECT_EQ(evolve::flyUpStepCost(c.quality), c.flyUp) << c.quality;
    }
    db::setTableFolder("");
}

TEST(EvolveRules, BarSegments) {
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
    using evolve::Levels;
    // Each level passed fills one segment, and the next shows the points over that level's need.
    // Percentages lose their fraction: 29 of 50 is expected as 57 because 0.58 * 100 falls just
    // under 58 in binary floating point. Points above the need stop at 100 and negative ones at 0,
    // so level 1 with -3 shows one full segment.
    struct Case {
        Levels table;
        int64_t level, exp;
        std::array<int, 10> percent;
    } cases[] = {
        {Levels::EVOLVE, 0, 2, {50}},                                       // 2 of 4
        {Levels::EVOLVE, 0, 0, {}},
        {Levels::EVOLVE, 5, 0, {100, 100, 100, 100, 100}},
        {Levels::REBORN, 9, 29, {100, 100, 100, 100, 100, 100, 100, 100, 100, 57}},  // 29 of 50
        {Levels::EVOLVE, 10, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
        {Levels::EVOLVE, 12, 0, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},  // past the top: full
        {Levels::EVOLVE, 2, 99, {100, 100, 100}},                                    // more than the need: full, no more
        {Levels::EVOLVE, 1, -3, {100}},
    };
    for (const auto& c : cases) EXPECT_EQ(evolve::barOf(c.table, c.level, c.exp).percent, c.percent) << c.level << " " << c.exp;
    // A segment is 52 wide and is shared out among the points its level needs: 4 points for level
    // 0, 55 for level 9.
    const auto b = evolve::barOf(Levels::EVOLVE, 0, 0);
    EXPECT_FLOAT_EQ(b.stepWidth[0], 13.0f);  // 52 / 4
    EXPECT_FLOAT_EQ(b.stepWidth[9], 52.0f / 55);
    // The fly-up levels have their own needs: the second takes 10 points, so a step is 52 / 10.
    EXPECT_FLOAT_EQ(evolve::barOf(Levels::REBORN, 0, 0).stepWidth[1], 5.2f);
    db::setTableFolder("");
}

TEST(EvolveRules, FlyStateTimeAndPrice) {
    const int64_t now = 1'000'000;
    // Before the first fly-up the end time decides: 0 means not started, a later time is still
    // counting, and now or earlier is over, the exact moment included. After a fly-up the due flag
    // chooses between evolving and the next milestone. In the last row an end time still ahead on
    // a card that has flown up gives CHOOSE, not SPEEDUP.
    struct State {
        int64_t end, reborn;
        bool due;
        evolve::FlyState state;
    } states[] = {
        {0, 0, false, evolve::CHOOSE},      {now + 125, 0, false, evolve::SPEEDUP}, {now, 0, false, evolve::END},
        {now - 9, 0, false, evolve::END},   {0, 1, false, evolve::EVOLVE},          {0, 2, true, evolve::CHOOSE},
        {now + 5, 1, false, evolve::CHOOSE},
    };
    for (const auto& s : states) EXPECT_EQ(evolve::flyState(s.end, s.reborn, s.due, now), s.state) << s.end << " " << s.reborn;

    // The price is one for each 30 seconds begun: 30 costs 1, 31 costs 2, and 125 / 30 is 4.17 and
    // costs 5. The days carry no leading zero; 90061 is a day, an hour, a minute and a second.
    // Nothing left or less than nothing gives zeros and a price of 0.
    struct Time {
        int64_t r;
        const char* text;
        int64_t price;
    } times[] = {
        {125, "0天00小时02分05秒", 5}, {1, "0天00小时00分01秒", 1},  {30, "0天00小时00分30秒", 1},
        {31, "0天00小时00分31秒", 2},  {3600, "0天01小时00分00秒", 120}, {90061, "1天01小时01分01秒", 3003},
        {0, "0天00小时00分00秒", 0},   {-40, "0天00小时00分00秒", 0},
    };
    for (const auto& t : times) {
        EXPECT_EQ(evolve::timeFormat(now + t.r, now), t.text) << t.r;
        EXPECT_EQ(evolve::cutCDCost(now + t.r, now), t.price) << t.r;
    }
}

TEST_F(Evolve, EmptyTabRefusesEveryPress) {
    auto* t = tab();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(shownView(t), "TrainLayer");
    EXPECT_EQ(text(t, "Label_CostNum1"), "0");
    EXPECT_EQ(text(t, "Label_CostNum2"), "0");
    EXPECT_EQ(text(t, "TipsContent1"), "");
    EXPECT_EQ(bar(t), std::vector<int>(10, 0));
    EXPECT_TRUE(t->widget("ChgRoleBtnTips")->isVisible());
    t->onTrainBtn();
    EXPECT_EQ(toast(), "请先选择卡牌");
    clearToast();
    t->onFinalDisplayBtn();
    EXPECT_EQ(toast(), "请先选择卡牌");
    clearToast();
    // These three presses stay silent without a card: no toast and no request, unlike the two
    // above.
    t->onChgBtn();
    t->flyView().onFlyBtn();
    t->flyView().onChangeBtn();
    EXPECT_EQ(toast(), "");
    EXPECT_TRUE(requests().empty());
}

TEST_F(Evolve, ViewFollowsTheCardState) {
    bag({card(201, 1, {{"EvolveLvl", 5}}), card(201, 2, {{"EvolveLvl", 5}, {"EvolveUpgrade", 1}}),
         card(201, 3, {{"EvolveLvl", 10}, {"EvolveUpgrade", 2}}), card(331, 4, {{"EvolveLvl", 8}, {"EvolveUpgrade", 1}}),
         card(331, 5, {{"EvolveLvl", 10}, {"EvolveUpgrade", 3}}), card(700, 6), card(201, 7, {{"EvolveExp", 2}})});
    auto* t = tab();
    // The upgrade view appears when a milestone level (5, 8 or 10) has been reached and fewer
    // upgrades are made than milestones. Card 4, at level 8 with one upgrade, still lacks its
    // second, while card 2, at level 5 with one, goes on training. With all three made, card 5
    // moves to the fly-up view. Card 6 starts there because its kind does not evolve.
    struct Case {
        int64_t wid;
        const char* view;
    } cases[] = {{1, "ChgLayer"}, {2, "TrainLayer"}, {3, "ChgLayer"}, {4, "ChgLayer"}, {5, "FlyLayer"}, {6, "FlyLayer"}, {7, "TrainLayer"}};
    for (const auto& c : cases) {
        choose(t, c.wid);
        EXPECT_EQ(shownView(t), c.view) << c.wid;
    }
    // The loop ends with card 7, which the checks from here on describe.
    EXPECT_FALSE(t->widget("ChgRoleBtnTips")->isVisible());
    // Level 0 with two steps of four, quality 3: keys 58 and 59.
    EXPECT_EQ(bar(t), (std::vector<int>{50, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(text(t, "Label_CostNum1"), "120000");
    EXPECT_EQ(text(t, "Label_CostNum2"), "27000");
    EXPECT_EQ(text(t, "Tips1"), "当前效果");
    EXPECT_EQ(text(t, "TipsContent1"), "无");
    EXPECT_EQ(text(t, "TipsContent2"), "战斗中伤害提升2%，受到伤害降低2%");
    // Level 10 with two milestones passed: the upgrade view over a full bar.
    choose(t, 3);
    EXPECT_EQ(bar(t), std::vector<int>(10, 100));
    EXPECT_EQ(text(t, "Tips1"), "进化条件");
    EXPECT_EQ(text(t, "ItemName"), "强之精华");
    // A card that left the bag draws the empty state instead of failing.
    player->getCardManager()->removeCard(3);
    // The tab is asked to draw a wid the bag no longer has, as could happen when a card is used up
    // while it is on show.
    t->updateTrainUi(3);
    EXPECT_EQ(text(t, "Label_CostNum1"), "0");
    EXPECT_EQ(bar(t), std::vector<int>(10, 0));
}

TEST_F(Evolve, EvolvePressChecksInOrder) {
    bag({card(201, 1), card(700, 2)});
    auto* t = tab();
    // One below each price and then the exact price, so both limits are checked. The kind is
    // checked before the money: card 2 is refused with plenty of both.
    struct Case {
        int64_t wid, gold, crystal;
        const char* toast;  // nullptr: sent
    } cases[] = {
        {2, 9'999'999, 9'999'999, "已经进化到最高阶了"},  // a kind that cannot evolve
        {1, 119'999, 26'999, "金币不足"},                    // both short: gold is told
        {1, 120'000, 26'999, "水晶不足"},
        {1, 120'000, 27'000, nullptr},
    };
    for (const auto& c : cases) {
        // Sets the card without choosing it, so nothing is redrawn and the checks must come from
        // the press itself.
        t->cardWid = c.wid;
        money(c.gold, c.crystal);
        clearToast();
        sent.clear();
        t->onTrainBtn();
        if (c.toast) {
            EXPECT_EQ(toast(), c.toast);
            EXPECT_TRUE(requests().empty());
            continue;
        }
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0], (json{{"MsgType", 1}, {"Wid", 1}, {"Costids", json::array()}}));
    }
    // No press lock: three quick presses send three requests.
    sent.clear();
    for (int i = 0; i < 3; ++i) t->onTrainBtn();
    EXPECT_EQ(requests().size(), 3u);
    // Three from this loop and the one sent by the last table row. Clearing the sent list does not
    // answer a request, so that one is still waiting.
    EXPECT_EQ(t->pending.pending(), 4u);
}

TEST_F(Evolve, AnswersBelongToTheRequestsInTheOrderSent) {
    bag(json::array({card(201, 1, {{"EvolveLvl", 4}, {"EvolveExp", 19}, {"Flag", 1}, {"Lvl", 40}})}));
    // Stock in the third place alone is enough to let the upgrade of this quality 3 card through.
    roleValues().evolveCoin = {0, 0, 99, 0, 0};
    money(1'000'000, 1'000'000);
    auto* t = tab();
    choose(t, 1);
    EXPECT_FALSE(t->widget("ChgOpen5")->isVisible());
    t->onTrainBtn();  // the last step of level 4
    // The card reaches level 5 before the answer; the upgrade press goes out behind the step.
    push(card(201, 1, {{"EvolveLvl", 5}, {"EvolveExp", 0}, {"Flag", 1}, {"Lvl", 40}}));
    t->onChgBtn();
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1]["MsgType"], 2);
    // The tab's current type already belongs to the second request while the first is unanswered.
    // An answer judged by this field would be taken for the upgrade's, which is why the waiting
    // requests are queued.
    EXPECT_EQ(t->evolveType, 2);

    // The first answer is the step's: no upgrade toast; the upgrade view reveals the mark.
    clearToast();
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(shownView(t), "ChgLayer");
    // The mark is still hidden right after the answer; the reveal brings it on over the next few
    // frames.
    EXPECT_FALSE(t->widget("ChgOpen5")->isVisible());
    loop.run(6);
    EXPECT_TRUE(t->widget("ChgOpen5")->isVisible());
    // The second is the upgrade's.
    push(card(201, 1, {{"EvolveLvl", 5}, {"EvolveUpgrade", 1}, {"Flag", 1}, {"Lvl", 40}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(toast(), "进化成功！");
    // With one upgrade made, level 5 is no longer a milestone in waiting, so training goes on.
    EXPECT_EQ(shownView(t), "TrainLayer");
    EXPECT_EQ(t->pending.pending(), 0u);

    // A refused step changes nothing; an answer nobody waits for only redraws.
    int64_t shownCode = 0;
    // Catches the code of a refused answer in place of the usual error tip.
    playerdeps::backend().showErrorTips = [&](int64_t code) { shownCode = code; };
    t->onTrainBtn();
    // The model moves on to level 7 so that a redraw would be visible: segment 6 would then be
    // full.
    push(card(201, 1, {{"EvolveLvl", 7}, {"Flag", 1}, {"Lvl", 40}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 8}});
    EXPECT_EQ(shownCode, 8);
    EXPECT_EQ(bar(t)[5], 0);  // still drawn at level 5
    // The refused answer has used up the last waiting request, so this one matches none. It still
    // draws the card as the model has it, now at level 7 with segment 7 full.
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(bar(t)[6], 100);
}

TEST_F(Evolve, StepAnswerRaisesOnePlusOneOverTheNewPoint) {
    // Card 1 is in the middle of a level that needs 8 points; card 2 is one point short of the 55
    // that lead to level 10.
    bag({card(201, 1, {{"EvolveLvl", 2}, {"EvolveExp", 3}}), card(201, 2, {{"EvolveLvl", 9}, {"EvolveExp", 54}})});
    money(1'000'000, 1'000'000);
    auto* t = tab();
    choose(t, 1);
    t->onTrainBtn();
    push(card(201, 1, {{"EvolveLvl", 2}, {"EvolveExp", 4}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    auto* slot = t->widget("BarSlot");
    auto* plus = dynamic_cast<fw::ui::Text*>(slot->getChildByName("AddExp"));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->getString(), "+1");
    // Segment 3 starts at x 150; a step of level 2 is 52 / 8 px; four steps; 80 px back.
    EXPECT_FLOAT_EQ(plus->getPosition().x, t->widget("ExpBar_3")->getPosition().x + 52.0f / 8 * 4 - 80);
    EXPECT_EQ(bar(t)[2], 50);
    // The floating text removes itself in this time, which leaves the slot empty for the second
    // half of the test.
    loop.run(25);
    EXPECT_EQ(slot->getChildByName("AddExp"), nullptr);
    // The step that reaches level 10 floats nothing.
    choose(t, 2);
    t->onTrainBtn();
    push(card(201, 2, {{"EvolveLvl", 10}, {"EvolveExp", 0}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    // Checked before a frame runs, as the text would disappear on its own after a while and prove
    // nothing.
    EXPECT_EQ(slot->getChildByName("AddExp"), nullptr);
}

TEST_F(Evolve, ChoosingACardAtItsMilestoneShowsTheMarkAtOnce) {
    bag({card(201, 1, {{"EvolveLvl", 8}, {"EvolveUpgrade", 1}}), card(700, 2, {{"Reborn", 2}, {"RebornLvl", 5}})});
    auto* t = tab();
    choose(t, 1);
    EXPECT_EQ(shownView(t), "ChgLayer");
    // Read straight after the choice, with no frame in between. Level 8 shows the marks of 5 and
    // 8, the second upgrade being still open.
    EXPECT_TRUE(t->widget("ChgOpen5")->isVisible());
    EXPECT_TRUE(t->widget("ChgOpen8")->isVisible());
    EXPECT_FALSE(t->widget("ChgOpen10")->isVisible());
    EXPECT_EQ(t->widget("RolePicBig")->getOpacity(), 0);  // no reveal plays
    // After a fly-up the marks follow the fly-up level.
    choose(t, 2);
    EXPECT_TRUE(t->widget("ChgOpen5")->isVisible());
    EXPECT_FALSE(t->widget("ChgOpen8")->isVisible());
}

TEST_F(Evolve, FinalFormsPlayTheUpgradeBeforeThePictures) {
    bag({card(1, 1), card(700, 2, {{"Reborn", 4}, {"RebornLvl", 10}})});
    auto* t = tab();
    auto picture = [&](const char* n) { return dynamic_cast<fw::ui::ImageView*>(t->widget(n))->getImage(); };
    // A kind that neither evolves nor flies up: costs "0", the upgrade, then its pictures.
    choose(t, 1);
    EXPECT_EQ(shownView(t), "TrainLayer");
    EXPECT_EQ(text(t, "Label_CostNum1"), "0");
    EXPECT_TRUE(t->upgradeNode->getAnimation().isPlaying());
    // The new pictures wait for the animation: the old one still stands after 7 frames and is
    // replaced by the ninth.
    const std::string before = picture("RolePic");
    loop.run(7);
    EXPECT_EQ(picture("RolePic"), before);
    loop.run(2);
    EXPECT_NE(picture("RolePic"), before);
    EXPECT_EQ(picture("RolePicBig"), picture("RolePic"));
    t->onTrainBtn();
    EXPECT_EQ(toast(), "已经进化到最高阶了");
    // The preview of a kind without a final form is the kind's own page, over everything.
    t->onFinalDisplayBtn();
    cardBaseDetailLayer* page = nullptr;
    // The page is attached to the running scene and not to the tab, so it is searched for among
    // the scene's children.
    for (const auto& n : running()->getChildren())
        if (auto* p = dynamic_cast<cardBaseDetailLayer*>(n.get())) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->cardId(), 1);
    EXPECT_EQ(page->getLocalZOrder(), 999);
    // Fly-up level 10: the upgrade on every draw of the view.
    loop.run(20);
    choose(t, 2);
    EXPECT_EQ(shownView(t), "FlyLayer");
    EXPECT_TRUE(t->upgradeNode->getAnimation().isPlaying());
    EXPECT_EQ(text(t, "TipsContent2"), "");  // no row after the last level
}

TEST_F(Evolve, FlyUpViewByState) {
    // One card for each state of the button: not started, counting down, run out, evolving after a
    // fly-up, and at the next milestone.
    bag({card(331, 1), card(331, 2, {{"RebornTime", now + 125}}), card(331, 3, {{"RebornTime", now - 1}}),
         card(331, 4, {{"Reborn", 1}, {"RebornLvl", 3}, {"RebornExp", 10}}), card(331, 5, {{"Reborn", 1}, {"RebornLvl", 5}})});
    auto* t = tab();
    auto& fly = t->flyView();
    auto shown = [&](const char* n) { return t->widget(n)->isVisible(); };

    choose(t, 1);  // before the first fly-up
    EXPECT_EQ(fly.flyBtnState(), evolve::CHOOSE);
    EXPECT_FALSE(shown("ExpBar_1"));
    EXPECT_TRUE(shown("Image_ItemFlyBg"));
    EXPECT_TRUE(shown("changeBtn"));
    EXPECT_EQ(text(t, "Tips1"), "飞升条件");
    EXPECT_EQ(text(t, "TipsContent1"), "卡牌等级达到130级，强化等级最低达到35级");
    EXPECT_EQ(text(t, "FlyItemName"), "飞升狂章");
    EXPECT_EQ(text(t, "FlyItemNum_1"), "朱逊备X1");
    // Red while no cost card is chosen. The next test finds the same label white once one is.
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->widget("FlyItemNum_1"))->getTextColor(), (eng::Color3B{255, 0, 0}));

    choose(t, 2);  // counting down, 125 s left
    EXPECT_EQ(fly.flyBtnState(), evolve::SPEEDUP);
    EXPECT_TRUE(shown("Timelable"));
    EXPECT_EQ(text(t, "Timelable"), "0天00小时02分05秒");
    EXPECT_EQ(text(t, "FlyCDItemName_1"), "X5");
    // Speeding up costs a single currency, so the second price is hidden, whereas an evolve step
    // shows both.
    EXPECT_FALSE(shown("FlyCDItemPic_2"));
    EXPECT_EQ(text(t, "TipsContent1"), "暂无");
    // The time left comes from the clock and the redraw from the frames, so both have to move. 125
    // - 10 leaves 115 seconds, shown as 1 minute 55.
    now += 10;
    loop.run(10);
    EXPECT_EQ(text(t, "Timelable"), "0天00小时01分55秒");
    // By the rule of one per 30 seconds begun, 115 seconds would cost 4. The label keeps the price
    // of the last full draw.
    EXPECT_EQ(text(t, "FlyCDItemName_1"), "X5");  // the price is not refreshed by the countdown

    choose(t, 3);  // run out
    EXPECT_EQ(fly.flyBtnState(), evolve::END);
    EXPECT_FALSE(shown("Timelable"));
    EXPECT_FALSE(fly.counting());
    EXPECT_FALSE(shown("Image_ItemFlyCDBg"));

    choose(t, 4);  // one fly-up passed, level 3, quality 5: keys 82 and 83
    EXPECT_EQ(fly.flyBtnState(), evolve::EVOLVE);
    EXPECT_TRUE(shown("ExpBar_1"));
    // Three levels are full and 10 points are half of the 20 that the fourth needs.
    EXPECT_EQ(bar(t), (std::vector<int>{100, 100, 100, 50, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(text(t, "FlyCDItemName_1"), "360000");
    EXPECT_EQ(text(t, "FlyCDItemName_2"), "90000");
    EXPECT_FALSE(shown("changeBtn"));

    choose(t, 5);  // the milestone of level 5
    EXPECT_EQ(fly.flyBtnState(), evolve::CHOOSE);
    // Unlike before the first fly-up, the bar stays on at a later milestone, and the condition
    // asks for other levels.
    EXPECT_TRUE(shown("ExpBar_1"));
    EXPECT_EQ(text(t, "TipsContent1"), "卡牌等级达到90级，强化等级最低达到50级");
}

TEST_F(Evolve, FlyButtonFollowsEveryAnswer) {
    // Card 1 meets the level and training conditions, cards 2 and 3 are there to be eaten, and
    // card 9 is of the right kind but too low in level.
    bag({card(331, 1, {{"Lvl", 130}, {"Stren", strong()}}), card(331, 2, {{"Lvl", 1}}), card(331, 3, {{"Lvl", 1}}),
         card(331, 9, {{"Lvl", 20}})});
    roleValues().flyupCoin = {0, 0, 0, 5, 0};
    roleValues().rmb = 500;
    auto* t = tab();
    auto& fly = t->flyView();
    choose(t, 1);

    // CHOOSE opens the picker of cards of the cost kind.
    fly.onFlyBtn();
    auto* picker = dynamic_cast<FlyUpLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getLocalZOrder(), 10);
    picker->stuffSelResponse(2);  // a pick is marked, without a number
    for (const auto& row : picker->cardLayers)
        for (const auto& tile : row)
            if (tile && tile->getWid() == 2) {
                EXPECT_TRUE(tile->getChildByName("selMask")->isVisible());
                EXPECT_FALSE(tile->getChildByName("seqIcon")->isVisible());
            }
    // Answering for the same card again takes the pick back, so confirm() finds nothing chosen.
    picker->stuffSelResponse(2);
    picker->confirm();  // nothing picked of the one needed
    EXPECT_EQ(fly.flyBtnState(), evolve::CHOOSE);
    // Hands over a choice as the picker would: the card to fly up first, then the cards it eats.
    fly.onCardFlyUpSelCallBack(1, {2});
    EXPECT_EQ(fly.flyBtnState(), evolve::FLYUP);
    EXPECT_EQ(fly.changeBtnState(), evolve::FLYUP);
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(t->widget("FlyItemNum_1"))->getTextColor(), (eng::Color3B{255, 255, 255}));
    fly.onChangeBtn();  // drops the choice
    EXPECT_EQ(fly.flyBtnState(), evolve::CHOOSE);
    EXPECT_EQ(fly.changeBtnState(), evolve::CHOOSE);
    EXPECT_TRUE(requests().empty());

    // A card below the level gets the condition's text.
    fly.onCardFlyUpSelCallBack(9, {2});
    // Lets the lock of the last press run out before the button is pressed again.
    loop.run(6);
    fly.onFlyBtn();
    EXPECT_EQ(toast(), "卡牌等级达到130级才可以飞升");
    EXPECT_TRUE(requests().empty());

    choose(t, 1);
    fly.onCardFlyUpSelCallBack(1, {3});
    loop.run(6);
    fly.onFlyBtn();
    // One request in total shows that the earlier presses, with the choice dropped or the level
    // too low, sent nothing.
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0], (json{{"MsgType", 3}, {"Wid", 1}, {"Costids", {3}}}));
    EXPECT_FALSE(t->widget("FlyBtn")->isTouchEnabled());  // 0.5 s
    push(card(331, 1, {{"Lvl", 130}, {"Stren", strong()}, {"RebornTime", now + 3600}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(fly.flyBtnState(), evolve::SPEEDUP);
    // An hour is 3600 seconds, and 3600 / 30 makes 120.
    EXPECT_EQ(text(t, "FlyCDItemName_1"), "X120");

    // The confirm names the price at the press.
    loop.run(10);
    // A minute later 3540 seconds are left, which cost 118. The label may still say 120, but the
    // box must state the price that applies now.
    now += 60;
    fly.onFlyBtn();
    ASSERT_TRUE(home()->confirmBox->isShown());
    EXPECT_NE(home()->confirmBox->text().find("118"), std::string::npos) << home()->confirmBox->text();
    // Opening the box sends nothing; the speed-up request goes out with the confirm button.
    EXPECT_EQ(requests().size(), 1u);
    loop.run(10);
    tap(home()->confirmBox->confirmButton());
    ASSERT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1]["MsgType"], 5);
    // An end time equal to now already counts as over, so the button moves on to END.
    push(card(331, 1, {{"Lvl", 130}, {"Stren", strong()}, {"RebornTime", now}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(fly.flyBtnState(), evolve::END);

    loop.run(6);
    fly.onFlyBtn();
    ASSERT_EQ(requests().size(), 3u);
    // Finishing the fly-up is a request of its own, MsgType 6, and names no cost cards, as those
    // went with the first one.
    EXPECT_EQ(requests()[2], (json{{"MsgType", 6}, {"Wid", 1}, {"Costids", json::array()}}));
    push(card(331, 1, {{"Lvl", 130}, {"Stren", strong()}, {"Reborn", 1}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(fly.flyBtnState(), evolve::EVOLVE);

    // Fly-up evolve steps: gold before crystal, and the button is back on the next frame.
    loop.run(6);
    // In the first row both currencies are short and gold is named. The last row has exactly the
    // price and is sent.
    struct Step {
        int64_t gold, crystal;
        const char* toast;
    } steps[] = {{359'999, 0, "金币不足"}, {360'000, 89'999, "水晶不足"}, {360'000, 90'000, nullptr}};
    for (const auto& s : steps) {
        money(s.gold, s.crystal);
        clearToast();
        sent.clear();
        fly.onFlyBtn();
        EXPECT_EQ(toast(), s.toast ? s.toast : "");
        EXPECT_EQ(requests().size(), s.toast ? 0u : 1u);
        // A single frame is enough here, where the fly-up press above locks the button for half a
        // second.
        loop.step(0.1);
        EXPECT_TRUE(t->widget("FlyBtn")->isTouchEnabled());
    }
    EXPECT_EQ(requests()[0]["MsgType"], 4);
    push(card(331, 1, {{"Lvl", 130}, {"Stren", strong()}, {"Reborn", 1}, {"RebornLvl", 5}}));
    answer(MSG_TYPE::CARD_EVOLVE_RSP, {{"Succ", 0}});
    EXPECT_EQ(fly.flyBtnState(), evolve::CHOOSE);  // the milestone of level 5
    // With the cards chosen the press passes the later milestone.
    fly.onCardFlyUpSelCallBack(1, {2});
    sent.clear();
    fly.onFlyBtn();
    ASSERT_EQ(requests().size(), 1u);
    // The later milestone goes out as MsgType 7, the first fly-up as 3; both list the cards that
    // are eaten.
    EXPECT_EQ(requests()[0], (json{{"MsgType", 7}, {"Wid", 1}, {"Costids", {2}}}));
}

TEST_F(Evolve, CountdownEndsByItselfAndBelongsToItsCard) {
    bag({card(331, 1, {{"RebornTime", now + 3}}), card(331, 2, {{"Reborn", 1}}), card(331, 3, {{"RebornTime", now + 100}})});
    auto* t = tab();
    auto& fly = t->flyView();
    choose(t, 1);
    EXPECT_TRUE(fly.counting());
    // Moves the clock exactly to the end. The frames then let the countdown tick and notice it
    // without a press.
    now += 3;
    loop.run(11);
    EXPECT_EQ(fly.flyBtnState(), evolve::END);
    EXPECT_FALSE(fly.counting());
    EXPECT_TRUE(requests().empty());  // the end waits for the press

    choose(t, 3);
    EXPECT_TRUE(fly.counting());
    // The countdown must stop with the change of card, or it would go on writing the time of card
    // 3 into the view of card 2.
    choose(t, 2);
    EXPECT_FALSE(fly.counting());
    EXPECT_FALSE(t->widget("Timelable")->isVisible());

    // A press between the end and the next tick offers nothing to buy: the view shows the end.
    choose(t, 3);
    // No frame runs after the clock moves, so the view still offers the speed-up. The press has to
    // look at the time again and not at the state drawn last.
    now += 100;
    fly.onFlyBtn();
    EXPECT_FALSE(home()->confirmBox->isShown());
    EXPECT_EQ(fly.flyBtnState(), evolve::END);
    EXPECT_TRUE(requests().empty());
}

TEST_F(Evolve, CheckListShowsTheAmountsOfEachOpening) {
    auto* t = tab();
    roleValues().evolveCoin = {1, 2, 3, 4, 5};
    roleValues().flyupCoin = {6, 7, 8, 9, 10};
    t->onLookBtn();
    ASSERT_TRUE(t->checkLayer->isVisible());
    // The list hangs on the running scene and not on the tab.
    EXPECT_EQ(t->checkLayer->getParent(), running());
    auto* list = fw::ui::seekWidget<fw::ui::ListView>(t->checkLayer.get(), "MaterialListView");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 10u);
    // Reads the amounts in list order and checks each item's tag on the way, so an amount under
    // the wrong material fails as well. The five evolve materials come first, the five for flying
    // up after them.
    auto nums = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < 10; ++i) {
            auto* item = list->getItem(i);
            EXPECT_EQ(item->getTag(), strenChgLayer::kCheckMoney[i]);
            out.push_back(fw::ui::seekWidget<fw::ui::Text>(item, "ess_num")->getString());
        }
        return out;
    };
    EXPECT_EQ(nums(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    tap(fw::ui::seekWidget(t->checkLayer.get(), "close_Btn"));
    EXPECT_FALSE(t->checkLayer->isVisible());
    // Changed while the list is closed: the second opening must read the amounts again and not
    // show what it drew the first time.
    roleValues().flyupCoin = {0, 0, 0, 0, 1};
    t->onLookBtn();
    EXPECT_EQ(nums().back(), "1");
}

namespace {

// The shipped tables with kind 201 at quality 6 (no evolve step row) and kind 331 at quality 1 (no
// fly-up step row).
struct EvolveWithoutCostRows : Evolve {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("evolve-tables-" + std::to_string(::getpid()));
    // Copies the shipped tables to the temporary folder, rewrites the qualities of two kinds in
    // cardDef.json and returns that folder. Existing files are overwritten, so a second call or a
    // leftover folder does no harm.
    std::string tableFolder() const override {
        const std::filesystem::path src = std::string(GAME_SOURCE_RES_DIR) + "/data";
        std::filesystem::create_directories(dir);
        for (const auto& f : std::filesystem::directory_iterator(src))
            std::filesystem::copy_file(f.path(), dir / f.path().filename(), std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(src / "cardDef.json");
        json t = json::parse(in);
        const auto& fields = t["fields"];
        // A row starts with the kind's id, which the field list does not include, so field n of
        // the list is at n + 1 in the row.
        const size_t q = static_cast<size_t>(std::find(fields.begin(), fields.end(), "quality") - fields.begin()) + 1;
        for (auto& row : t["rows"]) {
            if (row[0] == 201) row[q] = 6;
            if (row[0] == 331) row[q] = 1;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the folder is handed out.
        std::ofstream(dir / "cardDef.json") << t.dump();
        return dir.string();
    }
    // Tables read before this test came from the shipped folder.
    void SetUp() override {
        db::resetTables();
        Evolve::SetUp();
    }
    // The order matters: the base fixture is taken down first, then the altered tables are dropped
    // so that no later test reads them, and the folder goes last.
    void TearDown() override {
        Evolve::TearDown();
        db::resetTables();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

// Money is plentiful, so the missing cost row is the one reason to refuse. Both views show 0 for
// it, and neither may take that 0 as a price that can be paid.
TEST_F(EvolveWithoutCostRows, ShowZeroAndSendNothing) {
    bag({card(201, 1), card(331, 2, {{"Reborn", 1}})});
    money(9'999'999, 9'999'999);
    auto* t = tab();
    choose(t, 1);
    EXPECT_EQ(text(t, "Label_CostNum1"), "0");
    t->onTrainBtn();
    choose(t, 2);
    EXPECT_EQ(t->flyView().flyBtnState(), evolve::EVOLVE);
    EXPECT_EQ(text(t, "FlyCDItemName_1"), "0");
    t->flyView().onFlyBtn();
    EXPECT_TRUE(requests().empty());
}
