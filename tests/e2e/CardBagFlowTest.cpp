// From the login to the role detail answer against the test server's role on loopback: the bag,
// the teams and the arms as the card fixture has them, then the card requests with their pushes.
#include <gtest/gtest.h>

#include <set>

#include "LoginWorld.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/net/msgManager.h"
#include "app/net/netManager.h"
#include "app/scenes/LoginSceneFlow.h"
#include "config.h"
#include "platform/FileUtils.h"

using namespace MSG_TYPE;

namespace {

// The counters are raised by the view callbacks that enterWorld() installs, and the tests poll
// them through world.runUntil(). Members are destroyed in reverse order, so the flow goes before
// the world it ran against.
struct CardBagFlow : ::testing::Test {
    e2e::LoginWorld world;
    std::unique_ptr<login::LoginFlow> flow;
    int newRole = 0, entered = 0;

    // The shipped tables, read afresh.
    void SetUp() override {
        // The paths come before the reset, so that tables loaded from here on are looked up in
        // these two directories.
        plat::FileUtils::instance().setSearchPaths({GAME_BUILD_RES_DIR, GAME_SOURCE_RES_DIR});
        db::resetTables();
    }
    // Paths and tables are process-wide, so both are put back and the next test does not inherit
    // this one's.
    void TearDown() override {
        plat::FileUtils::instance().setSearchPaths({});
        db::resetTables();
    }

    // A new role names itself, picks its camp and runs the loading chain into the world.
    void enterWorld() {
        // Each step waits for the one before it: the server list before the login, the new role
        // prompt before the name and camp, the camp before the loading chain. It returns void
        // because gtest's ASSERT macros need that.
        login::FlowView v;
        v.showNewRole = [this] { ++newRole; };
        v.enterMain = [this] { ++entered; };
        flow = std::make_unique<login::LoginFlow>(v, login::flowOptions());
        flow->startWebRequests(1203);
        flow->enter();
        ASSERT_TRUE(world.runUntil([&] { return flow->listBuilt(); }));
        flow->login();
        ASSERT_TRUE(world.runUntil([&] { return newRole > 0; }));
        net().send(NAME_CHG_REQ, {{"Name", "王五"}, {"Title", 0}});
        net().send(SELECT_CAMP_REQ, {{"Campidx", 2}});
        // Name and camp are sent back to back, and this looks at the role the service holds, so
        // the chain starts only once the server has the camp.
        ASSERT_TRUE(world.runUntil([&] { return world.service->roles().begin()->second.camp == 2; }));
        currentMainPlayer()->startLoadingChain();
        ASSERT_TRUE(world.runUntil([&] { return entered > 0; }));
    }
    cardManager& cards() { return *currentMainPlayer()->getCardManager(); }
    // Keeps the list's order, so comparing the result checks each card's position as well as its
    // membership.
    static std::vector<int64_t> wids(const cardManager::CardList& l) {
        std::vector<int64_t> out;
        for (const auto& c : l) out.push_back(c->getWid());
        return out;
    }
};

}  // namespace

TEST_F(CardBagFlow, RoleDetailFillsBagTeamsAndArmsFromTheFixture) {
    enterWorld();
    auto& bag = cards();
    const auto& fixture = world.cards->cards();
    // The size is asserted first because the loop below uses one index for both the bag and the
    // fixture.
    ASSERT_EQ(bag.getMaxSlot(), static_cast<int>(fixture.size()));
    EXPECT_EQ(bag.getMaxGridNum(), 60);
    for (size_t i = 0; i < fixture.size(); ++i) {
        const auto& card = bag.getPlayerCardList()[i];
        EXPECT_EQ(card->getWid(), fixture[i]["WID"]);
        EXPECT_EQ(card->getId(), fixture[i]["ID"]);
        EXPECT_EQ(card->getHp(), fixture[i]["Hp"]);
        EXPECT_FALSE(card->getName().empty()) << card->getId();  // every kind has its row
    }
    // Teams count from 1 in the bag and from 0 in the fixture: team 3 is compared with teams()[2].
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(wids(bag.getTeamByIndex(t)), world.cards->teams()[t - 1]) << t;
    EXPECT_EQ(bag.getVaildTeamNum(), 4);
    EXPECT_EQ(bag.getImportTeamLeader()->getId(), 11);

    // Kinds, grades, careers, a worn arm, a locked card, a board and a wounded card.
    std::set<int64_t> grades, careers;
    for (const auto& c : bag.getPlayerCardList()) {
        grades.insert(c->getGrade());
        careers.insert(c->getCareer());
    }
    EXPECT_EQ(grades.size(), 6u);
    EXPECT_EQ(careers.size(), 5u);
    auto armed = bag.getCardByWid(5);
    ASSERT_EQ(armed->getArm().size(), 2u);
    // The 2 is a key, not a position: with two entries, position 2 would be past the end.
    EXPECT_EQ(armed->getArm().at(2)->getWid(), 503);
    EXPECT_TRUE(bag.getCardByWid(6)->getisLock());
    EXPECT_EQ(bag.getCardByWid(6)->getWeaponLevel(), 1);
    EXPECT_TRUE(bag.getCardByWid(9)->isPoYi());
    EXPECT_TRUE(bag.isCardInBook(700));
    EXPECT_TRUE(bag.isCardInBook(202));

    auto* arms = currentMainPlayer()->getArmManager();
    EXPECT_EQ(arms->getMaxSlot(), 40);
    ASSERT_EQ(arms->getArmCount(), 6);
    EXPECT_EQ(arms->getArmList()[0]->getName(), "破旧的玉环");
}

