// The test server's card side: requests applied to the role's state as a server would, pushes first.
#include <gtest/gtest.h>

#include "../../../tools/testserver/CardService.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"

using nlohmann::json;
using testserver::CardService;
using namespace MSG_TYPE;

namespace {
// The starting state of the role, built anew for each test so that changes do not spread. Cards 3
// and 4 are of the same kind, which separates looking up by ID from looking up by WID. Kind 1
// stands both in the book and among the cards, so joining the two has a duplicate to drop.
json fixture() {
    return {{"cardMax", 30},
            {"armMax", 20},
            {"cards", {{{"ID", 1}, {"WID", 1}}, {{"ID", 2}, {"WID", 2}}, {{"ID", 3}, {"WID", 3}}, {{"ID", 3}, {"WID", 4}}}},
            {"teams", {{1, 2, 99}, json::array(), {3}}},  // 99 is no card of the role
            {"arms", {{{"ArmID", 501}, {"WID", 7}}}},
            {"book", {9, 1}},
            {"notices", {{{"Cardid", 2}, {"Type", 1}, {"Name", "甲"}}}}};
}

// Reduces the answers to their message ids, so a test can compare number and order in one step
// before it indexes into the bodies.
std::vector<int> ids(const std::vector<CardService::Answer>& a) {
    std::vector<int> out;
    for (const auto& x : a) out.push_back(x.id);
    return out;
}
}  // namespace

// The cases run against one service and build on each other: each team given is what the requests
// so far have left, and a refused request leaves it alone. Op 1 adds a card, 2 removes one and 3
// swaps one for another.
TEST(CardService, TeamRequestsAsAServerWould) {
    CardService s(fixture());
    // The unknown card 99 is dropped when the state is loaded.
    EXPECT_EQ(s.teams()[0], (std::vector<int64_t>{1, 2}));
    std::vector<CardService::Answer> login{{LOGIN_RES, {{"PlayerData", {{"BaseInfo", {{"Lvl", 7}}}}}}}};
    // adopt() reads the login answer and keeps its BaseInfo. Without this call the role pushes
    // checked below would have no level 7 to show.
    s.adopt(login);  // the role values of its pushes

    struct Case {
        json req;
        int64_t succ;
        std::vector<int64_t> team;  // the team of TeamIdx afterwards
    } cases[] = {
        {{{"TeamIdx", 1}, {"Op", 1}, {"PkgCardWID", 3}}, 0, {3}},
        {{{"TeamIdx", 1}, {"Op", 1}, {"PkgCardWID", 3}}, 2, {3}},     // already there
        {{{"TeamIdx", 1}, {"Op", 1}, {"PkgCardWID", 50}}, 13, {3}},   // no such card
        {{{"TeamIdx", 1}, {"Op", 3}, {"TeamCardWID", 3}, {"PkgCardWID", 4}}, 0, {4}},
        {{{"TeamIdx", 1}, {"Op", 3}, {"TeamCardWID", 1}, {"PkgCardWID", 2}}, 2, {4}},  // 1 is not in it
        {{{"TeamIdx", 1}, {"Op", 2}, {"TeamCardWID", 4}}, 0, {}},
        {{{"TeamIdx", 1}, {"Op", 2}, {"TeamCardWID", 4}}, 2, {}},
        {{{"TeamIdx", 1}, {"Op", 7}, {"PkgCardWID", 1}}, 2, {}},
        {{{"TeamIdx", 5}, {"Op", 1}, {"PkgCardWID", 1}}, 2, {}},
    };
    // Card 3 starts in the team at index 2, and adding it to team 1 is still accepted. TeamIdx 5
    // is just past the last of the five teams and is refused like an unknown Op.
    for (const auto& c : cases) {
        auto out = s.answer(TEAM_REQ, c.req);
        ASSERT_FALSE(out.empty());
        const auto& res = out.back();
        EXPECT_EQ(res.id, TEAM_RES);
        EXPECT_EQ(res.body["Succ"], c.succ) << c.req;
        if (c.succ == 0) {
            // The moved cards and the role first, then the answer with the whole team.
            EXPECT_EQ(out.size(), c.req["Op"] == 3 ? 4u : 3u) << c.req;
            EXPECT_EQ(out[0].id, CARD_INFO_CHG);
            EXPECT_EQ(out[0].body["Op"], 3);
            EXPECT_EQ(out[out.size() - 2].id, ROLE_INFO_CHG);
            EXPECT_EQ(out[out.size() - 2].body["BaseInfo"]["Lvl"], 7);
            // Started as an array so that an emptied team compares as an empty list; a default
            // json value would be null and differ.
            json list = json::array();
            for (int64_t w : c.team) list.push_back({{"WID", w}});
            EXPECT_EQ(res.body["Team"]["TeamCards"], list);
        } else {
            EXPECT_EQ(out.size(), 1u);
        }
        // The row with TeamIdx 5 has no team to look at, so only requests for team 1 are compared
        // with the stored state.
        if (c.req["TeamIdx"] == 1) {
            EXPECT_EQ(s.teams()[1], c.team) << c.req;
        }
    }
}

