// The card bag: reload, teams and their requests and answers, card pushes, statistics, sorting,
// cure slots and the cure dot, locks, the board, the card book and the relays.
#include "CardTestSupport.h"
#include "app/data/cardManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "engine/Scene.h"
#include "framework/ui/CheckBox.h"
#include "message.h"

using namespace cardtest;

namespace {

// The common setup of the bag tests: a card manager with its player, and a record of the events it
// publishes. The order of the members matters: the manager refers to the player, so the player
// comes first, and the subscriptions come last so that they are dropped before the event list and
// the manager they point to.
struct Bag {
    World world;
    std::shared_ptr<mainPlayer> player = mainPlayer::create();
    cardManager cards{*player};
    std::vector<json> events;
    fw::SubscriptionBag subs;

    // Listens to the bag's events and stores each one in the order of publishing. The listeners
    // capture this, so a Bag must not be copied or moved.
    Bag() {
        for (const char* name : {EVENT_CODE::UPDATETEAM, EVENT_CODE::UPDATECARD, EVENT_CODE::REMOVECARD,
                                 EVENT_CODE::UPDATECARDBOOK, EVENT_CODE::UPDATA_MATRIX, EVENT_CODE::UPDATA_ESCORT,
                                 EVENT_CODE::UPDATESTREN, EVENT_CODE::UPDATECURE, EVENT_CODE::UPDATESTUNT,
                                 EVENT_CODE::UPDATETRAIN, EVENT_CODE::UPDATESKILL})
            subs.add(cards.addEventListener(name, [this](const json& e) { events.push_back(e); }));
    }
    // Cards with these kinds get WIDs 1, 2, 3 …
    void fill(std::initializer_list<json> records, json teams = json::array()) {
        // Collects the records into one array in the given order, which is also the order the bag
        // starts in. Tests rely on this when they ask for the front card.
        json list = json::array();
        for (const auto& r : records) list.push_back(r);
        // Teams default to an empty array, so a refill without them leaves no team valid instead
        // of keeping the earlier ones.
        cards.resetFromRoleDetail({{"Maxnum", 50}, {"Cards", list}}, {{"Teams", teams}});
    }
    // The WIDs in the bag's present order, which makes the effect of a sort visible.
    std::vector<int64_t> order() const {
        std::vector<int64_t> out;
        for (const auto& c : cards.getPlayerCardList()) out.push_back(c->getWid());
        return out;
    }
    static std::vector<int64_t> widsOf(const cardManager::CardList& l) {
        std::vector<int64_t> out;
        for (const auto& c : l) out.push_back(c->getWid());
        return out;
    }
    // Builds one team in the form that both the role detail and the team answer use. The order of
    // the WIDs is the order of the positions, and the first is the leader.
    static json team(std::initializer_list<int64_t> wids) {
        json cards = json::array();
        for (int64_t w : wids) cards.push_back({{"WID", w}});
        return {{"TeamCards", cards}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.at("name"));
        return out;
    }
};

}  // namespace

// The array of teams counts from 0 but the methods count from 1: the entry at index 2 becomes team
// 3. Team 2 is sent empty, so it has no leader and the number of valid teams is 2.
TEST(CardBag, RoleDetailFillsBagAndTeams) {
    Bag b;
    b.fill({cardRec(1, 11), cardRec(2, 12), cardRec(3, 13)},
           {Bag::team({12, 11}), Bag::team({}), Bag::team({13})});
    EXPECT_EQ(b.cards.getMaxGridNum(), 50);
    EXPECT_EQ(b.cards.getMaxSlot(), 3);
    EXPECT_EQ(b.order(), (std::vector<int64_t>{11, 12, 13}));
    // The order sent by the server is kept, 12 before 11, although the bag itself holds 11 first.
    // That makes 12 the leader.
    EXPECT_EQ(Bag::widsOf(b.cards.getTeamByIndex(1)), (std::vector<int64_t>{12, 11}));
    EXPECT_EQ(b.cards.getTeamLeader(1)->getWid(), 12);
    EXPECT_EQ(b.cards.getImportTeamLeader()->getWid(), 12);
    EXPECT_EQ(b.cards.getCardByWid(11)->getTeamIndex(), 1);
    EXPECT_EQ(b.cards.getCardByWid(13)->getTeamIndex(), 3);
    EXPECT_EQ(b.cards.getTeamLeader(2), nullptr);
    EXPECT_EQ(b.cards.getVaildTeamNum(), 2);
    EXPECT_TRUE(b.events.empty());  // a refill publishes nothing

    // A second answer leaves every card once.
    b.fill({cardRec(1, 11), cardRec(2, 12)});
    EXPECT_EQ(b.cards.getMaxSlot(), 2);
    EXPECT_EQ(b.cards.getVaildTeamNum(), 0);
    // The argument is a kind, not a WID: the bag now holds WIDs 11 and 12, and the card of kind 2
    // is the one found.
    EXPECT_TRUE(b.cards.isCardExist(2));
    // A kind counts as new while the bag holds at most one card of it. Kind 1 has one card here
    // and stops being new when WID 14 joins it, while kind 3 has none and is new.
    EXPECT_TRUE(b.cards.isNewCard(1));
    b.cards.createPlayerCard(cardRec(1, 14));
    EXPECT_FALSE(b.cards.isNewCard(1));
    EXPECT_TRUE(b.cards.isNewCard(3));
}

