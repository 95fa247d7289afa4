// Healing end to end against the test server's role on loopback: the toolbar's cure tab opens the
// healing screen, its query answer draws the slots, a wounded card is put into the first slot
// through the picker, the server's answer starts the countdown and, when it ends on the frame
// clock, the slot is free again with the card at full hit points.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/card/CardLayer.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/data/playerCard.h"
#include "app/layer/ContentLayer.h"
#include "app/layer/baselayer/CureLayer.h"
#include "app/layer/cardSelLayer/CardCureSelLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

struct CureFlow : ::testing::Test {
    e2e::LoginWorld world;
    void SetUp() override {
        world.startScenes([] { installCureSubsystem(); });
        // The cures end on the server clock the login answer gave the client.
        world.cards->now = [] { return plat::clock().unixTime(); };
    }
    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
};

}  // namespace

TEST_F(CureFlow, CureAWoundedCardUntilTheCountdownEnds) {
    ASSERT_TRUE(world.loginToHome());
    world.tap(home()->uiToolBar->tab(3));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<cureLayer*>(home()->outLayer()) != nullptr; }));
    auto* screen = dynamic_cast<cureLayer*>(home()->outLayer());
    ASSERT_TRUE(world.runUntil([&] { return screen->slot(1).empty->isVisible(); }));
    world.run(1.5);  // the slots have slid in
    EXPECT_TRUE(screen->slot(3).closed->isVisible());
    auto* bag = currentMainPlayer()->getCardManager();

    world.tap(screen->slotWidget(1, "CureBtn"));
    auto* picker = dynamic_cast<cardCureSelLayer*>(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    world.run(0.5);
    cardLayer* first = picker->firstTile();
    ASSERT_NE(first, nullptr);
    const int64_t wid = first->getWid();
    auto card = bag->getCardByWid(wid);
    ASSERT_LT(card->getHp(), card->getMaxHp());
    world.tap(first->getTouchLayer());
    ASSERT_TRUE(world.runUntil([&] { return screen->slot(1).going->isVisible(); }));
    const auto reqs = world.zone.requestsOf(CARD_CURE_REQ);
    ASSERT_EQ(reqs.size(), 2u);  // the query, then the start
    EXPECT_EQ(reqs[1].body["CardID"]["CardWID"], wid);
    EXPECT_EQ(reqs[1].body["Idx"], 0);
    EXPECT_TRUE(bag->isCardOnCure(wid));

    ASSERT_TRUE(world.runUntil([&] { return screen->slot(1).empty->isVisible(); }, 300));
    EXPECT_EQ(card->getHp(), card->getMaxHp());
    EXPECT_EQ(bag->getCardCureInfoByIndex(1), nullptr);
    EXPECT_EQ(world.zone.requestsOf(CARD_CURE_REQ).size(), 2u);
}
