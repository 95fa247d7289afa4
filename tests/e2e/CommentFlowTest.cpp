// Comments and barrage against the test server's comment service: the stage map of a section
// flies the section's comments, its comment panel lists them, a comment is written and liked,
// and the next visit's barrage flies it.
#include <gtest/gtest.h>

#include <algorithm>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/views/attackScene.h"
#include "app/views/levelSelScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "message.h"

namespace {

struct CommentFlow : ::testing::Test {
    e2e::LoginWorld world;

    void SetUp() override {
        world.startScenes([] {
            installCampaignSubsystem();
            installBattleSubsystem();
        });
    }
    eng::Node* running() const { return eng::director().getRunningScene(); }
    fw::ui::Widget* w(const std::string& name, eng::Node* root = nullptr) const {
        return fw::ui::seekWidget(root ? root : running(), name);
    }
    void tap(eng::Node* n) { world.tap(n); }
    // The normal chooser's current section (23) entered with team 1: its stage map.
    levelSelScene* toMap() {
        tap(w("Button_Fight"));
        world.run(0.5);
        tap(w("Button_Chapter"));
        if (!world.runUntil([&] { return w("fightBtn") != nullptr; })) return nullptr;
        world.run(1.5);
        tap(w("fightBtn"));
        tap(w("team_1"));
        levelSelScene* map = nullptr;
        world.runUntil([&] {
            map = dynamic_cast<levelSelScene*>(running());
            return map && map->isSubscribed();
        });
        return map;
    }
    static std::vector<std::string> flown(eng::Node* map) {
        std::vector<std::string> out;
        if (auto* b = map->getChildByName<barrageLayer>("barrageLayer"))
            for (const auto& l : b->barrages()) out.push_back(l->getString());
        return out;
    }
    static std::vector<std::string> rows(commentLayer* p, const char* field) {
        std::vector<std::string> out;
        for (size_t i = 0; auto* row = p->list()->getItem(i); ++i)
            out.push_back(dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(row, field))->getString());
        return out;
    }
};

TEST_F(CommentFlow, StageMapCommentsAddLikeAndTheBarrageFliesIt) {
    ASSERT_TRUE(world.loginToHome());
    auto* map = toMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->sectionid, 23);
    ASSERT_TRUE(world.runUntil([&] { return flown(map).size() == 3; }));
    EXPECT_EQ(flown(map)[0], "这一关的boss有点难");

    world.run(1.0);  // the way in has ended
    tap(w("commentBtn"));
    auto* panel = map->comments();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return panel->list()->getItems().size() == 3; }));
    EXPECT_EQ(rows(panel, "PlayerName")[2], "%s%d");  // a name is never a format

    // Write: the editor, the typed text returned by its line break, the add button.
    tap(w("AddCommentBtn", panel->mainPanel()));
    ASSERT_TRUE(panel->editor()->isVisible());
    tap(panel->textBox());
    ASSERT_TRUE(fw::ui::TextInput::instance().insertText("首通纪念，大家加油\n"));
    EXPECT_EQ(panel->pendingText(), "首通纪念，大家加油");
    tap(w("AddCommentBtn", panel->editor()));
    ASSERT_TRUE(world.runUntil([&] { return panel->list()->getItems().size() == 4; }));
    EXPECT_EQ(rows(panel, "Message")[0], "首通纪念，大家加油");
    EXPECT_EQ(rows(panel, "PlayerName")[0], currentMainPlayer()->getName());
    EXPECT_EQ(world.comments->comments(2, 23).size(), 4u);
    // No second barrage for the panel's lists.
    EXPECT_EQ(flown(map).size(), 3u);

    // Like it; a second like is refused by the service.
    tap(w("DoZanBtn", panel->list()->getItem(0)));
    ASSERT_TRUE(world.runUntil([&] { return rows(panel, "NiceNum")[0] == "1"; }));
    tap(w("DoZanBtn", panel->list()->getItem(0)));
    ASSERT_TRUE(world.runUntil([&] { return panel->toast()->text() == msgText("COMMENT", "THUMBUP_AGAIN"); }));
    EXPECT_EQ(rows(panel, "NiceNum")[0], "1");
    tap(w("CloseBtn", panel));
    EXPECT_FALSE(panel->isVisible());

    // Back to the chooser, in again: the barrage flies the new comment too.
    app().popView();
    ASSERT_TRUE(world.runUntil([&] { return w("fightBtn") != nullptr && dynamic_cast<levelSelScene*>(running()) == nullptr; }));
    world.run(1.5);
    tap(w("fightBtn"));
    tap(w("team_1"));
    levelSelScene* again = nullptr;
    ASSERT_TRUE(world.runUntil([&] {
        again = dynamic_cast<levelSelScene*>(running());
        return again && flown(again).size() == 4;
    }));
    EXPECT_EQ(flown(again)[0], "首通纪念，大家加油");
}

}  // namespace
