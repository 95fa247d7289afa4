// The legion model against the test server's legion service: the list it builds from the query
// answers, the player's office, the id rules of the member pushes, the clears, the requests'
// fields, and the server's own checks behind the client's.
#include <gtest/gtest.h>

#include "LegionTestSupport.h"

using namespace MSG_TYPE;
using nlohmann::json;

namespace {

// The tests feed server messages to the legion model through answer() and read back its getters,
// its events and the requests it sent. The helpers build the messages: member makes one record,
// queryAnswer wraps records into a legion, phase sends a war-phase answer. The last two tests let
// the requests reach the test server through serve() instead, so both sides change together. The
// player is uin 9001 on world 1, and the own legion is found in a list by the id given to
// initLegionIdAndLevel.
struct LegionModel : legiontest::LegionFixture {
    // Position 1 is an ordinary member, 2 a vice president and 3 the president. The name follows
    // from the uin, so member(55, ...) is "m55".
    json member(int64_t uin, int pos, int lv, int score, int online, int64_t world = 1) {
        return {{"Uin", uin}, {"WorldId", world}, {"Name", "m" + std::to_string(uin)}, {"Position", pos},
                {"Level", lv}, {"WarScore", score}, {"Online", online}, {"Cards", json::array()}};
    }
    // The two Applys differ: the one inside the legion lists players who applied to it, the outer
    // one lists the legions this player applied to, which checkApplyById reads.
    json queryAnswer(json members, int64_t id = 7) {
        return {{"Succ", 0},
                {"Clans", json::array({{{"Info", {{"Id", id}, {"Name", "七号"}}}, {"Members", members},
                                        {"Applys", json::array({{{"Time", 5}, {"Applicant", member(42, 1, 22, 0, 1)}}})}}})},
                {"Applys", json::array({3, 4})}};
    }
    void phase(json p) { answer(CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 1}, {"Phase", p}}); }
    // Collects one field in list order, so the same helper shows the sorting by Uin and the rank
    // each row holds.
    std::vector<int64_t> order(const json& entry, const char* field) {
        std::vector<int64_t> out;
        for (const auto& m : entry["Members"]) out.push_back(m[field].get<int64_t>());
        return out;
    }
};

TEST_F(LegionModel, ListKeepsTheOnlineOrderAndRanksByWarScoreOnlyWhileSignedUp) {
    legion().initLegionIdAndLevel(7, 3);
    const json members = json::array({member(1, 1, 30, 50, 0), member(2, 3, 40, 10, 1), member(3, 2, 35, 50, 0), member(4, 1, 45, 90, 1)});
    int events = 0;
    // Adds the event's flag as 0 or 1, so the final 2 means that both answers reported a list.
    auto sub = legion().addEventListener(legionMgr::QUERY_LEGION, [&](const json& e) { events += e["getData"].get<bool>(); });

    answer(CLAN_QUERY_RSP, queryAnswer(members));  // before any phase answer
    ASSERT_EQ(legion().getlegionList().size(), 1u);
    const json& entry = legion().getlegionList()[0];
    // Office outweighs level: member 2 with office 3 stands before member 4, whose level is 45
    // against 40.
    EXPECT_EQ(order(entry, "Uin"), (std::vector<int64_t>{2, 4, 3, 1}));  // online, then office, then level
    EXPECT_EQ(order(entry, "Rank"), (std::vector<int64_t>{0, 0, 0, 0}));
    // The place counts from 1, which leaves 0 to mean that the own legion is not in the list.
    EXPECT_EQ(legion().getOwnLegionIdx(), 1u);
    EXPECT_TRUE(legion().checkApplyById(3) && legion().checkApplyById(4) && !legion().checkApplyById(7));
    EXPECT_EQ(entry["Applys"][0]["Applicant"]["Uin"], 42);
    EXPECT_EQ(entry["Applys"][0]["Time"], 5);

    // Being signed up adds ranks without reordering the rows: 2, 4, 3, 1 have the scores 10, 90,
    // 50, 50. The tie goes to the higher office.
    phase({{"HasJoin", 1}});
    answer(CLAN_QUERY_RSP, queryAnswer(members));
    // By score 90, 50 (office 2), 50 (office 1), 10.
    EXPECT_EQ(order(legion().getlegionList()[0], "Rank"), (std::vector<int64_t>{4, 1, 2, 3}));
    EXPECT_EQ(events, 2);
}

