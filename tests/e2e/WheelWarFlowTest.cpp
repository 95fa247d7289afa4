// The wheel war end to end against the test server's role and wheel-war service on loopback, on a
// Thursday (inside the weekly window): the home's fight panel opens the wheel-war home, which asks
// for the role's state; a card picked for an empty middle slot goes over the wire and comes back
// in the team; a rescue relation is activated; a search finds the opponent, an attack plays every
// round in the fight view and, when its result is tapped, the home asks for its state again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../../tools/testserver/WheelWarService.h"
#include "LoginWorld.h"
#include "app/MyApp.h"
#include "app/card/CardLayer.h"
#include "app/data/battleAmongManager.h"
#include "app/data/mainPlayer.h"
#include "app/layer/ConfirmBoxLayer.h"
#include "app/layer/battleAmong/BattleAmongCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongMainLayer.h"
#include "app/layer/battleAmong/BattleAmongRescueCardSelLayer.h"
#include "app/layer/battleAmong/BattleAmongRescueLayer.h"
#include "app/layer/battleAmong/BattleAmongSeekLayer.h"
#include "app/layer/missionFiniRankLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/BattleAmongScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "app/views/attackScene.h"
#include "app/views/battleAmongAtkView.h"
#include "engine/Director.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

// Thursday 2024-01-04 12:00 in Asia/Shanghai (04:00 UTC: Thursday in either zone).
constexpr double kThursdayNoon = 1704340800;

struct WheelWarFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::WheelWarService> wheel;

    void SetUp() override {
        world.loop.clock().setWall(kThursdayNoon);
        world.startScenes([] {
            installBattleSubsystem();
            installWheelWarSubsystem();
        });
        wheel = testserver::WheelWarService::fromFile(
            std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/wheelwar.json", world.cards.get());
        ASSERT_NE(wheel, nullptr);
        for (int id : testserver::WheelWarService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                auto answers = wheel->answer(r.id, r.body);
                world.cards->adopt(answers);
                for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
            });
    }
    BattleAmongScene* scene() const { return dynamic_cast<BattleAmongScene*>(eng::director().getRunningScene()); }
    template <class T>
    T* layer() const {
        auto* s = scene();
        return s ? dynamic_cast<T*>(s->curLayer) : nullptr;
    }
    std::vector<nlohmann::json> asked(int type) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : world.zone.requestsOf(WHEEL_WAR_REQ))
            if (r.body.value("msgtype", -1) == type) out.push_back(r.body);
        return out;
    }
    template <class T>
    T* child() const {
        if (auto* s = eng::director().getRunningScene())
            for (const auto& c : s->getChildren())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The first card tile under `root` that `accept` takes.
    static cardLayer* tileUnder(eng::Node* root, const std::function<bool(cardLayer*)>& accept) {
        if (auto* t = dynamic_cast<cardLayer*>(root); t && accept(t)) return t;
        for (const auto& c : root->getChildren())
            if (auto* t = tileUnder(c.get(), accept)) return t;
        return nullptr;
    }
    bool enterWheelWar() {
        auto* home = dynamic_cast<MainScene*>(app().rootScene());
        auto* main = home ? dynamic_cast<MainLayer*>(home->outLayer()) : nullptr;
        if (!main) return false;
        world.tap(main->widget("Button_Fight"));
        world.run(1.5);
        world.tap(main->widget("Button_Battle"));
        return world.runUntil([&] { return layer<BattleAmongMainLayer>() != nullptr && !asked(1).empty(); });
    }
};

}  // namespace

