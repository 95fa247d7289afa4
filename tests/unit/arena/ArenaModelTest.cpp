// The arena model over a role whose answers the test delivers: its rules, its teams and lists,
// its requests and the events it announces.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "app/data/pvpManager.h"
#include "app/data/roleValues.h"
#include "platform/Json.h"

using nlohmann::json;

namespace {

// A card as the server sends it. MaxHp is fixed at 100, so a lower hp makes a wounded card.
json card(int64_t kind, int64_t wid, int64_t hp = 100, int64_t lv = 5) {
    return {{"ID", kind}, {"WID", wid}, {"Lvl", lv}, {"Hp", hp}, {"MaxHp", 100}};
}
// Uses the WID as the ID too, which matches the cards that bag() deals.
json teamOf(std::initializer_list<int64_t> wids) {
    json out = json::array();
    for (auto w : wids) out.push_back({{"WID", w}, {"ID", w}});
    return {{"TeamCards", out}};
}

// Records the names of the arena events in the order they arrive, next to the requests that the
// base fixture gathers in sent.
struct ArenaModel : hometest::HomeFixture {
    pvpManager* pvp = nullptr;
    std::vector<std::string> events;
    // Keeps the listeners registered, since a subscription ends with its object.
    std::vector<fw::Subscription> subs;

    void SetUp() override {
        HomeFixture::SetUp();
        pvp = player->getPvpManager();
        // Only events listed here are recorded, so an empty events list says nothing about others.
        for (const char* e : {pvpManager::PVP_EVENT::ALL_INFO, pvpManager::PVP_EVENT::UPDATE_ENEMYINFO,
                              pvpManager::PVP_EVENT::UPDATE_RANKLIST, pvpManager::PVP_EVENT::UPDATE_TEAM,
                              pvpManager::PVP_EVENT::GLORY_STORE, pvpManager::PVP_EVENT::STORE_BUY,
                              pvpManager::PVP_EVENT::VIEW_TEAM, pvpManager::PVP_EVENT::ENTER_PVP})
            subs.push_back(pvp->addEventListener(e, [this](const fw::EventRecord& r) { events.push_back(r.at("name")); }));
    }
    void TearDown() override {
        // Listeners go first, while the player and its arena model still exist.
        subs.clear();
        HomeFixture::TearDown();
    }
    // Bag cards 1..6 (kinds 1..6) at `hp`; team 1 holds cards 1 and 2.
    void bag(int64_t hp = 100) {
        json cards = json::array();
        // Card i has kind, WID and level i, so WIDs and level sums can be read straight off a
        // team.
        for (int i = 1; i <= 6; ++i) cards.push_back(card(i, i, hp, i));
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 50}, {"Cards", cards}}},
                                                {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 1}}, {{"WID", 2}}}}}}}}}});
        // Drops whatever loading the bag has sent, so a test counts only its own requests.
        sent.clear();
    }
    // Delivers sub-code 1, the answer that carries the whole arena state.
    void all(json info) { answer(MSG_TYPE::JJC_RES, {{"MsgType", 1}, {"Info", std::move(info)}}); }
    // Lists a team by WID and writes 0 for an empty position, which no bag card uses.
    std::vector<int64_t> wids(const pvpManager::CardList& team) {
        std::vector<int64_t> out;
        for (const auto& c : team) out.push_back(c ? c->getWid() : 0);
        return out;
    }
};

TEST_F(ArenaModel, RecordRulesWinRateGloryAndGrades) {
    struct Case {
        int64_t wins, losses, rate;
    };
    // The rate is a whole percentage rounded down: 2 of 3 gives 66. A record without fights gives
    // 0 rather than a division by zero.
    for (auto c : {Case{0, 0, 0}, Case{3, 1, 75}, Case{2, 1, 66}, Case{1, 2, 33}})
        EXPECT_EQ(pvpManager::winRateOf(c.wins, c.losses), c.rate) << c.wins << "/" << c.losses;
    struct Rank {
        int64_t rank, glory;
    };
    // Rank 0 and a rank far down the list both earn nothing.
    for (auto r : {Rank{1, 4800}, Rank{10, 2100}, Rank{11, 1800}, Rank{0, 0}, Rank{999999, 0}})
        EXPECT_EQ(pvpManager::gloryPerHour(r.rank), r.glory) << r.rank;
    EXPECT_EQ(pvpManager::gradeEndWins(2), 30);
    EXPECT_EQ(pvpManager::winsToNextGrade(pvpManager::gradeEndWins(15), 1500), 0);  // the top grade: 0, not negative
    // 30 wins needed less the 12 already won.
    EXPECT_EQ(pvpManager::winsToNextGrade(30, 12), 18);

    bag();
    all({{"JjcBase", {{"Top", 11}, {"VNum", 2}, {"FNum", 1}, {"Lvl", 2}}}, {"FightNum", 4}, {"ChgNum", 2},
         {"DefendLineup", 3}, {"NextAttackNumAddTime", now + 60}});
    // These values are derived from the answer: 2 wins and 1 loss give 66, rank 11 earns 1800, and
    // level 2 needs the 30 wins that end its grade.
    const auto& info = pvp->getPvpInfo();
    EXPECT_EQ(info.rank, 11);
    EXPECT_EQ(info.winRate, 66);
    EXPECT_EQ(info.gloryAward, 1800);
    EXPECT_EQ(info.needWin, 30);
    EXPECT_EQ(info.maxGlory, 800000);
    EXPECT_EQ(pvp->getDefendLineup(), 3);
    EXPECT_EQ(pvp->getFightNumRecoverTime(), now + 60);
    EXPECT_EQ(events, std::vector<std::string>{"PVP_ALL_INFO"});
}

