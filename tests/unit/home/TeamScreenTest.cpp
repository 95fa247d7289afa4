// The team screen: requests per picker choice and nothing changed before UPDATETEAM, totals per
// shown page, tap against hold on a tile, the tab rules, and the guide hook.
#include <limits>

#include "HomeTestSupport.h"

#include "app/card/BaseCardLayer.h"
#include "app/data/cardManager.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/cardSelLayer/CardAttrLayer.h"
#include "app/views/TeamEditLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/TeamLayer.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/PageView.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {

// Zhancha is ten times the WID, so a sum tells which cards went into it: WIDs 2 and 3 give 50.
json card(int64_t kind, int64_t wid, int lv) { return {{"ID", kind}, {"WID", wid}, {"Lvl", lv}, {"MaxHp", 100}, {"Hp", 100}, {"Zhancha", wid * 10}}; }
json teamOf(std::initializer_list<int64_t> wids) {
    json list = json::array();
    for (auto w : wids) list.push_back({{"WID", w}});
    return {{"TeamCards", list}};
}

// Two ways of counting meet here. The bag and curTeamIndex number teams from 1, while the wire's
// TeamIdx, cards() and addButton() count pages from 0; slots start at 1 throughout. So
// cards(0).at(1) is the first slot of team 1.
struct TeamScreenTest : HomeFixture {
    // Team 1 holds card 1, team 2 is empty and team 3 holds cards 2 and 3. Card 4 is in no team,
    // which leaves the tests one card to move in.
    void SetUp() override {
        HomeFixture::SetUp();
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 60}, {"Cards", {card(1, 1, 10), card(2, 2, 20), card(3, 3, 30), card(4, 4, 5)}}}},
                {"Team", {{"Teams", {teamOf({1}), teamOf({}), teamOf({2, 3})}}}}});
        sent.clear();
    }
    // Safe to call again on the same scene: the team layer's key is already current, so the second
    // request keeps the layer. Each call still runs the loop, and total() comes through here too,
    // so even reading a label moves time on.
    teamLayer* screen() {
        auto* s = home();
        s->showTeamLayer();
        loop.run(12);
        return dynamic_cast<teamLayer*>(s->outLayer());
    }
    TeamEditLayer* editor() { return screen()->teamEditLayer; }
    // Picks by message id, so other traffic of the screen does not disturb the counts. The bodies
    // are copies in sending order.
    std::vector<json> teamRequests() {
        std::vector<json> r;
        for (auto& [id, body] : sent)
            if (id == MSG_TYPE::TEAM_REQ) r.push_back(body);
        return r;
    }
    std::string total(const char* name) { return fw::ui::seekWidget<fw::ui::Text>(editor(), name)->getString(); }
    // Null both when nothing carries the tag and when the tagged layer is of another type, such as
    // the card list of the detail tab.
    cardSelLayer* picker() { return dynamic_cast<cardSelLayer*>(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG)); }
};

}  // namespace

TEST_F(TeamScreenTest, EachChoiceSendsItsRequestAndNothingChangesUntilTheAnswer) {
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    struct Case {
        // The choice pairs the WID in the team slot with the WID from the bag, 0 standing for
        // none. {0, 4} puts card 4 in a free slot, {1, 0} takes card 1 out, {1, 4} swaps them, and
        // {0, 0} leaves nothing to ask for.
        cardSelChoice choice;
        int op;  // 0: nothing sent
    } cases[] = {{{0, 4}, 1}, {{1, 0}, 2}, {{1, 4}, 3}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        sent.clear();
        e->onChgTeamCard(c.choice);
        const auto reqs = teamRequests();
        if (!c.op) {
            EXPECT_TRUE(reqs.empty());
            continue;
        }
        // Must be an ASSERT: with no request, reqs[0] below would read past an empty vector.
        ASSERT_EQ(reqs.size(), 1u) << c.op;
        EXPECT_EQ(reqs[0]["Op"], c.op);
        EXPECT_EQ(reqs[0]["TeamIdx"], 0);  // team 1 on the wire
        EXPECT_EQ(reqs[0]["TeamCardWID"], c.choice.teamWid);
        EXPECT_EQ(reqs[0]["PkgCardWID"], c.choice.pkgWid);
    }
    EXPECT_EQ(e->cards(0).size(), 1u);  // the page stands as it was

    // The answer redraws the page: card 4 joined team 1.
    answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", teamOf({1, 4})}});
    ASSERT_EQ(e->cards(0).size(), 2u);
    // The map key is the slot and the tag is the WID of the card in it.
    EXPECT_EQ(e->cards(0).at(2)->getTag(), 4);
    EXPECT_EQ(e->addButton(0, 2)->getTag(), 4);
    // A free slot's button has tag 0, the same "no card" value the picker's choice uses.
    EXPECT_EQ(e->addButton(0, 3)->getTag(), 0);
    // Level 10 of card 1 plus level 5 of card 4.
    EXPECT_EQ(total("Label_TotalLv"), "15");
}