// The arguments are WID, team and position, both counted from 1. A position beyond the end
// appends, and an occupied one is overwritten.
TEST(CardBag, AddTeamPlayerPlacesOrAppends) {
    Bag b;
    b.fill({cardRec(1, 1), cardRec(2, 2), cardRec(3, 3)});
    b.cards.addTeamPlayer(1, 2, 4);  // an empty team: first place
    EXPECT_EQ(b.cards.getTeamWids(2), (std::vector<int64_t>{1}));
    b.cards.addTeamPlayer(2, 2, 2);
    // Card 1 is displaced, not moved along: the team goes from 1, 2 to 3, 2, and a later search
    // for WID 1 in it finds nothing.
    b.cards.addTeamPlayer(3, 2, 1);  // replaces position 1
    EXPECT_EQ(b.cards.getTeamWids(2), (std::vector<int64_t>{3, 2}));
    EXPECT_EQ(b.cards.getCardByWid(3)->getTeamIndex(), 2);
    b.cards.addTeamPlayer(1, 6, 1);  // no team 6
    // Positions start at 1, so 0 is refused and team 1 stays empty.
    b.cards.addTeamPlayer(1, 1, 0);
    EXPECT_TRUE(b.cards.getTeamWids(1).empty());
    EXPECT_EQ(b.cards.getTeamPlayerByIndex(2, 2)->getWid(), 2);
    EXPECT_EQ(b.cards.getTeamPlayerByWid(2, 3)->getWid(), 3);
    EXPECT_EQ(b.cards.getTeamPlayerByWid(2, 1), nullptr);
}

// The three requests share one message and differ by Op: 1 adds, 2 leaves, 3 swaps. Teams are sent
// counted from 0, so team 2 goes out as 1 and team 4 as 3.
TEST(CardBag, TeamRequestsFillTheirFields) {
    Bag b;
    b.fill({cardRec(1, 101), cardRec(3, 103)});
    b.cards.sendAddTeamPlayer(2, 101);
    b.cards.sendLeaveTeam(1, 103);
    // The second argument is the card in the team and the third the card from the bag, so 103
    // lands in the TeamCard fields and 101 in the PkgCard fields.
    b.cards.changeTeamInfo(4, 103, 101);
    b.cards.sendAddTeamPlayer(1, 999);  // not in the bag: no kind
    // Each request carries all six fields, with 0 in those its Op does not use. A WID that is not
    // in the bag is still sent as it is, but its kind goes out as 0.
    const json want[] = {
        {{"Op", 1}, {"TeamIdx", 1}, {"PkgCardID", 1}, {"PkgCardWID", 101}, {"TeamCardID", 0}, {"TeamCardWID", 0}},
        {{"Op", 2}, {"TeamIdx", 0}, {"PkgCardID", 0}, {"PkgCardWID", 0}, {"TeamCardID", 3}, {"TeamCardWID", 103}},
        {{"Op", 3}, {"TeamIdx", 3}, {"PkgCardID", 1}, {"PkgCardWID", 101}, {"TeamCardID", 3}, {"TeamCardWID", 103}},
        {{"Op", 1}, {"TeamIdx", 0}, {"PkgCardID", 0}, {"PkgCardWID", 999}, {"TeamCardID", 0}, {"TeamCardWID", 0}},
    };
    // Checked with ASSERT because the loop below indexes four entries.
    ASSERT_EQ(b.world.sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b.world.sent[i].first, MSG_TYPE::TEAM_REQ);
        EXPECT_EQ(b.world.sent[i].second, want[i]) << i;
    }
    EXPECT_TRUE(b.cards.getTeamWids(2).empty());  // nothing changes before the answer
}

