/*
 * Plays the altar board and its ranking screen through the home fixture. A tap puts a request into
 * `sent`, res() delivers the server's answer, and the loop must then be run before animations,
 * delayed tips and timeouts show their effect. One unit of loop.run stands for a tenth of a
 * second. A draw ties several states together: the toolbar hold starts with the press, the shield
 * and the light start with the answer, and all of them have to be gone when the run ends or fails.
 */
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "RegAltarTestWorld.h"
#include "app/MyApp.h"
#include "app/data/DimensionAltarData.h"
#include "app/data/timeManager.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/DimensionAltar.h"
#include "app/layer/DimensionRankLayer.h"
#include "engine/Sprite.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"

using nlohmann::json;
using namespace MSG_TYPE;
using regaltar::at;

namespace {

struct AltarScreens : hometest::HomeFixture {
    bool connected = true;
    void SetUp() override {
        HomeFixture::SetUp();
        // Read through the fixture on each call, so a test can cut the connection halfway by
        // clearing `connected`.
        playerdeps::backend().canSend = [this] { return connected; };
        // Must match the Worldid of the ranking rows, or the role would not be found among them.
        CONFIG_CUSTOMER_DATA().worldId = 7;
        // Inside the window of 12 to 15 July and before its reward time. It is set before home()
        // is called, so the altar is open from the start.
        createTimeManager().update(at("2018-07-13 12:00:00"));
        installDimensionAltarSubsystem();
        home();
    }
    void TearDown() override {
        CONFIG_CUSTOMER_DATA().worldId = 0;
        resetTimeManager();
        HomeFixture::TearDown();
    }
    // `extra` is merged at the top level, beside "info" and not inside it; the ranking's "ones"
    // goes there.
    void res(int type, json info, json extra = json::object()) {
        json r{{"Succ", 0}, {"MsgType", type}, {"info", std::move(info)}};
        r.update(extra);
        answer(ALTAR_RSP, r);
    }
    DimensionAltar* board() {
        app().enterDimensionAltarLayer();
        loop.run(2);
        return dynamic_cast<DimensionAltar*>(home()->outLayer());
    }
    DimensionRankLayer* ranking() {
        app().enterDimensionAltarRankLayer();
        loop.run(5);
        return dynamic_cast<DimensionRankLayer*>(home()->outLayer());
    }
    std::vector<json> altarSent() const {
        std::vector<json> out;
        for (const auto& [i, b] : sent)
            if (i == ALTAR_REQ) out.push_back(b);
        return out;
    }
    static std::string text(eng::Node* root, const std::string& name) {
        auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root, name));
        return t ? t->getString() : std::string("<none>");
    }
    int rewardTips() {
        int n = 0;
        for (const auto& c : running()->getChildren()) n += c->getName() == "rewardTip";
        return n;
    }
    bool shielded() { return running()->getChildByName(DimensionAltar::kShieldName) != nullptr; }
    // Runs a whole light run, recording the cells the light visits.
    std::vector<int> runLight(DimensionAltar* b, int64_t line) {
        // Steps of 0.01 s are far shorter than the light's pace of 0.13 s a cell, so no cell is
        // skipped. The limit of 1000 steps, 10 s in all, ends the loop if the run never does.
        std::vector<int> cells;
        for (int i = 0; i < 1000 && b->running(); ++i) {
            loop.step(0.01);
            for (int k = 1; k <= DimensionAltarData::cellsOnLine(line); ++k) {
                auto* c = b->cell(line, k);
                // The light rests on a cell for many steps, so a cell is noted only when it
                // differs from the last one. Two visits in a row, such as the 1, 1 where a new
                // pass starts, therefore count once.
                if (b->light()->isVisible() && c && b->light()->getPosition() == c->getPosition() &&
                    (cells.empty() || cells.back() != k))
                    cells.push_back(k);
            }
        }
        return cells;
    }
};

}  // namespace

