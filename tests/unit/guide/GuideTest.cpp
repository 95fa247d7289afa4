// The tutorial guide: the episode in the extend text, runs of steps with their targets, the
// overlay's touch rules and drawing, the skip, the recovery and the swipe lesson.
#include "GuideTestSupport.h"

#include "app/data/guideRules.h"
#include "app/layer/storyLayer.h"
#include "app/views/MainLayer.h"
#include "app/views/MainMenuLayer.h"
#include "framework/ui/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/Scale9Sprite.h"
#include "framework/ui/PageView.h"

using guidetest::GuideFixture;
using nlohmann::json;

namespace {

// Drives the tutorial guide through whole runs and checks what it draws, what it sends as the
// role's extend text and when its callbacks fire. Most tests take one path: guideWith builds a
// manager from a chosen text, sceneWith puts up buttons, guideByStep starts a run over them, and
// touch with loop.run carries it forward. sceneWith has to come before counted or centre, since
// both read the buttons it leaves in targets. Two counters tell the results of a tap apart: calls
// rises when the guide runs a target's callback, ownPresses when a button receives the tap itself.
struct GuideTest : GuideFixture {
    int calls = 0;
    // Pairs the first n buttons with a callback that bumps calls. The index is unchecked, so n may
    // not exceed the number of centres last given to sceneWith.
    std::vector<guideManager::Target> counted(size_t n) {
        std::vector<guideManager::Target> out;
        for (size_t i = 0; i < n; ++i) out.push_back({targets[i], [this] { ++calls; }});
        return out;
    }
    // The buttons hang directly on the scene, so their position can serve as a touch point without
    // conversion.
    eng::Vec2 centre(size_t i) const { return targets[i]->getPosition(); }
};

}  // namespace

TEST_F(GuideTest, TheExtendTextGivesTheEpisode) {
    struct Case {
        std::string text;
        int episode;
        std::vector<std::string> saved;
    };
    // Three outcomes: a role with no text starts at episode 0 and sends a first record at once; a
    // readable record is taken over with nothing sent; everything else gives -1, also with nothing
    // sent. The string "7" fails on its type and 99 on its value, though both are well-formed
    // JSON.
    const Case cases[] = {
        {"", 0, {R"({"StoryEpisode":0 , "guideVersion":1003})"}},
        {"null", 0, {R"({"StoryEpisode":0 , "guideVersion":1003})"}},
        {R"({"StoryEpisode":7,"guideVersion":1003,"other":[1]})", 7, {}},
        {R"({"StoryEpisode":7,"guideVersion":1002})", -1, {}},  // another version: off, left alone
        {R"({"guideVersion":1003})", -1, {}},
        {R"({"StoryEpisode":"7","guideVersion":1003})", -1, {}},
        {R"({"StoryEpisode":99,"guideVersion":1003})", -1, {}},
        {"[1,2]", -1, {}},
        {"{not json", -1, {}},
    };
    for (const auto& c : cases) {
        auto& guide = guideWith(c.text);
        EXPECT_EQ(guide.episode, c.episode) << c.text;
        // guideWith empties sent before it builds the manager, so this sees only what building it
        // sent. The comparison is on the raw text, spacing included.
        EXPECT_EQ(saved(), c.saved) << c.text;
    }
}

TEST_F(GuideTest, ArchivingKeepsOtherKeysAndNeverOverwritesAnUnreadableText) {
    auto& guide = guideWith(R"({"StoryEpisode":3,"guideVersion":1003,"music":"off"})");
    guide.archiveEpisode();
    EXPECT_EQ(guide.episode, 4);
    ASSERT_EQ(saved().size(), 1u);
    // Compared as parsed JSON, so key order is free, but the unrelated music key has to survive
    // the rewrite.
    EXPECT_EQ(json::parse(saved()[0]), json::parse(R"({"StoryEpisode":4,"guideVersion":1003,"music":"off"})"));

    guide.saveToMaxEpisode();
    EXPECT_EQ(guide.episode, 25);
    // The record from the first archive is still in sent, hence back() for the newer one.
    EXPECT_EQ(json::parse(saved().back())["StoryEpisode"], 25);

    auto& broken = guideWith("{broken");
    broken.episode = 5;  // as the section chooser may set it
    broken.archiveEpisode();
    EXPECT_EQ(broken.episode, 6);
    // The episode moves on in memory from 5 to 6, but with no readable object to merge into,
    // nothing is sent and the stored text stays as it was.
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(currentMainPlayer()->getPlayerExtendInfo(), "{broken");
}