// The answer replaces the whole team. Card 2 is no longer listed and falls back to team 0, card 3
// joins, and the event names team 1 although the message said index 0.
TEST(CardBag, TeamAnswerRebuildsOneTeam) {
    Bag b;
    b.fill({cardRec(1, 1), cardRec(2, 2), cardRec(3, 3)}, {Bag::team({1, 2})});
    b.world.answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", Bag::team({3, 1})}});
    EXPECT_EQ(b.cards.getTeamWids(1), (std::vector<int64_t>{3, 1}));
    EXPECT_EQ(b.cards.getCardByWid(2)->getTeamIndex(), 0);
    EXPECT_EQ(b.cards.getCardByWid(3)->getTeamIndex(), 1);
    ASSERT_EQ(b.events.size(), 1u);
    EXPECT_EQ(b.events[0], (json{{"name", EVENT_CODE::UPDATETEAM}, {"teamIndex", 1}}));

    // An empty list clears the team and releases its cards, and this still counts as a change and
    // publishes an event.
    b.world.answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 0}, {"Team", Bag::team({})}});
    EXPECT_TRUE(b.cards.getTeamWids(1).empty());
    EXPECT_EQ(b.cards.getCardByWid(3)->getTeamIndex(), 0);
    EXPECT_EQ(b.cards.getTeamLeader(1), nullptr);
    // An empty team still costs 3, the base amount that is added to the costs of the cards.
    EXPECT_EQ(b.cards.getTeamPlayerCostTotalTili(1), 3);

    // A failure and an answer for a team that does not exist change nothing.
    b.world.answer(MSG_TYPE::TEAM_RES, {{"Succ", 7}, {"TeamIdx", 1}, {"Team", Bag::team({1})}});
    b.world.answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", 5}, {"Team", Bag::team({1})}});
    b.world.answer(MSG_TYPE::TEAM_RES, {{"Succ", 0}, {"TeamIdx", -1}, {"Team", Bag::team({1})}});
    // Only the refused answer reports an error. The two with an index out of range are dropped
    // silently.
    EXPECT_EQ(b.world.errors, std::vector<int64_t>{7});
    // Each of the three answers lists card 1, so its team number would show if one of them had
    // been applied.
    EXPECT_EQ(b.cards.getCardByWid(1)->getTeamIndex(), 0);
    EXPECT_EQ(b.events.size(), 2u);
}

TEST(CardBag, CardPushesRemoveAddAndChange) {
    Bag b;
    b.world.owned.clear();
    b.fill({cardRec(1, 1), cardRec(2, 2)});
    // Holds on to the object across the push, to prove that a change updates the card in place and
    // that pointers held elsewhere see the new level.
    auto held = b.cards.getCardByWid(2);
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", cardRec(2, 2, {{"Lvl", 30}})}});
    EXPECT_EQ(held->getLv(), 30);  // the same object takes the record
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 3}, {"Card", cardRec(3, 9)}});  // not in the bag: added
    // Op 2 adds a card and its event carries no wid, unlike the events of Op 3, which name the
    // card even when it had to be added.
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", cardRec(11, 10)}});
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 1}, {"Card", cardRec(1, 1)}});
    // Removing an unknown WID leaves the bag alone but still publishes a removal. The unknown Op 8
    // below publishes nothing, so six pushes give five events.
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 1}, {"Card", cardRec(1, 77)}});  // not in the bag
    b.world.answer(MSG_TYPE::CARD_INFO_CHG, {{"Op", 8}, {"Card", cardRec(1, 78)}});
    EXPECT_EQ(b.order(), (std::vector<int64_t>{2, 9, 10}));
    const std::vector<json> want{{{"name", EVENT_CODE::UPDATECARD}, {"wid", 2}},
                                 {{"name", EVENT_CODE::UPDATECARD}, {"wid", 9}},
                                 {{"name", EVENT_CODE::UPDATECARD}},
                                 {{"name", EVENT_CODE::REMOVECARD}},
                                 {{"name", EVENT_CODE::REMOVECARD}}};
    EXPECT_EQ(b.events, want);
}

