// The manor end to end against the test server's role on loopback: the toolbar's manor tab opens
// the manor, each building's panel, free then paid levies, a level-up and its speed-up, a studio
// production to its end, an official rank bought through the rank window, and the extreme ranking.
#include <gtest/gtest.h>

#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/data/Manor.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BuyOfficialLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/MessageBoxLayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/ManorScene.h"
#include "app/views/MainMenuLayer.h"
#include "engine/Director.h"
#include "framework/ui/CheckBox.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/Widget.h"
#include "message.h"
#include "platform/Clock.h"

using T = Manor::Type;

namespace {

struct ManorFlow : ::testing::Test {
    e2e::LoginWorld world;
    size_t manorAnswers = 0;
    fw::Subscription answerCount;
    void SetUp() override { world.startScenes([] { installManorSubsystem(); }); }
    // The zone's session, made by the login: count the manor answers it brings.
    void countAnswers() {
        answerCount = net().addEventListener(netManager::dataEventName(MSG_TYPE::MANOR_RSP),
                                             [this](const fw::EventRecord&) { ++manorAnswers; });
    }

    ManorScene* manor() const { return dynamic_cast<ManorScene*>(app().rootScene()); }
    std::string text(fw::ui::Widget* w) const {
        auto* t = dynamic_cast<fw::ui::Text*>(w);
        return t ? t->getString() : std::string("<none>");
    }
    size_t manorRequests() const { return world.zone.requestsOf(MSG_TYPE::MANOR_REQ).size(); }
    // Until the manor's requests have their answers.
    bool answered() {
        return world.runUntil([&] { return manor() && manor()->manor() && manorAnswers == manorRequests(); });
    }
    // Taps, and waits for the request it sends and its answer.
    bool tapAndAnswer(fw::ui::Widget* w) {
        const size_t before = manorRequests();
        world.tap(w);
        return manorRequests() > before && answered();
    }
    void confirm() {
        ASSERT_TRUE(manor()->confirmBox()->isShown());
        world.tap(manor()->confirmBox()->confirmButton());
    }
    int64_t diamonds() const { return currentMainPlayer()->getDiamond(); }
};

}  // namespace

