// The growth rules without a screen: the strengthen preview with its worked numbers and caps, the
// training cost with the VIP discount, the free-material rule and the break-through choice.
#include "../cards/CardTestSupport.h"
#include "app/data/cardManager.h"
#include "app/layer/stren/StrenRules.h"

#include <cmath>
#include <set>

using namespace cardtest;

namespace {

// The shipped tables: kind 1 gives 5/1/3 experience and caps every track at 15.
struct Rules : ::testing::Test {
    World world;
    std::shared_ptr<mainPlayer> player;
    std::unique_ptr<cardManager> cards;
    cardManager* bag = nullptr;
    std::set<int64_t> pvp, wheel;

    void SetUp() override {
        db::resetTables();
        db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");
        carddeps::backend().inPvpTeam = [this](int64_t w) { return pvp.count(w) != 0; };
        carddeps::backend().inBattleAmongTeam = [this](int64_t w) { return wheel.count(w) != 0; };
        player = mainPlayer::create();
        cards = std::make_unique<cardManager>(*player);
        bag = cards.get();
    }
    void fill(const json& cards, const json& teams = json::array()) {
        bag->resetFromRoleDetail({{"Maxnum", 50}, {"Cards", cards}}, {{"Teams", teams}});
    }
    static json stren(int64_t wuliLv, int64_t wuliExp) {
        return {{"Stren", {{"WuliLvl", wuliLv}, {"WuliExp", wuliExp}}}};
    }
};

}  // namespace

TEST_F(Rules, RequirementFollowsTheTableAndStopsAtTheTop) {
    EXPECT_EQ(stren::requirement(0), 30);
    EXPECT_EQ(stren::requirement(10), 80);
    EXPECT_EQ(stren::requirement(11), 90);
    EXPECT_EQ(stren::requirement(21), 195);
    EXPECT_EQ(stren::requirement(100), 0);
    EXPECT_EQ(stren::requirement(-1), 0);
}

TEST_F(Rules, PreviewTable) {
    struct Case {
        int64_t level, exp, cap;
        std::vector<int64_t> gains;
        int64_t wantLevel, wantPercent;
    } cases[] = {
        {0, 0, 15, {5}, 0, 16},                        // one material of 5: "+0", bar 16
        {0, 10, 15, {30, 30}, 2, 233},                 // pool 70 pays 30 and 35
        {0, 10, 15, {60}, 2, 233},                     // order and split do not matter
        {14, 0, 15, {1000}, 15, 833},                  // two levels' worth stops at the cap
        {15, 0, 15, {1000}, 15, 769},                  // at the cap nothing rises
        {99, 0, 120, {100000}, 100, 5847},             // never past the top row
        {0, 0, 15, {}, 0, 0},                          // no materials
    };
    for (const auto& c : cases) {
        const auto p = stren::previewTrack(c.level, c.exp, c.cap, c.gains);
        EXPECT_EQ(p.level, c.wantLevel) << c.level << "/" << c.exp;
        EXPECT_EQ(p.percent, c.wantPercent) << c.level << "/" << c.exp;
    }
}

TEST_F(Rules, PreviewOfACardReadsItsTracksAndTheMaterialKinds) {
    fill({cardRec(1, 1, stren(0, 10)), cardRec(1, 2), cardRec(1, 3)});
    auto target = bag->getCardByWid(1);
    // Twelve materials of kind 1: 60 force, 12 intellect, 36 defence experience.
    const auto p = stren::getStrenAddData(*target, std::vector<int64_t>(12, 1));
    EXPECT_EQ(p[stren::WULI].level, 2);
    EXPECT_EQ(p[stren::WULI].percent, 233);
    EXPECT_EQ(p[stren::ZHILI].level, 0);
    EXPECT_EQ(p[stren::FANGYU].level, 1);
    EXPECT_EQ(stren::trackOf(*target, stren::WULI).cap, 15);
    // A kind without a row gives nothing.
    EXPECT_EQ(stren::getStrenAddData(*target, {999999})[stren::WULI].total, 10);
}

