// The home end to end against the test server's role on loopback: the login of the existing role
// enters the home scene, the toolbar opens the team screen, a card picked for an empty slot goes
// to the server as a join request, and the answer redraws the page.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/cardManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ContentLayer.h"
#include "app/card/CardLayer.h"
#include "app/data/playerCard.h"
#include "app/layer/CardDetailLayer.h"
#include "app/layer/cardSelLayer/CardSelLayer.h"
#include "support/ScreenDoubles.h"
#include "app/data/arm.h"
#include "app/net/msgManager.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "app/views/TeamEditLayer.h"
#include "app/views/TeamLayer.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/Text.h"

using namespace MSG_TYPE;

namespace {

struct HomeFlow : ::testing::Test {
    e2e::LoginWorld world;

    void SetUp() override { world.startScenes(); }
    MainScene* home() const { return dynamic_cast<MainScene*>(eng::director().getRunningScene()); }
    void tap(eng::Node* n) { world.tap(n); }
};

}  // namespace

TEST_F(HomeFlow, LoginToATeamChangeThatTheAnswerRedraws) {
    ASSERT_TRUE(world.loginToHome());
    auto* main = dynamic_cast<MainLayer*>(home()->outLayer());
    auto* bag = currentMainPlayer()->getCardManager();
    ASSERT_EQ(bag->getTeamWids(1), (std::vector<int64_t>{1, 6, 5, 4}));
    EXPECT_EQ(home()->uiToolBar->getLocalZOrder(), 100);
    EXPECT_FALSE(main->attackPanel()->isVisible());

    tap(home()->uiToolBar->tab(2));
    ASSERT_TRUE(world.runUntil([&] {
        auto* t = dynamic_cast<teamLayer*>(home()->outLayer());
        return t && t->teamEditLayer && t->teamEditLayer->slot(0, 5)->isVisible() &&
               t->teamEditLayer->slot(0, 5)->getNumberOfRunningActions() == 0;
    }));
    auto* editor = dynamic_cast<teamLayer*>(home()->outLayer())->teamEditLayer;
    EXPECT_EQ(editor->cards(0).size(), 4u);
    EXPECT_EQ(editor->addButton(0, 5)->getTag(), 0);

    tap(editor->addButton(0, 5));
    auto* picker = dynamic_cast<cardSelLayer*>(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG));
    ASSERT_NE(picker, nullptr);
    // A tap on the first listed card that sits in no team.
    ASSERT_FALSE(picker->cardLayers.empty());
    cardLayer* tile = nullptr;
    for (const auto& row : picker->cardLayers)
        for (const auto& t : row)
            if (t && t->cardInfo()->getTeamIndex() == 0 && !tile) tile = t.get();
    ASSERT_NE(tile, nullptr);
    const int64_t chosen = tile->getWid();
    tap(tile->getTouchLayer());
    EXPECT_EQ(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);

    ASSERT_TRUE(world.runUntil([&] { return editor->cards(0).size() == 5u; }));
    const auto reqs = world.zone.requestsOf(TEAM_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body["Op"], 1);
    EXPECT_EQ(reqs[0].body["TeamIdx"], 0);
    EXPECT_EQ(reqs[0].body["PkgCardWID"], chosen);
    EXPECT_EQ(editor->cards(0).at(5)->getTag(), chosen);
    EXPECT_EQ(bag->getTeamWids(1).back(), chosen);
}

TEST_F(HomeFlow, DetailPageLocksTheCardAndPutsAnArmOn) {
    ASSERT_TRUE(world.loginToHome());
    auto* bag = currentMainPlayer()->getCardManager();
    // Card 1 (two open arm slots, none filled) in the page a long press opens.
    auto page = cardDetailLayer::create(*bag->getCardByWid(1));
    home()->addChild(page, 101);
    world.step(0.1);
    auto* box = fw::ui::seekWidget<fw::ui::CheckBox>(page.get(), "lockBtn");
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isSelected());
    tap(box);
    ASSERT_TRUE(world.runUntil([&] { return box->isSelected(); }));
    EXPECT_EQ(world.zone.requestsOf(CARD_LOCK_REQ).size(), 1u);
    EXPECT_TRUE(bag->getCardByWid(1)->getisLock());
    EXPECT_FALSE(box->getChildByName("loaddinglock")->isVisible());

    page->showAttrPage(1);
    world.run(1.0);
    auto* slot = fw::ui::seekWidget(page.get(), "equip_1");
    tap(fw::ui::seekWidget(slot, "adornBtn"));
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<ArmSelViewDouble*>(eng::director().getRunningScene()) != nullptr; }));
    world.run(0.5);
    dynamic_cast<ArmSelViewDouble*>(eng::director().getRunningScene())->choose(601);
    ASSERT_TRUE(world.runUntil([&] { return fw::ui::seekWidget(slot, "equipBg")->isVisible(); }));
    const auto reqs = world.zone.requestsOf(ARM_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].body["Idx"], 0);
    EXPECT_EQ(reqs[0].body["ArmWid"], 601);
    EXPECT_EQ(reqs[0].body["CardWid"], 1);
    EXPECT_EQ(bag->getCardByWid(1)->getArm().at(1)->getWid(), 601);
    EXPECT_FALSE(fw::ui::seekWidget(slot, "unEquipBg")->isVisible());
}

// The team screen leaves while its card picker is open: the picker goes with it, so a later tap
// on it reaches no freed screen and sends nothing.
TEST_F(HomeFlow, ThePickerGoesWithTheTeamScreen) {
    ASSERT_TRUE(world.loginToHome());
    tap(home()->uiToolBar->tab(2));
    TeamEditLayer* editor = nullptr;
    ASSERT_TRUE(world.runUntil([&] {
        auto* t = dynamic_cast<teamLayer*>(home()->outLayer());
        editor = t ? t->teamEditLayer : nullptr;
        return editor && editor->slot(0, 5)->isVisible() && editor->slot(0, 5)->getNumberOfRunningActions() == 0;
    }));
    tap(editor->addButton(0, 5));
    ASSERT_NE(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);

    app().enterMainLayer();
    ASSERT_TRUE(world.runUntil([&] { return dynamic_cast<MainLayer*>(home()->outLayer()) != nullptr; }));
    world.run(2.0);  // the team screen's leave timeline ends and frees it
    if (auto* left = dynamic_cast<cardSelLayer*>(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG))) {
        cardLayer* free = nullptr;
        for (const auto& row : left->cardLayers)
            for (const auto& t : row)
                if (t && t->cardInfo()->getTeamIndex() == 0 && !free) free = t.get();
        if (free) tap(free->getTouchLayer());
    }
    EXPECT_EQ(home()->getChildByTag(ContentLayer::SEL_LAYER_TAG), nullptr);
    EXPECT_TRUE(world.zone.requestsOf(TEAM_REQ).empty());
}