TEST_F(GuideTest, TheMaterialLessonRunsFourStepsAndArchivesAtTheLast) {
    auto& guide = guideWith(R"({"StoryEpisode":16,"guideVersion":1003})");
    auto* scene = sceneWith({{100, 300}, {300, 300}, {500, 300}, {320, 600}});
    guide.guideByStep(30, counted(4));
    EXPECT_EQ(guide.guide(), nullptr);  // step 30 waits 0.2 s
    loop.run(3);
    // Each pass handles one step and its button: step 31 uses button 1, finds calls at 1 and
    // leaves it at 2.
    for (int step = 30; step <= 33; ++step) {
        ASSERT_NE(guide.guide(), nullptr) << step;
        EXPECT_EQ(guide.curStep, step);
        EXPECT_EQ(guide.guide()->getParent(), scene);
        ASSERT_NE(guide.guarantee(), nullptr);
        // Checked before every tap, so an archive at any step ahead of the fourth tap would fail
        // here.
        EXPECT_EQ(guide.episode, 16);
        // Cleared right before the touch so that the next check sees this tap's sound alone. The
        // sound comes with the release, ahead of the delayed callback.
        audio->clear();
        touch(centre(static_cast<size_t>(step - 30)), centre(static_cast<size_t>(step - 30)));
        EXPECT_EQ(audio->effectsPlayed(), std::vector<std::string>{SOUNDS_FX::NORMALBTN}) << step;
        EXPECT_EQ(calls, step - 30);  // the callback waits 0.2 s
        loop.run(3);
        EXPECT_EQ(calls, step - 29);
        // Lets the next step's own delay pass before the top of the loop looks for its overlay.
        // After the last step there is nothing to wait for.
        if (step < 33) loop.run(10);  // step 33 waits 1 s
    }
    EXPECT_EQ(guide.episode, 17);
    EXPECT_EQ(guide.startStep, 0);
    EXPECT_EQ(guide.guarantee(), nullptr);
    EXPECT_EQ(ownPresses, 0);  // the widgets themselves never get the guided tap
}

TEST_F(GuideTest, OnlyATouchBegunAndEndedInsideTheTargetCounts) {
    auto& guide = guideWith(R"({"StoryEpisode":5,"guideVersion":1003})");
    sceneWith({{320, 400}, {320, 700}});
    guide.guideByStep(5, counted(1));  // no delay, no catch
    ASSERT_NE(guide.guide(), nullptr);

    touch({320, 700}, {320, 700});  // on another widget: the blocking layer takes it
    EXPECT_EQ(ownPresses, 0);
    EXPECT_EQ(guide.curStep, 5);
    // The button is 60 high around y 400, so it ends at 430 and a release at 600 is far outside.
    // The run has to stay on its step and not count the touch as done.
    touch({320, 400}, {320, 600});  // begun inside, ended outside
    loop.run(5);
    EXPECT_NE(guide.guide(), nullptr);
    EXPECT_EQ(calls, 0);
    // Start and end differ, but both lie within 270 to 370 across and 370 to 430 up, so this
    // counts as a tap.
    touch({300, 390}, {340, 410});
    // The overlay goes with the release itself; the callback follows only after the wait below.
    EXPECT_EQ(guide.guide(), nullptr);
    EXPECT_EQ(guide.startStep, 0);
    loop.run(3);
    EXPECT_EQ(calls, 1);
    touch({320, 700}, {320, 700});  // idle again: the screen is free
    EXPECT_EQ(ownPresses, 1);
}

