// The stage map over the home scene: the road choice and its buttons, the Go request and its
// answers, the walk and the arrival (warning, fight view, award banner, end of the section), the
// map's drag, clamp and marker-follow, retreat and the back key, the team checks and the guide
// hooks. Section 11 of the shipped tables, with a few nodes of our own added for the road shapes.
#include <cctype>
#include <filesystem>
#include <fstream>

#include "../../support/TempDir.h"
#include "../home/HomeTestSupport.h"
#include "app/data/levelManager.h"
#include "app/layer/BarrageLayer.h"
#include "app/layer/CommentLayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/LevelWarnLayer.h"
#include "app/layer/campaignLayers.h"
#include "app/layer/guideOverlay.h"
#include "app/views/levelSelScene.h"
#include "engine/Sprite.h"
#include "framework/ui/Text.h"

using hometest::HomeFixture;
using nlohmann::json;
using Road = levelSelScene::Road;

namespace {
// Extra nodes (id → fields) written into a copy of the shipped node table.
const json kNodes = {
    {"901161", {{"condiId1", 29}, {"condiVal1", 5}, {"title1", "甲路"}, {"desc1", "六个汉字六个"}, {"branchid1", 901101}}},
    {"901162",
     {{"condiId1", 29}, {"condiVal1", 5}, {"title1", "乙路"}, {"desc1", "少"}, {"branchid1", 901101}, {"random", 1},
      {"randomTitle", "随机"}, {"randomDesc", "走哪边好呢？七个"}}},
    {"901163",
     {{"condiId1", 29}, {"condiVal1", 1}, {"title1", "一"}, {"branchid1", 901101}, {"condiId2", 29}, {"condiVal2", 5},
      {"title2", "二"}, {"branchid2", 901102}}},
    {"901164",
     {{"condiId1", 29}, {"condiVal1", 1}, {"title1", "一"}, {"branchid1", 901101}, {"condiId2", 29}, {"condiVal2", 1},
      {"title2", "二"}, {"branchid2", 901102}, {"condiId3", 29}, {"condiVal3", 1}, {"title3", "三"}, {"branchid3", 901103},
      {"random", 1}, {"randomTitle", "随机"}}},
    {"901165",
     {{"condiId1", 29}, {"condiVal1", 1}, {"title1", "一"}, {"branchid1", 901101}, {"condiId2", 29}, {"condiVal2", 1},
      {"title2", "二"}, {"branchid2", 901102}, {"condiId3", 29}, {"condiVal3", 5}, {"title3", "三"}, {"branchid3", 901103}}},
    {"901166", {{"title1", "无条件"}, {"branchid1", 901101}, {"random", 1}, {"randomTitle", "随机"}}},
    {"901170", {{"isEnd", 1}, {"pebble", 30}}},
};

struct Map : HomeFixture {
    support::TempDir tables;

