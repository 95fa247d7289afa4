// The story layer over the shipped story rows (episode 1 opens on a black screen and ends in the
// first fight, episode 3 holds the title picker, episode 4 hands over to the guide), and the
// first fight's team and enter answer.
#include "GuideTestSupport.h"

#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/guideFightLayer.h"
#include "app/layer/storyLayer.h"
#include "app/views/attackScene.h"
#include "app/views/levelSelScene.h"
#include "app/views/MainLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using guidetest::GuideFixture;
using nlohmann::json;

namespace {

// Taps a story layer through its rows and feeds server answers to the first fight, then checks the
// episode, the messages sent and the cards in team one. storyAt writes the role's record and adds
// a layer that shows its first row at once, and next moves it on by one row. Anything a row
// depends on, such as the title, the name or the team, has to be set before storyAt.
// guideFightLayer keeps its fight in static state, so TearDown resets it and no fight leaks into
// the next test.
struct StoryTest : GuideFixture {
    void TearDown() override {
        guideFightLayer::reset();
        GuideFixture::TearDown();
    }
    // A negative episode stands for a role with no record. A scene already running is reused, so
    // one test can hold several layers. The pointer returned does not own the layer: a test that
    // reads it after removal has to hold an eng::Ptr.
    storyLayer* storyAt(int episode, int startRow = 0) {
        guideWith(episode < 0 ? "" : json{{"StoryEpisode", episode}, {"guideVersion", 1003}}.dump());
        if (!running()) sceneWith({});
        auto layer = storyLayer::create(startRow);
        running()->addChild(layer, 199);
        return layer.get();
    }
    // A tap on the story's touch mask a whole second after its row appeared.
    void next(storyLayer* s) {
        // Eleven frames outlast one clock second, without which the tap would be ignored. The mask
        // must exist: it is null while the title picker is up or a guide row has taken over.
        loop.run(11);
        tap(s->mask());
    }
    std::string line(storyLayer* s) const { return s->dialog()->getString(); }
    static json card(int64_t wid, int64_t kind) { return {{"WID", wid}, {"ID", kind}, {"Lvl", 3}, {"Hp", 90}, {"MaxHp", 90}}; }
    // Replaces the role's whole bag as well as the team. Slots follow the order of the cards, and
    // an empty list leaves team one empty.
    void teamOne(std::vector<json> cards) {
        json wids = json::array();
        for (const auto& c : cards) wids.push_back({{"WID", c["WID"]}});
        player->getCardManager()->resetFromRoleDetail({{"Maxnum", 60}, {"Cards", cards}},
                                                      {{"Teams", json::array({{{"TeamCards", wids}}})}});
    }
};

}  // namespace

TEST_F(StoryTest, ANewRolesFirstStoryArchivesBeforeItShowsAnything) {
    auto* s = storyAt(-1, 4);  // no record yet: episode 0, whatever row is asked for
    EXPECT_EQ(currentGuideManager()->episode, 1);
    // Two sends in order: reading the empty text stores the first record at episode 0, then the
    // story archives to 1.
    ASSERT_EQ(saved().size(), 2u);
    EXPECT_EQ(saved()[0], guideManager::kFirstRecord);
    EXPECT_EQ(json::parse(saved()[1])["StoryEpisode"], 1);
    // Row 101 opens the black screen; its line goes to the caption.
    EXPECT_TRUE(s->blackScreen);
    ASSERT_NE(s->tempLabel(), nullptr);
    EXPECT_EQ(s->tempLabel()->getString(), "东汉末年，朝政腐败，天下大乱。");
    // curStep names the row to show next, so 2 means row 1 is on screen and the requested row 4
    // was passed over.
    EXPECT_EQ(s->curStep, 2);
}

TEST_F(StoryTest, ATapCountsOnlyOnceTheClockSecondHasChanged) {
    auto* s = storyAt(1);
    loop.step(0.5);
    tap(s->mask());  // same second as the row
    EXPECT_EQ(s->curStep, 2);
    loop.run(3);  // 0.9 s after the row, still the same second
    tap(s->mask());
    EXPECT_EQ(s->curStep, 2);
    loop.run(2);  // the next second
    // The two early taps were dropped without restarting the wait, so this one is enough to reach
    // the next row.
    tap(s->mask());
    EXPECT_EQ(s->curStep, 3);
    EXPECT_EQ(s->tempLabel()->getString(), "黄巾四起，百姓流离失所……");
}

