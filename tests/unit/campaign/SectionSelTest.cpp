// The section chooser on the home scene: the opening section, the chapter arrows and the slot
// carried over and clamped, the elite gate, the extreme challenge's panel, conditions and enter
// request, an enter request for every press, and the hand-over to the stage map.
#include <algorithm>

#include "../home/HomeTestSupport.h"
#include "app/data/levelManager.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/NaIncidentLayer.h"
#include "app/layer/sectionSelLayer.h"
#include "app/views/sectionViews.h"
#include <filesystem>
#include <fstream>

#include "engine/Armature.h"
#include "support/TempDir.h"
#include "framework/ui/Text.h"
#include "app/views/MainMenuLayer.h"
#include "framework/ui/CheckBox.h"
#include "support/ScreenDoubles.h"
#include "app/layer/storyLayer.h"

using hometest::HomeFixture;
using nlohmann::json;

namespace {
// Opens the section chooser through the home scene and drives it by its own methods, with server
// answers fed in by hand. A test first calls role(), which sets the bag and the progress, then
// open(), which shows the chooser and empties the list of sent requests. What it checks afterwards
// is the selection, the toasts, the widgets and the requests sent since. The layout test at the
// end needs neither call, as it loads the two layouts directly.
struct Chooser : HomeFixture {
    void SetUp() override {
        HomeFixture::SetUp();
        installCampaignSubsystem();
    }
    // The role's bag: these kinds in team 1 (instance ids 1, 2, …), and its progress.
    void role(std::initializer_list<int64_t> kinds, int64_t cur, int64_t max, int64_t hp = 100) {
        json cards = json::array(), team = json::array();
        int64_t wid = 0;
        for (int64_t k : kinds) {
            // The id is raised before use, so the first card gets 1, and the team entry below
            // takes the same id. With MaxHp at 100, an hp of 50 makes every card a hurt one.
            cards.push_back({{"ID", k}, {"WID", ++wid}, {"Lvl", 5}, {"Hp", hp}, {"MaxHp", 100}});
            team.push_back({{"WID", wid}});
        }
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", 50}, {"Cards", cards}}},
                {"Team", {{"Teams", {{{"TeamCards", team}}}}}},
                {"Section", {{"CurrSectionID", cur}, {"MaxSectionID", max}, {"MaxExtremeId", 5010}}}});
        // Elite section 5011 is listed here while MaxExtremeId above stays one lower, at 5010; the
        // extreme challenge test needs this pair.
        answer(MSG_TYPE::PLOY_SECTION_INFO_RES, {{"Succ", 0}, {"One", {{{"ID", 5011}}}}});
    }
    // The steps let the layer finish moving in, and requests made while opening are dropped so
    // that tests count only their own. The result is null when the home scene shows some other
    // layer, which is why callers assert on it.
    sectionSelLayer* open(bool elite = false) {
        if (elite) home()->showEliteBattleLayer();
        else home()->showNorBattleLayer();
        loop.run(12);
        sent.clear();
        return dynamic_cast<sectionSelLayer*>(home()->contentLayer());
    }
    // The last toast put on the running scene.
    std::string toast() {
        // Later children overwrite earlier ones, so the newest toast wins; home's own message box
        // is passed over, and without a toast the result is empty.
        std::string last;
        for (const auto& c : running()->getChildren())
            if (auto* box = dynamic_cast<MessageBoxLayer*>(c.get()); box && box != home()->msgBox) last = box->text();
        return last;
    }
};
}  // namespace

// A section id is the chapter times ten plus the slot, so 21 is chapter 2, slot 1. Going back from
// 21 keeps slot 1 and gives 11; slot 3 then gives 13. Going forward would give 23, but 21 is the
// highest open section, so the slot falls back to 1.
TEST_F(Chooser, ArrowsCarryTheSlotAndClampIt) {
    role({1}, 21, 14);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionId(), 21);  // the highest open section
    EXPECT_EQ(c->chapterId(), 2);
    c->onNextChapter();
    EXPECT_EQ(toast(), MESSAGE_TIPS("NEXT_CHAPTER_NOT_OPEN"));
    c->onPreChapter();
    // Each chapter change that is let through gets eight steps before its result is read.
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
    // With no section passed the elite mode is refused: a toast appears and the mode stays as it
    // was. The mode switch test below has 12 passed and gets through.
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
    // The condition is checked before anything goes out, so a refused fight leaves no request
    // behind.
    EXPECT_TRUE(sent.empty());
    c->askRanking();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.at("MsgType"), 8);
    // The second row has section 0 and neither name nor time, so the ranking must cope with an
    // incomplete row beside a full one.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 8},
                                    {"RankInfos", {{{"SectionId", 5011}, {"Name", "甲"}, {"Time", now}},
                                                   {{"SectionId", 0}}}}});
    EXPECT_NE(w("officer"), nullptr);
    c->closeChallenge();
    EXPECT_FALSE(c->isChallenge());
}