TEST_F(GuideTest, ACallDuringARunShowsItsDueStepAndARunFromStepZeroCountsAsIdle) {
    auto& guide = guideWith(R"({"StoryEpisode":16,"guideVersion":1003})");
    sceneWith({{100, 300}, {300, 300}, {500, 300}, {320, 600}, {320, 800}});
    guide.guideByStep(30, counted(4));
    guide.guideByStep(5, {{targets[4], nullptr}});  // ignored: step 30 is due in its run
    loop.run(3);
    EXPECT_EQ(guide.startStep, 30);
    // Four targets means the first run was kept whole; the second call's single target was
    // dropped.
    EXPECT_EQ(guide.widgets.size(), 4u);
    EXPECT_EQ(guide.curStep, 30);

    // Without this the next call would land in the run from step 30 and be ignored like the one
    // above.
    guide.endRun();
    // startStep is 0 both when idle and in a run begun at step 0, so it cannot tell the two apart.
    // That is why the following call replaces this run where the earlier one was ignored.
    guide.guideByStep(0, counted(1));
    EXPECT_EQ(guide.startStep, 0);
    guide.guideByStep(5, {{targets[4], nullptr}});  // step 0's run reads as idle: a new run
    EXPECT_EQ(guide.curStep, 5);
    ASSERT_EQ(guide.widgets.size(), 1u);
    EXPECT_EQ(guide.widgets[0].widget.get(), targets[4]);
}

TEST_F(GuideTest, AScenesGoingAwayOrAMissingTargetEndsTheRun) {
    auto& guide = guideWith(R"({"StoryEpisode":1,"guideVersion":1003})");
    sceneWith({{320, 400}});
    guide.guideByStep(0, counted(1));  // drawn after 0.3 s
    auto next = eng::Scene::create();
    // The scene changes before the 0.3 s are over, so the pending step must neither draw on the
    // new scene nor keep its targets.
    eng::director().replaceScene(next);
    loop.run(5);
    EXPECT_EQ(guide.widgets.size(), 0u);
    EXPECT_EQ(guide.guide(), nullptr);
    EXPECT_EQ(guide.scene(), nullptr);

    // A target removed before its step is drawn, and a site that passed no widget.
    sceneWith({{320, 400}});
    guide.guideByStep(7, counted(1));
    targets[0]->removeFromParent();
    loop.run(5);
    EXPECT_EQ(guide.guide(), nullptr);
    EXPECT_TRUE(guide.widgets.empty());
    EXPECT_EQ(guide.guarantee(), nullptr);
    guide.guideByStep(5, {{nullptr, [this] { ++calls; }}});
    // Checked without running a frame: step 5 has no delay, so a null target has to end the run
    // inside the call.
    EXPECT_EQ(guide.guide(), nullptr);
    EXPECT_EQ(guide.guarantee(), nullptr);
}

