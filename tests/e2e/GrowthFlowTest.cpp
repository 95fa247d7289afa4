// Card growth end to end against the test server's role on loopback: the toolbar opens the growth
// hub, a target and three materials are picked by taps, the start press goes to the server, and
// its pushes and answer consume the materials and redraw the tab.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/stren/StrenCardLayer.h"
#include "app/layer/stren/StrenLayer.h"
#include "app/layer/stren/StrenPickers.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/Button.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;

namespace {

struct GrowthFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override { world.startScenes([] { installGrowthSubsystem(); }); }
    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
    template <class T>
    T* picker() const { return dynamic_cast<T*>(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG)); }
    // The built tiles in row order.
    static std::vector<cardLayer*> tiles(const cardSelLayer* p) {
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
    const int64_t target = bag->getTeamLeader(1)->getWid();
    world.tap(leader->getChildByName("TouchArea"));
    ASSERT_EQ(tab->curSelCardWid, target);
    const auto before = bag->getCardByWid(target)->getStrenInfo();

    world.run(1);
    world.tap(fw::ui::seekWidget(tab, "AddResButton"));
    auto* stuff = picker<cardStuffSelLayer>();
    ASSERT_NE(stuff, nullptr);
    const auto listed = tiles(stuff);
    ASSERT_GE(listed.size(), 3u);
    const std::vector<int64_t> picks{listed[0]->getWid(), listed[1]->getWid(), listed[2]->getWid()};
    for (auto* t : {listed[0], listed[1], listed[2]}) world.tap(t->getTouchLayer());
    ASSERT_EQ(stuff->stuffWids, picks);
    world.tap(stuff->confirmBtn);
    ASSERT_EQ(tab->stuffWids, picks);

    world.tap(tab->stenCardBtn);
    ASSERT_TRUE(world.runUntil([&] { return bag->getCardByWid(picks[0]) == nullptr; }));
    const auto reqs = world.zone.requestsOf(CARD_STREN_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body["StrenCard"]["CardWID"], target);
    EXPECT_EQ(reqs[0].body["StuffCards"].size(), 3u);
    ASSERT_TRUE(world.runUntil([&] { return tab->isStrenAable && tab->stuffWids.empty(); }));
    for (int64_t w : picks) EXPECT_EQ(bag->getCardByWid(w), nullptr) << w;
    const auto after = bag->getCardByWid(target)->getStrenInfo();
    EXPECT_GT(after.wuliExp + 30 * (after.wuliLv - before.wuliLv), before.wuliExp);
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tab, "Label_Wuli")->getString(), std::to_string(after.wuli));
    EXPECT_EQ(fw::ui::seekWidget<fw::ui::Text>(tab, "Label_WuliAdd")->getString(), "+0");
}