TEST_F(ArenaModel, TeamsAreFullHpCopiesOrBagCardsAndTheFlagSwapsInTeamOne) {
    // At 40 hp a bag card can be told from a copy restored to 100.
    bag(40);
    auto bagCard = player->getCardManager()->getCardByWid(3);
    all({{"Team", teamOf({5, 77, 6})}, {"AttkTeam", teamOf({3, 4, 99})}});
    auto atk = pvp->getAtkTeam();
    // A WID the bag lacks leaves its position empty; sums skip it.
    EXPECT_EQ(wids(atk), (std::vector<int64_t>{3, 4, 0}));
    // The attack team holds copies, so their full hp must not reach the wounded card in the bag.
    EXPECT_NE(atk[0].get(), bagCard.get());
    EXPECT_EQ(atk[0]->getHp(), 100);
    EXPECT_EQ(bagCard->getHp(), 40);
    EXPECT_EQ(pvpManager::totalLevel(atk), 3 + 4);
    EXPECT_EQ(wids(pvp->getDefTeam()), (std::vector<int64_t>{5, 0, 6}));
    EXPECT_EQ(pvp->getDefTeam()[0].get(), player->getCardManager()->getCardByWid(5).get());  // the bag's own
    EXPECT_TRUE(pvp->isCardOnPvpAtkTeam(bagCard->getGroupId()));
    // Card 1 is in the role's team 1 but not in the attack team just sent, and the flag is still
    // 0.
    EXPECT_FALSE(player->getCardManager()->getCardByWid(1)->isInPvpTeam());

    answer(MSG_TYPE::JJC_RES, {{"MsgType", 2}, {"Enemy", {{"Cards", json::array({card(7, 101)})}, {"Flag", 1}, {"ChgNum", 1}}}});
    // With flag 1 the attack team is cards 1 and 2 of team 1, no longer the 3 and 4 sent before.
    EXPECT_EQ(wids(pvp->getAtkTeam()), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(pvp->getAtkTeam()[0]->getHp(), 100);
    // The change lands on a copy that is thrown away at once, so the next call shows 100 again.
    pvp->getAtkTeam()[0]->setHp(1);
    EXPECT_EQ(pvp->getAtkTeam()[0]->getHp(), 100);  // fresh copies at each call
    EXPECT_TRUE(player->getCardManager()->getCardByWid(1)->isInPvpTeam());
    EXPECT_EQ(pvp->getPvpInfo().chgNum, 1);

    // A full answer without an Enemy part sets the flag back to 0, and the attack team it brings
    // counts again.
    all({{"AttkTeam", teamOf({3})}});
    EXPECT_EQ(pvp->getPvpInfo().flag, 0);
    EXPECT_EQ(wids(pvp->getAtkTeam()), (std::vector<int64_t>{3}));

    // Sub-code 11 replaces the attack team and 7 the defence team. Each leaves the other alone and
    // announces one update, hence the count of 2.
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 11}, {"AttkTeam", teamOf({4, 5})}});
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 7}, {"Team", teamOf({6})}});
    EXPECT_EQ(wids(pvp->getAtkTeam()), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(wids(pvp->getDefTeam()), (std::vector<int64_t>{6}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "PVP_UPDATE_TEAM"), 2);
}

TEST_F(ArenaModel, OpponentRecordRobotNamesAndCards) {
    bag();
    // A non-zero Npc marks a robot, whose name comes from the table row with that number. The name
    // in the answer is there to be overruled.
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 5},
                               {"SelfEnemy",
                                {{"Npc", 3}, {"Name", "冒名者"}, {"RoleLvl", 28},
                                 {"JjcBase", {{"Top", 1}, {"VNum", 3}, {"FNum", 1}, {"Lvl", 7}}},
                                 {"Cards", json::array({card(7, 101, 40), card(8, 102)})}}}});
    const auto& e = pvp->getEnemyInfo();
    EXPECT_EQ(e.name, std::string(db::JjcRobotDef().row(3)->strOr("name")));
    EXPECT_NE(e.name, "冒名者");
    EXPECT_EQ(e.lv, 28);
    EXPECT_EQ(e.top, 1);
    // 3 wins and 1 loss give 75; rank 1 earns 4800 and level 7 needs 240, by the same rules as for
    // the player's own record.
    EXPECT_EQ(e.winRate, 75);
    EXPECT_EQ(e.gloryAward, 4800);
    EXPECT_EQ(e.needWin, 240);
    ASSERT_EQ(pvp->getEnemyDefTeamPlayer().size(), 2u);
    EXPECT_TRUE(pvp->getEnemyDefTeamPlayer()[0]->isPoYi());
    EXPECT_EQ(events, std::vector<std::string>{"PVP_UPDATE_ENEMYINFO"});
}