// Every press sends the enter request, also after one left unanswered; each accepted answer makes
// a loading screen, and only the first hand-over opens the stage map.
TEST_F(Chooser, EveryPressEntersAndOneStageMapOpens) {
    role({1}, 13, 12);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sectionId(), 13);
    c->onFightBtn();
    loop.run(30);  // no answer comes
    c->onFightBtn();
    ASSERT_EQ(sent.size(), 2u);
    // The whole object is compared, so an extra or missing field fails as well; the order of the
    // keys doesn't matter. The team index counts from 0, so team 1 is sent as 0.
    for (const auto& s : sent) EXPECT_EQ(s.second.at("EnterSection"), (json{{"Extreme", 0}, {"SectionID", 13}, {"TeamIdx", 0}}));
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 2}, {"Go", {{"Succ", 0}}}});  // not the chooser's code
    EXPECT_EQ(running()->getChildByName("atkPreLoadingLayer"), nullptr);
    // One answer for each of the two presses; neither loading screen replaces the other.
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 0}}}});
    int loadings = 0;
    for (const auto& child : running()->getChildren()) loadings += child->getName() == "atkPreLoadingLayer";
    EXPECT_EQ(loadings, 2);
    // A loading screen hands over at its 61st frame, so 62 frames take both screens past that
    // point.
    loop.run(62, 0.016);
    // The count shows that the second hand-over added no further view, and the next check that the
    // stage map is on top.
    EXPECT_EQ(std::count(app().viewName().begin(), app().viewName().end(), "LevelSelView"), 1);
    EXPECT_EQ(app().viewName().back(), "LevelSelView");
}

