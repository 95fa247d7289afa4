// The campaign fight view's answers on the headless scene graph.
#include <gtest/gtest.h>

#include "app/layer/missionCompletedLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/views/attackScene.h"
#include "engine/Director.h"
#include "platform/FileUtils.h"
#include "unit/app/AppTestSupport.h"

namespace {

// Puts a campaign fight view on top of a plain root scene, then feeds answers straight to
// onFightRes(). The root gives the view something to return to when it leaves.
struct CampaignView : apptest::AppFixture {
    eng::Ptr<eng::Scene> root = eng::Scene::create();
    void SetUp() override {
        AppFixture::SetUp();
        // Has to come before the view is pushed, so that its resources can be found.
        plat::FileUtils::instance().setSearchPaths({std::string(GAME_SOURCE_RES_DIR) + "/"});
        eng::director().runWithScene(root.get());
        installBattleSubsystem();
        app().pushAttackView(11, 300101, 1, 1, 0);
        loop.step(0.01);
    }
    void TearDown() override {
        plat::FileUtils::instance().setSearchPaths({});
        AppFixture::TearDown();
    }
    // Null as soon as another kind of scene is running, which is how the tests see that the view
    // has left.
    attackScene* view() { return dynamic_cast<attackScene*>(running()); }
};

TEST_F(CampaignView, AnAnswerItCannotGoOnFromShowsItsErrorAndLeaves) {
    struct Case {
        nlohmann::json answer;
    };
    for (const auto& answer : {nlohmann::json{{"MsgType", 5}, {"LineUp", {{"Succ", 7}}}},
                               nlohmann::json{{"MsgType", 7}, {"Award", {{"Succ", 9}}}},
                               nlohmann::json{{"MsgType", 7}, {"Award", {{"Succ", -1}}}}}) {
        // A case that passes closes the view, so the next one needs a fresh one.
        if (!view()) {
            app().pushAttackView(11, 300101, 1, 1, 0);
            loop.step(0.01);
        }
        ASSERT_NE(view(), nullptr);
        view()->onFightRes(answer);
        loop.run(3, 0.1);
        EXPECT_EQ(view(), nullptr) << answer.dump();
    }
}

TEST_F(CampaignView, AnAwardOpensTheGradeScreenAndATapTheAwardScreen) {
    ASSERT_NE(view(), nullptr);
    view()->onFightRes({{"MsgType", 7},
                        {"Award", {{"Succ", 0}, {"IsEnd", 0}, {"Award", {{"Star", 9}, {"MvpIdx", 4}, {"RoleExp", 30}}}}}});
    loop.run(3, 0.1);
    missionFiniRankLayer* rank = nullptr;
    for (const auto& c : view()->getChildren())
        if (auto* r = dynamic_cast<missionFiniRankLayer*>(c.get())) rank = r;
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->grade(), 6);  // a Star outside 1-6 counts as the worst defeat
    // The grade screen is given more time before it is expected to accept taps.
    loop.run(5, 0.1);
    EXPECT_TRUE(rank->takesTaps());
    // Index 4 does not fit a count of 3 and falls back to 0, while 2 fits and is kept.
    EXPECT_EQ(missionCompletedLayer::mvpSlot(4, 3), 0);
    EXPECT_EQ(missionCompletedLayer::mvpSlot(2, 3), 2);
}

TEST_F(CampaignView, CountUpLabelsKeepTheirForm) {
    struct Case {
        const char* current;
        int64_t shown;
        std::optional<std::string> next;
    };
    // The number is replaced inside the label's own signs, so "+(0%)" with 12 becomes "+(12%)". A
    // bare "0" has no such form and gives no text.
    for (const Case& c : {Case{"+(0%)", 12, "+(12%)"}, Case{"0%", 40, "40%"}, Case{"+0", 7, "+7"}, Case{"0", 5, std::nullopt}})
        EXPECT_EQ(missionCompletedLayer::countText(c.current, c.shown), c.next) << c.current;
}

}  // namespace
