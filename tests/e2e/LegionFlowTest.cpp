// The legion end to end against the test server's role and legion service on loopback: the home's
// legion button opens enlistment (the role has no legion), a creation through its panel takes the
// price and leads to the buildings, the council hall shows the new legion, its member page the
// role alone, whose detail opens, and a chat line typed into the edit box reaches the server and
// comes back as a row.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/testserver/LegionService.h"
#include "LoginWorld.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/layer/legion/LegionHallLayer.h"
#include "app/layer/legion/enlistLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "engine/Director.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Text.h"
#include "framework/ui/TextField.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

struct LegionFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::LegionService> legion;

    void SetUp() override {
        world.startScenes([] { installLegionSubsystem(); });
        legion = testserver::LegionService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/legion.json",
                                                     [] { return plat::clock().unixTime(); });
        ASSERT_NE(legion, nullptr);
        // As the test server does: the legion side learns the role from its login.
        world.zone.on(LOGIN_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            legion->adoptRequest(r.id, r.body);
            auto answers = world.zoneService(r);
            legion->adopt(answers);
            for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
        });
        for (int id : testserver::LegionService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                for (const auto& a : legion->answer(r.id, r.body)) s.send(a.id, a.body, {}, r.connection);
            });
    }
    template <class T>
    T* content() const {
        auto* scene = dynamic_cast<legionScene*>(eng::director().getRunningScene());
        return scene ? dynamic_cast<T*>(scene->outLayer()) : nullptr;
    }
    legionScene* scene() const { return dynamic_cast<legionScene*>(eng::director().getRunningScene()); }
    static std::string textOf(fw::ui::Widget* root, const char* name) {
        auto* t = dynamic_cast<fw::ui::Text*>(fw::ui::seekWidget(root, name));
        return t ? t->getString() : "<none>";
    }
};

}  // namespace

TEST_F(LegionFlow, CreateALegionThenTheHallItsMemberAndAChatLine) {
    ASSERT_TRUE(world.loginToHome());
    auto* p = currentMainPlayer().get();
    ASSERT_EQ(p->getLv(), 30);
    const int64_t diamonds = p->getDiamond();
    auto* home = dynamic_cast<MainLayer*>(dynamic_cast<MainScene*>(eng::director().getRunningScene())->outLayer());
    ASSERT_NE(home, nullptr);
    world.tap(home->widget("Button_Legion"));

    // Enlistment: the fixture's legions, then a creation through the panel.
    ASSERT_TRUE(world.runUntil([&] { return content<enlistLayer>() && !content<enlistLayer>()->legionRows()->getItems().empty(); }));
    auto* enlist = content<enlistLayer>();
    world.run(1.5);  // the rows have come in and the page takes touches again
    world.tap(enlist->widget("establishBtn"));
    ASSERT_TRUE(enlist->widget("createLegion")->isVisible());
    enlist->nameInput()->setString("烈火军团");
    world.tap(enlist->widget("createBtn"));
    ASSERT_TRUE(world.runUntil([&] { return p->getLegionMgr()->getLegionId() != 0 && scene() && !scene()->outLayer(); }));
    const auto creates = world.zone.requestsOf(CLAN_CREATE_REQ);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].body["ClanName"], "烈火军团");
    ASSERT_TRUE(world.runUntil([&] { return p->getDiamond() == diamonds - legionMgr::getCreateLegionCost().second; }));

    // The council hall: the new legion's page, then its one member and that member's detail.
    world.tap(scene()->button("boardRoomBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<LegionHallLayer>() && textOf(content<LegionHallLayer>()->hall(), "name_label") == "烈火军团"; }));
    auto* hall = content<LegionHallLayer>();
    EXPECT_EQ(textOf(hall->hall(), "leader_label"), p->getPlayerName());
    world.tap(hall->widget("member_Btn"));
    ASSERT_TRUE(world.runUntil([&] { return hall->memberList()->getItems().size() == 1; }));
    world.tap(fw::ui::seekWidget(hall->memberList()->getItem(0), "infos_Btn"));
    ASSERT_TRUE(world.runUntil([&] { return hall->detail()->isVisible(); }));
    EXPECT_EQ(textOf(hall->detail(), "playerName_label"), p->getPlayerName());
    world.tap(hall->detail());
    EXPECT_FALSE(hall->detail()->isVisible());

    // The chat: a line typed into the edit box goes to the server and comes back as a row.
    world.tap(hall->widget("chat_Btn"));
    world.tap(hall->widget("send_Btn"));
    ASSERT_TRUE(hall->widget("editBoxlayer")->isVisible());
    hall->editInput()->setString("大家好");
    world.tap(hall->widget("done_Btn"));
    ASSERT_TRUE(world.runUntil([&] {
        const auto& rows = p->getLegionMgr()->getInnerMsg();
        return !rows.empty() && hall->chatList()->getItems().size() == rows.size();
    }));
    EXPECT_EQ(p->getLegionMgr()->getInnerMsg().back().value("Msg", ""), "大家好");
    EXPECT_EQ(hall->editInput()->getString(), "");
}