// Each case opens the chooser with one guide episode, one progress and one card health, and checks
// which path the guide takes once the layer has moved in. Episode 8 shows all the inputs at work:
// with nothing passed it guides to slot 1 at full health and to the cure when hurt; with 11 passed
// it goes home at full health and to the story when hurt.
TEST_F(Chooser, GuideHookByEpisodeAtTheEndOfTheMoveIn) {
    enum class Then { Nothing, SlotAndFight, Cure, Home, Story };
    struct Case {
        int episode;
        int64_t maxPassed;
        int64_t hp;
        Then then;
        int slot;         // for SlotAndFight
        // The hook may move the episode back or forward: 8 becomes 6 when section 11 still has to
        // be fought and 10 when it is passed at full health, while 13 becomes 12.
        int episodeAfter;
    } cases[] = {
        {6, 0, 100, Then::SlotAndFight, 1, 6},  {8, 0, 100, Then::SlotAndFight, 1, 6},
        {8, 0, 50, Then::Cure, 0, 8},           {8, 11, 100, Then::Home, 0, 10},  // home's recovery
        {8, 11, 50, Then::Story, 0, 8},         {13, 11, 100, Then::SlotAndFight, 2, 12},
        {19, 12, 100, Then::SlotAndFight, 3, 19}, {21, 13, 100, Then::Story, 0, 21},
        {21, 12, 100, Then::Nothing, 0, 21},    {22, 13, 100, Then::SlotAndFight, 4, 22},
        {5, 0, 100, Then::Nothing, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("episode " + std::to_string(c.episode) + " passed " + std::to_string(c.maxPassed));
        // The current section is 14 in every case, so slots 1 to 4 are open and only the passed
        // section and the health differ.
        role({1}, 14, c.maxPassed, c.hp);
        // A new manager for each case keeps widgets and flags of the last one out; the episode
        // must be set before open(), because the hook runs during it.
        resetGuideManager();
        auto& g = createGuideManager();
        g.episode = c.episode;
        auto* chooser = open();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(g.episode, c.episodeAfter);
        // Two outcomes ask for a cure: the cure itself, and the story with a hurt card. Episode 8
        // with 11 passed and 50 hp sets the flag, episode 21 at full health doesn't.
        EXPECT_EQ(g.needCure, c.then == Then::Cure || (c.then == Then::Story && c.hp < 100));
        eng::Node* story = nullptr;  // the home scene's own story layer lies lower
        for (const auto& child : app().rootScene()->getChildren())
            if (dynamic_cast<storyLayer*>(child.get()) && child->getLocalZOrder() == sectionSelLayer::kStoryZ) story = child.get();
        EXPECT_EQ(story != nullptr, c.then == Then::Story);
        switch (c.then) {
            case Then::Nothing:
            case Then::Story: EXPECT_TRUE(g.widgets.empty()); break;
            case Then::Home:
                EXPECT_TRUE(g.widgets.empty());
                // The chooser is still the content layer when open() returns, so the way home gets
                // its own steps.
                loop.run(10);
                EXPECT_EQ(home()->currentLayerName(), "MainLayer");
                break;
            case Then::Cure:
                EXPECT_EQ(g.startStep, 14);
                ASSERT_EQ(g.widgets.size(), 1u);
                EXPECT_EQ(g.widgets[0].widget.get(), static_cast<eng::Node*>(home()->uiToolBar->tab(3)));
                break;
            case Then::SlotAndFight: {
                EXPECT_EQ(g.startStep, 9);
                ASSERT_EQ(g.widgets.size(), 2u);
                auto* slot = w("section_" + std::to_string(c.slot));
                EXPECT_EQ(g.widgets[0].widget.get(), w("border", slot));
                EXPECT_EQ(g.widgets[1].widget.get(), w("fightBtn"));
                // The list is copied first, so both callbacks stay valid even if running one
                // changes the manager's list.
                auto run = g.widgets;
                run[0].callback();
                EXPECT_EQ(chooser->curSecIdx(), c.slot);
                run[1].callback();  // at once, without the picker and the checks
                ASSERT_EQ(sent.size(), 1u);
                // The slots belong to chapter 1, so slot 4 must send section 14.
                EXPECT_EQ(sent[0].second.at("EnterSection").at("SectionID"), 10 + c.slot);
                break;
            }
        }
        // The story hangs on the root scene, not on the chooser, so going home wouldn't remove it
        // and the next case would find it again.
        if (story) story->removeFromParent();
        home()->showMainLayer();
        loop.run(10);
        sent.clear();
    }
}

TEST_F(Chooser, ModeSwitchLocksAndGreysBothBoxesForOneSecond) {
    role({1}, 13, 12);
    answer(MSG_TYPE::PLOY_SECTION_INFO_RES, {{"Succ", 0}, {"One", {{{"ID", 5011}}}}});
    auto* c = open();
    ASSERT_NE(c, nullptr);
    auto* normal = w("normalBtn");
    auto* elite = w("eliteBtn");
    c->onModeChosen(sectionSelLayer::secType::ELITE);
    for (auto* box : {normal, elite}) {
        EXPECT_FALSE(box->isTouchEnabled());
        EXPECT_TRUE(box->isGrey());
    }
    // Nine steps make 0.9 s, still inside the lock; two more make 1.1 s, just past its end.
    loop.run(9);
    EXPECT_TRUE(elite->isGrey());
    loop.run(2);
    for (auto* box : {normal, elite}) {
        EXPECT_TRUE(box->isTouchEnabled());
        EXPECT_FALSE(box->isGrey());
    }
    EXPECT_EQ(c->mode(), sectionSelLayer::secType::ELITE);
}

TEST_F(Chooser, RingAndFightBurstPlayFromTheirAnimationFiles) {
    role({1}, 13, 12);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    // Looks in the slot's own widget and gives null when the slot has no ring. Section 13 opens
    // with slot 3 selected, so slot 3 shows its ring, slot 1 has a hidden one and slot 4 has none.
    auto ring = [&](int slot) { return dynamic_cast<eng::Armature*>(w("section_" + std::to_string(slot))->getChildByName("xuanzhuan")); };
    ASSERT_NE(ring(3), nullptr);
    EXPECT_TRUE(ring(3)->hasData());
    EXPECT_TRUE(ring(3)->isVisible());
    EXPECT_TRUE(ring(3)->getAnimation().isPlaying());
    EXPECT_FALSE(ring(1)->isVisible());
    EXPECT_EQ(ring(4), nullptr);  // a locked slot has none
    c->selectSlot(1);
    EXPECT_TRUE(ring(1)->getAnimation().isPlaying());
    EXPECT_FALSE(ring(3)->isVisible());

    auto* burst = dynamic_cast<eng::Armature*>(w("fightBtn")->getChildByName("chuji"));
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->hasData());
    // A short burst, played again every 3 s: within each 3 s it plays once and rests.
    for (int round = 0; round < 2; ++round) {
        int playing = 0, starts = 0;
        // Taken before the round, so a burst already running isn't counted as a start; only a
        // change from rest to play is.
        bool was = burst->getAnimation().isPlaying();
        for (int i = 0; i < 30; ++i) {
            loop.step(0.1);
            const bool now = burst->getAnimation().isPlaying();
            playing += now;
            starts += now && !was;
            was = now;
        }
        EXPECT_LE(starts, 1);
        // Of 30 steps of 0.1 s, 5 to 11 may be playing, so the burst takes roughly half a second
        // to a second and rests for the remainder.
        EXPECT_GT(playing, 4);
        EXPECT_LT(playing, 12);
    }
}