// Removing a card does not touch the WID lists of the teams. Every count and sum has to skip WIDs
// without a card, or a team would still count a card that is gone.
TEST(CardBag, RemovedCardsLeaveTeamCountsAndStatistics) {
    Bag b;
    // Card 1 is listed in both teams, so one removal leaves team 1 with a single card and team 2
    // with none.
    b.fill({cardRec(1, 1), cardRec(3, 2)}, {Bag::team({1, 2}), Bag::team({1})});
    b.cards.removeCard(1);
    EXPECT_EQ(b.cards.getTeamWids(1), (std::vector<int64_t>{1, 2}));  // the lists stay as the server set them
    EXPECT_EQ(Bag::widsOf(b.cards.getTeamByIndex(1)), (std::vector<int64_t>{2}));
    EXPECT_EQ(b.cards.getTeamPlayerNum(1), 1);
    EXPECT_EQ(b.cards.getTeamPlayerNum(2), 0);
    EXPECT_EQ(b.cards.getVaildTeamNum(), 1);
    // The base of 3 plus the cost of 3 for the remaining card of kind 3. The removed card adds
    // nothing.
    EXPECT_EQ(b.cards.getTeamPlayerCostTotalTili(1), 3 + 3);
    EXPECT_EQ(b.cards.getTeamPlayerTotalLv(2), 0);
    // The leader is strictly the card at position 1. The next card does not move up, even though
    // team 1 still has one.
    EXPECT_EQ(b.cards.getTeamLeader(1), nullptr);  // position 1 names a card that is gone
}

// Worked out for team 1: the costs 2 + 2 + 3 + 1 give 8 on top of the base 3, the levels 5 + 7 + 9
// + 1 give 22, and the spy values 10 + 4 + 0 + 1 give 15. Cards 1 and 2 are listed in both teams
// and count in each.
TEST(CardBag, TeamStatistics) {
    Bag b;
    // Kinds: 1 (grade 1, career 2, group 1, cost 2), 2 (grade 2, career 1, group 1, cost 2),
    // 3 (grade 3, career 5, group 3, cost 3), 11 (grade 1, career 3, group 11, cost 1).
    b.fill({cardRec(1, 1, {{"Lvl", 5}, {"Zhancha", 10}}), cardRec(2, 2, {{"Lvl", 7}, {"Zhancha", 4}}),
            cardRec(3, 3, {{"Lvl", 9}}), cardRec(11, 4, {{"Lvl", 1}, {"Zhancha", 1}}), cardRec(1, 5), cardRec(2, 6),
            cardRec(1, 7), cardRec(2, 8)},
           {Bag::team({1, 2, 3, 4}), Bag::team({5, 6, 7, 8, 1, 2})});
    struct Case {
        // The fields grade1 and career2 are numbers of cards, while kind11 and group3 only say
        // whether such a card is in the team.
        int team;
        int64_t tili, lv, spy;
        int grade1, career2;
        bool kind11, group3;
    } cases[] = {
        {1, 3 + 8, 22, 15, 2, 1, true, true},
        {2, 15, 10 * 4 + 5 + 7, 14, 3, 3, false, false},  // six cards of cost 2
        {3, 3, 0, 0, 0, 0, false, false},
        {6, 3, 0, 0, 0, 0, false, false},
    };
    // Team 3 is empty and team 6 does not exist. Both must give the same result, the base cost of
    // 3 and nothing else.
    for (const auto& c : cases) {
        EXPECT_EQ(b.cards.getTeamPlayerCostTotalTili(c.team), c.tili) << c.team;
        EXPECT_EQ(b.cards.getTeamPlayerTotalLv(c.team), c.lv) << c.team;
        EXPECT_EQ(b.cards.getTeamPlayerTotalSpy(c.team), c.spy) << c.team;
        EXPECT_EQ(b.cards.getCardNumByGrade(1, c.team), c.grade1) << c.team;
        EXPECT_EQ(b.cards.getCardNumByCareer(2, c.team), c.career2) << c.team;
        EXPECT_EQ(b.cards.isTeamPlayerByIdExist(c.team, 11), c.kind11) << c.team;
        EXPECT_EQ(b.cards.isTeamExistCardByGroupId(c.team, 3), c.group3) << c.team;
    }
}