TEST(AltarLightRun, CellSequencesAndDelays) {
    struct Case {
        int64_t line, col;
        std::vector<int> cells;
    } cases[] = {
        {1, 3, {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3}},
        {6, 1, {1, 2, 3, 2, 1, 2, 3, 2, 1}},  // the extra sweep of lines 4 to 6
        {5, 2, {1, 2, 3, 4, 3, 2, 1, 2, 3, 4, 3, 2}},
        {4, 4, {1, 2, 3, 4, 3, 2, 1, 1, 2, 3, 4}},
        {3, 1, {1, 2, 3, 4, 5, 4, 3, 2, 1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<int> cells;
        for (const auto& s : DimensionAltar::lightSteps(c.line, c.col)) cells.push_back(s.cell);
        EXPECT_EQ(cells, c.cells) << c.line << " " << c.col;
    }
    const auto steps = DimensionAltar::lightSteps(1, 3);
    EXPECT_DOUBLE_EQ(steps[6].wait, 0.13);                   // pass 1 keeps its pace
    EXPECT_DOUBLE_EQ(steps[8].wait, 0.13 + 0.04 / 7);        // pass 2 slows by 0.04 / n a step
    // The last pass starts from the pace reached on the way back and adds 0.3 / column a step.
    // With column 3 its third step waits 0.13 + 0.034 + 0.2, about 0.364 s.
    EXPECT_DOUBLE_EQ(steps.back().wait, 0.13 + 6 * 0.04 / 7 + 2 * 0.3 / 3);
    EXPECT_TRUE(DimensionAltar::lightSteps(2, 7).empty());   // no such cell
    EXPECT_TRUE(DimensionAltar::lightSteps(9, 1).empty());
}

TEST_F(AltarScreens, BoardButtonsCostsAndADrawOnTheTopLine) {
    auto* b = board();
    ASSERT_NE(b, nullptr);
    // Opening the board sends one query by itself.
    EXPECT_EQ(altarSent(), (std::vector<json>{{{"MsgType", 1}}}));
    EXPECT_TRUE(b->cell(2, 6) && b->cell(6, 3) && !b->cell(6, 4));
    EXPECT_EQ(text(b->marker(3), "cengLabel"), formatText(MESSAGE_TIPS("DIMENSION_NUM_PLIES"), {3}));
    EXPECT_EQ(text(b->uiWidget, "activityTimeTxt"), "2018/7/12-2018/7/15");

    // A balance below the 3000 shown in costBg_1, for which the text's red part is 230.
    answer(ROLE_INFO_CHG, {{"BaseInfo", {{"RMB", 2000}}}});
    res(1, {{"CurrLine", 6}, {"TotalCost", 900}, {"Score", 40}});
    EXPECT_FALSE(b->widget("btn1")->isEnabled());
    EXPECT_TRUE(b->widget("btn2")->isEnabled());
    EXPECT_EQ(text(b->widget("costBg_2"), "costTxt"), "x 0");
    EXPECT_EQ(text(b->widget("costBg_1"), "costTxt"), "x 3000");
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(b->widget("costBg_1"), "costTxt"))->getTextColor().r, 230);

    sent.clear();
    tap(b->widget("btn2"));
    EXPECT_EQ(altarSent(), (std::vector<json>{{{"MsgType", 3}}}));
    // The hold begins with the sent request, before any answer has come.
    EXPECT_TRUE(player->isMenuUpdatePaused());
    res(3, {{"CurrId", 27}, {"CurrLine", 6}, {"TotalCost", 3900}, {"Score", 3040}});
    EXPECT_TRUE(b->running());
    EXPECT_TRUE(shielded());
    EXPECT_FALSE(b->widget("btn2")->isEnabled());
    EXPECT_EQ(text(b->widget("costBg_3"), "costTxt"), "900");  // the answer shows at the end
    const auto cells = runLight(b, 6);
    EXPECT_EQ(cells, (std::vector<int>{1, 2, 3, 2, 1, 2, 3, 2, 1}));
    EXPECT_FALSE(b->running());
    EXPECT_FALSE(shielded());
    EXPECT_FALSE(player->isMenuUpdatePaused());
    EXPECT_EQ(text(b->widget("costBg_3"), "costTxt"), "3900");
    EXPECT_EQ(rewardTips(), 1);  // card 355, shown after 0.5 s
    // After a draw the up button takes touches but keeps its dim look, and refuses on line 6.
    auto* up = b->widget("btn1");
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(up->isBright());
    loop.run(12);
    sent.clear();
    tap(up);
    EXPECT_EQ(b->msgBox->text(), MESSAGE_TIPS("DIMENSION_MAX_LINE"));
    EXPECT_TRUE(altarSent().empty());
}

