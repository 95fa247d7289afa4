// Card growth end to end against the test server's role on loopback: the toolbar opens the growth
// hub, a target and three materials are picked by taps, the start press goes to the server, and
// its pushes and answer consume the materials and redraw the tab; a card evolves, another flies up.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/ContentLayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/stren/EvolveSelLayer.h"
#include "app/layer/stren/FlyUpView.h"
#include "app/layer/stren/StrenCardLayer.h"
#include "app/layer/stren/StrenChgLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/data/roleValues.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/LoadingBar.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;

namespace {

// Scenes start with the growth subsystem installed but without a login, so each test calls
// loginToHome before it uses home().
struct GrowthFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override { world.startScenes([] { installGrowthSubsystem(); }); }
    // Looked up afresh on each call, and null while the running scene is not a MainScene.
    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
    // A picker hangs on the home scene under one shared tag. The cast gives null both when none is
    // open and when another kind is, so a null check after a tap proves that the right one opened.
    template <class T>
    T* picker() const { return dynamic_cast<T*>(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG)); }
    // The built tiles in row order.
    static std::vector<cardLayer*> tiles(const cardSelLayer* p) {
        // Empty slots are skipped, so an index here counts built tiles and is not a slot position.
        // The pointers are borrowed from the picker's rows and must not be used once it drops its
        // tiles.
        std::vector<cardLayer*> out;
        for (const auto& row : p->cardLayers)
            for (const auto& t : row)
                if (t) out.push_back(t.get());
        return out;
    }
};

}  // namespace

TEST_F(GrowthFlow, StrengthenWithThreeMaterials) {
    ASSERT_TRUE(world.loginToHome());
    world.tap(home()->uiToolBar->tab(4));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<strenLayer*>(home()->outLayer()) != nullptr; }));
    auto* hub = dynamic_cast<strenLayer*>(home()->outLayer());
    world.run(1);
    auto* tab = hub->strenCardLayer;
    ASSERT_NE(tab, nullptr);
    auto* bag = currentMainPlayer()->getCardManager();

    world.tap(fw::ui::seekWidget(tab, "AddStrenCardBtn"));
    auto* targets = picker<cardStrenSelLayer>();
    ASSERT_NE(targets, nullptr);
    // Team 1's leader, on the first page.
    auto* leader = targets->slotCard(1, 1);
    ASSERT_NE(leader, nullptr);
    // Taken from the bag and not from the tile, so the check after the tap shows that the picker's
    // leader and the bag's leader are the same card.
    const int64_t target = bag->getTeamLeader(1)->getWid();
    world.tap(leader->getChildByName("TouchArea"));
    ASSERT_EQ(tab->curSelCardWid, target);
    // A copy, so it keeps the values from before the strengthen while the card itself changes.
    const auto before = bag->getCardByWid(target)->getStrenInfo();

    world.run(1);
    world.tap(fw::ui::seekWidget(tab, "AddResButton"));
    auto* stuff = picker<cardStuffSelLayer>();
    ASSERT_NE(stuff, nullptr);
    const auto listed = tiles(stuff);
    ASSERT_GE(listed.size(), 3u);
    // The ids are saved before the tiles are tapped because they are needed long after the picker
    // has done its work. The vector comparisons below also fix the order: materials must be kept
    // in the order they were tapped.
    const std::vector<int64_t> picks{listed[0]->getWid(), listed[1]->getWid(), listed[2]->getWid()};
    for (auto* t : {listed[0], listed[1], listed[2]}) world.tap(t->getTouchLayer());
    ASSERT_EQ(stuff->stuffWids, picks);
    world.tap(stuff->confirmBtn);
    ASSERT_EQ(tab->stuffWids, picks);

    world.tap(tab->stenCardBtn);
    // A material leaving the bag shows that the server's result has reached the client. The tab's
    // own redraw is a separate event, awaited further down before its labels are read.
    ASSERT_TRUE(world.runUntil([&] { return bag->getCardByWid(picks[0]) == nullptr; }));
    const auto reqs = world.zone.requestsOf(CARD_STREN_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body["StrenCard"]["CardWID"], target);
    EXPECT_EQ(reqs[0].body["StuffCards"].size(), 3u);
    ASSERT_TRUE(world.runUntil([&] { return tab->isStrenAable && tab->stuffWids.empty(); }));
    for (int64_t w : picks) EXPECT_EQ(bag->getCardByWid(w), nullptr) << w;
    const auto after = bag->getCardByWid(target)->getStrenInfo();
    // Experience can drop when a level is gained, so each gained level counts as 30 here. Going
    // from level 4 with 25 to level 5 with 3 gives 3 + 30 = 33, which is above 25, where comparing
    // 3 with 25 would fail.
    EXPECT_GT(after.wuliExp + 30 * (after.wuliLv - before.wuliLv), before.wuliExp);
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tab, "Label_Wuli")->getString(), std::to_string(after.wuli));
    // With the materials used up, the tab has no gain left to preview.
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tab, "Label_WuliAdd")->getString(), "+0");
}