TEST_F(LegionModel, EmptyAnswerKeepsTheListAndARebuildWithoutTheOwnLegionForgetsItsPlace) {
    legion().initLegionIdAndLevel(7, 3);
    answer(CLAN_QUERY_RSP, queryAnswer(json::array({member(9001, 2, 30, 0, 1)})));
    ASSERT_EQ(legion().getOwnLegionIdx(), 1u);
    std::vector<bool> got;
    auto sub = legion().addEventListener(legionMgr::QUERY_LEGION, [&](const json& e) { got.push_back(e["getData"]); });

    // A successful answer without legions raises the event with false. Its empty Applys is not
    // taken over either, so 3 still counts as applied for.
    answer(CLAN_QUERY_RSP, {{"Succ", 0}, {"Clans", json::array()}, {"Applys", json::array()}});
    EXPECT_EQ(legion().getlegionList().size(), 1u);
    EXPECT_EQ(legion().getOwnLegionIdx(), 1u);
    EXPECT_TRUE(legion().checkApplyById(3));

    answer(CLAN_QUERY_RSP, queryAnswer(json::array({member(5, 3, 30, 0, 1)}), 8));
    EXPECT_EQ(legion().getOwnLegionIdx(), 0u);  // a stranger's legion is never taken for the own
    EXPECT_EQ(legion().getOwnLegionData(), nullptr);
    EXPECT_EQ(got, (std::vector<bool>{false, true}));

    // A failure goes to the error display as its code, and the listeners hear nothing.
    answer(CLAN_QUERY_RSP, {{"Succ", 1234}});
    EXPECT_EQ(errors, std::vector<std::string>{"1234"});
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(LegionModel, SelfDutiesComeFromTheOwnRecordThenThePhaseThenNormal) {
    legion().initLegionIdAndLevel(7, 3);
    // With neither a record nor a phase known, the player counts as an ordinary member.
    EXPECT_EQ(legion().getSelfDuties(), 1);
    phase({{"SelfPos", 2}});
    EXPECT_EQ(legion().getSelfDuties(), 2);
    // The player's uin on another world is somebody else.
    answer(CLAN_QUERY_RSP, queryAnswer(json::array({member(9001, 3, 30, 0, 1, 2), member(8, 1, 30, 0, 1)})));
    // The record with office 3 is on world 2, so it is not the player's and the phase's 2 still
    // holds.
    EXPECT_EQ(legion().getSelfDuties(), 2);
    answer(CLAN_QUERY_RSP, queryAnswer(json::array({member(9001, 3, 30, 0, 1)})));
    // The own record now matches on both uin and world, and it outranks the phase's 2.
    EXPECT_EQ(legion().getSelfDuties(), 3);
    EXPECT_FALSE(legionMgr::isMyOwn(member(9001, 1, 1, 0, 0, 2)));
}

TEST_F(LegionModel, MemberPushesFollowTheIdRules) {
    // Types 1, 3, 4 and 6 take the pushed ClanId even with another member's uin. Type 5 ignores
    // the ClanId 99 and looks at the uin: 5 leaves the id at 7, 9001 sets it to 0.
    struct Case {
        int type;
        int64_t clanId, uin, idAfter;
    } cases[] = {{1, 12, 5, 12}, {2, 13, 9001, 13}, {3, 14, 5, 14}, {4, 15, 5, 15}, {6, 16, 5, 16},
                 {5, 99, 5, 7},  // another member put out: the id stays
                 {5, 99, 9001, 0}};
    for (const auto& c : cases) {
        // Puts the id back to 7, since the case before has changed it.
        legion().initLegionIdAndLevel(7, 3);
        std::vector<int64_t> types;
        auto sub = legion().addEventListener(legionMgr::LEGION_MEMBERCHG, [&](const json& e) { types.push_back(e["chgType"]); });
        answer(CLAN_MEMBER_CHG, {{"ChgType", c.type}, {"ClanId", c.clanId}, {"Member", member(c.uin, 1, 1, 0, 0)}});
        EXPECT_EQ(legion().getLegionId(), c.idAfter) << "type " << c.type << " uin " << c.uin;
        // Listeners hear of the push in every case, also when the id stays as it was.
        EXPECT_EQ(types, std::vector<int64_t>{c.type});
    }
}

TEST_F(LegionModel, LeavingOrBeingPutOutClearsTheWholeRecordButNotTheJoinTime) {
    // The name, level and texts come from the base push, the join time from a join answer, so each
    // clear below starts from a full record.
    auto fill = [&] {
        legion().initLegionIdAndLevel(7, 4);
        answer(CLAN_BASE_CHG, {{"Info", {{"Id", 7}, {"Name", "七号"}, {"Level", 4}, {"Bulletin", "b"}, {"Declaration", "d"}}}});
        answer(CLAN_JOIN_RSP, {{"Succ", 0}, {"Applys", json::array()}, {"NextJoinTime", 777}});
    };
    fill();
    EXPECT_EQ(legion().getLegionName(), "七号");
    legion().setLegionEmpty();
    EXPECT_EQ(legion().getLegionName(), "");
    EXPECT_EQ(legion().getLegionLv(), 0);
    EXPECT_EQ(legion().getLegionBulletin(), "");

    fill();
    // The push reaches the same clearing as setLegionEmpty because the member put out is the
    // player.
    answer(CLAN_MEMBER_CHG, {{"ChgType", 5}, {"ClanId", 7}, {"Member", member(9001, 1, 1, 0, 0)}});
    EXPECT_EQ(legion().getLegionName(), "");
    EXPECT_EQ(legion().getNextJoinTime(), 777);

    // A later login of another role starts from nothing; the same role keeps what the push gave.
    fill();
    logIn();
    // The same id and level given again must not wipe the name that fill's push brought.
    legion().initLegionIdAndLevel(7, 4);
    EXPECT_EQ(legion().getLegionName(), "七号");
    // The uin is what tells one role from another, so it has to change before the login.
    CONFIG_CUSTOMER_DATA().uin = 9002;
    logIn();
    legion().initLegionIdAndLevel(0, 0);
    EXPECT_EQ(legion().getLegionName(), "");
}

TEST_F(LegionModel, ClearAllDataKeepsIdJoinTimeAndOwnPlace) {
    legion().initLegionIdAndLevel(7, 3);
    answer(CLAN_QUERY_RSP, queryAnswer(json::array({member(9001, 3, 30, 0, 1)})));
    // The failed answer is used on purpose: its code does not keep its join time from being
    // stored.
    answer(CLAN_JOIN_RSP, {{"Succ", 5}, {"NextJoinTime", 888}});
    answer(CLAN_CHAT_RSP, {{"Succ", 0}, {"Type", 3}, {"Inner", json::array({{{"Id", 1}}})}});
    legion().clearAllData();
    EXPECT_TRUE(legion().getlegionList().empty());
    EXPECT_TRUE(legion().getApplyList().empty());
    EXPECT_TRUE(legion().getInnerMsg().empty());
    EXPECT_EQ(legion().getLegionId(), 7);
    EXPECT_EQ(legion().getNextJoinTime(), 888);
    // The place outlives the list it points into, so a caller must check that the list is filled
    // before using it as an index.
    EXPECT_EQ(legion().getOwnLegionIdx(), 1u);
}

TEST_F(LegionModel, FailedJoinStillSetsTheJoinTimeAndReportsItsCode) {
    answer(CLAN_JOIN_RSP, {{"Succ", 0}, {"Applys", json::array({101})}, {"NextJoinTime", 1}});
    std::vector<int64_t> states;
    auto sub = legion().addEventListener(legionMgr::APPLY_LEGION, [&](const json& e) { states.push_back(e["state"]); });
    // The code arrives in the event's state and not as an error message. The empty Applys of a
    // failed answer does not replace the set, so 101 stays applied for.
    answer(CLAN_JOIN_RSP, {{"Succ", 1306}, {"Applys", json::array()}, {"NextJoinTime", 5000}});
    EXPECT_EQ(states, std::vector<int64_t>{1306});
    EXPECT_EQ(legion().getNextJoinTime(), 5000);
    EXPECT_TRUE(legion().checkApplyById(101));
    EXPECT_TRUE(errors.empty());
}

TEST_F(LegionModel, OperateRequestsCarryTheTargetAndAnEditKeepsTheOtherText) {
    // An edit request carries both texts, so the model needs the current pair before it can send
    // one of them changed.
    answer(CLAN_BASE_CHG, {{"Info", {{"Id", 7}, {"Bulletin", "旧公告"}, {"Declaration", "旧宣言"}}}});
    const json m = member(55, 1, 30, 0, 1, 3);
    legion().modifyBulletin("新公告");
    legion().modifyDeclaration("新宣言");
    legion().changePosReq(2, m);
    legion().kickoutReq(m);
    legion().applyVerify(0, m);
    const auto reqs = sentOf(CLAN_OPERATE_REQ);
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[0]["Info"]["Bulletin"], "新公告");
    EXPECT_EQ(reqs[0]["Info"]["Declaration"], "旧宣言");
    // Nothing has been answered yet, and sending an edit does not change the model's own copy, so
    // the second request still has the old bulletin.
    EXPECT_EQ(reqs[1]["Info"]["Bulletin"], "旧公告");
    EXPECT_EQ(reqs[1]["Info"]["Declaration"], "新宣言");
    EXPECT_EQ(reqs[2]["MsgType"], 5);
    EXPECT_EQ(reqs[2]["Param"], 2);
    // The comparison is exact: the target has these three fields and none of the record's others,
    // such as Position or Level.
    EXPECT_EQ(reqs[2]["Target"], json({{"Name", "m55"}, {"Uin", 55}, {"WorldId", 3}}));
    EXPECT_EQ(reqs[3]["MsgType"], 4);
    EXPECT_EQ(reqs[4]["MsgType"], 1);
    EXPECT_EQ(reqs[4]["Param"], 0);
}