TEST_F(AltarScreens, TrapResetAndRules) {
    auto* b = board();
    ASSERT_NE(b, nullptr);
    res(1, {{"CurrLine", 2}});
    EXPECT_TRUE(b->widget("btn3")->isEnabled());
    sent.clear();
    tap(b->widget("btn3"));
    // The reset is sent only after the box is confirmed.
    ASSERT_TRUE(b->confirmBox->isShown());
    tap(b->confirmBox->confirmButton());
    EXPECT_EQ(altarSent(), (std::vector<json>{{{"MsgType", 2}}}));

    loop.run(12);
    tap(b->widget("btn2"));
    res(3, {{"CurrId", 13}, {"CurrLine", 1}});  // line 2, column 6: a trap; the server drops a line
    EXPECT_EQ(runLight(b, 2).back(), 6);
    EXPECT_EQ(b->msgBox->text(), MESSAGE_TIPS("DIMENSION_TRAP_SHOW"));
    EXPECT_EQ(b->curLine(), 1);
    // One second, longer than the 0.5 s after which a reward tip would have appeared.
    loop.run(10);
    EXPECT_EQ(rewardTips(), 0);
    // On line 1 reset is silent.
    sent.clear();
    tap(b->widget("btn3"));
    EXPECT_FALSE(b->confirmBox->isShown());
    EXPECT_TRUE(altarSent().empty());

    tap(b->widget("helpBtn"));
    auto* rules = b->getChildByName("altarRules");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(text(rules, "noteText"), msgLines("ALTAR_RULE_TXT"));
    tap(fw::ui::seekWidget(rules, "close_Btn"));
    // Closing hides the panel and keeps it as a child of the board, so `rules` can still be read.
    EXPECT_FALSE(rules->isVisible());
}

// Each part takes another way in which a draw can end without a full run, and each has to leave
// the toolbar free. A hold left behind would keep the role's menu from updating.
TEST_F(AltarScreens, DrawHoldIsReleasedWhenTheRunCannotHappen) {
    auto* b = board();
    ASSERT_NE(b, nullptr);
    res(1, {{"CurrLine", 3}});
    // Not sent: nothing held.
    connected = false;
    tap(b->widget("btn2"));
    EXPECT_FALSE(player->isMenuUpdatePaused());
    connected = true;
    loop.run(12);
    // An answer that names no cell of the line: released at once, no run.
    tap(b->widget("btn2"));
    EXPECT_TRUE(player->isMenuUpdatePaused());
    res(3, {{"CurrId", 2}, {"CurrLine", 3}});  // cell 2 lies on line 1
    EXPECT_FALSE(b->running());
    EXPECT_FALSE(player->isMenuUpdatePaused());
    EXPECT_TRUE(b->widget("btn2")->isEnabled());
    loop.run(12);
    // A refused draw: the model releases it.
    tap(b->widget("btn2"));
    answer(ALTAR_RSP, {{"Succ", 4}, {"MsgType", 3}});
    EXPECT_FALSE(player->isMenuUpdatePaused());
    loop.run(12);
    // No answer at all: the watchdog releases it.
    tap(b->widget("btn2"));
    // Still held after 14 s and released by 15.5 s, which puts the limit of 15 s between the two
    // checks.
    loop.run(140);
    EXPECT_TRUE(player->isMenuUpdatePaused());
    loop.run(15);
    EXPECT_FALSE(player->isMenuUpdatePaused());
    // A run whose shield outlives 15 s (its light stopped) is ended by the watchdog too.
    tap(b->widget("btn2"));
    res(3, {{"CurrId", 14}, {"CurrLine", 3}});
    ASSERT_TRUE(shielded());
    // With its actions gone the light can't reach the target, so nothing but the timeout can lift
    // the shield.
    b->light()->stopAllActions();
    loop.run(151);
    EXPECT_FALSE(shielded());
    EXPECT_FALSE(player->isMenuUpdatePaused());
    EXPECT_TRUE(b->widget("btn2")->isEnabled());
}

