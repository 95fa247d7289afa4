// The legion's donation and shop end to end against the test server's role, legion and legion
// shop on loopback: a new legion, its wishing well where two diamond donations reach the first
// chest, which is claimed, then the shop where one good of each tab is bought with the
// contribution the donations gave.
#include <gtest/gtest.h>

#include <memory>

#include "../../tools/testserver/LegionService.h"
#include "../../tools/testserver/LegionShopService.h"
#include "LoginWorld.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayer.h"
#include "app/layer/BoxRewardLayer.h"
#include "app/layer/legion/armyShopLayer.h"
#include "app/layer/legion/donationLayer.h"
#include "app/net/msgManager.h"
#include "app/scenes/LegionScene.h"
#include "app/scenes/MainScene.h"
#include "app/views/MainLayer.h"
#include "engine/Director.h"
#include "framework/ui/ImageView.h"
#include "framework/ui/ListView.h"
#include "framework/ui/Widget.h"
#include "platform/Clock.h"

using namespace MSG_TYPE;

namespace {

// Fixture that puts three test services behind the fake zone server: the role's, the legion's and
// the legion shop's. Each keeps its own state, so the handlers pass one service's answers to
// another before sending them, which keeps diamonds, contribution and membership in step across
// the three.
struct LegionShopFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<testserver::LegionService> legion;
    // Declared after the legion service it is built on, so it is destroyed first.
    std::unique_ptr<testserver::LegionShopService> shop;

    void SetUp() override {
        world.startScenes([] { installLegionSubsystem(); });
        legion = testserver::LegionService::fromFile(std::string(GAME_SOURCE_RES_DIR) + "/../tools/testserver/fixtures/legion.json",
                                                     [] { return plat::clock().unixTime(); });
        ASSERT_NE(legion, nullptr);
        // Dereferences the legion service, so it has to come after the null check above, which
        // ends SetUp on a failed fixture load.
        shop = std::make_unique<testserver::LegionShopService>(*legion, *world.cards, [] { return plat::clock().unixTime(); });
        // The legion service sees the login request first and then the role service's answers,
        // both before anything is sent.
        world.zone.on(LOGIN_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            legion->adoptRequest(r.id, r.body);
            auto answers = world.zoneService(r);
            legion->adopt(answers);
            for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
        });
        // One handler body serves every legion request; r.id tells the service which one it is
        // answering.
        for (int id : testserver::LegionService::requestIds())
            world.zone.on(id, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
                auto answers = legion->answer(r.id, r.body);
                // The role service takes in the legion's answers before the client gets them,
                // because creation and donations change values that belong to the role.
                world.cards->adopt(answers);
                for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
            });
        // Here the hand-over runs the other way: the shop answers and the legion service adopts
        // the result.
        world.zone.on(CLAN_SHOP_REQ, [this](support::FakeGameServer& s, const support::FakeGameServer::Request& r) {
            auto answers = shop->answer(r.id, r.body);
            legion->adopt(answers);
            for (const auto& a : answers) s.send(a.id, a.body, {}, r.connection);
        });
    }
    legionScene* scene() const { return dynamic_cast<legionScene*>(eng::director().getRunningScene()); }
    template <class T>
    T* content() const {
        // Null while another scene runs, while no layer is open, or when the layer is of another
        // type, so runUntil can poll it across transitions.
        return scene() ? dynamic_cast<T*>(scene()->outLayer()) : nullptr;
    }
};

}  // namespace

