// The section chooser on the home scene: the opening section, the chapter arrows and the slot
// carried over and clamped, the elite gate, the extreme challenge's panel, conditions and enter
// request, one entry request at a time, and the hand-over to the stage map.
#include "../home/HomeTestSupport.h"
#include "app/data/levelManager.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/sectionSelLayer.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {
struct Chooser : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installCampaignSubsystem();
    }
    // The role's bag: these kinds in team 1 (instance ids 1, 2, …), and its progress.
    void role(std::initializer_list<int64_t> kinds, int64_t cur, int64_t max) {
        json cards = json::array(), team = json::array();
        int64_t wid = 0;
        for (int64_t k : kinds) {
            cards.push_back({{"ID", k}, {"WID", ++wid}, {"Lvl", 5}, {"Hp", 100}, {"MaxHp", 100}});
            team.push_back({{"WID", wid}});
        }
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 50}, {"Cards", cards}}},
                {"Team", {{"Teams", {{{"TeamCards", team}}}}}},
                {"Section", {{"CurrSectionID", cur}, {"MaxSectionID", max}, {"MaxExtremeId", 5010}}}});
        answer(MSG_TYPE::PLOY_SECTION_INFO_RES, {{"Succ", 0}, {"One", {{{"ID", 5011}}}}});
    }
    sectionSelLayer* open(bool elite = false) {
        if (elite) home()->showEliteBattleLayer();
        else home()->showNorBattleLayer();
        loop.run(12);
        sent.clear();
        return dynamic_cast<sectionSelLayer*>(home()->contentLayer());
    }
    // The last toast put on the running scene.
    std::string toast() {
        std::string last;
        for (const auto& c : running()->getChildren())
            if (auto* box = dynamic_cast<MessageBoxLayer*>(c.get()); box && box != home()->msgBox) last = box->text();
        return last;
    }
};
}  // namespace

TEST_F(Chooser, ArrowsCarryTheSlotAndClampIt) {
    role({1}, 21, 14);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionId(), 21);  // the highest open section
    EXPECT_EQ(c->chapterId(), 2);
    c->onNextChapter();
    EXPECT_EQ(toast(), MESSAGE_TIPS("NEXT_CHAPTER_NOT_OPEN"));
    c->onPreChapter();
    loop.run(8);
    EXPECT_EQ(c->sectionId(), 11);
    c->selectSlot(3);
    EXPECT_EQ(c->sectionId(), 13);
    c->onPreChapter();  // chapter 1 is the first
    loop.run(8);
    EXPECT_EQ(c->chapterId(), 1);
    c->onNextChapter();
    loop.run(8);
    EXPECT_EQ(c->sectionId(), 21);  // slot 3 of chapter 2 is not open
    EXPECT_EQ(c->curSecIdx(), 1);
}

TEST_F(Chooser, EliteGateAndExtremeChallenge) {
    role({1}, 11, 0);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    c->onModeChosen(sectionSelLayer::secType::ELITE);
    EXPECT_EQ(toast(), MESSAGE_TIPS("ELITE_LEVE_CLOSE"));
    EXPECT_EQ(c->mode(), sectionSelLayer::secType::NORMAL);

    // Section 11's challenge is elite 5011, passed, with nothing beaten yet: open.
    EXPECT_TRUE(w("challengeBtn")->isEnabled());
    EXPECT_FALSE(w("passPic")->isVisible());
    c->openChallenge();
    EXPECT_TRUE(c->isChallenge());
    auto* line1 = dynamic_cast<fw::ui::Text*>(w("text_1"));
    ASSERT_NE(line1, nullptr);
    EXPECT_FALSE(line1->getString().empty());
    c->onFightBtn();  // one card: the first condition (five cards) fails
    EXPECT_EQ(toast(), msgText("CHALLENGE_TEXT", "TEAMNUM"));
    EXPECT_TRUE(sent.empty());
    c->askRanking();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.at("MsgType"), 8);
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 8},
                                    {"RankInfos", {{{"SectionId", 5011}, {"Name", "甲"}, {"Time", now}},
                                                   {{"SectionId", 0}}}}});
    EXPECT_NE(w("officer"), nullptr);
    c->closeChallenge();
    EXPECT_FALSE(c->isChallenge());
}

TEST_F(Chooser, OneEntryRequestThenTheStageMap) {
    role({1}, 13, 12);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionId(), 13);
    c->onFightBtn();
    c->onFightBtn();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.at("EnterSection"), (json{{"Extreme", 0}, {"SectionID", 13}, {"TeamIdx", 0}}));
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 2}, {"Go", {{"Succ", 0}}}});  // not the chooser's code
    EXPECT_TRUE(c->entering());
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    loop.run(62, 0.016);
    ASSERT_FALSE(app().viewName().empty());
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
}