// Only the first key turns round between a down and an up sort, so one is not the reverse of the
// other. Sorting by type puts 5, 1, 6 in that order both ways, because the level stays descending
// within a type.
TEST(CardBag, SortOrders) {
    Bag b;
    // (kind: quality, star, typeIcon) 1: 3,3,2   2: 4,5,1   3: 3,4,3   11: 2,2,1
    b.fill({cardRec(1, 1, {{"Lvl", 5}}), cardRec(3, 2, {{"Lvl", 5}}), cardRec(2, 3, {{"Lvl", 1}}),
            cardRec(11, 4, {{"Lvl", 9}}), cardRec(1, 5, {{"Lvl", 9}}), cardRec(1, 6, {{"Lvl", 5}}),
            cardRec(3, 7, {{"Lvl", 5}})});
    struct Case {
        const char* name;
        // A pointer to a member function, so that one loop can run all the sorts on the same
        // cards.
        void (cardManager::*sort)();
        std::vector<int64_t> order;
    } cases[] = {
        // type desc, star desc, level desc, kind asc, WID asc
        {"typeDown", &cardManager::sortByCardTypeDown, {2, 7, 5, 1, 6, 3, 4}},
        {"typeUp", &cardManager::sortByCardTypeUp, {3, 4, 5, 1, 6, 2, 7}},
        // level, star desc, type asc, kind asc, WID asc
        {"lvDown", &cardManager::sortByCardLvDown, {5, 4, 2, 7, 1, 6, 3}},
        {"lvUp", &cardManager::sortByCardLvUp, {3, 2, 7, 1, 6, 5, 4}},
        // quality desc, star desc, level asc
        {"qualityDown", &cardManager::sortByQualityDown, {3, 2, 7, 1, 6, 5, 4}},
        // quality asc, star desc, level asc, WID within a kind
        {"qualityUp", &cardManager::sortByQualityUp, {4, 2, 7, 1, 6, 5, 3}},
        // quality desc, level desc, kind asc, WID asc
        {"auto", &cardManager::sortByCardAuto, {3, 5, 1, 6, 2, 7, 4}},
    };
    for (const auto& c : cases) {
        // Refilled for each row, so each sort starts from WID order and cannot profit from the
        // order the previous one left behind.
        b.fill({cardRec(1, 1, {{"Lvl", 5}}), cardRec(3, 2, {{"Lvl", 5}}), cardRec(2, 3, {{"Lvl", 1}}),
                cardRec(11, 4, {{"Lvl", 9}}), cardRec(1, 5, {{"Lvl", 9}}), cardRec(1, 6, {{"Lvl", 5}}),
                cardRec(3, 7, {{"Lvl", 5}})});
        (b.cards.*c.sort)();
        EXPECT_EQ(b.order(), c.order) << c.name;
    }

    // Rarity up: the lower level first within a kind whatever the WIDs; equal levels by WID, in the
    // places that kind holds among cards of another kind with the same keys.
    b.fill({cardRec(1, 9, {{"Lvl", 5}}), cardRec(1, 2, {{"Lvl", 3}})});
    b.cards.sortByQualityUp();
    EXPECT_EQ(b.order(), (std::vector<int64_t>{2, 9}));
    b.fill({cardRec(1, 9, {{"Lvl", 5}}), cardRec(3, 1, {{"Lvl", 5}}), cardRec(1, 4, {{"Lvl", 5}})});
    // Kind 3 has star 4: ahead of the two star-3 cards, which then go by WID.
    b.cards.sortByQualityUp();
    EXPECT_EQ(b.order(), (std::vector<int64_t>{1, 4, 9}));

    // By HP share, lowest first; a card without a maximum counts as unhurt.
    b.fill({cardRec(1, 1, {{"Hp", 900}}), cardRec(1, 2, {{"Hp", 100}}), cardRec(1, 3, {{"MaxHp", 0}, {"Hp", 0}}),
            cardRec(1, 4, {{"Hp", 500}})});
    // Lowest first gives 100, 500, 900. Card 3 has 0 of 0 and would come first if its share were
    // taken as 0, but it counts as full and goes last.
    b.cards.sortByInjuredLevel();
    EXPECT_EQ(b.order(), (std::vector<int64_t>{2, 4, 1, 3}));
}

// The default order is that of sortByCardAuto: quality, then level, both descending. Kind 2 has
// the highest quality and comes first, then the two cards of kind 1 with level 20 ahead, then kind
// 11.
TEST(CardBag, FiltersApplyTheDefaultOrderFirst) {
    Bag b;
    b.fill({cardRec(11, 1), cardRec(2, 2), cardRec(1, 3), cardRec(1, 4, {{"Lvl", 20}})});
    EXPECT_EQ(Bag::widsOf(b.cards.getPlayerCardListByGrade(1)), (std::vector<int64_t>{4, 3, 1}));
    EXPECT_EQ(b.order(), (std::vector<int64_t>{2, 4, 3, 1}));  // the whole bag, as a side effect
    EXPECT_EQ(Bag::widsOf(b.cards.getPlayerCardListByCareer(1)), (std::vector<int64_t>{2}));
    // Kinds 2 and 11 share type icon 1. The result keeps the order of the sorted bag, so WID 2
    // comes before WID 1.
    EXPECT_EQ(Bag::widsOf(b.cards.getPlayerCardListByType(1)), (std::vector<int64_t>{2, 1}));  // typeIcon
}