TEST_F(WheelWarFlow, TeamEditRescueSearchAttackAndBackToTheHome) {
    ASSERT_TRUE(world.loginToHome());
    ASSERT_TRUE(enterWheelWar());
    battleAmongManager* m = currentMainPlayer()->getBattleAmongManager();
    ASSERT_TRUE(world.runUntil([&] { return !m->getTeamInfo(battleAmongManager::TEAM_INDEX::VANGUARD).empty(); }));
    world.run(1.5);  // the home's enter action

    // The middle team (two of six) takes a card picked for an empty slot.
    const auto middle = wheel->team(1);
    world.tap(layer<BattleAmongMainLayer>()->widget("CheckBoxMiddleTeam"));
    world.run(0.5);
    world.tap(fw::ui::seekWidget(layer<BattleAmongMainLayer>()->widget("ButtonMainTeam" + std::to_string(middle.size() + 1)), "ButtonAdd"));
    battleAmongCardSelLayer* picker = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (picker = child<battleAmongCardSelLayer>()) != nullptr; }));
    world.run(1.0);
    cardLayer* tile = tileUnder(picker, [](cardLayer* t) { return t->getWid() != 0 && t->isVisible(); });
    ASSERT_NE(tile, nullptr);
    const int64_t chosen = tile->getWid();
    world.tap(tile->getTouchLayer());
    ASSERT_TRUE(world.runUntil([&] { return wheel->team(1).size() == middle.size() + 1; }));
    const auto edits = asked(2);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]["wheelcard"]["op"], 1);
    EXPECT_EQ(edits[0]["wheelcard"]["WheelTeamID"], battleAmongManager::TEAM_INDEX::MIDDLE);
    EXPECT_EQ(edits[0]["wheelcard"]["WheelCardWID"], chosen);
    ASSERT_TRUE(world.runUntil([&] { return m->isAlreadyInTeam(chosen); }));

    // Rescue: the first relation not yet active, through its picker or its price confirm.
    world.tap(layer<BattleAmongMainLayer>()->widget("ButtonMainRescue"));
    BattleAmongRescueLayer* rescue = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (rescue = layer<BattleAmongRescueLayer>()) != nullptr; }));
    world.run(1.5);
    auto* groups = dynamic_cast<fw::ui::ListView*>(rescue->widget("ListView"));
    ASSERT_NE(groups, nullptr);
    // Relation 15 of group 4 takes a kind-2 card; the role's cards 14 and 18 are free.
    const auto& items = groups->getItems();
    ASSERT_GE(items.size(), 4u);
    groups->jumpToPercentVertical(100.0f * 3 / static_cast<float>(items.size() - 1));
    world.run(0.3);
    world.tap(fw::ui::seekWidget(items[3], "Relation_15"));
    BattleAmongRescueCardSelLayer* cards = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (cards = child<BattleAmongRescueCardSelLayer>()) != nullptr; }));
    world.run(1.0);
    cardLayer* free = tileUnder(cards, [](cardLayer* t) { return t->getWid() != 0 && t->isVisible(); });
    ASSERT_NE(free, nullptr);
    const int64_t given = free->getWid();
    world.tap(free->getTouchLayer());
    world.run(0.3);
    world.tap(fw::ui::seekWidget(cards, "ConfirmBtn"));  // where the layout's card count stood
    ASSERT_TRUE(world.runUntil([&] { return !asked(2).empty() && asked(2).back()["wheelcard"]["op"] == 4; }));
    EXPECT_EQ(asked(2).back()["wheelcard"]["WheelCardID"], 15);
    EXPECT_EQ(asked(2).back()["wheelcard"]["WheelCardWID"], given);
    ASSERT_TRUE(world.runUntil([&] { return m->isActivation(15); }));
    world.tap(rescue->widget("ButtonClose"));
    ASSERT_TRUE(world.runUntil([&] { return layer<BattleAmongMainLayer>() != nullptr; }));
    world.run(1.5);

    // Search (the first sends no opponent), then attack: every round in the fight view.
    world.tap(layer<BattleAmongMainLayer>()->widget("ButtonMainSearch"));
    ASSERT_TRUE(world.runUntil([&] { return layer<BattleAmongSeekLayer>() != nullptr; }, 400));
    ASSERT_EQ(asked(3).size(), 1u);
    EXPECT_EQ(asked(3)[0]["searchinfo"]["enemyuin"], 0);
    world.run(1.5);
    auto* home = scene();
    world.tap(layer<BattleAmongSeekLayer>()->widget("ButtonAttack"));
    battleAmongAtkView* view = nullptr;
    ASSERT_TRUE(world.runUntil([&] { return (view = dynamic_cast<battleAmongAtkView*>(eng::director().getRunningScene())) != nullptr; }));
    ASSERT_EQ(asked(7).size(), 1u);
    EXPECT_EQ(asked(7)[0]["fightinfo"]["enemyuin"], m->getEnemyInfo().uin);
    EXPECT_GE(view->roundCount(), 2u);
    ASSERT_TRUE(world.runUntil([&] { return view->resultPanel() && view->resultPanel()->takesTaps(); }, 12000));
    const size_t before = asked(1).size();
    world.tap(fw::ui::seekWidget(view->resultPanel(), "Panel_Center"));
    ASSERT_TRUE(world.runUntil([&] { return eng::director().getRunningScene() == home; }, 400));
    ASSERT_TRUE(world.runUntil([&] { return asked(1).size() > before; }));
    ASSERT_TRUE(world.runUntil([&] { return layer<BattleAmongMainLayer>() != nullptr; }));
}