TEST_F(LegionShopFlow, DonateClaimTheFirstChestAndBuyOnBothTabs) {
    ASSERT_TRUE(world.loginToHome());
    auto* p = currentMainPlayer().get();
    legionMgr* m = p->getLegionMgr();
    m->createLegionReq("烈火军团", 1);
    // The id must arrive before the home button is tapped: a role without a legion is led to
    // enlistment, not to the buildings.
    ASSERT_TRUE(world.runUntil([&] { return m->getLegionId() != 0; }));
    auto* home = dynamic_cast<MainLayer*>(dynamic_cast<MainScene*>(eng::director().getRunningScene())->outLayer());
    ASSERT_NE(home, nullptr);
    world.tap(home->widget("Button_Legion"));
    ASSERT_TRUE(world.runUntil([&] { return scene() && scene()->button("wishBuildBtn"); }));
    world.run(1.5);

    // The wishing well: two diamond donations, 700 contribution, then the first chest.
    world.tap(scene()->button("wishBuildBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<donationLayer>() != nullptr; }));
    auto* d = content<donationLayer>();
    // Read after the creation, so that its price stays out of the 200 checked below.
    const int64_t diamonds = p->getDiamond();
    world.tap(d->widget("diamondDonation"));
    // Each donation gives 350 and takes 100 diamonds. Waiting for the first answer keeps the
    // second tap a separate donation: 350, then 700.
    ASSERT_TRUE(world.runUntil([&] { return m->getTodayDonated() == 350; }));
    world.run(1.0);
    world.tap(d->widget("diamondDonation"));
    // Today's total and the role's own contribution are separate values, so both are awaited; the
    // purchases below spend the second.
    ASSERT_TRUE(world.runUntil([&] { return m->getTodayDonated() == 700 && p->getDonation() == 700; }));
    EXPECT_EQ(p->getDiamond(), diamonds - 200);
    world.tap(d->widget("box_1"));
    auto* box = dynamic_cast<BoxRewardLayer*>(d->getChildByName("chestPreview"));
    ASSERT_NE(box, nullptr);
    world.tap(box->okButton());
    ASSERT_TRUE(world.runUntil([&] { return m->isDonatedRewardClaimed(1); }));
    world.run(0.2);
    EXPECT_EQ(dynamic_cast<fw::ui::ImageView*>(d->widget("box_1"))->getImage(),
              donationLayer::chestImage(1, donationLayer::Chest::CLAIMED));
    world.tap(d->widget("closeBtn"));
    // No open layer means the buildings are in front again, which the shop button needs.
    ASSERT_TRUE(world.runUntil([&] { return scene() && !scene()->outLayer(); }));
    world.run(1.1);

    // The shop: the first legion good (100), then the first time-limited good (205).
    world.tap(scene()->button("shopBuildBtn"));
    ASSERT_TRUE(world.runUntil([&] { return content<armyShopLayer>() && content<armyShopLayer>()->itemList()->getItems().size() == 20; }));
    auto* s = content<armyShopLayer>();
    world.run(0.5);
    // The row and the confirm panel both name their button buyBtn, so each search starts from its
    // own root.
    world.tap(fw::ui::seekWidget(s->itemList()->getItem(0), "buyBtn"));
    ASSERT_TRUE(s->buyVerify()->isVisible());
    world.tap(fw::ui::seekWidget(s->buyVerify(), "buyBtn"));
    // 700 - 100 = 600.
    ASSERT_TRUE(world.runUntil([&] { return p->getDonation() == 600; }));
    world.run(1.6);
    world.tap(s->widget("limitBtn"));
    // Both tabs are read through the same itemList, so the tab must have changed before row 0
    // means a time-limited good.
    ASSERT_EQ(s->curType, armyShopLayer::TAB::LIMIT);
    world.tap(fw::ui::seekWidget(s->itemList()->getItem(0), "buyBtn"));
    ASSERT_TRUE(s->buyVerify()->isVisible());
    world.tap(fw::ui::seekWidget(s->buyVerify(), "buyBtn"));
    const auto* limited = m->getClanShopData(legionMgr::SHOP_LIST::LIMIT_SHOP);
    // 600 - 205 = 395. The bought count is read again through the pointer on each poll, so the
    // client's own shop data must have followed the answer too.
    ASSERT_TRUE(world.runUntil([&] { return p->getDonation() == 395 && limited->front().bought() == 1; }));
    const auto buys = world.zone.requestsOf(CLAN_SHOP_REQ);
    // At least two, since only the last two requests are examined; it also keeps size() - 2 from
    // wrapping below zero.
    ASSERT_GE(buys.size(), 2u);
    EXPECT_EQ(buys[buys.size() - 2].body["ShopType"], 1);
    EXPECT_EQ(buys.back().body["ShopType"], 2);
}