// Slots are stored counting from 0 but read and removed counting from 1: what was added at 1 is
// found at 2, and what was added at 3 is removed as 4.
TEST(CardBag, CureSlotsAndTheCureDot) {
    Bag b;
    b.fill({cardRec(1, 1), cardRec(2, 2, {{"Hp", 300}}), cardRec(3, 3)});
    b.cards.addCardCureInfo(1, {{"ID", 2}, {"WID", 2}, {"EndTime", kNow + 100}});
    b.cards.addCardCureInfo(3, {{"ID", 9}, {"WID", 99}, {"EndTime", kNow + 100}});  // a card not in the bag
    // The entry for WID 99 is kept although no such card is in the bag, so it takes up a slot,
    // while isCardOnCure finds no card and says no.
    EXPECT_EQ(b.cards.getCardCureInfo().size(), 2u);
    ASSERT_NE(b.cards.getCardCureInfoByIndex(2), nullptr);
    EXPECT_EQ(b.cards.getCardCureInfoByIndex(2)->cardWid, 2);
    EXPECT_EQ(b.cards.getCardCureInfoByIndex(1), nullptr);
    EXPECT_TRUE(b.cards.isCardOnCure(2));
    EXPECT_FALSE(b.cards.isCardOnCure(99));
    EXPECT_FALSE(b.cards.cureListEmpty());
    b.cards.removeCardCureInfo(4);
    EXPECT_EQ(b.cards.getCardCureInfo().size(), 1u);
    // Removing the slot also ends the cure on the card itself, so the slot and the card's own
    // state do not drift apart.
    b.cards.removeCardCureInfo(2);
    EXPECT_FALSE(b.cards.isCardOnCure(2));
    EXPECT_TRUE(b.cards.getCardCureInfo().empty());
}

// Below level 10 the flag is judged anew: 400 HP sets it, 600 HP clears it, and cards being cured
// are left out. If that leaves no card to judge, the flag keeps its value, and so it does from
// level 10 on.
TEST(CardBag, CureDotJudge) {
    struct Case {
        int64_t roleLv;
        std::vector<json> cards;
        bool cureFirst;  // the first card is being cured
        bool before, after;
    } cases[] = {
        {9, {cardRec(1, 1), cardRec(1, 2, {{"Hp", 400}})}, false, false, true},
        {9, {cardRec(1, 1, {{"Hp", 400}}), cardRec(1, 2)}, false, false, true},
        {9, {cardRec(1, 1), cardRec(1, 2, {{"Hp", 600}})}, false, true, false},
        {9, {cardRec(1, 1, {{"Hp", 400}}), cardRec(1, 2)}, true, true, false},
        {9, {cardRec(1, 1, {{"Hp", 400}})}, true, true, true},   // everything cured: unchanged
        {9, {cardRec(1, 1, {{"Hp", 400}})}, true, false, false},
        {10, {cardRec(1, 1, {{"Hp", 400}})}, false, false, false},  // from level 10 the flag stays
        {10, {cardRec(1, 1)}, false, true, true},
    };
    for (const auto& c : cases) {
        Bag fresh;
        // Set after the Bag is built, so that nothing done during its construction can replace the
        // level of this case.
        roleValues().lv = c.roleLv;
        json list = json::array();
        for (const auto& r : c.cards) list.push_back(r);
        fresh.cards.resetFromRoleDetail({{"Cards", list}}, json::object());
        if (c.before) {  // set the flag through a judge over a wounded card first
            // The flag is raised through the judge itself: a card with 1 HP joins, the role drops
            // to level 1 and the judge runs. The level is then restored and the card removed, so
            // only the flag remains of it.
            fresh.cards.createPlayerCard(cardRec(1, 50, {{"Hp", 1}}));
            auto lv = roleValues().lv;
            roleValues().lv = 1;
            fresh.cards.newCureJudge();
            roleValues().lv = lv;
            fresh.cards.removeCard(50);
        }
        // Makes sure the setup produced the wanted flag. Without this, a case that expects no
        // change could pass or fail for the wrong reason.
        ASSERT_EQ(fresh.cards.isNewCureCard(), c.before);
        // The end lies 50 after the test's present time, so the cure is still running when the
        // judge looks at the card.
        if (c.cureFirst) fresh.cards.getPlayerCardList().front()->setOnCureEndTime(kNow + 50);
        fresh.cards.newCureJudge();
        EXPECT_EQ(fresh.cards.isNewCureCard(), c.after) << "level " << c.roleLv << " case " << (&c - cases);
    }
}

