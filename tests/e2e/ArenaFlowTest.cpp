// The arena end to end against the test server's role on loopback: the home layer's arena button
// opens the arena scene, the search leads to the held opponent, the fight plays in the arena fight
// view and, when it closes, the arena home asks for its data again; the glory shop sells a good for
// glory.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/data/pvpManager.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/layer/pvpChooseLayout.h"
#include "app/layer/pvp/GloryStoreLayer.h"
#include "app/layer/pvp/PvpMainLayer.h"
#include "app/layer/pvp/PvpSeekLayer.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/PvpScene.h"
#include "app/views/MainLayer.h"
#include "app/views/attackScene.h"
#include "app/views/pvpAtkView.h"
#include "engine/Director.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;

namespace {

// Both tests start from a fresh world with the battle and arena subsystems installed. The helpers
// return null or false when the expected scene is not up, so a test stops at its assertion instead
// of crashing.
struct ArenaFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override {
        world.startScenes([] {
            installBattleSubsystem();
            installArenaSubsystem();
        });
    }
    PvpScene* arena() const { return dynamic_cast<PvpScene*>(app().rootScene()); }
    // Counts the arena requests of one code that the server has received. A body without "MsgType"
    // reads as -1 and so matches no code used here.
    size_t asked(int code) const {
        size_t n = 0;
        for (const auto& r : world.zone.requestsOf(JJC_REQ))
            if (r.body.value("MsgType", -1) == code) ++n;
        return n;
    }
    // Must start from the home with MainLayer showing, and returns true only once the arena's main
    // layer is visible.
    bool enterArena() {
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        auto* layer = home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
        if (!layer) return false;
        // The fight button opens the panel that holds the arena button.
        world.tap(layer->widget("Button_Fight"));
        // Gives the panel time to open before the button inside it is tapped.
        world.run(1.5);
        world.tap(layer->widget("Button_Arena"));
        return world.runUntil([&] { return arena() && arena()->mainLayer() && arena()->mainLayer()->isVisible(); });
    }
};

}  // namespace

TEST_F(ArenaFlow, SearchFightAndBackToTheArenaHome) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_GE(asked(1), 1u);  // the loading chain's last step
    ASSERT_TRUE(enterArena());
    auto* scene = arena();
    world.run(1);
    pvpManager* pvp = currentMainPlayer()->getPvpManager();
    // The starting count of 5; the check at the end expects 4, so exactly one fight was used up.
    EXPECT_EQ(pvp->getPvpInfo().fightNum, 5);
    world.tap(fw::ui::seekWidget(scene->mainLayer(), "SearchEnemyBtn"));
    // Kept short so that the overlay is still up when it is checked; the seek layer replaces it
    // later.
    world.run(0.2);
    ASSERT_TRUE(scene->searchLayer() && scene->searchLayer()->isVisible());  // the search overlay first
    ASSERT_TRUE(world.runUntil([&] { return scene->seekLayer() && scene->seekLayer()->isVisible(); }));
    // The layer may show before the opponent's team has arrived, so the data is awaited
    // separately.
    ASSERT_TRUE(world.runUntil([&] { return !pvp->getEnemyDefTeamPlayer().empty(); }));
    world.run(1);
    world.tap(fw::ui::seekWidget(scene->seekLayer(), "Button_Fight"));
    pvpAtkView* view = nullptr;
    // The lambda also stores the cast result, so view is set as soon as the wait succeeds. The
    // fight runs as its own scene while scene still points to the arena.
    ASSERT_TRUE(world.runUntil([&] { return (view = dynamic_cast<pvpAtkView*>(eng::director().getRunningScene())) != nullptr; }));
    // Opacity 255 means the chooser has fully faded in; a tap before that might not count.
    ASSERT_TRUE(world.runUntil([&] { return view->chooser() && view->chooser()->getOpacity() == 255; }));
    world.tap(fw::ui::seekWidget(view->chooser(), "Button_2"));
    missionFiniRankLayer* result = nullptr;
    // The result layer is a direct child of the running scene and is accepted only once it takes
    // taps. The limit is far higher than elsewhere because the whole fight plays first.
    ASSERT_TRUE(world.runUntil(
        [&] {
            auto* s = eng::director().getRunningScene();
            if (!s) return false;
            for (const auto& c : s->getChildren())
                if (auto* r = dynamic_cast<missionFiniRankLayer*>(c.get()); r && r->takesTaps()) result = r;
            return result != nullptr;
        },
        6000));
    EXPECT_EQ(asked(7), 1u);
    // Taken before the result is closed, so a higher count afterwards proves a new request and not
    // the one from the login.
    const size_t before = asked(1);
    world.tap(fw::ui::seekWidget(result, "Panel_Center"));
    // Compares pointers: the same arena scene must come back, not a newly built one.
    ASSERT_TRUE(world.runUntil([&] { return eng::director().getRunningScene() == scene; }, 400));
    ASSERT_TRUE(world.runUntil([&] { return asked(1) > before; }));
    world.run(1.5);
    EXPECT_TRUE(scene->mainLayer()->isVisible());
    EXPECT_FALSE(scene->seekLayer()->isVisible());
    EXPECT_EQ(pvp->getPvpInfo().fightNum, 4);
}

TEST_F(ArenaFlow, GloryShopSellsAGoodForGlory) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterArena());
    auto* scene = arena();
    world.tap(fw::ui::seekWidget(scene->mainLayer(), "GloryShopBtn"));
    // The layer exists before its goods do, so the wait also asks for a filled list.
    ASSERT_TRUE(world.runUntil([&] { return scene->storeLayer() && !scene->storeLayer()->shopInfo().empty(); }));
    world.run(1.5);
    auto* shop = scene->storeLayer();
    // Read before the tap, as the purchase changes it.
    const int64_t glory = currentMainPlayer()->getPvpGlory();
    // A copy, so the id stays that of the good bought even if the shop's list is refreshed
    // afterwards.
    const auto first = shop->shopInfo().front();
    // Without this, a good that cannot be bought would show up only as a timeout in the wait for
    // the glory to drop.
    ASSERT_EQ(first.state, gloryStore::State::AVAILABLE);
    world.tap(fw::ui::seekWidget(shop->row(0), "exchangeBtn"));
    ASSERT_TRUE(world.runUntil([&] { return currentMainPlayer()->getPvpGlory() < glory; }));
    // The glory and the message may change at different moments, so each has its own wait.
    ASSERT_TRUE(world.runUntil([&] { return !shop->msgBox()->text().empty(); }));
    // The price comes from the shop table, so the check follows the data: with 500 glory and a
    // price of 120, exactly 380 must remain.
    EXPECT_EQ(currentMainPlayer()->getPvpGlory(), glory - db::JjcShopDef().row(first.id)->intOr("glory"));
    EXPECT_NE(shop->msgBox()->text().find(std::string(db::JjcShopDef().row(first.id)->strOr("name"))), std::string::npos);
}