TEST_F(GuideTest, TheOverlayCutsItsHoleByStencilKindAndPutsTheArrowBeside) {
    auto& guide = guideWith(R"({"StoryEpisode":5,"guideVersion":1003})");
    auto* scene = sceneWith({{320, 400}});
    const eng::Rect box = guideOverlay::worldBox(targets[0]);
    struct Case {
        int step, stencil;
    };
    // The steps stand for three stencil kinds: 0 is a stretched rectangle of the target's width, 1
    // to 99 a picture, 100 and up neither. Only the picture kind adds the GuideStencil and
    // GuideDim children.
    for (const Case c : {Case{13, 0}, Case{5, 14}, Case{9, 102}}) {
        // A call during a run is ignored, so the previous step's run must end before the next case
        // can start.
        guide.endRun();
        guide.guideByStep(c.step, counted(1));
        ASSERT_NE(guide.guide(), nullptr) << c.step;
        EXPECT_EQ(guide.guide()->getLocalZOrder(), 200);
        EXPECT_EQ(guide.guarantee()->getLocalZOrder(), 199);
        EXPECT_EQ(guide.guarantee()->getParent(), scene);
        auto* clip = dynamic_cast<eng::ClippingNode*>(guide.guide()->getChildren().front().get());
        ASSERT_NE(clip, nullptr) << c.step;
        // Inverted, the clip draws the mask everywhere except where the stencil is, which makes
        // the stencil the hole.
        EXPECT_TRUE(clip->isInverted());
        EXPECT_EQ(clip->getAlphaThreshold(), 0.0f);
        EXPECT_EQ(guide.mask()->getParent(), clip);
        auto* hole = clip->getStencil();
        const bool picture = c.stencil > 0 && c.stencil < 100;
        EXPECT_EQ(static_cast<bool>(guide.guide()->getChildByName("GuideStencil")), picture) << c.step;
        EXPECT_EQ(static_cast<bool>(guide.guide()->getChildByName("GuideDim")), picture) << c.step;
        if (c.stencil == 0) {
            ASSERT_NE(dynamic_cast<eng::Scale9Sprite*>(hole), nullptr);
            EXPECT_EQ(hole->getContentSize().width, box.size.width);
            EXPECT_EQ(hole->getPosition(), targets[0]->getPosition());
        }
        auto* skip = guide.guide()->getChildByName("GuideSkip");
        ASSERT_NE(skip, nullptr);
        EXPECT_EQ(skip->getLocalZOrder(), 10);
        // The design width is 640, so the button sits at x 560, 50 below the top whatever the
        // window's height.
        EXPECT_EQ(skip->getPosition(), (eng::Vec2{640 - 80, eng::director().getWinSize().height - 50}));
        EXPECT_EQ(guide.guide()->getChildByName("GuideArrow")->getLocalZOrder(), 2);
        // The box what flies over the scene keeps clear of: the target, with its ring picture.
        auto* target = guide.guide()->getChildByName(guideOverlay::kTargetName);
        ASSERT_NE(target, nullptr) << c.step;
        // The kept-clear box may be larger than the target but has to contain it on all four
        // sides, and the picture's box too where there is one.
        const eng::Rect keep = guideOverlay::worldBox(target);
        EXPECT_LE(keep.minX(), box.minX()) << c.step;
        EXPECT_LE(keep.minY(), box.minY()) << c.step;
        EXPECT_GE(keep.maxX(), box.maxX()) << c.step;
        EXPECT_GE(keep.maxY(), box.maxY()) << c.step;
        if (picture) {
            const eng::Rect ring = guideOverlay::worldBox(guide.guide()->getChildByName("GuideStencil"));
            EXPECT_LE(keep.minX(), ring.minX()) << c.step;
            EXPECT_GE(keep.maxY(), ring.maxY()) << c.step;
        }
    }

    const eng::Vec2 c{320, 400};
    // Rotations 0 and 180 put the arrow 60 above and below the centre, 90 and 270 put it 50 to the
    // right and left. For example, 90 gives 320 + 50 = 370 with y unchanged.
    const std::pair<int, eng::Vec2> arrows[] = {{0, {320, 460}}, {90, {370, 400}}, {180, {320, 340}}, {270, {270, 400}}};
    for (const auto& [rotate, at] : arrows) EXPECT_EQ(guideOverlay::arrowPlace(rotate, c, 100, 60), at) << rotate;
    EXPECT_EQ(guideOverlay::arrowMove(0), (eng::Vec2{0, -36}));
    EXPECT_EQ(guideOverlay::arrowMove(90), (eng::Vec2{36, 0}));
}

TEST_F(GuideTest, SkipKeepsTwentyFiveEndsTheRunAndGivesTheHomeBack) {
    auto& guide = guideWith(R"({"StoryEpisode":5,"guideVersion":1003})");
    guide.needCure = true;
    app().enterMainLayer();
    loop.run(5);
    auto* s = home();
    ASSERT_NE(s->guideMask, nullptr);
    loop.run(10);
    auto* layer = dynamic_cast<MainLayer*>(s->outLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->widget("RolePic")->isVisible());
    // Ends any run the home scene has begun, so that step 4 starts a new run with the target given
    // here.
    guide.endRun();
    guide.guideByStep(4, {{s->uiToolBar->tab(2), [] { app().enterTeamLayer(); }}});
    ASSERT_NE(guide.guide(), nullptr);
    // Makes the skip's own record the first one, which at(0) reads below.
    sent.clear();
    tap(guide.guide()->getChildByName("GuideSkip"));
    EXPECT_EQ(guide.episode, 25);
    EXPECT_EQ(json::parse(saved().at(0))["StoryEpisode"], 25);
    EXPECT_EQ(guide.startStep, 0);
    EXPECT_EQ(guide.guarantee(), nullptr);
    EXPECT_EQ(s->guideMask, nullptr);
    EXPECT_TRUE(layer->widget("RolePic")->isVisible());
    EXPECT_TRUE(guide.needCure);
    // The target's callback would have opened the team layer; still being on the main layer shows
    // that a skip does not run it.
    EXPECT_EQ(s->currentLayerName(), "MainLayer");
}