namespace {

// The tab list scrolls to its end first: the fifth box lies beyond its visible part.
strenChgLayer* evolveTab(GrowthFlow& f, strenLayer* hub) {
    f.world.tap(hub->rightArrows);
    f.world.run(1);
    f.world.tap(hub->strenChgCheckBtn);
    // Null if the tab's content was not built or is of another type; the caller asserts on it.
    return dynamic_cast<strenChgLayer*>(hub->content(strenLayer::CHG));
}

// Null when the picker built no tile for the card, which the test uses to check that a card is
// offered and also that one is left out.
cardLayer* tileOf(const cardSelLayer* p, int64_t wid) {
    for (auto* t : GrowthFlow::tiles(p))
        if (t->getWid() == wid) return t;
    return nullptr;
}

}  // namespace

TEST_F(GrowthFlow, EvolveACardAndFlyUpAnother) {
    // The server reads the client's clock, so the countdown ends where the client sees it end.
    world.cards->now = [] { return playerdeps::svrNow(); };
    ASSERT_TRUE(world.loginToHome());
    world.tap(home()->uiToolBar->tab(4));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<strenLayer*>(home()->outLayer()) != nullptr; }));
    auto* hub = dynamic_cast<strenLayer*>(home()->outLayer());
    world.run(1);
    auto* tab = evolveTab(*this, hub);
    ASSERT_NE(tab, nullptr);
    auto* bag = currentMainPlayer()->getCardManager();
    const int64_t gold = currentMainPlayer()->getGoldNum();

    // Card 6 (quality 4) takes one evolve step.
    world.tap(tab->widget("ChgRoleBtn"));
    auto* cards = picker<evolveSelLayer>();
    ASSERT_NE(cards, nullptr);
    // Finding card 6 first shows that the list is filled, so the missing card 1 below was left out
    // and is not just part of an empty picker.
    ASSERT_NE(tileOf(cards, 6), nullptr);
    EXPECT_EQ(tileOf(cards, 1), nullptr);  // a kind that neither evolves nor flies up
    world.tap(tileOf(cards, 6)->getTouchLayer());
    ASSERT_EQ(tab->cardWid, 6);
    EXPECT_TRUE(tab->widget("TrainLayer")->isVisible());
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tab, "Label_CostNum1")->getString(), "180000");
    world.tap(tab->widget("TrainBtn"));
    // Waits for the card's new experience and for the tab's pending count to return to zero, so
    // the next taps do not overlap this step.
    ASSERT_TRUE(world.runUntil([&] { return bag->getCardByWid(6)->getEvolveInfo().exp == 1 && tab->pending.pending() == 0; }));
    const auto reqs = world.zone.requestsOf(CARD_EVOLVE_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body["MsgType"], 1);
    EXPECT_EQ(reqs[0].body["Wid"], 6);
    EXPECT_EQ(currentMainPlayer()->getGoldNum(), gold - 180000);
    EXPECT_EQ(dynamic_cast<fw::ui::LoadingBar*>(tab->widget("ExpBar_1"))->getPercent(), 25);
    ASSERT_NE(tab->widget("BarSlot")->getChildByName("AddExp"), nullptr);

    // Card 19 flies up eating card 20, is sped up, finished, and takes a fly-up evolve step.
    world.run(1);
    world.tap(tab->widget("ChgRoleBtn"));
    world.tap(tileOf(picker<evolveSelLayer>(), 19)->getTouchLayer());
    auto& fly = tab->flyView();
    // One button drives the whole fly-up, and its state says what the next press does: CHOOSE,
    // FLYUP, SPEEDUP, END, then EVOLVE.
    ASSERT_EQ(fly.flyBtnState(), evolve::CHOOSE);
    world.tap(tab->widget("FlyBtn"));
    auto* stuff = picker<FlyUpLayer>();
    ASSERT_NE(stuff, nullptr);
    ASSERT_NE(tileOf(stuff, 20), nullptr);
    world.tap(tileOf(stuff, 20)->getTouchLayer());
    world.tap(stuff->confirmBtn);
    ASSERT_EQ(fly.flyBtnState(), evolve::FLYUP);
    world.run(1);
    // Serves the steps where a single press moves the button to a new state. The speed-up is
    // written out below because a confirm box comes between the press and the change.
    auto press = [&](int next) {
        world.tap(tab->widget("FlyBtn"));
        return world.runUntil([&] { return tab->pending.pending() == 0 && fly.flyBtnState() == next; });
    };
    ASSERT_TRUE(press(evolve::SPEEDUP));
    EXPECT_EQ(bag->getCardByWid(20), nullptr);
    EXPECT_TRUE(tab->widget("Timelable")->isVisible());
    world.run(1);
    world.tap(tab->widget("FlyBtn"));
    ASSERT_TRUE(world.runUntil([&] { return home()->confirmBox->isShown(); }));
    world.run(1);
    world.tap(home()->confirmBox->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return tab->pending.pending() == 0 && fly.flyBtnState() == evolve::END; }));
    world.run(1);
    ASSERT_TRUE(press(evolve::EVOLVE));
    EXPECT_EQ(bag->getCardByWid(19)->getReborn(), 1);
    world.run(1);
    world.tap(tab->widget("FlyBtn"));
    // The button was already in EVOLVE before this press, so its state cannot show that the step
    // was done; the card's fly-up experience can.
    ASSERT_TRUE(world.runUntil([&] { return bag->getCardByWid(19)->getRebornInfo().exp == 1 && tab->pending.pending() == 0; }));
    std::vector<int64_t> codes;
    for (const auto& r : world.zone.requestsOf(CARD_EVOLVE_REQ)) codes.push_back(r.body["MsgType"].get<int64_t>());
    // In order: the evolve step of card 6, then for card 19 the fly-up, speed-up, finish and
    // fly-up evolve step. Comparing the full list also proves that opening the pickers or the
    // confirm box sent no extra request.
    EXPECT_EQ(codes, (std::vector<int64_t>{1, 3, 5, 6, 4}));
}