TEST_F(StoryTest, LinesAddressTheRoleByTitleOrNameAndNeverAsFormat) {
    // Titles 1 and 5 have a form of address of their own; 0 and 6 fall back to the role's name.
    const std::pair<int64_t, std::string> cases[] = {{0, "勇者"}, {1, "校尉"}, {5, "将军"}, {6, "勇者"}};
    for (const auto& [title, address] : cases) {
        player->setPlayerTitle(title);
        auto* s = storyAt(1, 3);  // row 103: one place for the form of address
        EXPECT_EQ(line(s), address + "，黄巾贼正向城下杀来！") << title;
        s->removeFromParent();
    }
    player->setPlayerTitle(0);
    // If the finished line were used as a format string, these characters would be read as
    // directives. They have to come out unchanged.
    player->setPlayerName("%s%d");
    auto* s = storyAt(1, 3);
    EXPECT_EQ(line(s), "%s%d，黄巾贼正向城下杀来！");
}

TEST_F(StoryTest, SpeakersAndFiguresFollowTheRows) {
    auto* s = storyAt(1, 3);
    // Row 103: a card kind speaks and slides in from the left.
    EXPECT_EQ(s->roleName()->getString(), "施蝉");
    ASSERT_EQ(s->roles().size(), 1u);
    // The figure starts outside the left edge and reaches x 200 within the four frames below.
    EXPECT_EQ(s->roles()[0]->getPosition().x, -320);
    loop.run(4);
    EXPECT_EQ(s->roles()[0]->getPosition().x, 200);
    ASSERT_NE(s->layerBg(), nullptr);  // bg 3: the picture numbered 2
    // Row 104: nobody on the left and a boss picture on the right.
    next(s);
    EXPECT_EQ(s->roleName()->getString(), "BOSS");
    // Still one figure, because the left one went as the right one came.
    ASSERT_EQ(s->roles().size(), 1u);
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(s->roles()[0])->isFlippedX());

    // Episode 3 rows 2 and 3 share a speaker: the figure stays.
    auto* t = storyAt(3, 2);
    auto* figure = t->roles().at(0);
    next(t);
    EXPECT_EQ(t->roles().size(), 1u);
    // Comparing pointers shows that the node itself was kept, not replaced by a like one.
    EXPECT_EQ(t->roles()[0], figure);

    // Episode 5 row 1 names the second card of team 1, which this role lacks.
    teamOne({card(7, 1001)});
    auto* u = storyAt(5);
    EXPECT_TRUE(u->roles().empty());
    EXPECT_EQ(u->roleName()->getString(), "");
}

TEST_F(StoryTest, TheTitlePickerWaitsForAnAcceptedAnswerAtItsRow) {
    // With a title already set the story would skip the picker and begin at row 7, as the end of
    // this test shows.
    player->setPlayerTitle(0);
    auto* s = storyAt(3);
    // Row 1 is up from the start, so five taps bring rows 2 to 6, and row 6 holds the picker.
    for (int row = 2; row <= 6; ++row) next(s);
    ASSERT_NE(s->titlePanel(), nullptr);
    // With no mask, a tap cannot move the story past the picker before a title is accepted.
    EXPECT_EQ(s->mask(), nullptr);
    EXPECT_EQ(s->curStep, 7);
    tap(s->chooseBtn(4));
    EXPECT_EQ(s->chooseIdx, 4);
    EXPECT_EQ(s->chooseBtn(4)->getNormalImage(), "Json/Story/click_4.png");
    EXPECT_EQ(s->chooseBtn(1)->getNormalImage(), "Json/Story/normal_1.png");
    sent.clear();
    tap(s->confirmBtn());
    tap(s->confirmBtn());
    ASSERT_EQ(sent.size(), 2u);  // each release asks again
    EXPECT_EQ(sent[0].first, MSG_TYPE::NAME_CHG_REQ);
    EXPECT_EQ(sent[0].second["Title"], 4);
    EXPECT_EQ(sent[0].second["Name"], "");

    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 3}, {"Title", 4}});
    // A refusal leaves the panel up and the title at 0, so the player can ask again.
    EXPECT_NE(s->titlePanel(), nullptr);
    EXPECT_EQ(player->getPlayerTitle(), 0);
    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 0}, {"Title", 4}});
    EXPECT_EQ(player->getPlayerTitle(), 4);
    EXPECT_EQ(s->titlePanel(), nullptr);
    EXPECT_NE(s->mask(), nullptr);
    // The accepted title is stored before row 7 is built, so its line already uses the new form of
    // address.
    EXPECT_EQ(line(s), "偏将军，从今往后，我等誓死追随！");
    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 0}, {"Title", 2}});  // no longer listened to
    EXPECT_EQ(player->getPlayerTitle(), 4);

    // A title chosen already: the story starts at row 7; an answer there at another row is ignored.
    auto* again = storyAt(3);
    EXPECT_EQ(again->curStep, 8);
    auto* other = storyAt(2);
    answer(MSG_TYPE::NAME_CHG_RES, {{"Succ", 0}, {"Title", 1}});
    EXPECT_EQ(player->getPlayerTitle(), 4);
    EXPECT_EQ(other->curStep, 2);
}