TEST_F(ArenaModel, ListsAreReplacedExactlyAndARefusedBuyChangesNothing) {
    // Only rank 2 is sent as a robot, with number 1; the other entries keep the name they come
    // with.
    auto top = [&](std::vector<int64_t> ranks) {
        json one = json::array();
        for (auto r : ranks) one.push_back({{"Top", r}, {"Name", "p" + std::to_string(r)}, {"Npc", r == 2 ? 1 : 0}, {"win", r * 10}});
        answer(MSG_TYPE::JJC_RES, {{"MsgType", 6}, {"Top", {{"One", one}}}});
    };
    top({1, 2, 3});
    // A shorter list must leave nothing of the longer one behind, so one entry remains, not three
    // or four.
    top({4});
    ASSERT_EQ(pvp->getRankInfo().size(), 1u);
    EXPECT_EQ(pvp->getRankInfo()[0].rank, 4);
    top({1, 2});
    EXPECT_EQ(pvp->getRankInfo()[1].name, std::string(db::JjcRobotDef().row(1)->strOr("name")));

    auto shop = [&](json one) { answer(MSG_TYPE::JJC_RES, {{"MsgType", 9}, {"ShopInfo", {{"One", one}}}}); };
    shop({{{"ID", 1}, {"BuyNum", 3}}, {{"ID", 4}, {"BuyNum", 0}}});
    shop({{{"ID", 4}, {"BuyNum", 0}}});
    ASSERT_EQ(pvp->getShopInfo().size(), 1u);
    events.clear();
    // Any non-zero Succ is a refusal here: the BuyNum 1 that comes with it must not reach the shop
    // list, and no event follows. The same answer with Succ 0 does both.
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 10}, {"Buy", {{"Succ", 7}, {"One", {{"ID", 4}, {"BuyNum", 1}}}}}});
    EXPECT_EQ(pvp->getShopInfo()[0].buyNum, 0);
    EXPECT_TRUE(events.empty());
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 10}, {"Buy", {{"Succ", 0}, {"One", {{"ID", 4}, {"BuyNum", 1}}}}}});
    EXPECT_EQ(pvp->getShopInfo()[0].buyNum, 1);
    EXPECT_EQ(events, std::vector<std::string>{"PVP_BUY"});

    // Refused enter and fight answers announce nothing.
    events.clear();
    answer(MSG_TYPE::JJC_RES, {{"MsgType", 3}, {"Enter", {{"Succ", 2}, {"Spy", 1}}}});
    EXPECT_TRUE(events.empty());
}

// Even an empty Info object counts as an answer, and the second one reports progress just as the
// first did.
TEST_F(ArenaModel, EveryAllDataAnswerMovesTheLoadingChainOn) {
    std::vector<int64_t> progress;
    auto sub = player->addEventListener(EVENT_CODE::LOGINPROESS,
                                        [&](const fw::EventRecord& e) { progress.push_back(plat::jsonInt(e, "eventId")); });
    all(json::object());
    all(json::object());
    EXPECT_EQ(progress, (std::vector<int64_t>{MSG_TYPE::JJC_RES, MSG_TYPE::JJC_RES}));
}

TEST_F(ArenaModel, RequestsCarryTheirSubCodeAndFields) {
    pvp->sendAddAtkTeamPlayer(11, 3);
    pvp->chgDefTeamPlayer(21, 4, 22, 5);
    pvp->saveCampSel(2);
    pvp->reqEnterPvp(120);
    pvp->reqTeamCardView(7);
    pvp->reqBuyItem(31);
    // The order of sent is the order of the calls above, so the index names the call.
    ASSERT_EQ(sent.size(), 6u);
    for (const auto& [id, body] : sent) EXPECT_EQ(id, MSG_TYPE::JJC_REQ);
    EXPECT_EQ(sent[0].second["MsgType"], 11);
    // Adding a card replaces none, so the arena pair is 0 and the two arguments fill the bag pair.
    EXPECT_EQ(sent[0].second["AttkChg"], (json{{"JjcCardWid", 0}, {"JjcCardID", 0}, {"PkgCardWid", 11}, {"PkgCardID", 3}}));
    EXPECT_EQ(sent[1].second["MsgType"], 2);
    // The first two arguments name the card that leaves the arena team, the last two the bag card
    // that takes its place.
    EXPECT_EQ(sent[1].second["Chg"]["JjcCardWid"], 21);
    EXPECT_EQ(sent[1].second["Chg"]["PkgCardID"], 5);
    EXPECT_EQ(sent[2].second["Chg"]["Lineup"], 2);
    // The caller passes only the opponent's rank; the team index 5 is put in by the model.
    EXPECT_EQ(sent[3].second["Enter"], (json{{"TeamIdx", 5}, {"EnemyTop", 120}}));
    EXPECT_EQ(sent[4].second["View"]["Top"], 7);
    EXPECT_EQ(sent[5].second["Buy"]["ID"], 31);
}

}  // namespace