TEST_F(CardBagFlow, CardRequestsAreAppliedWithTheirPushesFirst) {
    enterWorld();
    auto& bag = cards();
    // Collects the bag's event names in arrival order, so the exact comparisons below also catch a
    // missing, repeated or swapped event.
    std::vector<std::string> order;
    fw::SubscriptionBag subs;
    for (const char* name : {EVENT_CODE::UPDATECARD, EVENT_CODE::UPDATETEAM, EVENT_CODE::UPDATA_MATRIX})
        subs.add(bag.addEventListener(name, [&order](const nlohmann::json& e) { order.push_back(e["name"]); }));
    int roleChanges = 0;
    subs.add(currentMainPlayer()->addEventListener(EVENT_CODE::UPDATEROLE, [&](const nlohmann::json&) { ++roleChanges; }));

    bag.sendAddTeamPlayer(3, 11);
    // The team event is expected last, so waiting for it lets the card event be recorded first.
    // The empty check guards back(), which is undefined on an empty vector.
    ASSERT_TRUE(world.runUntil([&] { return !order.empty() && order.back() == EVENT_CODE::UPDATETEAM; }));
    EXPECT_EQ(order, (std::vector<std::string>{EVENT_CODE::UPDATECARD, EVENT_CODE::UPDATETEAM}));
    EXPECT_EQ(roleChanges, 1);
    EXPECT_EQ(wids(bag.getTeamByIndex(3)), (std::vector<int64_t>{3, 10, 11}));
    EXPECT_EQ(bag.getCardByWid(11)->getTeamIndex(), 3);
    // The server's own teams must agree with the client's; index 2 is team 3.
    EXPECT_EQ(world.cards->teams()[2], (std::vector<int64_t>{3, 10, 11}));

    bag.changeTeamInfo(1, 6, 2);  // the leader's neighbour makes way for a card of team 2
    ASSERT_TRUE(world.runUntil([&] { return bag.getTeamWids(1).size() == 4 && bag.getTeamWids(1)[1] == 2; }));
    // Index 0 means the card is in no team.
    EXPECT_EQ(bag.getCardByWid(6)->getTeamIndex(), 0);

    bag.sendLeaveTeam(2, 999);  // not a card of the role: refused, nothing changes
    // The third team request, after the add and the change.
    ASSERT_TRUE(world.runUntil([&] { return world.zone.requestsOf(TEAM_REQ).size() == 3; }));
    // A refusal changes nothing that could be polled, so a fixed half second gives the answer time
    // to arrive.
    world.run(0.5);
    // Card 2 is still listed here although it now also stands in team 1.
    EXPECT_EQ(wids(bag.getTeamByIndex(2)), (std::vector<int64_t>{7, 8, 2}));

    bag.sendLock(2, cardManager::CRADLOCK::LOCK, nullptr);
    ASSERT_TRUE(world.runUntil([&] { return bag.getCardByWid(2)->getisLock(); }));

    // Drops the events of the team requests, which would otherwise break the exact comparison
    // below.
    order.clear();
    bag.UpMatrix(331, 7, 1, 8);
    ASSERT_TRUE(world.runUntil([&] { return !order.empty() && order.back() == EVENT_CODE::UPDATA_MATRIX; }));
    EXPECT_EQ(order, (std::vector<std::string>{EVENT_CODE::UPDATECARD, EVENT_CODE::UPDATA_MATRIX}));
    // Card 7 and entry 8 are the ones named in the request, and the entry now reads level 1.
    EXPECT_EQ(bag.getCardByWid(7)->getMatrixsInfo()[8]["Lvl"], 1);
}