TEST_F(StoryTest, TheLastEpisodesEndArchivesToTwentyFourAndTheLayerGoes) {
    // The owning pointer keeps the layer alive after it leaves the scene, so removed() and
    // getParent() can still be read.
    eng::Ptr<storyLayer> s(storyAt(23, 2));
    sent.clear();
    next(s);  // row 2303: the picture into the home scene
    ASSERT_NE(s->getChildByName("EnterMainPic"), nullptr);
    next(s);
    EXPECT_EQ(currentGuideManager()->episode, 24);
    EXPECT_EQ(json::parse(saved().back())["StoryEpisode"], 24);
    EXPECT_TRUE(s->removed());
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(StoryTest, AGuideRowHidesTheLayerAndHandsOverToTheGuide) {
    // The record has to be in place before the home scene opens, because the home scene starts the
    // story for episode 4 itself.
    guideWith(R"({"StoryEpisode":4,"guideVersion":1003})");
    app().enterMainLayer();
    loop.run(10);
    auto* home = this->home();
    auto* s = dynamic_cast<storyLayer*>(home->storyLayer);
    ASSERT_NE(s, nullptr);
    next(s);
    next(s);  // row 403: guide index 1
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->mask(), nullptr);
    auto* guide = currentGuideManager();
    EXPECT_EQ(guide->startStep, 1);
    ASSERT_EQ(guide->widgets.size(), 1u);
    EXPECT_EQ(guide->widgets[0].widget.get(), dynamic_cast<MainLayer*>(home->outLayer())->recruitBtn());
    ASSERT_NE(guide->guide(), nullptr);
    // The overlay hangs on the home scene and not on the story layer, which is hidden and would
    // hide it too.
    EXPECT_EQ(guide->guide()->getParent(), home);
}

TEST_F(StoryTest, SkipKeepsTwentyFiveAndRemovesTheLayer) {
    eng::Ptr<storyLayer> s(storyAt(2));
    // Tapped right after the row appears, without the wait in next: the clock-second rule does not
    // hold back the skip.
    tap(s->mask()->getChildByName("StorySkip"));
    EXPECT_EQ(currentGuideManager()->episode, 25);
    EXPECT_EQ(json::parse(saved().back())["StoryEpisode"], 25);
    EXPECT_EQ(s->getParent(), nullptr);
}

TEST_F(StoryTest, TheFirstFightFillsTeamOneWithClientOnlyCards) {
    struct Case {
        std::vector<json> team;
        size_t firstFilled;
    };
    // The second value is the first slot a preset card takes. Three own cards leave slots 4 to 6
    // to fill; an empty team has all six filled.
    const Case cases[] = {{{card(41, 1001), card(42, 1002), card(43, 1003)}, 4}, {{}, 1}};
    for (const auto& c : cases) {
        teamOne(c.team);
        sent.clear();
        guideFightLayer::start();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, MSG_TYPE::TOLLGATE_REQ);
        EXPECT_EQ(sent[0].second["MsgType"], 1);
        EXPECT_EQ(sent[0].second["EnterSection"]["SectionID"], 7011);
        // The request names the team as 0, while the bag's calls below address the same first team
        // as 1.
        EXPECT_EQ(sent[0].second["EnterSection"]["TeamIdx"], 0);
        answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 6}});  // any answer fills the team
        auto* bag = player->getCardManager();
        for (size_t slot = 1; slot <= 6; ++slot) {
            auto member = bag->getTeamPlayerByIndex(1, static_cast<int>(slot));
            ASSERT_NE(member, nullptr) << slot;
            if (slot < c.firstFilled) continue;
            // The preset kind goes by slot, not by how many were added: with three own cards, slot
            // 4 gets kPresetKinds[3], not the first entry.
            EXPECT_EQ(member->getId(), guideFightLayer::kPresetKinds[slot - 1]);
            EXPECT_LT(member->getWid(), 0);  // never a server's id
            EXPECT_EQ(member->getLv(), 6);
            EXPECT_GT(member->getMaxHp(), 0);
            EXPECT_EQ(member->getHp(), member->getMaxHp());
        }
        EXPECT_EQ(bag->getTeamPlayerNum(1), 6);
        guideFightLayer::reset();
    }
}