// Short requests that need no login. The lock messages spell their keys in lower case, "wid", "op"
// and "succ", unlike the "Succ" of the other answers.
TEST(CardService, LockBoardBookAndNotices) {
    CardService s(fixture());
    auto lock = s.answer(CARD_LOCK_REQ, {{"wid", 2}, {"op", 1}});
    EXPECT_EQ(ids(lock), (std::vector<int>{CARD_INFO_CHG, CARD_LOCK_RSP}));
    EXPECT_EQ(lock[0].body["Card"]["Lock"], 1);
    EXPECT_EQ(lock[1].body["succ"], 0);
    // A refusal carries no card push, so the answer itself is at index 0. Code 13 stands for a
    // card the role does not have.
    EXPECT_EQ(s.answer(CARD_LOCK_REQ, {{"wid", 50}, {"op", 1}})[0].body["succ"], 13);

    // A card without a weapon has no board.
    EXPECT_EQ(s.answer(CARD_MATRIX_REQ, {{"CardWID", 1}, {"MsgType", 1}, {"MatrixId", 4}})[0].body["Succ"], 2);

    // The book is joined with the kinds of the role's cards, without duplicates and in rising
    // order: 9 and 1 together with 1, 2, 3 and 3 become 1, 2, 3, 9.
    EXPECT_EQ(s.answer(TUJIAN_REQ, {})[0].body["CardID"], (json{1, 2, 3, 9}));
    auto notices = s.answer(AWARD_REQ, {{"MsgType", 10}});
    EXPECT_EQ(notices[0].body["Notices"].size(), 1u);
    EXPECT_EQ(s.answer(AWARD_REQ, {{"MsgType", 1}})[0].body["Succ"], 10);
}

// adopt() also changes the answers it is given: into a role detail that lists cards it writes the
// service's own cards, teams and arms. An empty card list is the sign to leave the detail as it
// is.
TEST(CardService, RoleDetailOfARoleWithCards) {
    CardService s(fixture());
    std::vector<CardService::Answer> fresh{{ROLE_DETAIL_INFO_RES, {{"Card", {{"Cards", json::array()}}}}}};
    s.adopt(fresh);  // a role before its camp keeps its empty bag
    EXPECT_TRUE(fresh[0].body["Card"]["Cards"].empty());

    // The single card of ID 5 only marks the role as having cards; the fixture's four replace it.
    std::vector<CardService::Answer> detail{
        {ROLE_DETAIL_INFO_RES, {{"Card", {{"Cards", {{{"ID", 5}}}}}}, {"Section", {{"MaxSectionID", 12}}}}}};
    s.adopt(detail);
    const auto& body = detail[0].body;
    EXPECT_EQ(body["Card"]["Maxnum"], 30);
    EXPECT_EQ(body["Card"]["Cards"].size(), 4u);
    // The fixture names three teams, and the list is filled up to five.
    EXPECT_EQ(body["Team"]["Teams"].size(), 5u);
    EXPECT_EQ(body["Team"]["Teams"][0]["TeamCards"], (json{{{"WID", 1}}, {{"WID", 2}}}));
    EXPECT_EQ(body["Arm"], (json{{"Maxnum", 20}, {"Arms", {{{"ArmID", 501}, {"WID", 7}}}}}));
    EXPECT_EQ(body["Section"]["MaxSectionID"], 12);  // the login side's parts stay
}