    std::string tableFolder() const override {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(GAME_SOURCE_RES_DIR) / "data";
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "tollgateDef.json") fs::create_symlink(e.path(), fs::path(tables.path()) / e.path().filename());
        std::ifstream in(real / "tollgateDef.json");
        json doc = json::parse(in);
        const auto& fields = doc.at("fields");
        for (const auto& [id, values] : kNodes.items()) {
            const int64_t key = std::stoll(id);
            json row = json::array({key});
            for (size_t i = 0; i < fields.size(); ++i) {
                const std::string f = fields[i];
                if (f == "id") row.push_back(key);
                else row.push_back(values.contains(f) ? values[f] : (doc.at("types").get<std::string>()[i] == 's' ? json("") : json(0)));
            }
            doc["rows"].push_back(row);
        }
        std::ofstream(tables.file("tollgateDef.json")) << doc.dump();
        return tables.path();
    }
    void SetUp() override {
        HomeFixture::SetUp();
        installCampaignSubsystem();
    }
    // Team 1 of `n` cards at `hp` (instance ids 1 …), in a bag of `capacity` places.
    void role(int n = 1, int64_t hp = 100, int64_t capacity = 50) {
        json cards = json::array(), team = json::array();
        for (int i = 1; i <= n; ++i) {
            cards.push_back({{"ID", 1}, {"WID", i}, {"Lvl", 5}, {"Hp", hp}, {"MaxHp", 100}});
            team.push_back({{"WID", i}});
        }
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES,
               {{"Card", {{"Maxnum", capacity}, {"Cards", cards}}}, {"Team", {{"Teams", {{{"TeamCards", team}}}}}}});
    }
    levelSelScene* open(int section = 11, int secType = 0) {
        home();
        app().pushLevelSelScene(section / 10, section, 1, secType);
        loop.run(5);
        sent.clear();
        return dynamic_cast<levelSelScene*>(running());
    }
    levelManager& levels() { return *player->getLevelManager(); }
    void tollgate(json res) { answer(MSG_TYPE::TOLLGATE_RES, std::move(res)); }
    void go(int64_t succ, int64_t node, int64_t spy) {
        tollgate({{"MsgType", 2}, {"Go", {{"Succ", succ}, {"TollgateID", node}, {"Spy", spy}}}});
    }
    std::vector<std::string> visibleSubPanels(levelSelScene* m) {
        std::vector<std::string> out;
        for (const char* n : {"OneSelPanel", "TwoSelPanel", "ThreeSelPanel"})
            if (w(n, m->frame())->isVisible()) out.push_back(n);
        return out;
    }
};

struct RoadCase {
    int64_t node;
    std::vector<std::tuple<std::string, int64_t, bool>> buttons;  // title, target, enabled
};
}  // namespace

TEST_F(Map, RoadButtonsFollowListedRoadsAndTheRandomRoad) {
    role(1);
    const std::vector<RoadCase> cases = {
        {901100, {}},                                                          // no choice: Go at once
        {901161, {{"甲路", 901101, false}}},                                   // one road, its condition fails
        {901162, {{"乙路", 901101, false}, {"随机", 0, true}}},                // failing road and the random road
        {901163, {{"一", 901101, true}, {"二", 901102, false}}},               // two roads
        {901164, {{"一", 901101, true}, {"二", 901102, true}, {"随机", 0, true}}},  // three and random: three buttons
        {901165, {{"一", 901101, true}, {"二", 901102, true}, {"三", 901103, false}}},
        {901166, {{"无条件", 901101, false}, {"随机", 0, true}}},              // a road without a condition fails
        {901102, {{"前往E", 901104, true}, {"随机", 0, true}}},                // the shipped branch node (a scout)
    };
    for (const auto& c : cases) {
        const auto roads = levelSelScene::roadsOf(levels(), 1, c.node);
        std::vector<std::tuple<std::string, int64_t, bool>> got;
        for (const auto& r : roads) got.emplace_back(r.title, r.target, r.enabled);
        EXPECT_EQ(got, c.buttons) << "node " << c.node;
    }
}