TEST_F(LegionModel, TablesAndConstants) {
    EXPECT_EQ(legionMgr::getCurLvAllExp(1), 1725);
    // The top level has no next one to reach, so its need is 0; the limits give 0 for levels
    // outside 1 to 10.
    EXPECT_EQ(legionMgr::getCurLvAllExp(10), 0);
    EXPECT_EQ(legionMgr::getLegionExpLimet(0), 0);
    EXPECT_EQ(legionMgr::getLegionExpLimet(11), 0);
    EXPECT_EQ(legionMgr::getMaxClanLvl(), 10);
    EXPECT_EQ(legionMgr::getCreateLegionCost(), (std::pair<int64_t, int64_t>{3, 1000}));
    EXPECT_EQ(legionMgr::getCreateLvLimit(), 30);
    EXPECT_EQ(legionMgr::getEnterLegionLvLimit(), 20);
}

// The server decides what the client's checks only anticipate.
TEST_F(LegionModel, ServerRefusesWhatTheRulesForbid) {
    // Success is read from the id, which works because refusals leave it at 0; after the one
    // success it can no longer tell them apart.
    auto created = [&](const std::string& name) {
        legion().createLegionReq(name, 1);
        serve();
        return legion().getLegionId() != 0;
    };
    server->player().level = 29;
    EXPECT_FALSE(created("好名字"));
    server->player().level = 30;
    server->player().diamonds = 999;
    EXPECT_FALSE(created("好名字"));
    server->player().diamonds = 1000;
    // The first five break the rules on characters or length. The last is four plain characters
    // and is still refused, so the form alone does not decide.
    for (const char* bad : {"好 名字", "好_名", "好名!", "一二三四五六七", "烈焰军团"}) EXPECT_FALSE(created(bad)) << bad;
    EXPECT_TRUE(created("好名字"));
    // Exactly the price was there, so 0 shows that the refused tries cost nothing and the good one
    // was paid once.
    EXPECT_EQ(server->player().diamonds, 0);
    EXPECT_EQ(legion().getLegionName(), "好名字");  // the base push came before the answer

    // Join cool-down after leaving: the answer carries the time, the applied set stays.
    legion().leaveLegionReq();
    serve();
    legion().setLegionEmpty();
    legion().applyJoinReq(101);
    serve();
    EXPECT_EQ(legion().getNextJoinTime(), now + 3600);
    EXPECT_FALSE(legion().checkApplyById(101));
    // Moves the clock exactly to the allowed time, which is already late enough.
    now += 3600;
    legion().applyJoinReq(101);
    serve();
    EXPECT_TRUE(legion().checkApplyById(101));
}