TEST(CardService, BadgeDrawTakesThePriceAndNamesTheDrawerFirst) {
    // Set before the draws, because the price is read from the table files in this folder.
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");  // the badge price of the dictionary
    // Logs a role in with the given badges. The name matters too, since a draw puts it in the
    // notice.
    auto login = [](CardService& s, int64_t badges) {
        std::vector<CardService::Answer> a{
            {LOGIN_RES, {{"PlayerData", {{"Name", "乙"}, {"BaseInfo", {{"Lvl", 20}, {"Badge", badges}}}}}}}};
        s.adopt(a);
    };
    json fx = fixture();
    // Four cards are held, so a limit of 5 leaves room for exactly one draw.
    fx["cardMax"] = 5;
    fx["badgePool"] = {325, 328};
    CardService s(fx);
    login(s, 15);
    auto draw = s.answer(AWARD_REQ, {{"MsgType", 6}});
    // This must hold before the bodies are read by index: first the new card, then the role with
    // its badges paid, then the answer.
    ASSERT_EQ(ids(draw), (std::vector<int>{CARD_INFO_CHG, ROLE_INFO_CHG, AWARD_RES}));
    // Op 2 announces a new card; changes to a card already held use 3.
    EXPECT_EQ(draw[0].body["Op"], 2);
    EXPECT_EQ(draw[0].body["Card"]["ID"], 325);
    // The new card gets the next free WID after the fixture's highest, 4.
    EXPECT_EQ(draw[0].body["Card"]["WID"], 5);
    // 15 badges less a price of 10. The role's level is sent along unchanged.
    EXPECT_EQ(draw[1].body["BaseInfo"]["Badge"], 5);
    EXPECT_EQ(draw[1].body["BaseInfo"]["Lvl"], 20);
    EXPECT_EQ(draw[2].body["Succ"], 0);
    EXPECT_EQ(draw[2].body["One"], (json{{{"ID", 325}, {"WID", 5}, {"IsArm", 0}}}));
    // The new notice goes in front of the one already in the fixture, which makes two.
    EXPECT_EQ(draw[2].body["Notices"][0], (json{{"Cardid", 325}, {"Type", 3}, {"Name", "乙"}}));
    EXPECT_EQ(draw[2].body["Notices"].size(), 2u);
    EXPECT_EQ(s.cards().size(), 5u);
    // The bag is full now; with room but too few badges the draw is refused too. Nothing changes.
    auto full = s.answer(AWARD_REQ, {{"MsgType", 6}});
    ASSERT_EQ(ids(full), std::vector<int>{AWARD_RES});
    EXPECT_EQ(full[0].body, (json{{"Succ", 7}, {"MsgType", 6}}));
    // With room for 30 the bag no longer decides, so 9 badges, one short of the price, bring out
    // code 8.
    fx["cardMax"] = 30;
    CardService poor(fx);
    login(poor, 9);
    EXPECT_EQ(poor.answer(AWARD_REQ, {{"MsgType", 6}})[0].body["Succ"], 8);
    EXPECT_EQ(poor.cards().size(), 4u);
    db::setTableFolder("");
}