TEST_F(Map, StartButtonOpensTheSubPanelOfTheRightSizeAndGreysFailingRoads) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->roadPanel(), nullptr);
    m->curLevelId = 901161;
    m->fightBtnResponse();
    EXPECT_TRUE(m->roadPanel()->isVisible());
    EXPECT_EQ(visibleSubPanels(m), std::vector<std::string>{"OneSelPanel"});
    auto* one = w("Sel_1", w("OneSelPanel", m->frame()));
    EXPECT_FALSE(one->isBright());
    EXPECT_FALSE(one->isTouchEnabled());
    auto* desc = one->getChildByName("Content")->getChildByName<fw::ui::Text>("desc");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->getString(), "六个汉字六个");
    EXPECT_EQ(desc->getTextColor(), (eng::Color3B{140, 140, 140}));

    // Start while the panel shows: it closes and the button is free again at once.
    m->fightBtnResponse();
    EXPECT_FALSE(m->roadPanel()->isVisible());
    EXPECT_TRUE(m->canMove);
    m->curLevelId = 901162;
    m->fightBtnResponse();
    EXPECT_EQ(visibleSubPanels(m), std::vector<std::string>{"TwoSelPanel"});
    auto* sub = w("TwoSelPanel", m->frame());
    EXPECT_FALSE(w("Sel_1", sub)->isBright());
    EXPECT_TRUE(w("Sel_2", sub)->isBright());
    EXPECT_EQ(dynamic_cast<fw::ui::Text*>(w("Title", w("Sel_2", sub)))->getString(), "随机");
    // The description box takes its size on the first filling: 18 bytes or less 80 px, more 100 px.
    auto* random = w("Sel_2", sub)->getChildByName("Content")->getChildByName<fw::ui::Text>("desc");
    auto* road = w("Sel_1", sub)->getChildByName("Content")->getChildByName<fw::ui::Text>("desc");
    EXPECT_EQ(random->getContentSize().height, 100);
    EXPECT_EQ(road->getContentSize().height, 80);
    EXPECT_EQ(one->getChildByName("Content")->getChildByName<fw::ui::Text>("desc")->getContentSize().height, 80);

    // Picking the random road sends Go with target 0 and hides the panel.
    tap(w("Sel_2", sub));
    EXPECT_FALSE(m->roadPanel()->isVisible());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().second.at("Go").at("TollgateID"), 0);
}

TEST_F(Map, GoRequestAndItsAnswers) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->curLevelId, 901100);  // the section's first node with its last two digits 00
    EXPECT_TRUE(m->isSubscribed());
    m->fightBtnResponse();  // a node without a choice: Go at once, no panel
    EXPECT_FALSE(m->roadPanel()->isVisible());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MSG_TYPE::TOLLGATE_REQ);
    EXPECT_EQ(sent[0].second.at("MsgType"), 2);
    EXPECT_EQ(sent[0].second.at("Go"), (json{{"SectionID", 11}, {"TollgateID", 0}, {"CurrTollgateID", 901100}}));
    // The start button waits 5 s after opening a step.
    m->fightBtnResponse();
    EXPECT_EQ(sent.size(), 1u);
    loop.run(51);
    m->fightBtnResponse();
    EXPECT_EQ(sent.size(), 2u);

    go(-1, 0, -1);  // refused without a node: unchanged
    EXPECT_EQ(m->curLevelId, 901100);
    go(-1, 901103, -1);  // refused: the server's node is adopted, silently
    EXPECT_EQ(m->curLevelId, 901103);
    EXPECT_EQ(m->marker()->getNumberOfRunningActions(), 0u);
    go(10, 901104, -1);  // an error: nothing moves
    EXPECT_EQ(m->curLevelId, 901103);
    EXPECT_EQ(m->marker()->getNumberOfRunningActions(), 0u);
}

TEST_F(Map, WalkTakesDistanceOverSpeedAndShowsThePendingAwardOnArrival) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    auto* from = m->nodeWidget(901100);
    auto* to = m->nodeWidget(901103);
    ASSERT_TRUE(from && to);
    const double seconds = (to->getPosition() - m->marker()->getPosition()).length() / 200.0;
    ASSERT_GT(seconds, 0.5);
    tollgate({{"MsgType", 7}, {"Award", {{"Succ", 0}, {"Award", {{"Shuijing", 150}, {"Gold", 20}}}}}});
    go(0, 901103, -1);
    const int frames = static_cast<int>(seconds / 0.1);
    loop.run(frames - 1);
    EXPECT_EQ(m->curLevelId, 901100);
    EXPECT_EQ(m->awardBanner(), nullptr);
    loop.run(3);
    EXPECT_EQ(m->curLevelId, 901103);
    ASSERT_NE(m->awardBanner(), nullptr);
    std::vector<std::string> labels;
    for (const auto& c : m->awardBanner()->getChildren())
        if (auto* t = dynamic_cast<fw::ui::Text*>(c.get())) labels.push_back(t->getString());
    EXPECT_EQ(labels, (std::vector<std::string>{"X150", "X20"}));
    EXPECT_TRUE(m->awardInfo.is_null());
    EXPECT_TRUE(m->canMove);
    loop.run(32);  // the banner goes 3 s after it appeared
    EXPECT_EQ(m->awardBanner(), nullptr);
    EXPECT_EQ(m->marker()->getPosition(), to->getPosition());  // it stays where it walked to
    EXPECT_EQ(app().viewName().back(), "LevelSelView");  // not an end node
}