TEST_F(LegionModel, OfficesAreCheckedByTheServer) {
    server->player().clan = 0;
    legion().applyJoinReq(101);
    serve();
    // Made a member of legion 101 by its president, as the server would on acceptance.
    auto* clan = server->legion(101);
    // The application just served stands second in the legion's list, and its record is reused as
    // the member's.
    json me = (*clan)["Applys"][1]["Applicant"];
    (*clan)["Members"].push_back(me);
    // Both sides must know of the membership: the server checks its own player, the client works
    // from the id set next.
    server->player().clan = 101;
    legion().initLegionIdAndLevel(101, 5);
    int ok = 0;
    auto sub = legion().addEventListener(legionMgr::LEGION_OPERATE, [&](const json&) { ++ok; });
    // Copies, so they stay usable as targets whatever happens to the server's member list.
    const json vice = (*clan)["Members"][1], normal = (*clan)["Members"][2];
    legion().kickoutReq(normal);   // an ordinary member may not
    legion().modifyBulletin("x");  // nor edit
    legion().changePosReq(3, vice);
    serve();
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(errors.size(), 3u);
    (*clan)["Members"].back()["Position"] = 2;
    legion().kickoutReq(vice);  // a vice president puts out ordinary members only
    // Of these two requests one is refused and one carried out, which is why the count ends at 1.
    legion().kickoutReq(normal);
    serve();
    EXPECT_EQ(ok, 1);
}

}  // namespace