TEST(CardBag, LockAnswerTogglesTheBoxWhileItsPageIsUp) {
    Bag b;
    b.fill({cardRec(1, 1), cardRec(2, 2, {{"Lock", 1}})});
    auto page = eng::Scene::create();
    // Entered by hand, since no director runs a scene here. The box is added afterwards and must
    // be running too, which is checked before the first request.
    page->onEnter();
    auto box = fw::ui::CheckBox::create();
    auto spinner = eng::Node::create();
    // The spinner is found by this name when the answer arrives, so the spelling has to match the
    // one the manager looks for.
    spinner->setName("loaddinglock");
    box->addChild(spinner);
    page->addChild(box);
    ASSERT_TRUE(box->isRunning());

    b.cards.sendLock(1, cardManager::CRADLOCK::LOCK, box.get());
    EXPECT_EQ(b.world.sent.back(), (std::pair<int, json>{MSG_TYPE::CARD_LOCK_REQ, {{"op", 1}, {"wid", 1}}}));
    // The answer carries no WID, so the manager has to remember which card it asked about. A
    // refusal does not forget it: the successful answer below comes without a new request and
    // still locks card 1.
    b.world.answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 4}});  // refused: nothing
    EXPECT_FALSE(b.cards.getCardByWid(1)->getisLock());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(b.world.toasts.empty());

    b.world.answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}});
    EXPECT_TRUE(b.cards.getCardByWid(1)->getisLock());
    EXPECT_TRUE(box->isSelected());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(b.world.toasts, std::vector<std::string>{"卡牌已锁定"});

    b.cards.sendLock(2, cardManager::CRADLOCK::UNLOCK, box.get());
    b.world.answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}});
    EXPECT_FALSE(b.cards.getCardByWid(2)->getisLock());
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(b.world.toasts.back(), "卡牌已解锁");

    // The page goes before the answer: the card still takes the lock, the box is left alone.
    b.cards.sendLock(2, cardManager::CRADLOCK::LOCK, box.get());
    // Taking the box off the page and dropping both references destroys them while the request is
    // still open. The manager was given a plain pointer, so it must notice this and not touch the
    // box.
    box->removeFromParent();
    box.reset();
    page.reset();
    b.world.answer(MSG_TYPE::CARD_LOCK_RSP, {{"succ", 0}});
    EXPECT_TRUE(b.cards.getCardByWid(2)->getisLock());
    // The count stays at 2, so a lock that succeeds after its page has gone shows no toast.
    EXPECT_EQ(b.world.toasts.size(), 2u);
}