TEST_F(Map, BossNodeWarnsThenPushesTheFightViewAndTheWarningGoes) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    m->marker()->setPosition(m->nodeWidget(901110)->getPosition());  // already there: no walk
    go(0, 901110, 1);
    int frames = 0, warnAt = 0;
    while (m->curLevelId != 901110 && frames < 10) loop.step(0.1), ++frames;
    ASSERT_EQ(m->curLevelId, 901110);
    EXPECT_EQ(m->warnLayer(), nullptr);
    for (frames = 1; frames < 60 && app().viewName().back() == "LevelSelView"; ++frames) {
        loop.step(0.1);
        if (!warnAt && m->warnLayer()) warnAt = frames;
    }
    EXPECT_NEAR(warnAt, 2, 1);  // 0.2 s after arrival
    EXPECT_NEAR(frames, 32, 1);  // 3.2 s after arrival
    EXPECT_EQ(app().viewName().back(), "AttackView");
    EXPECT_EQ(m->warnLayer(), nullptr);
    loop.step(0.1);
    EXPECT_FALSE(m->isSubscribed());  // covered: the fight view's answers are its own
    app().popView();
    loop.step(0.1);
    EXPECT_TRUE(m->isSubscribed());
    EXPECT_TRUE(m->canMove);
}

TEST_F(Map, EndNodeWithoutFightClosesTheMapFiveSecondsAfterArrival) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    tollgate({{"MsgType", 7}, {"Award", {{"Succ", 0}, {"Award", json::object()}}}});
    go(0, 901170, -1);  // no node widget on the map: the marker stays and arrives at once
    int frames = 0;
    while (!m->awardBanner() && frames < 5) loop.step(0.1), ++frames;
    ASSERT_NE(m->awardBanner(), nullptr);  // an all-zero award still shows the crystal
    for (frames = 0; frames < 80 && !app().viewName().empty(); ++frames) loop.step(0.1);
    EXPECT_NEAR(frames, 50, 1);
}

TEST(MapRules, AwardItemsAndTheirPlaces) {
    auto items = levelSelScene::awardItems(json::object());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].icon, "photo/moneyIcon2/money2.png");
    EXPECT_EQ(items[0].amount, 0);
    items = levelSelScene::awardItems({{"Rmb", 2}, {"Wood", 3}, {"Shuijing", 0}, {"Badge", -4}});
    std::vector<std::string> icons;
    for (const auto& i : items) icons.push_back(i.icon);
    EXPECT_EQ(icons, (std::vector<std::string>{"photo/moneyIcon2/money2.png", "photo/moneyIcon/money11.png",
                                               "photo/moneyIcon/money3.png"}));
    EXPECT_FLOAT_EQ(items[1].scale, 0.45f);
    EXPECT_EQ(levelSelScene::awardItemPos(1, 1, {500, 140}), (eng::Vec2{271, 42}));
    EXPECT_EQ(levelSelScene::awardItemPos(2, 2, {500, 140}), (eng::Vec2{333.5f, 42}));
}