// One service runs through all the cases, so the count of filled slots is carried from row to row.
// MsgType 1 puts an arm on and 2 takes it off; refusals leave the count alone.
TEST(CardService, ArmRequestsPutOnAndTakeOffWithTheCardPushFirst) {
    json fx = fixture();
    // Two open slots means indexes 0 and 1, so index 2 is the first one refused.
    fx["cards"][0]["MaxArmNum"] = 2;
    CardService s(fx);
    struct Case {
        json req;
        int64_t succ;
        size_t slots;  // card 1's filled slots afterwards
    } cases[] = {
        {{{"MsgType", 1}, {"Idx", 1}, {"ArmID", 501}, {"ArmWid", 7}, {"CardWid", 1}}, 0, 1},
        {{{"MsgType", 1}, {"Idx", 2}, {"ArmID", 501}, {"ArmWid", 7}, {"CardWid", 1}}, 2, 1},   // slot not open
        {{{"MsgType", 1}, {"Idx", 0}, {"ArmID", 502}, {"ArmWid", 7}, {"CardWid", 1}}, 2, 1},   // kind not the arm's
        {{{"MsgType", 1}, {"Idx", 0}, {"ArmID", 501}, {"ArmWid", 8}, {"CardWid", 1}}, 2, 1},   // no such arm
        {{{"MsgType", 1}, {"Idx", 0}, {"ArmID", 501}, {"ArmWid", 7}, {"CardWid", 50}}, 13, 1}, // no such card
        {{{"MsgType", 2}, {"Idx", 0}, {"CardWid", 1}}, 2, 1},                                  // nothing there
        {{{"MsgType", 2}, {"Idx", 1}, {"CardWid", 1}}, 0, 0},
        {{{"MsgType", 9}, {"Idx", 1}, {"CardWid", 1}}, 2, 0},
    };
    for (const auto& c : cases) {
        auto out = s.answer(ARM_REQ, c.req);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().id, ARM_RES);
        EXPECT_EQ(out.back().body["Succ"], c.succ) << c.req;
        EXPECT_EQ(s.cards()[0]["Arms"].size(), c.slots) << c.req;
        if (c.succ != 0) continue;
        EXPECT_EQ(ids(out), (std::vector<int>{CARD_INFO_CHG, ARM_RES}));
        // The answer repeats the slot and the arm of the request. A take-off request names no arm,
        // so 0 is expected for both arm fields there.
        EXPECT_EQ(out.back().body["Idx"], c.req["Idx"]);
        EXPECT_EQ(out.back().body["ArmWid"], c.req.value("ArmWid", 0));
        EXPECT_EQ(out.back().body["ArmID"], c.req.value("ArmID", 0));
    }
}