TEST_F(Chooser, ASectionAnimationPlaysWhenItsFileExistsAndItsSlotIsSelected) {
    // Section 11's own animation (its row's effect number is 11); section 12 has none.
    support::TempDir extra;
    std::filesystem::create_directories(extra.file("effect/section/11"));
    // The smallest file that will do: one bone and one movement named like the animation. It
    // loops, so it can't run out before the checks. The stream is a temporary, so the file is
    // written and closed by the end of this statement.
    std::ofstream(extra.file("effect/section/11/section11.ExportJson"))
        << R"({"name": "section11", "bones": [{"name": "b"}], "movements": {"section11": {"duration": 1, "loop": true}}})";
    auto& fu = plat::FileUtils::instance();
    // This replaces the whole list, so the usual resource folders are named again behind the
    // temporary one.
    fu.setSearchPaths({extra.path(), GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR, std::string(GAME_SOURCE_RES_DIR) + "/Json"});
    role({1}, 13, 12);
    auto* c = open();
    ASSERT_NE(c, nullptr);
    c->onPreChapter();
    loop.run(8);
    ASSERT_EQ(c->chapterId(), 1);
    auto anim = [&](int slot) {
        // The 1 in the name is the chapter, so slot 1 looks for section11.
        return dynamic_cast<eng::Armature*>(w("section_" + std::to_string(slot))->getChildByName("section1" + std::to_string(slot)));
    };
    ASSERT_NE(anim(1), nullptr);
    EXPECT_TRUE(anim(1)->hasData());
    EXPECT_EQ(anim(2), nullptr);
    c->selectSlot(1);
    EXPECT_TRUE(anim(1)->getAnimation().isPlaying());
    c->selectSlot(2);
    EXPECT_FALSE(anim(1)->getAnimation().isPlaying());
}

// The seven drop items of both choosers, 88 px apart, lie inside the drop row's backdrop.
TEST_F(Chooser, TheSevenDropItemsFitTheirRow) {
    for (const char* layout : {sectionSelLayer::kLayout, NaIncidentLayer::kLayout}) {
        auto root = app().loadCCSJsonFile(layout);
        ASSERT_TRUE(root) << layout;
        auto* bg = fw::ui::seekWidget(root.get(), "dropBg");
        ASSERT_NE(bg, nullptr) << layout;
        const auto items = sectionViews::createDropItems(fw::ui::seekWidget(bg, "drop"), -12);
        ASSERT_EQ(items.size(), 7u) << layout;
        // Icons and backdrop have different parents, so both are turned into world coordinates
        // before their edges are compared.
        const float left = bg->convertToWorldSpace({0, 0}).x, right = bg->convertToWorldSpace({bg->getContentSize().width, 0}).x;
        for (auto* item : items) {
            // The icon is measured, not the whole item, and it may touch the edge but not cross
            // it.
            auto* icon = fw::ui::seekWidget(item, "icon");
            ASSERT_NE(icon, nullptr);
            EXPECT_GE(icon->convertToWorldSpace({0, 0}).x, left) << layout;
            EXPECT_LE(icon->convertToWorldSpace({icon->getContentSize().width, 0}).x, right) << layout;
        }
    }
}