TEST(MapRules, ClampKeepsThePictureOverTheScreenAndCentresASmallOne) {
    const eng::Size screen{640, 960};
    struct Case {
        eng::Vec2 in;
        eng::Size pic;
        eng::Vec2 out;
    } cases[] = {
        {{320, 480}, {960, 1500}, {320, 480}},     // inside the range
        {{900, 900}, {960, 1500}, {480, 750}},     // left and bottom edges
        {{-500, -500}, {960, 1500}, {160, 210}},   // right and top edges
        {{10, 10}, {500, 800}, {320, 480}},        // smaller on both axes: centred
        {{100, 10}, {960, 800}, {160, 480}},       // smaller on one axis only
        {{10, 10}, {640, 960}, {320, 480}},        // exactly the screen
    };
    for (const auto& c : cases) EXPECT_EQ(levelSelScene::clampCentre(c.in, c.pic, screen), c.out) << c.in.x << "," << c.in.y;
    EXPECT_EQ(levelSelScene::backgroundOf(41), 32);
    EXPECT_EQ(levelSelScene::backgroundOf(5041), 32);  // elite: its normal section's picture
    EXPECT_EQ(levelSelScene::backgroundOf(7011), 42);
    EXPECT_EQ(levelSelScene::backgroundOf(3001), 0);
}

TEST_F(Map, DragMovesTheMapAndReleaseGlidesBack) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    const auto start = m->mapPic()->getPosition();
    loop.touchDown({320, 600});
    loop.touchMove({360, 600});
    EXPECT_TRUE(m->isTouchMoved);
    EXPECT_EQ(m->mapPic()->getPosition(), (start + eng::Vec2{40, 0}));
    loop.step(0.1);  // no follow or clamp step while dragging
    EXPECT_EQ(m->mapPic()->getPosition(), (start + eng::Vec2{40, 0}));
    loop.touchMove({760, 600});  // clamped: the picture keeps covering the screen
    EXPECT_EQ(m->mapPic()->getPosition(), (eng::Vec2{480, start.y}));
    EXPECT_EQ(m->offsetX, 480);
    loop.touchUp({760, 600});
    EXPECT_FALSE(m->isTouchMoved);
    loop.run(3);
    EXPECT_EQ(m->mapPic()->getPosition(), start);
    // A tap without a move closes the road panel and frees the start button.
    m->curLevelId = 901162;
    m->fightBtnResponse();
    ASSERT_TRUE(m->roadPanel()->isVisible());
    loop.tap({320, 700});
    EXPECT_FALSE(m->roadPanel()->isVisible());
    EXPECT_TRUE(m->canMove);
}

// The map opens with its picture's bottom on the screen's: every node is either clear below the
// title plate or wholly above the screen, in the tour's section and in every drawn section map.
TEST_F(Map, NoNodeOpensUnderTheTitle) {
    namespace fs = std::filesystem;
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    const eng::Rect title = guideOverlay::worldBox(w("titlebg", m->frame()));
    const float top = eng::director().getWinSize().height;
    ASSERT_GT(title.size.height, 0);
    auto clear = [&](float low, float high) { return high <= title.minY() || low >= top; };
    int nodes = 0;
    for (const auto& c : m->mapPic()->getChildren()) {
        if (c->getName().empty() || !std::isdigit(static_cast<unsigned char>(c->getName()[0]))) continue;
        const eng::Rect box = guideOverlay::worldBox(c.get());
        EXPECT_TRUE(clear(box.minY(), box.maxY())) << c->getName() << " at " << box.minY() << "…" << box.maxY();
        ++nodes;
    }
    EXPECT_GT(nodes, 5);
    int maps = 0;
    for (const auto& e : fs::directory_iterator(fs::path(GAME_BUILD_RES_DIR) / "Json/Velmire_Level")) {
        if (e.path().filename().string().rfind("layout", 0) != 0) continue;
        std::ifstream in(e.path());
        const json pic = json::parse(in).at("root").at("children").at(0);
        const float bottom = pic.at("position")[1].get<float>() - pic.at("size")[1].get<float>() / 2;
        for (const auto& n : pic.at("children")) {
            const std::string name = n.at("name");
            if (!std::isdigit(static_cast<unsigned char>(name[0]))) continue;
            const float y = bottom + n.at("position")[1].get<float>(), half = n.at("size")[1].get<float>() / 2;
            EXPECT_TRUE(clear(y - half, y + half)) << e.path().filename() << " node " << name << " at " << y;
        }
        ++maps;
    }
    EXPECT_GT(maps, 50);
}