// The board: seals and gold paid, prerequisites, the weapon raised with the fourteenth node; guards
// only on a raised weapon, at most three, never a guard or the owner.
TEST(CardService, BoardAndGuardsAsAServerWould) {
    db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data");  // the node costs and the weapon kinds
    db::resetTables();
    json fx = fixture();
    json half = json::array();
    // Fifteen nodes, 0 to 14, with 1 to 12 already at level 1. Only 13 and 14 are left to light,
    // and node 0, the weapon itself, is still at 0.
    for (int k = 0; k < 15; ++k) half.push_back({{"ID", k}, {"Lvl", k >= 1 && k <= 12 ? 1 : 0}});
    fx["cards"] = {{{"ID", 301}, {"WID", 1}, {"Matrixs", half}},
                   {{"ID", 331}, {"WID", 2}, {"Matrixs", {{{"ID", 3}, {"Lvl", 1}}}}},  // listed by node id
                   {{"ID", 3}, {"WID", 3}, {"MaxHp", 80}, {"Wuli", 70}, {"Zhili", 0}},
                   {{"ID", 3}, {"WID", 4}, {"IsGuard", 1}},
                   {{"ID", 1}, {"WID", 5}},
                   {{"ID", 1}, {"WID", 6}},
                   {{"ID", 1}, {"WID", 7}}};
    CardService s(fx);
    // Judging by the payments below, seal 58 is at index 12 of the icons and seal 59 at index 13.
    // The role has none of 58 and two of 59, so node 13 can be paid and node 14 cannot.
    std::vector<CardService::Answer> login{
        {LOGIN_RES, {{"PlayerData", {{"BaseInfo", {{"Gold", 600000}, {"CardMatrixIcons", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 2}}}}}}}}};
    s.adopt(login);
    // Returns a copy of the card, or an empty object for an unknown WID. A copy does not follow
    // later requests, so it has to be fetched again after each change.
    auto byWid = [&](int64_t wid) {
        for (const auto& c : s.cards())
            if (c["WID"] == wid) return c;
        return json::object();
    };
    // Boards are indexed by node id, which works only because the service fills them up to all
    // fifteen nodes. at() throws on a shorter board instead of reading past its end.
    auto level = [&](int64_t wid, int node) { return byWid(wid)["Matrixs"].at(static_cast<size_t>(node)).value("Lvl", -1); };

    struct Case {
        const char* what;
        int64_t wid, type, node, guard;
        int64_t succ;
    } cases[] = {
        {"node 13: its seal 59 paid", 1, 1, 13, 0, 0},
        {"node 14: no seal 58", 1, 1, 14, 0, 8},
        {"guard before the weapon stands", 1, 2, 0, 3, 2},
        {"the read-in board: node 9 lacks its prerequisites", 2, 1, 9, 0, 2},
        {"node 3 again: level 2 costs 10 seals", 2, 1, 3, 0, 8},
        {"node 1 of the second card", 2, 1, 1, 0, 0},
        {"node 0 is the server's", 1, 1, 0, 0, 2},
    };
    // The rows run in order on the same state. Refusing node 3 of the second card for want of
    // seals must leave it at level 1, as checked after the loop. Code 8 means too few seals; 2
    // means the request is not allowed.
    for (const auto& c : cases) {
        auto out = s.answer(CARD_MATRIX_REQ, {{"CardWID", c.wid}, {"MsgType", c.type}, {"MatrixId", c.node}, {"CardGuardWID", c.guard}});
        EXPECT_EQ(out.back().body["Succ"], c.succ) << c.what;
        if (c.succ == 0 && c.type == 1) {
            // The role comes before the card here, the reverse of the team and arm requests.
            EXPECT_EQ(ids(out), (std::vector<int>{ROLE_INFO_CHG, CARD_INFO_CHG, CARD_MATRIX_RSP})) << c.what;
        }
    }
    EXPECT_EQ(level(1, 13), 1);
    EXPECT_EQ(level(2, 3), 1);
    EXPECT_EQ(level(2, 1), 1);
    // This card's board came with a single entry, for node 3. It was put in place by its node id
    // and the other fourteen nodes were added around it.
    EXPECT_EQ(byWid(2)["Matrixs"].size(), 15u);

    // The fourteenth node raises the weapon (seal 58 arrives by a later login).
    std::vector<CardService::Answer> more{
        {LOGIN_RES, {{"PlayerData", {{"BaseInfo", {{"Gold", 600000}, {"CardMatrixIcons", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}}}}}}};
    s.adopt(more);
    auto done = s.answer(CARD_MATRIX_REQ, {{"CardWID", 1}, {"MsgType", 1}, {"MatrixId", 14}});
    EXPECT_EQ(done.back().body["Succ"], 0);
    // Nobody asked for node 0: lighting the last of nodes 1 to 14 raises it, and guards are
    // accepted from then on.
    EXPECT_EQ(level(1, 0), 1);
    EXPECT_EQ(done[0].body["BaseInfo"]["CardMatrixIcons"][12], 0);

    struct Guard {
        int64_t type, guard, succ;
    } guards[] = {{2, 3, 0}, {2, 3, 2}, {2, 4, 2}, {2, 1, 13}, {2, 5, 0}, {2, 6, 0}, {2, 7, 2}, {3, 3, 0}, {3, 3, 2}, {9, 3, 2}};
    // Type 2 adds a guard and 3 removes one, in sequence. Cards 3, 5 and 6 fill the three places,
    // so 7 is refused. Card 3 is then released, and releasing it a second time fails. The owner
    // itself gets 13, the code for no such card.
    for (const auto& g : guards) {
        auto out = s.answer(CARD_MATRIX_REQ, {{"CardWID", 1}, {"MsgType", g.type}, {"CardGuardWID", g.guard}});
        EXPECT_EQ(out.back().body["Succ"], g.succ) << g.type << " " << g.guard;
        EXPECT_EQ(out.size(), g.succ == 0 ? 3u : 1u);
    }
    // Releasing a guard has to clear its flag as well, or the card could never be used as a guard
    // again.
    EXPECT_EQ(byWid(3)["IsGuard"], 0);
    EXPECT_EQ(byWid(5)["IsGuard"], 1);
    const auto on = byWid(1)["Guards"];
    // Of the three guards, 5 and 6 remain in the order they were added. ASSERT protects the reads
    // by index that follow.
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0]["WID"], 5);
    EXPECT_EQ(on[0]["Attrs"].size(), 3u);
    db::setTableFolder("");
    db::resetTables();
}
