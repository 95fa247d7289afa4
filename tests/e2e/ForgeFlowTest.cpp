// The forge end to end against the test server's role on loopback: the home's forge button opens
// the forge; materials on the plate make an arm that reaches the bag and is revealed, then recast
// for diamonds and taken; a formula record fills the plate and makes again; a fuse breaks an arm
// down and floats the gained materials.
#include <gtest/gtest.h>

#include <algorithm>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/ForgeMgr.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/FormulaLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/ForgeScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"

using namespace MSG_TYPE;

namespace {

constexpr int kWood = 1, kIron = 2;

struct ForgeFlow : ::testing::Test {
    e2e::LoginWorld world;
    forgeScene* scene = nullptr;
    void SetUp() override { world.startScenes([] { installForgeSubsystem(); }); }
    mainPlayer& player() { return *currentMainPlayer(); }
    armManager& bag() { return *player().getArmManager(); }
    fw::ui::Widget* w(const char* name, eng::Node* root = nullptr) { return fw::ui::seekWidget(root ? root : scene, name); }
    fw::ui::Widget* item(int tag) {
        for (auto* i : scene->list()->getItems())
            if (i->getTag() == tag) return w("item", i);
        return nullptr;
    }
    bool enterForge() {
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        auto* layer = home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
        if (!layer) return false;
        world.tap(layer->widget("Button_Forge"));
        if (!world.runUntil([&] { return (scene = dynamic_cast<forgeScene*>(app().rootScene())) != nullptr; })) return false;
        world.run(2);  // the list pops in
        return true;
    }
    void place(int pos, int n) {
        for (int i = 0; i < n; ++i) {
            world.tap(item(pos));
            world.run(0.4);
        }
    }
    bool revealed() {
        return world.runUntil([&] { return scene->resultItem() != nullptr && w("armInfo")->isVisible(); }) && (world.run(0.5), true);
    }
    int64_t owned(int64_t moneyId) { return player().getMaterialNumById(moneyId).value_or(0); }
};

}  // namespace

TEST_F(ForgeFlow, MakeRecastFormulaAndFuse) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterForge());
    ASSERT_TRUE(world.runUntil([&] { return scene->model()->getFormula(1) != nullptr; }));  // the records' query
    const int64_t iron = owned(12), wood = owned(11);
    const size_t arms = bag().getArmList().size();

    // Make: two iron and a wood.
    place(kIron, 2);
    place(kWood, 1);
    world.tap(w("forgeBtn"));
    ASSERT_TRUE(revealed());
    const auto made = scene->model()->forgeResult;
    ASSERT_TRUE(made.succ);
    ASSERT_NE(bag().getArmByWid(made.wid), nullptr);
    EXPECT_EQ(bag().getArmList().size(), arms + 1);
    EXPECT_EQ(owned(12), iron - 2);
    EXPECT_EQ(owned(11), wood - 1);
    EXPECT_EQ(scene->allStuff[kIron - 1], iron - 2);
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(w("name", w("armInfo")))->getString(), db::armDef().row(made.id)->strOr("name"));

    // Recast it for diamonds: another arm of its star replaces it.
    const int64_t diamonds = player().getDiamond();
    const int64_t price = db::armDef().row(made.id)->intOr("recastMoneyNum");
    world.tap(w("recastBtn"));
    ASSERT_TRUE(scene->confirmBox()->isShown());
    world.tap(scene->confirmBox()->confirmButton());
    ASSERT_TRUE(world.runUntil([&] { return scene->resultItem() == nullptr; }));
    ASSERT_TRUE(revealed());
    const auto recast = scene->model()->forgeResult;
    ASSERT_TRUE(recast.succ);
    EXPECT_NE(recast.wid, made.wid);
    EXPECT_EQ(bag().getArmByWid(made.wid), nullptr);
    EXPECT_NE(bag().getArmByWid(recast.wid), nullptr);
    EXPECT_EQ(player().getDiamond(), diamonds - price);
    world.tap(w("getBtn"));
    world.run(1);
    EXPECT_FALSE(scene->processing);

    // A formula record of the test role's server: apply it and make again.
    world.tap(w("formulaBtn"));
    auto* records = scene->getFormulaLayer();
    ASSERT_NE(records, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return !records->isFilling() && !records->list()->getItems().empty(); }));
    world.run(1);  // the rows pop in
    const auto record = records->shown().front();
    world.tap(w("ApplyBtn", records->list()->getItems().front()));
    world.run(0.2);
    ASSERT_FALSE(records->isVisible());
    int64_t units = 0;
    for (const auto& m : record.stuffs) units += m.num;
    EXPECT_EQ(scene->model()->getStuffNum(), units);
    EXPECT_EQ(scene->model()->stuffConvert(), formulaLayer::formulaList(record));
    const size_t before = bag().getArmList().size();
    world.tap(w("forgeBtn"));
    ASSERT_TRUE(revealed());
    EXPECT_EQ(bag().getArmList().size(), before + 1);
    world.tap(w("getBtn"));
    world.run(1);

    // Fuse the first arm of the bag: it leaves, its materials arrive and float off the plate.
    world.tap(w("fuseSel"));
    world.run(3);
    ASSERT_EQ(scene->layer, forgeScene::FUSE);
    const int64_t leaving = bag().getArmList().front()->getWid();
    const auto stuffBefore = scene->getAllStuffInfo();
    world.tap(item(0));
    world.run(0.5);
    world.tap(w("fuseBtn"));
    ASSERT_TRUE(world.runUntil([&] { return !scene->gainItems().empty(); }));
    EXPECT_EQ(bag().getArmByWid(leaving), nullptr);
    const auto stuffAfter = scene->getAllStuffInfo();
    EXPECT_NE(stuffAfter, stuffBefore);
    ASSERT_TRUE(world.runUntil([&] { return !scene->processing; }));
    EXPECT_TRUE(scene->gainItems().empty());
    EXPECT_EQ(scene->armlist.size(), bag().getArmList().size());

    // The back key leads home.
    world.loop.pressBack();
    EXPECT_TRUE(world.runUntil([] { return dynamic_cast<MainScene*>(app().rootScene()) != nullptr; }));
}

TEST_F(ForgeFlow, AMakeLostInAnOutageLeavesTheNextMakeRevealed) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterForge());
    // The first make is never answered: the zone goes silent and the client reconnects.
    place(kIron, 1);
    world.startZoneOutage();
    world.tap(w("forgeBtn"));
    ASSERT_TRUE(world.endZoneOutage());
    ASSERT_TRUE(world.runUntil([&] { return !scene->processing; }));
    EXPECT_EQ(scene->resultItem(), nullptr);
    // The server names no run in its answers; the next make is still revealed, and so is the one
    // after it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t arms = bag().getArmList().size();
        place(kIron, 1);
        world.tap(w("forgeBtn"));
        ASSERT_TRUE(revealed());
        EXPECT_EQ(bag().getArmList().size(), arms + 1);
        world.tap(w("getBtn"));
        world.run(1);
        EXPECT_FALSE(scene->processing);
    }
}