TEST_F(ManorFlow, PanelsLeviesLevelUpStudioRankAndRanking) {
    ASSERT_TRUE(world.loginToHome());
    countAnswers();
    auto* home = dynamic_cast<MainScene*>(app().rootScene());
    ASSERT_TRUE(home && home->uiToolBar);
    world.run(1.5);
    // The home shows the manor tab, also when it was entered again in an unchanged toolbar state.
    ASSERT_TRUE(home->uiToolBar->tab(7)->isVisible());
    world.tap(home->uiToolBar->tab(7));
    ASSERT_TRUE(world.runUntil([&] { return manor() != nullptr; }));
    ASSERT_TRUE(world.runUntil([&] { return manor() && manor()->manor() && manor()->manor()->has(T::CASTLE); }));
    ManorScene* m = manor();
    world.run(0.5);
    EXPECT_EQ(m->curType(), T::CASTLE);
    EXPECT_EQ(text(m->widget(T::CASTLE, "AbleGatherNum")), std::to_string(Manor::goldYield(2, 8)));
    EXPECT_EQ(text(m->widget(T::CASTLE, "AlreadyCollectNum")), "2");

    // Each building's panel, one at a time; the training ground's button takes no press.
    for (auto [type, button] : {std::pair{T::STUDIO, "Button_Studio"}, std::pair{T::COMMAND, "Button_Command"},
                                std::pair{T::STOPE, "Button_Stope"}, std::pair{T::CHOP, "Button_Official"},
                                std::pair{T::CASTLE, "Button_Castle"}}) {
        world.tap(m->widget(ManorScene::kNoPanel, button));
        EXPECT_EQ(m->curType(), type) << button;
        EXPECT_TRUE(m->panel(type)->isVisible());
    }
    EXPECT_FALSE(m->widget(ManorScene::kNoPanel, "Button_Train")->isEnabled());

    // Two free levies, then a paid one after its confirmation.
    const int64_t gold = currentMainPlayer()->getMaterialNumById(1).value_or(0);
    ASSERT_TRUE(tapAndAnswer(m->widget(T::CASTLE, "Button_Collect")));
    ASSERT_TRUE(tapAndAnswer(m->widget(T::CASTLE, "Button_Collect")));
    EXPECT_EQ(currentMainPlayer()->getMaterialNumById(1).value_or(0), gold + Manor::goldYield(2, 8) + Manor::goldYield(2, 9));
    EXPECT_EQ(m->yieldPopups(), 2);
    EXPECT_EQ(text(m->widget(T::CASTLE, "AlreadyCollectNum")), "0");
    const int64_t before = diamonds();
    world.tap(m->widget(T::CASTLE, "Button_Collect"));
    EXPECT_EQ(manor()->confirmBox()->text(), formatText(MESSAGE_TIPS("MANOR_LEVY_TIPS_BUY"), {2}));
    confirm();
    ASSERT_TRUE(answered());
    EXPECT_EQ(m->manor()->state().goldRmbCount, 1);
    EXPECT_EQ(diamonds(), before - 2);
    EXPECT_EQ(m->yieldPopups(), 3);

    // The studio's level-up (below the castle's level), then finished at once for diamonds.
    world.tap(m->widget(ManorScene::kNoPanel, "Button_Studio"));
    ASSERT_TRUE(tapAndAnswer(m->widget(T::STUDIO, "Button_LvUp")));
    world.run(1.1);
    EXPECT_TRUE(m->widget(T::STUDIO, "TimeTickBg")->isVisible());
    EXPECT_TRUE(m->widget(T::STUDIO, "Button_CD")->isVisible());
    const int64_t cost = m->manor()->getCutCDCost(T::STUDIO);
    EXPECT_EQ(cost, 60);  // 1800 s, one diamond per started 30 s (a second or two gone)
    const int64_t beforeCd = diamonds();
    world.tap(m->widget(T::STUDIO, "Button_CD"));
    confirm();
    ASSERT_TRUE(answered());
    EXPECT_EQ(m->manor()->levelOf(T::STUDIO), 2);
    EXPECT_EQ(diamonds(), beforeCd - cost);
    EXPECT_EQ(m->lvUpPopups(T::STUDIO), 1);
    EXPECT_FALSE(m->widget(T::STUDIO, "TimeTickBg")->isVisible());

    // A production: chosen, running, finished after its time, taken.
    auto* list = dynamic_cast<fw::ui::ListView*>(m->widget(T::STUDIO, "ListView"));
    ASSERT_TRUE(list && list->getItems().size() == 4u);
    world.tap(fw::ui::seekWidget(list->getItem(0), "CheckBox_Item"));
    EXPECT_EQ(m->forgeSel(), 12);
    ASSERT_TRUE(tapAndAnswer(m->widget(T::STUDIO, "Button_Forge")));
    EXPECT_FALSE(m->widget(T::STUDIO, "Button_Forge")->isEnabled());
    EXPECT_TRUE(m->widget(T::STUDIO, "Panel_Forge")->isVisible());
    const int64_t wood = currentMainPlayer()->getMaterialNumById(11).value_or(0);
    world.loop.clock().advance(900);
    world.run(1.2);
    auto* take = m->widget(T::STUDIO, "Button_GetForgeItem");
    ASSERT_TRUE(take->isVisible() && take->isEnabled());
    EXPECT_TRUE(m->widget(T::STUDIO, "FinishForgeFlag")->isVisible());
    ASSERT_TRUE(tapAndAnswer(take));
    EXPECT_EQ(currentMainPlayer()->getMaterialNumById(11).value_or(0), wood + 5);
    EXPECT_EQ(m->msgBox()->text(), MESSAGE_TIPS("GET_SUCCESS"));

    // The first rank, bought in the rank window, which then shows the next rank first and no buy button.
    world.tap(m->widget(ManorScene::kNoPanel, "Button_Official"));
    world.tap(m->widget(T::CHOP, "Button_OfficeSeal"));
    BuyOfficialLayer* ranks = m->buyOfficialLayer();
    ASSERT_TRUE(ranks);
    auto* items = dynamic_cast<fw::ui::ListView*>(ranks->widget("ListView"));
    ASSERT_TRUE(items && items->getItem(0));
    auto* buy = fw::ui::seekWidget(items->getItem(0), "Button_Buy");
    ASSERT_TRUE(buy && buy->isVisible());
    const int64_t beforeRank = diamonds();
    world.tap(buy);
    ASSERT_TRUE(ranks->confirmBox()->isShown());
    world.tap(ranks->confirmBox()->confirmButton());
    ASSERT_TRUE(answered());
    EXPECT_EQ(m->manor()->getChopId(), 41);
    EXPECT_EQ(diamonds(), beforeRank - 100);
    EXPECT_EQ(m->msgBox()->text(), MESSAGE_TIPS("MANOR_OFFUP"));
    EXPECT_EQ(text(ranks->widget("ChopLvlabel")), "破贼校尉");
    EXPECT_EQ(text(fw::ui::seekWidget(items->getItem(0), "chopLabel")), "偏将军");
    for (auto* item : items->getItems()) EXPECT_FALSE(fw::ui::seekWidget(item, "Button_Buy")->isVisible());
    EXPECT_EQ(text(m->widget(T::CHOP, "curChopLabel")), "破贼校尉");
    world.tap(ranks->widget("Button_Close"));
    EXPECT_EQ(m->buyOfficialLayer(), nullptr);

    // The extreme ranking: the test server's three entries.
    world.tap(m->widget(T::CHOP, "Button_Rank"));
    auto* rankList = dynamic_cast<fw::ui::ListView*>(m->widget(ManorScene::kNoPanel, "RankListView"));
    ASSERT_TRUE(rankList);
    ASSERT_TRUE(world.runUntil([&] { return rankList->getItems().size() == 3u; }));
    EXPECT_TRUE(m->widget(ManorScene::kNoPanel, "Panel_Rank")->isVisible());
    EXPECT_EQ(text(fw::ui::seekWidget(rankList->getItem(0), "officer")), "破贼校尉");
}