// A strengthen and a ten-draw recruit the server applied, whose answers were lost with the
// connection: after the reconnect's login answer the bag and the role values are the server's.
TEST_F(GrowthFlow, AfterAReconnectTheBagAndMoneyAreTheServers) {
    ASSERT_TRUE(world.loginToHome());
    auto* bag = currentMainPlayer()->getCardManager();
    nlohmann::json serverValues;
    int applied = 0;
    // These handlers apply each request to the test server's state but send nothing back, so only
    // the login answer after the reconnect can bring the client up to date. They capture locals by
    // reference and so rely on this test's scope.
    for (int id : {CARD_STREN_REQ, AWARD_REQ})
        world.zone.on(id, [&](support::FakeGameServer&, const support::FakeGameServer::Request& r) {
            auto answers = world.cards->answer(r.id, r.body);
            world.service->adopt(r.connection, answers);
            world.campaign->adopt(answers);
            // A later push overwrites an earlier one, leaving the role values as they stood after
            // the last request that changed them.
            for (const auto& a : answers)
                if (a.id == ROLE_INFO_CHG) serverValues = a.body["BaseInfo"];
            // The outage waits for the second request, since starting it at the first could keep
            // the draw from being applied.
            if (++applied == 2) world.startZoneOutage();  // the answers never leave
        });
    auto target = bag->getTeamLeader(1);
    // A local copy of the message's template is filled in and sent directly, without going through
    // the growth screens.
    auto stren = *getMsgInfo(CARD_STREN_REQ);
    stren["StrenCard"] = {{"CardID", target->getId()}, {"CardWID", target->getWid()}};
    std::vector<int64_t> stuff;
    // Takes the three lowest card ids below 100 that are in the bag, have team index 0 and are not
    // locked. Ids with no card are skipped, and the assertion below catches a bag with too few.
    for (int64_t w = 1; w < 100 && stuff.size() < 3; ++w)
        if (auto c = bag->getCardByWid(w); c && c->getTeamIndex() == 0 && !c->getisLock()) {
            stuff.push_back(w);
            stren["StuffCards"].push_back({{"CardID", c->getId()}, {"CardWID", w}});
        }
    ASSERT_EQ(stuff.size(), 3u);
    const int cards = bag->getMaxSlot();
    const int64_t diamonds = roleValues().rmb;
    net().send(CARD_STREN_REQ, stren);
    auto draw = *getMsgInfo(AWARD_REQ);
    draw["MsgType"] = 5;  // ten for diamonds
    net().send(AWARD_REQ, draw);
    ASSERT_TRUE(world.endZoneOutage());
    // Exactly two also means that neither request was sent again during the reconnect, which would
    // have made it three.
    ASSERT_EQ(applied, 2);
    ASSERT_TRUE(world.runUntil([&] { return bag->getCardByWid(stuff[0]) == nullptr; }));
    for (int64_t w : stuff) EXPECT_EQ(bag->getCardByWid(w), nullptr) << w;
    EXPECT_GT(bag->getMaxSlot(), cards);  // the draw added more than the strengthen took
    // The client's count must match the server's own list, so a card missed or kept by mistake
    // shows up even if it is not one of the three materials.
    EXPECT_EQ(static_cast<size_t>(bag->getMaxSlot()), world.cards->cards().size());
    // Stays a null value if no role push was among the answers, which would leave the comparisons
    // below with nothing to compare.
    ASSERT_TRUE(serverValues.is_object());
    // The fallback is the old amount, so a push without this field fails the check instead of
    // passing it. The -1 fallbacks below serve the same end.
    EXPECT_LT(serverValues.value("RMB", diamonds), diamonds);
    EXPECT_EQ(roleValues().rmb, serverValues.value("RMB", int64_t{-1}));
    EXPECT_EQ(roleValues().gold, serverValues.value("Gold", int64_t{-1}));
}