TEST_F(Rules, TrainingCostTable) {
    // VIP rows of the shipped table, read from it so the test follows the data.
    auto discount = [](int64_t v) { return db::vipDef().row(v) ? db::vipDef().row(v)->intOr("cardStrenCost") : 0; };
    EXPECT_EQ(stren::trainCost(stren::NORMAL, 20, 0), 500);
    EXPECT_EQ(stren::trainCost(stren::EXPERT, 20, 0), 1500);
    EXPECT_EQ(stren::trainCost(stren::NORMAL, 0, 0), 0);  // no card
    EXPECT_EQ(stren::trainCost(3, 20, 0), 0);
    EXPECT_EQ(stren::trainCost(stren::NORMAL, 20, 99999), 500);  // no vipDef row: no discount
    for (int64_t v = 1; v <= 3; ++v) {
        const double f = (100.0 - static_cast<double>(discount(v))) / 100.0;
        EXPECT_EQ(stren::trainCost(stren::EXPERT, 7, v), static_cast<int64_t>(std::floor(525 * f))) << v;
    }
}

TEST_F(Rules, FreeMaterialRule) {
    fill({cardRec(1, 1), cardRec(1, 2), cardRec(1, 3), cardRec(1, 4, {{"IsGuard", 1}}),
          cardRec(1, 5, {{"Guards", {{{"CardID", 1}, {"CardWID", 4}}}}}), cardRec(1, 6), cardRec(1, 7), cardRec(1, 8)},
         {{{"TeamCards", {{{"WID", 2}}}}}});
    pvp = {6};
    wheel = {7};
    std::vector<int64_t> free;
    for (const auto& c : bag->getPlayerCardList())
        if (stren::isFreeMaterial(*c, 1)) free.push_back(c->getWid());
    EXPECT_EQ(free, (std::vector<int64_t>{3, 8}));  // not the target, team, guard, guarded, arena, wheel
}

TEST_F(Rules, BreakThroughTakesTheLowestFreeCardAndNeverALockedOrGuardCard) {
    // Kind 1 eats kind 1 of level 1 or more for 2500 gold in every slot.
    fill({cardRec(1, 1, {{"Lvl", 5}}), cardRec(1, 2, {{"Lvl", 7}}), cardRec(1, 3, {{"Lvl", 3}}),
          cardRec(1, 4, {{"Lvl", 1}, {"Lock", 1}}), cardRec(1, 5, {{"Lvl", 1}, {"IsGuard", 1}}),
          cardRec(1, 6, {{"Lvl", 1}, {"Guards", {{{"CardID", 1}, {"CardWID", 5}}}}}), cardRec(1, 7, {{"Lvl", 1}}),
          cardRec(1, 8, {{"Lvl", 1}}), cardRec(1, 9, {{"Lvl", 1}}), cardRec(2, 10, {{"Lvl", 1}})},
         {json::object(), {{"TeamCards", {{{"WID", 7}}}}}});
    pvp = {8};
    wheel = {9};
    auto chosen = bag->getCardByWid(1);
    auto eat = stren::breakStuff(*bag, *chosen, 1);
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->getWid(), 3);
    // Without it, the level-7 card; without both, none (the chosen card never counts).
    bag->removeCard(3);
    EXPECT_EQ(stren::breakStuff(*bag, *chosen, 2)->getWid(), 2);
    bag->removeCard(2);
    EXPECT_EQ(stren::breakStuff(*bag, *chosen, 3), nullptr);
    EXPECT_EQ(stren::breakStuff(*bag, *chosen, 4), nullptr);
}

TEST_F(Rules, AnswerCodeNeedsAWholeNumber) {
    EXPECT_EQ(stren::answerCode({{"Succ", 0}}), 0);
    EXPECT_EQ(stren::answerCode({{"Succ", 13}}), 13);
    EXPECT_EQ(stren::answerCode(json::object()), -1);
    EXPECT_EQ(stren::answerCode({{"Succ", "0"}}), -1);
    EXPECT_EQ(stren::answerCode(json::array()), -1);
}