TEST_F(StoryTest, TheFirstFightsPresetCardsLeaveWhenTheGuideIsSkippedOrTheFightEnds) {
    // Opens the fight and hands it the award answer directly. The one short step lets the pushed
    // scene become the running one before it is looked up.
    auto award = [this](int64_t succ) {
        installBattleSubsystem();
        app().pushAttackView(guideFightLayer::SECTION, guideFightLayer::TOLLGATEID, {}, 1, guideFightLayer::kSectionKind);
        loop.step(0.01);
        auto* fight = dynamic_cast<attackScene*>(running());
        ASSERT_NE(fight, nullptr);
        fight->onFightRes({{"MsgType", 7}, {"Award", {{"Succ", succ}}}});
    };
    auto openMap = [this] {
        installCampaignSubsystem();
        app().pushLevelSelScene(guideFightLayer::CHAPTER, guideFightLayer::SECTION, 1, guideFightLayer::kSectionKind);
        levelSelScene* map = nullptr;
        for (int frame = 0; frame < 100 && !map; ++frame) {  // past the fade-in
            loop.step(0.05);
            map = dynamic_cast<levelSelScene*>(running());
        }
        // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda returns a
        // pointer. A null result is caught in retreat.
        EXPECT_NE(map, nullptr);
        return map;
    };
    auto retreat = [this](levelSelScene* map) {
        ASSERT_NE(map, nullptr);
        map->retreat_onClick();
        loop.run(5);
        tap(map->confirmBox()->confirmButton());
    };
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {{"skip", [] { currentGuideManager()->skipGuide(); }},
                 {"award", [&] { award(0); }},
                 {"refused award", [&] { award(12); }},
                 {"empty award", [&] { award(-1); }},
                 {"retreat", [&] { retreat(openMap()); }},
                 // Twice is harmless: a refused award drops back to the map, and the player retreats.
                 {"refused award, then retreat", [&] {
                      auto* map = openMap();
                      award(12);
                      loop.run(5);
                      retreat(map);
                  }}};
    for (const auto& c : cases) {
        // The checks inside the lambdas do not know their case, so the trace adds its name to any
        // failure.
        SCOPED_TRACE(c.name);
        guideWith(json{{"StoryEpisode", 1}, {"guideVersion", 1003}}.dump());
        sceneWith({});
        teamOne({card(41, 1001), card(42, 1002)});
        guideFightLayer::start();
        answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 6}});
        auto* bag = player->getCardManager();
        // Two own cards plus four preset ones. Without this check, a fight that added nothing
        // would pass the ones after it.
        ASSERT_EQ(bag->getTeamPlayerNum(1), 6);
        c.end();
        loop.run(5);
        EXPECT_EQ(bag->getTeamWids(1), (std::vector<int64_t>{41, 42}));
        // The presets had raised the highest filled slot to 6; it has to drop back to 2 with them.
        EXPECT_EQ(bag->getMaxSlot(), 2);
        // Looks through the whole bag, not only the team: a negative wid left here would be a
        // preset card that lost its slot but stayed with the role.
        for (const auto& card : bag->getPlayerCardList()) EXPECT_GT(card->getWid(), 0);
        guideFightLayer::reset();
    }
}

TEST_F(StoryTest, TheFirstFightOpensTheStageMapOnlyOnAnAcceptedEnter) {
    SceneArgs mapArgs;
    // The view only records its arguments and returns a bare scene, so the test can check what the
    // map would be opened with.
    screens::registerView("LevelSelView", [&](const SceneArgs& a) -> eng::Ptr<eng::Scene> {
        mapArgs = a;
        return eng::Scene::create();
    });
    sceneWith({});
    int failed = 0;
    guideFightLayer::start([&] { ++failed; });
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Enter", {{"Succ", 10}}}});
    loop.run(3);
    // A refused enter calls the failure callback once, opens no view and clears the current fight,
    // which leaves the way free for the second start.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(app().viewName().empty());
    EXPECT_EQ(guideFightLayer::current(), nullptr);

    guideFightLayer::start([&] { ++failed; });
    answer(MSG_TYPE::TOLLGATE_RES, {{"MsgType", 1}, {"Succ", 0}, {"Enter", {{"Succ", 0}}}});
    loop.run(5);
    // Still 1 from the refusal, so the accepted enter did not call the failure callback.
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(app().viewName().size(), 1u);
    EXPECT_EQ(app().viewName()[0], "LevelSelView");
    ASSERT_EQ(mapArgs.size(), 4u);
    EXPECT_EQ(sceneArg<int>(mapArgs, 0), 701);
    EXPECT_EQ(sceneArg<int>(mapArgs, 1), 7011);
    EXPECT_EQ(sceneArg<int>(mapArgs, 2), 1);
    EXPECT_EQ(sceneArg<int>(mapArgs, 3), guideFightLayer::kSectionKind);  // neither normal, elite nor extreme
    EXPECT_EQ(guideFightLayer::current(), nullptr);
}