TEST_F(GuideTest, RecoveryReDerivesTheEpisodeFromTheRole) {
    auto& guide = guideWith(R"({"StoryEpisode":25,"guideVersion":1003})");
    auto* levels = player->getLevelManager();
    auto* bag = player->getCardManager();
    auto card = [](int64_t wid, int64_t kind, int64_t lvl) {
        return json{{"WID", wid}, {"ID", kind}, {"Lvl", lvl}, {"Hp", 100}, {"MaxHp", 100}};
    };
    // Rebuilds the role for one case: the whole bag, a single team whose first wid is the leader,
    // and the highest section reached.
    auto roleWith = [&](std::vector<json> cards, std::vector<int64_t> team, int64_t maxSection) {
        json teams = json::array();
        json wids = json::array();
        for (auto w : team) wids.push_back({{"WID", w}});
        teams.push_back({{"TeamCards", wids}});
        bag->resetFromRoleDetail({{"Maxnum", 60}, {"Cards", cards}}, {{"Teams", teams}});
        levels->setMaxSecInfo({{"MaxSectionID", maxSection}, {"CurrSectionID", maxSection}});
    };
    struct Case {
        int stored;
        std::vector<json> cards;
        std::vector<int64_t> team;
        int64_t maxSection;
        int expected;
    };
    const std::vector<json> two{card(1, 1001, 1), card(2, 1002, 3)};
    const Case cases[] = {
        {2, two, {1}, 10, 1},                 // the leader still at level 1
        {9, two, {1, 2}, 11, 10},             // section 11 passed
        {9, two, {1, 2}, 10, 6},              // not yet
        {13, two, {1, 2}, 12, 15},            // section 12 passed
        {15, {card(1, 1001, 3)}, {1}, 13, 15},  // level gift 1 not accepted: stays
        {18, {card(1, 1001, 3), card(2, 11, 1)}, {1}, 13, 18},
        {18, {card(1, 1001, 3), card(2, 11, 1)}, {1, 2}, 13, 19},
        {3, two, {1}, 11, 3},  // no rule
    };
    for (const auto& c : cases) {
        roleWith(c.cards, c.team, c.maxSection);
        // Set by hand for each case, so the 25 in the stored text plays no part. The first case,
        // for example, goes from 2 back to 1.
        guide.episode = c.stored;
        guide.guideAntidote();
        EXPECT_EQ(guide.episode, c.expected) << c.stored;
    }
    // From 16 the rules chain: no spare card, no card of kind 11, so 17, 18 and 19 in one call.
    roleWith({card(1, 1001, 3)}, {1}, 13);
    // In the table above a spare card of kind 11 holds the role at 18 until it joins the team.
    // Here there is no such card to wait for, so the chain runs on to 19.
    guide.episode = 16;
    guide.guideAntidote();
    EXPECT_EQ(guide.episode, 19);
    EXPECT_TRUE(saved().empty());  // memory only
}

TEST_F(GuideTest, TheSwipeLessonTurnsPagesOnlyPastAHundredPoints) {
    auto& guide = guideWith(R"({"StoryEpisode":21,"guideVersion":1003})");
    auto* scene = sceneWith({});
    auto pages = fw::ui::PageView::create();
    pages->setName("PageView");
    pages->setContentSize({640, 600});
    // Five pages leave room for the three turns below, which end on index 3 and not on the last
    // page.
    for (int i = 0; i < 5; ++i) {
        auto page = fw::ui::Widget::create();
        page->setContentSize({640, 600});
        pages->addPage(page.get());
    }
    scene->addChild(pages);
    guide.slidingGuide(scene);
    auto* swipe = scene->getChildByName("GuideSwipe");
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->getLocalZOrder(), 200);
    touch({400, 500}, {300, 500});  // exactly 100 to the left
    // The same node is still there: a swipe of exactly 100 neither ends the lesson nor rebuilds
    // it.
    EXPECT_EQ(scene->getChildByName("GuideSwipe"), swipe);
    for (int turn = 1; turn <= 3; ++turn) {
        // From 400 to 299 is 101 points, just past the limit. The frames after it let the page
        // finish turning before the next swipe.
        touch({400, 500}, {299, 500});
        loop.run(10);
    }
    EXPECT_EQ(pages->getCurrentPageIndex(), 3u);
    // The third turn ends the lesson: its overlay leaves and a story layer takes over on the same
    // scene.
    EXPECT_EQ(scene->getChildByName("GuideSwipe"), nullptr);
    auto* story = dynamic_cast<storyLayer*>(scene->getChildByName("StoryLayer"));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getLocalZOrder(), 500);
    EXPECT_EQ(guide.startStep, 0);
}