TEST_F(Map, RetreatAndBackKey) {
    role(1);
    auto* m = open();
    ASSERT_NE(m, nullptr);
    loop.pressBack();
    EXPECT_TRUE(m->confirmBox()->isShown());
    EXPECT_EQ(m->confirmBox()->text(), MESSAGE_TIPS("BATTLE_BACK_CONFIRM"));
    loop.pressBack();
    EXPECT_FALSE(m->confirmBox()->isShown());
    loop.pressBack();
    EXPECT_TRUE(m->confirmBox()->isShown());
    loop.run(5);
    tap(m->confirmBox()->confirmButton());  // the back key's confirm closes at once
    EXPECT_TRUE(app().viewName().empty());

    m = open();
    m->retreat_onClick();
    loop.run(5);
    tap(m->confirmBox()->confirmButton());
    EXPECT_EQ(app().viewName().back(), "LevelSelView");  // the frame's way out plays first
    loop.run(5);
    EXPECT_TRUE(app().viewName().empty());
}

TEST_F(Map, TeamChecksInOrder) {
    role(1, 0, 1);  // dead and a full bag: the dead card comes first
    auto* m = open();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->isTeamNotAllowFight(1), "TEAM_CARD_DEAD");
    EXPECT_FALSE(m->isSubscribed());
    EXPECT_EQ(m->msgBox()->text(), MESSAGE_TIPS("TEAM_CARD_DEAD"));
    EXPECT_EQ(m->isTeamNotAllowFight(2), "ENTER_SECTION_WITHOUT_CARD");
    m->fightBtnResponse();
    EXPECT_TRUE(sent.empty());
    role(1, 100, 1);
    EXPECT_EQ(m->isTeamNotAllowFight(1), "CARD_MORE_THAN_LIMIT");
    role(1, 100, 50);
    EXPECT_EQ(m->isTeamNotAllowFight(1), "");
}

TEST_F(Map, GuideHooksOnEntering) {
    role(1);
    auto& guide = createGuideManager();
    guide.episode = 1;
    auto* m = open();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(guide.episode, 2);
    EXPECT_EQ(guide.startStep, 0);  // a run from step 0
    ASSERT_EQ(guide.widgets.size(), 1u);
    EXPECT_EQ(guide.widgets[0].widget.get(), m->startBtn());
    sent.clear();
    guide.widgets[0].callback();  // stands for the start button
    EXPECT_EQ(sent.size(), 1u);

    app().popView();
    loop.run(2);
    guide.episode = 7;  // story on the start node
    m = open();
    EXPECT_NE(m->getChildByName("StoryLayer"), nullptr);
}

TEST_F(Map, CommentAndBarrageLayersTakeTheSectionKind) {
    role(1);
    auto* m = open(11, 2);
    ASSERT_NE(m, nullptr);
    auto* barrage = m->getChildByName<barrageLayer>("barrageLayer");
    ASSERT_NE(barrage, nullptr);
    EXPECT_EQ(barrage->kind(), 3);
    EXPECT_EQ(barrage->getLocalZOrder(), 999);
    tap(m->getChildByName("commentBtn"));
    ASSERT_NE(m->comments(), nullptr);
    EXPECT_EQ(m->comments()->kind(), 3);
    EXPECT_EQ(m->comments()->subject(), 11);
    EXPECT_TRUE(m->comments()->isVisible());
}