TEST_F(AltarScreens, RankingRefreshLimitRowsAndClaim) {
    json ones = json::array();
    // The scores fall from 19900 in steps of 100. Row 12 is the role's own, outside the ten rows
    // that the list shows.
    for (int i = 1; i <= 14; ++i)
        ones.push_back({{"Name", "玩家" + std::to_string(i)}, {"Score", 20000 - i * 100}, {"Uin", i == 12 ? 9001 : 100 + i},
                        {"Worldid", 7}, {"Level", 30}, {"Cardid", 5}});
    auto* r = ranking();
    ASSERT_NE(r, nullptr);
    res(1, {{"CurrLine", 1}}, {{"ones", ones}});
    ASSERT_EQ(r->list()->getItems().size(), 10u);
    // Items count from 0, so item 3 is rank 4.
    EXPECT_EQ(text(r->list()->getItem(3), "RankFNT"), "4");
    EXPECT_EQ(text(r->list()->getItem(0), "costNumTxt"), "19900/12000");
    EXPECT_TRUE(r->widget("refreshBtn")->isVisible());  // 13 July: before the reward window
    EXPECT_FALSE(r->widget("getBtn")->isVisible());
    // Rows start flattened and unfold with time; the tenth is checked as the last one listed.
    EXPECT_FLOAT_EQ(fw::ui::seekWidget(r->list()->getItem(9), "bg")->getScaleY(), 0.f);
    loop.run(25);
    EXPECT_FLOAT_EQ(fw::ui::seekWidget(r->list()->getItem(9), "bg")->getScaleY(), 1.f);  // revealed

    sent.clear();
    // A whole second as the start makes the limit exact, since it is counted in whole seconds: a
    // difference of 10 is refused and 11 passes.
    loop.clock().setWall(1'800'000'000.0);
    tap(r->widget("refreshBtn"));  // pressed at .1 of a whole second
    EXPECT_EQ(altarSent().size(), 1u);
    loop.run(99);  // 10 s later: refused
    tap(r->widget("refreshBtn"));
    EXPECT_EQ(altarSent().size(), 1u);
    EXPECT_EQ(r->msgBox->text(), MESSAGE_TIPS("DIMENSION_REFRESH_TIP"));
    loop.run(10);  // 11 s
    tap(r->widget("refreshBtn"));
    EXPECT_EQ(altarSent().size(), 2u);

    // The reward window: the role ranked 12th may claim; a claim asks the ranking again.
    currentTimeManager()->update(at("2018-07-16 10:00:00"));
    // Sent again after the clock change, so the buttons are checked on an answer received inside
    // the reward time.
    res(1, {{"CurrLine", 1}}, {{"ones", ones}});
    EXPECT_FALSE(r->widget("refreshBtn")->isVisible());
    ASSERT_TRUE(r->widget("getBtn")->isVisible());
    sent.clear();
    tap(r->widget("getBtn"));
    EXPECT_EQ(altarSent(), (std::vector<json>{{{"MsgType", 4}}}));
    res(4, {{"CurrLine", 1}});
    EXPECT_EQ(altarSent().size(), 2u);
    // This second request comes from the model on the claim's answer, not from a tap.
    EXPECT_EQ(altarSent()[1], (json{{"MsgType", 1}}));
    loop.run(3);
    EXPECT_EQ(rewardTips(), 0);  // rank 12 has no row in the reward table
    // Copied before the erase, which destroys the element. Rank follows array order, so inserting
    // it in front makes the role first.
    json self = ones[11];
    self["Reward"] = 1;
    ones.erase(ones.begin() + 11);
    ones.insert(ones.begin(), self);  // now first, its reward claimed
    res(1, {{"CurrLine", 1}}, {{"ones", ones}});
    EXPECT_FALSE(r->widget("refreshBtn")->isVisible());
    EXPECT_FALSE(r->widget("getBtn")->isVisible());
    res(4, {{"CurrLine", 1}});
    loop.run(3);
    EXPECT_EQ(rewardTips(), 1);  // rank 1's reward

    // Not ranked: refused on the screen.
    res(1, {{"CurrLine", 1}}, {{"ones", json::array()}});
    ASSERT_TRUE(r->widget("getBtn")->isVisible());
    sent.clear();
    loop.run(12);
    tap(r->widget("getBtn"));
    EXPECT_EQ(r->msgBox->text(), MESSAGE_TIPS("DIMENSION_NO_GET_REWARD"));
    EXPECT_TRUE(altarSent().empty());
    tap(r->widget("backBtn"));
    loop.run(5);
    // Back leads to the altar board, not to the bare home screen.
    EXPECT_EQ(home()->currentLayerName(), "DimensionAltar");
}