// Both requests use one message. MsgType tells them apart, and the fields that a request does not
// use go out as 0: no guard card in the first, no MatrixId in the second.
TEST(CardBag, BoardRequestsAndAnswers) {
    Bag b;
    b.cards.UpMatrix(1, 11, 1, 4);
    b.cards.ChangeEscort(1, 11, 2, 3, 13);
    ASSERT_EQ(b.world.sent.size(), 2u);
    EXPECT_EQ(b.world.sent[0].second, (json{{"CardGuardID", 0}, {"CardGuardWID", 0}, {"CardID", 1}, {"CardWID", 11},
                                            {"MatrixId", 4}, {"MsgType", 1}}));
    EXPECT_EQ(b.world.sent[1].second, (json{{"CardGuardID", 3}, {"CardGuardWID", 13}, {"CardID", 1}, {"CardWID", 11},
                                            {"MatrixId", 0}, {"MsgType", 2}}));
    // Type 1 publishes the matrix event, types 2 and 3 the escort event and type 4 nothing, so
    // four good answers give three events.
    for (int type : {1, 2, 3, 4}) b.world.answer(MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", 0}, {"MsgType", type}});
    // A refused answer goes to the error list and publishes nothing, even with a known type.
    b.world.answer(MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", 6}, {"MsgType", 1}});
    EXPECT_EQ(b.names(), (std::vector<std::string>{EVENT_CODE::UPDATA_MATRIX, EVENT_CODE::UPDATA_ESCORT,
                                                   EVENT_CODE::UPDATA_ESCORT}));
    EXPECT_EQ(b.events[1]["data"]["MsgType"], 2);
    EXPECT_EQ(b.world.errors, std::vector<int64_t>{6});

    // An answer without a MsgType publishes nothing, though a raise waits for its answer.
    b.events.clear();
    b.cards.UpMatrix(1, 11, 1, 4);
    b.world.answer(MSG_TYPE::CARD_MATRIX_RSP, {{"Succ", 0}});
    EXPECT_TRUE(b.events.empty());
    // The answer still settles the open request for card 11 at place 4, although it names no type
    // and publishes nothing.
    EXPECT_FALSE(b.cards.isMatrixAsked(11, 4));

    ASSERT_NE(b.cards.getMartrixAttr(1, 1, 1), nullptr);
    EXPECT_EQ(b.cards.getMartrixAttr(1, 1, 1)->strOr("name"), "震雷");  // the later row of the same keys
    EXPECT_EQ(b.cards.getMartrixAttr(1, 2, 1)->strOr("name"), "艮山");
    // No row has this combination of keys, so the result is null and callers have to check it.
    EXPECT_EQ(b.cards.getMartrixAttr(1, 3, 1), nullptr);
}

TEST(CardBag, CardBookAndRelays) {
    Bag b;
    std::vector<int> progress;
    // The progress event comes from the player and not from the card manager, so the common
    // listeners of Bag do not see it. The returned subscription is kept in a local for as long as
    // events are expected.
    auto sub = b.player->addEventListener(EVENT_CODE::LOGINPROESS,
                                          [&](const json& e) { progress.push_back(e.at("eventId")); });
    b.cards.onBookInfoReq();
    EXPECT_EQ(b.world.sent.back(), (std::pair<int, json>{MSG_TYPE::TUJIAN_REQ, {{"xxoo", 0}}}));
    // The book entries exist before any answer arrives; an answer only opens them. Kind 9 has no
    // entry and gives null.
    ASSERT_NE(b.cards.getCardBookInfo(3), nullptr);
    EXPECT_EQ(b.cards.getCardBookInfo(3)->id, 3);
    EXPECT_EQ(b.cards.getCardBookInfo(9), nullptr);

    // An empty list opens nothing but must still report its login step, as the progress list below
    // shows.
    b.world.answer(MSG_TYPE::TUJIAN_RES, {{"CardID", json::array()}});
    b.world.answer(MSG_TYPE::TUJIAN_RES, {{"Succ", 5}, {"CardID", {1, 11, 404}}});  // applied without a check
    EXPECT_EQ(progress, (std::vector<int>{MSG_TYPE::TUJIAN_RES, MSG_TYPE::TUJIAN_RES}));
    EXPECT_TRUE(b.cards.isCardInBook(1));
    EXPECT_TRUE(b.cards.isCardInBook(11));
    EXPECT_FALSE(b.cards.isCardInBook(2));
    EXPECT_FALSE(b.cards.isCardInBook(404));  // no entry
    // Opens a single entry without asking the server, and isOpen is the flag that changes.
    b.cards.insertBookInfo(2);
    EXPECT_TRUE(b.cards.getCardBookInfo(2)->isOpen);

    b.events.clear();
    const std::pair<int, const char*> relays[] = {
        {MSG_TYPE::CARD_STREN_RES, EVENT_CODE::UPDATESTREN}, {MSG_TYPE::CARD_CURE_RES, EVENT_CODE::UPDATECURE},
        {MSG_TYPE::CARD_STUNT_RES, EVENT_CODE::UPDATESTUNT}, {MSG_TYPE::CARD_XL_RES, EVENT_CODE::UPDATETRAIN},
        {MSG_TYPE::CARD_ACTIVE_RES, EVENT_CODE::UPDATESKILL}};
    // The five answers are passed on whole under the data key. Even a Succ of 3 goes through
    // unchanged, so it is left to the listeners to look at the result.
    for (const auto& [id, name] : relays) b.world.answer(id, {{"Succ", 3}});
    ASSERT_EQ(b.events.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b.events[i]["name"], relays[i].second);
        EXPECT_EQ(b.events[i]["data"], (json{{"Succ", 3}}));
    }
    // The cost hint starts switched on and stays off once a caller turns it off.
    EXPECT_TRUE(b.cards.isStuntCostTips());
    b.cards.setStuntCostTipsState(false);
    EXPECT_FALSE(b.cards.isStuntCostTips());
}