// A team answer naming no team of the bag (whatever its number, to the ends of the range) is
// ignored: every team stays as it was.
TEST_F(TeamScreenTest, ATeamAnswerForNoTeamChangesNothing) {
    auto* bag = player->getCardManager();
    // Both neighbours of the valid range, then the ends of 32 and of 64 bits. The last ones catch
    // a narrowing before the range check: cut to 32 bits, the smallest int64_t becomes 0, which is
    // the index of team 1.
    for (int64_t idx : {int64_t{-1}, int64_t{cardManager::kTeamCount}, int64_t{2147483647}, int64_t{-2147483647 - 1},
                        std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(idx);
        const json body = {{"Succ", 0}, {"TeamIdx", idx}, {"Team", teamOf({4})}};
        if (idx == static_cast<int32_t>(idx)) answer(MSG_TYPE::TEAM_RES, body);
        else answerDecoded(MSG_TYPE::TEAM_RES, body);  // past 32 bits: a record no wire carries
        EXPECT_EQ(bag->getTeamWids(1), (std::vector<int64_t>{1}));
        EXPECT_EQ(bag->getTeamWids(3), (std::vector<int64_t>{2, 3}));
        // Card 4 is the one each refused answer names, so it would be the first to show a wrong
        // change; index 0 means it is in no team.
        EXPECT_EQ(bag->getCardByWid(4)->getTeamIndex(), 0);
    }
}

// The tile is the card template dressed by the shared card widgets: every part they look for by
// name is in the template.
TEST_F(TeamScreenTest, TilesShowTheirCardsQualityStarsGradeAndHp) {
    // Two cards, so that both the leader's slot and another one are checked below.
    answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", teamOf({1, 3})}});
    auto* e = editor();
    auto* bag = player->getCardManager();
    ASSERT_EQ(e->cards(0).size(), 2u);
    for (const auto& [slotNo, tile] : e->cards(0)) {
        const auto card = bag->getCardByWid(tile->getTag());
        ASSERT_TRUE(card);
        SCOPED_TRACE(card->getWid());
        auto* border = fw::ui::seekWidget<fw::ui::ImageView>(tile, "CardBorder");
        auto* grade = fw::ui::seekWidget<fw::ui::ImageView>(tile, "GradePic");
        auto* hp = fw::ui::seekWidget<fw::ui::Text>(tile, "HpFont");
        auto* bar = fw::ui::seekWidget<fw::ui::LoadingBar>(tile, "HpBar");
        ASSERT_TRUE(border && grade && hp && bar);
        EXPECT_EQ(border->getImage(), cardart::qualityArt(card->getQuality()).frame);
        EXPECT_EQ(grade->getImage(), cardart::gradeIconPath(card->getGrade()));
        EXPECT_EQ(hp->getString(), "100/100");
        EXPECT_EQ(bar->getPercent(), 100);
        // With no stars at all the loop below would pass on a tile that shows none.
        ASSERT_GE(card->getStar(), 1);
        for (int i = 1; i <= 5; ++i) {
            auto* star = fw::ui::seekWidget(tile, "Star" + std::to_string(i));
            ASSERT_NE(star, nullptr) << i;
            EXPECT_EQ(star->isVisible(), i <= card->getStar()) << i;
        }
        EXPECT_EQ(fw::ui::seekWidget(tile, "Image_Leader")->isVisible(), slotNo == 1);
    }
}

TEST_F(TeamScreenTest, TotalsFollowTheShownPage) {
    auto* e = editor();
    // Page 0 opens first, and card 1 alone gives level 10.
    EXPECT_EQ(total("Label_TotalLv"), "10");
    EXPECT_TRUE(fw::ui::seekWidget<fw::ui::CheckBox>(e, "CheckBox_01")->isSelected());
    tap(fw::ui::seekWidget(e, "CheckBox_03"));
    loop.run(5);
    EXPECT_EQ(e->curTeamIndex, 3);
    // Cards 2 and 3 have levels 20 and 30. Their Zhancha values are 20 and 30 as well, hence the
    // same sum in the next label.
    EXPECT_EQ(total("Label_TotalLv"), "50");
    EXPECT_EQ(total("Label_TotalSpy"), "50");
    EXPECT_FALSE(fw::ui::seekWidget<fw::ui::CheckBox>(e, "CheckBox_01")->isSelected());

    // An answer for team 1 while team 3 is shown rebuilds page 0 and keeps team 3's totals.
    answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", teamOf({1, 4})}});
    EXPECT_EQ(e->cards(0).size(), 2u);
    // Team 1 would now sum to 15, so a label still at 50 proves that the hidden page did not write
    // the totals.
    EXPECT_EQ(total("Label_TotalLv"), "50");
    // An event without a team index changes nothing.
    player->getCardManager()->dispatchEvent({{"name", EVENT_CODE::UPDATETEAM}});
    EXPECT_EQ(e->cards(0).size(), 2u);

    tap(fw::ui::seekWidget(e, "CheckBox_02"));
    loop.run(5);
    EXPECT_EQ(total("Label_TotalExe"), "3");  // an empty team still costs 3
}

// Three touches on the same tile, told apart by how long the finger stays and how far it moves: a
// short tap, a long hold with a small drift, and a slide off the tile.
TEST_F(TeamScreenTest, ATapOpensThePickerAndAHoldTheDetailPage) {
    auto* e = editor();
    loop.run(20);  // the slide-in has ended
    auto* tile = e->cards(0).at(1);
    ASSERT_NE(tile, nullptr);
    const auto size = tile->getContentSize();
    const auto centre = tile->convertToWorldSpace({size.width / 2, size.height / 2});
    loop.tap(centre);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->wid, 1);
    EXPECT_EQ(picker()->getLocalZOrder(), 30);
    // Plays the player's choice without touching the picker's own widgets. Card 1 with no bag card
    // is the take-out case, so Op 2 follows.
    picker()->handBack({.teamWid = 1, .pkgWid = 0});  // the leave slot
    ASSERT_EQ(teamRequests().size(), 1u);
    EXPECT_EQ(teamRequests()[0]["Op"], 2);

    loop.run(10);  // past the 0.8 s lock
    loop.touchDown(centre);
    // The finger is down while the clock moves, so the next touch event already finds the hold
    // time passed.
    loop.clock().advance(2);
    loop.touchMove({centre.x + 3, centre.y - 45});  // the edge of the square still counts
    auto* detail = dynamic_cast<cardDetailLayer*>(running()->getChildByName("cardDetailLayer"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->card()->getWid(), 1);
    loop.touchUp({centre.x + 3, centre.y - 45});
    EXPECT_EQ(picker(), nullptr);  // done already: no picker on release
    // Has to go before the last part, whose search by name would otherwise find this page again.
    detail->removeFromParent();

    loop.run(10);
    loop.touchDown(centre);
    // One past the 45 that still counted above. The move comes before the clock advance, so the
    // finger has left the square before the hold time is up.
    loop.touchMove({centre.x + 46, centre.y});
    loop.clock().advance(2);
    loop.touchUp({centre.x + 46, centre.y});  // slid away: nothing
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(running()->getChildByName("cardDetailLayer"), nullptr);
}

// The detail button opens a card list over the team screen instead of switching to a page, so the
// selection stays with the team tab.
TEST_F(TeamScreenTest, TheDetailTabLeavesTheTeamTabSelected) {
    auto* t = screen();
    tap(t->detailBtn);
    EXPECT_TRUE(t->editTeamBtn->isSelected());
    EXPECT_FALSE(t->detailBtn->isSelected());
    auto* list = running()->getChildByTag(ContentLayer::SEL_LAYER_TAG);
    ASSERT_NE(dynamic_cast<CardAttrLayer*>(list), nullptr);
    EXPECT_EQ(list->getLocalZOrder(), 21);
    // The button is locked for a short while after the press and comes back by the loop, not by
    // closing the list.
    EXPECT_FALSE(t->detailBtn->isTouchEnabled());
    loop.run(3);
    EXPECT_TRUE(t->detailBtn->isTouchEnabled());
    // The toolbar's tab change closes it.
    loop.run(10);
    home()->uiToolBar->onTabPressed(1);
    EXPECT_EQ(running()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
}

TEST_F(TeamScreenTest, GuideHookPointsAtTheFirstFreeSlotOfTeamOne) {
    // Made before editor() opens the screen, so that the guide hook has an episode to act on.
    createGuideManager().episode = 5;
    auto* e = editor();
    loop.run(20);
    auto* guide = currentGuideManager();
    EXPECT_EQ(guide->startStep, 5);
    ASSERT_EQ(guide->widgets.size(), 1u);
    // Card 1 fills slot 1 of team 1, so slot 2 is the first free one.
    EXPECT_EQ(guide->widgets[0].widget.get(), e->addButton(0, 2));
    ASSERT_NE(guide->guide(), nullptr);  // the step is shown on the team screen's scene
    // Called directly in place of a tap on the guided button. The picker opens with wid 0 because
    // the slot holds no card.
    guide->widgets[0].callback();
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->wid, 0);
}

TEST_F(TeamScreenTest, GuideHookOnAFullFirstTeamStartsNoRun) {
    answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", teamOf({1, 2, 3, 4, 5, 6})}});
    // Gives the bag six cards, all in team 1, so no slot is left for the guide to point at.
    answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
           {{"Card", {{"Maxnum", 60}, {"Cards", {card(1, 1, 1), card(2, 2, 1), card(3, 3, 1), card(4, 4, 1), card(5, 5, 1), card(6, 6, 1)}}}},
            {"Team", {{"Teams", {teamOf({1, 2, 3, 4, 5, 6})}}}}});
    createGuideManager().episode = 18;
    editor();
    loop.run(20);
    // Still 0, where the test above, with a free slot, saw the step start.
    EXPECT_EQ(currentGuideManager()->startStep, 0);
    EXPECT_EQ(currentGuideManager()->guide(), nullptr);
}
