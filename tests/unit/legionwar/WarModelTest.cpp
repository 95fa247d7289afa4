// The legion-war side of the legion manager: the answer table with its follow-ups in order, the
// refusals, the card-submission test, the fighting markers, the defender cards, the requests'
// fields, the state going with the legion, and the award state's band and score rules.
#include <gtest/gtest.h>

#include "../legion/LegionTestSupport.h"
#include "app/MyApp.h"
#include "app/ScreenRegistry.h"
#include "engine/Scene.h"
#include "app/data/legionCard.h"
#include "platform/Json.h"

using namespace MSG_TYPE;
using nlohmann::json;

namespace {

// Feeds answers straight into the legion manager and checks the state it keeps, the requests it
// sends and the events it publishes. war() passes in a war answer, and watch() writes requests and
// events into one `trail`, so their order can be compared. Until watch() is called, requests also
// go to the test server, but its replies stay in the inbox because no test here calls serve() or
// run(); the model sees just the records a test gives it. SetUp puts the client into legion 101,
// which the war state depends on.
struct WarModel : legiontest::LegionFixture {
    void SetUp() override {
        LegionFixture::SetUp();
        legion().initLegionIdAndLevel(101, 5);
    }
    void war(json body) {
        // An answer counts as accepted unless the test gives its own Succ, as the refusal cases do
        // with 1307.
        if (!body.contains("Succ")) body["Succ"] = 0;
        answer(CLAN_WAR_RSP, body);
    }
    // Without this overload a literal would become a JSON string value instead of the object it
    // spells, and setting Succ on it would throw.
    void war(const char* body) { war(json::parse(body)); }
    // What was sent (war type or "award") and published, in one order.
    std::vector<std::string> trail;
    fw::SubscriptionBag subs;
    void watch() {
        // Replaces the hook from the base fixture, so from here on requests are noted but no
        // longer reach the server.
        playerdeps::backend().send = [this](int id, const json& body) {
            sent.emplace_back(id, body);
            // Award requests are told apart by their message id; anything else is written with its
            // Type, so a request of Type 4 reads "req4".
            trail.push_back(id == CLAN_WAR_AWARD_REQ ? "award" : "req" + std::to_string(body.value("Type", 0)));
        };
        for (const char* e : {legionMgr::QUERY_WAR_PHASE, legionMgr::WAR_TEAM_CHG, legionMgr::WAR_MAP_INFO, legionMgr::WAR_LEGION_RANK,
                              legionMgr::WAR_RESULT, legionMgr::WAR_FIGHT})
            subs.add(legion().addEventListener(e, [this, e](const json& ev) {
                // An event with a state gets it appended, as in "warMapInfo:3", which tells apart
                // the answers of Type 3 and Type 11 that publish the same event.
                trail.push_back(std::string(e) + (ev.contains("state") ? ":" + std::to_string(ev["state"].get<int>()) : ""));
            }));
    }
};

TEST_F(WarModel, AnswersAndTheirFollowUpsInOrder) {
    watch();
    // The rows run in turn on one model, so each starts from the state the earlier ones left, and
    // the checks after the loop read the sum of them. Where a row has both, the request stands
    // before the event: Type 5 asks for the towns again with "req4" and then publishes
    // "warTeamChg".
    struct Case {
        const char* answer;
        std::vector<std::string> trail;
    } cases[] = {
        {R"({"Type": 1, "Phase": {"Type": 1, "HasJoin": 1}})", {"award", "queryWarPhase"}},
        {R"({"Type": 1})", {"award", "queryWarPhase"}},  // no Phase: the record stays
        {R"({"Type": 2})", {"warTeamChg"}},
        {R"({"Type": 3, "Info": {"AttkNum": 2, "Enemys": [{"Info": {"Id": 7}}]}})", {"warMapInfo:3"}},
        {R"({"Type": 3})", {"warMapInfo:3"}},  // no Info: the own record and the enemies stay
        {R"({"Type": 4, "Teams": {"Cards": [{"Idx": 1}], "Teams": [{"Type": 1}]}})", {"warTeamChg"}},
        {R"({"Type": 5, "Teams": {"Cards": [{"Idx": 1}, {"Idx": 2}]}})", {"req4", "warTeamChg"}},
        {R"({"Type": 6})", {}},
        {R"({"Type": 7, "Records": [{"Type": 1}]})", {"warLegionRank"}},
        {R"({"Type": 8, "Tops": {"ClanTop": 3}})", {"warLegionRank"}},
        {R"({"Type": 10, "Fight": {"Succ": 0}})", {"warFight"}},
        {R"({"Type": 11})", {"warMapInfo:11"}},
        {R"({"Type": 12, "Result": {"Hurt": 5, "Target": 7}})", {"award", "req3", "warResult:12"}},
        {R"({"Type": 13})", {}},
    };
    for (auto& c : cases) {
        // Emptied per row, so that each comparison sees the follow-ups of one answer alone.
        trail.clear();
        war(json::parse(c.answer));
        EXPECT_EQ(trail, c.trail) << c.answer;
    }
    EXPECT_EQ(legion().getCurPhaseInfo()["Type"], 1);  // kept through the answer without Phase
    EXPECT_EQ(legion().getCurPhaseInfo()["HasJoin"], 1);
    EXPECT_EQ(plat::jsonInt(legion().getWarSelfInfo(), "AttkNum"), 2);  // kept through the answer without Info
    ASSERT_NE(legion().getEnemyInfo(1), nullptr);
    // Type 4 brought one card and one town. Type 5 then brought two cards and no towns, which
    // leaves two cards and still one town.
    EXPECT_EQ(legion().getWarCards().size(), 2u);       // TEAM_CHG replaced the pool at once
    EXPECT_EQ(legion().getWarTeams().size(), 1u);       // … the towns wait for TEAM_INFO
    EXPECT_EQ(legion().getWarSelfInfo()["AttkNum"], 2);
    EXPECT_EQ(legion().getWarRecords().size(), 1u);
    EXPECT_EQ(legion().getWarTopInfo()["ClanTop"], 3);
    EXPECT_EQ(legion().getWarResultInfo()["Hurt"], 5);
    ASSERT_NE(legion().getEnemyInfo(1), nullptr);
    // Enemies are looked up by their place in the list, counted from 1, not by Id: the single
    // enemy has Id 7 and is found at 1, while 0, 2 and 4 give null.
    EXPECT_EQ(legion().getEnemyInfo(2), nullptr);
    EXPECT_EQ(legion().getEnemyInfo(4), nullptr);
    EXPECT_EQ(legion().getEnemyInfo(0), nullptr);
    war({{"Type", 12}, {"Result", {{"Hurt", 9}}}});  // a second push replaces the first
    EXPECT_EQ(legion().getWarResultInfo()["Hurt"], 9);
    legion().cleanWarResultInfo();
    EXPECT_TRUE(legion().getWarResultInfo().is_null());
}

TEST_F(WarModel, EnterOpensTheFightOrToastsAndRefusalsChangeNothing) {
    // An empty scene under the fight's view name is enough, as the test only counts how often that
    // view is open.
    screens::registerView("LegionAttackView", [](const SceneArgs&) { return eng::make<eng::Scene>(); });
    auto fightViews = [] { return std::count(app().viewName().begin(), app().viewName().end(), "LegionAttackView"); };
    war({{"Type", 9}, {"Enter", {{"IsEmpty", 1}, {"Spy", 1}}}});
    EXPECT_EQ(fightViews(), 0);
    war({{"Type", 9}, {"Enter", {{"IsEmpty", 0}, {"Spy", 1}}}});
    EXPECT_EQ(fightViews(), 1);
    // Closed again so that the count of 0 further down shows that a refused entry opens nothing.
    app().popView();
    // One tip in all: the empty enemy gives it, the successful entry adds none.
    EXPECT_EQ(tips, (std::vector<std::string>{MESSAGE_TIPS("WAR_ENEMY_EMPTY")}));

    watch();
    // Refused outside the signed-up sign-up phase: only the error text.
    for (const json& phase : {json{{"Type", 1}, {"HasJoin", 0}}, json{{"Type", 2}, {"HasJoin", 1}}}) {
        war({{"Type", 1}, {"Phase", phase}});
        // The phase answer itself causes an award request and an event, which must not count
        // against the refusals.
        trail.clear();
        // IsEmpty 0 would open the fight if the answer were accepted, so the refusal has to be
        // noticed before the body is used.
        war({{"Succ", 1307}, {"Type", 9}, {"Enter", {{"IsEmpty", 0}}}});
        war({{"Succ", 1307}, {"Type", 10}});
        EXPECT_TRUE(trail.empty()) << phase.dump();
    }
    EXPECT_EQ(fightViews(), 0);
    // Signing up with the legion in: the pool and towns are asked for again.
    war({{"Type", 1}, {"Phase", {{"Type", 1}, {"HasJoin", 1}}}});
    trail.clear();
    war({{"Succ", 1307}, {"Type", 5}, {"Teams", {{"Cards", json::array({{{"Idx", 9}}})}}}});
    EXPECT_EQ(trail, (std::vector<std::string>{"req4"}));
    // The card in the refused answer is not taken over; the pool stays empty until the new request
    // is answered.
    EXPECT_TRUE(legion().getWarCards().empty());
    // Two refusals in each of the two phases and one for the sign-up make five.
    EXPECT_EQ(errors, (std::vector<std::string>(5, "1307")));
}

TEST_F(WarModel, CardSubmissionJoinAndFightTeam) {
    EXPECT_FALSE(legion().isJoinWar());
    EXPECT_FALSE(legion().isSubCard());
    EXPECT_TRUE(legion().getCurPhaseInfo().empty());
    EXPECT_EQ(legion().getFightTeamIdx(), 1);
    // A card is the player's own when both Uin and WorldId match. The second has the right Uin but
    // world 2, so it must not count.
    const json mine = {{"Idx", 1}, {"Uin", 9001}, {"WorldId", 1}}, otherWorld = {{"Idx", 2}, {"Uin", 9001}, {"WorldId", 2}};
    war({{"Type", 4}, {"Teams", {{"Cards", json::array({otherWorld})}}}});
    war({{"Type", 1}, {"Phase", {{"HasJoin", 1}, {"HasSubCard", 0}, {"JoinTotal", 4}}}});
    EXPECT_FALSE(legion().isSubCard());
    war({{"Type", 4}, {"Teams", {{"Cards", json::array({otherWorld, mine})}}}});
    EXPECT_TRUE(legion().isSubCard());  // the pool counts before the next phase record
    // The pool still holds the own card and the record says HasSubCard 1, yet without the sign-up
    // neither counts.
    war({{"Type", 1}, {"Phase", {{"HasJoin", 0}, {"HasSubCard", 1}, {"JoinTotal", 4}}}});
    EXPECT_FALSE(legion().isSubCard());  // nothing counts while not signed up
    legion().setHasJoinWar(true);
    EXPECT_TRUE(legion().isJoinWar());
    // Signing up adds the legion to the total, 4 to 5. Taking the mark back below does not lower
    // it again.
    EXPECT_EQ(legion().getCurPhaseInfo()["JoinTotal"], 5);
    legion().setHasJoinWar(false);
    EXPECT_FALSE(legion().isJoinWar());
    EXPECT_EQ(legion().getCurPhaseInfo()["JoinTotal"], 5);
}

// Asking also records: a call that returns true stores the time under its key, and later calls
// with that key need a greater time. So 100 passes once for key 7, then 100 and 99 fail and 101
// passes. A zero time or a zero key never passes.
TEST_F(WarModel, FightingMarkersOncePerNewTimeOfAKey) {
    auto& m = legion();
    EXPECT_FALSE(m.canPlayAttackedAnim(0, 7));
    EXPECT_FALSE(m.canPlayAttackedAnim(100, 0));
    EXPECT_TRUE(m.canPlayAttackedAnim(100, 7));
    EXPECT_FALSE(m.canPlayAttackedAnim(100, 7));
    EXPECT_FALSE(m.canPlayAttackedAnim(99, 7));
    EXPECT_TRUE(m.canPlayAttackedAnim(100, 8));  // keys are independent
    EXPECT_TRUE(m.canPlayAttackedAnim(101, 7));
}

TEST_F(WarModel, DefendersFromTheirRecordsWithTheHpClamp) {
    legion().setEnemyTeam(json::array());
    EXPECT_TRUE(legion().getEnemyTeam().empty());
    // The two ids below come from the first two rows of the card table, so the test does not
    // depend on particular cards.
    ASSERT_GE(db::cardDef().size(), 2u);
    const int64_t k1 = db::cardDef().rows()[0].key(), k2 = db::cardDef().rows()[1].key();
    legion().setEnemyTeam(json::array({{{"Id", k1}, {"WID", 55}, {"MaxHp", 400}, {"Lvl", 12}, {"Hp", -20}},
                                       {{"Id", k2}, {"WID", 56}, {"MaxHp", 400}, {"Lvl", 3}, {"Hp", 150}},
                                       {{"Id", 99999}, {"WID", 57}, {"MaxHp", 10}, {"Lvl", 1}, {"Hp", 10}}}));
    const auto& team = legion().getEnemyTeam();
    ASSERT_EQ(team.size(), 3u);
    EXPECT_EQ(team[0]->getWid(), 55);
    EXPECT_EQ(team[0]->getId(), k1);
    EXPECT_EQ(team[0]->getLv(), 12);
    EXPECT_EQ(team[0]->getMaxHp(), 400);
    // The record's -20 is raised to 0.
    EXPECT_EQ(team[0]->getHp(), 0);
    // The records carry no star; it comes from the card's table row.
    EXPECT_EQ(team[0]->getStar(), db::cardDef().rows()[0].intOr("star"));
    EXPECT_EQ(team[1]->getHp(), 150);
    EXPECT_EQ(team[1]->getState(), "qingshang");  // 37.5 % of the maximum
    EXPECT_EQ(team[2]->getHp(), 10);              // an unknown kind still makes a card
}

TEST_F(WarModel, RequestsCarryTheirFields) {
    auto& m = legion();
    // Arguments differ within each call, so a swapped pair would show. The first call takes the
    // WID before the ID: 55 is the WID and 1001 the ID.
    m.warSubCardReq(55, 1001);
    m.warTeamChgReq(3, 2, 4, 6);
    m.warSetLineUpReq(3, 5);
    m.warRecordReq();
    m.warRankInfoReq();
    m.enterLegionFight(202, 4);
    m.selectLineUp(0);
    m.warActCountReq();
    m.getPersonRewardReq(2);
    m.getWarRewardReq(3);
    const auto w = sentOf(CLAN_WAR_REQ);
    // Ten calls were made: eight war requests, kept in call order, and two award requests, which
    // go out under their own message id.
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[0]["TeamChg"]["Type"], 1);
    EXPECT_EQ(w[0]["TeamChg"]["Add"], (json{{"ID", 1001}, {"WID", 55}}));
    EXPECT_EQ(w[1]["TeamChg"]["Type"], 2);
    // Whole objects are compared, so an extra field fails as much as a wrong value.
    EXPECT_EQ(w[1]["TeamChg"]["Set"], (json{{"Op", 3}, {"Pos", 2}, {"TeamIdx", 4}, {"PackIdx", 6}}));
    EXPECT_EQ(w[2]["TeamChg"]["Lineup"], (json{{"Pos", 3}, {"LineUp", 5}}));
    EXPECT_EQ(w[2]["TeamChg"]["Type"], 3);
    EXPECT_EQ(w[3]["Type"], 7);
    // The callers give no count: records are asked for by 30, the ranking by 20.
    EXPECT_EQ(w[3]["Num"], 30);
    EXPECT_EQ(w[4]["Num"], 20);
    EXPECT_EQ(w[5]["Enter"], (json{{"Target", 202}, {"Pos", 4}, {"TeamIdx", 0}}));
    EXPECT_EQ(w[6]["Type"], 10);
    EXPECT_EQ(w[7]["Type"], 11);
    for (const auto& r : w) EXPECT_EQ(r["CardReq"], (json{{"ID", 0}, {"WID", 0}}));  // CARD_DETAIL is never sent
    const auto a = sentOf(CLAN_WAR_AWARD_REQ);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (json{{"Type", 2}, {"ID", 2}}));
    EXPECT_EQ(a[1], (json{{"Type", 3}, {"ID", 3}}));
}

TEST_F(WarModel, TheWarStateGoesWithTheLegion) {
    // Each store checked below is filled first; otherwise an empty result would prove nothing
    // about the clearing.
    war({{"Type", 1}, {"Phase", {{"Type", 4}, {"HasJoin", 1}}}});
    war(R"({"Type": 3, "Info": {"Enemys": [{"Info": {"Id": 7}}]}})");
    war(R"({"Type": 4, "Teams": {"Cards": [{"Idx": 1}], "Teams": [{"Type": 1}]}})");
    war({{"Type", 12}, {"Result", {{"Hurt", 5}}}});
    legion().setEnemyTeam(json::array({{{"Id", 1001}, {"MaxHp", 1}, {"Hp", 1}}}));
    // Records time 100 for key 7. If the marker outlived the legion, the same question at the end
    // of the test would be answered with false.
    ASSERT_TRUE(legion().canPlayAttackedAnim(100, 7));
    legion().setLegionEmpty();
    EXPECT_TRUE(legion().getCurPhaseInfo().empty());
    EXPECT_FALSE(legion().isJoinWar());
    EXPECT_TRUE(legion().getWarCards().empty());
    EXPECT_TRUE(legion().getWarTeams().empty());
    EXPECT_EQ(legion().getEnemyInfo(1), nullptr);
    EXPECT_TRUE(legion().getWarResultInfo().is_null());
    EXPECT_TRUE(legion().getEnemyTeam().empty());
    legion().initLegionIdAndLevel(102, 1);
    EXPECT_TRUE(legion().canPlayAttackedAnim(100, 7));  // the old legion's markers went too
}

TEST_F(WarModel, AwardStateBandsAndScoreStates) {
    auto award = [&](json a) {
        a["Succ"] = 0;
        answer(CLAN_WAR_AWARD_RSP, a);
    };
    EXPECT_EQ(legion().getLastRankRewardId(), std::nullopt);
    // Places share a row in bands: 8 and 10 both give row 8, 15 gives row 9, and the step from
    // 1000 to 1001 moves from row 12 to 13. Place 0 and places beyond the last band give no row.
    struct Band {
        int64_t lastTop;
        std::optional<int64_t> row;
    } bands[] = {{0, std::nullopt}, {3, 3}, {8, 8}, {10, 8}, {15, 9}, {1000, 12}, {1001, 13}, {99999, std::nullopt}};
    for (const auto& b : bands) {
        award({{"Type", 1}, {"LastTop", b.lastTop}});
        EXPECT_EQ(legion().getLastRankRewardId(), b.row) << b.lastTop;
    }
    std::vector<std::string> events;
    auto s1 = legion().addEventListener(legionMgr::WAR_REWARD, [&](const json&) { events.push_back("reward"); });
    auto s2 = legion().addEventListener(legionMgr::WAR_REWARD_REFRESH, [&](const json& e) { events.push_back("refresh" + e["state"].dump()); });
    // Score 1200 with rows 1 and 4 marked as claimed; the answer's Type comes back as the state of
    // the refresh event, which follows the reward event.
    award({{"Type", 2}, {"ID", 1}, {"Score", 1200}, {"ScoreAwarded", {1, 4}}});
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "refresh2"}));
    using S = legionMgr::SCORE_AWARD_STATE;
    // The second argument is the score a row needs, and that test comes before the claimed one.
    // Row 3 needs exactly 1200 and is open; row 4 needs 2000 and stays undone although it is
    // marked as claimed.
    EXPECT_EQ(legion().scoreAwardState(1, 100), S::FINISH);
    EXPECT_EQ(legion().scoreAwardState(2, 500), S::AWARD);
    EXPECT_EQ(legion().scoreAwardState(3, 1200), S::AWARD);
    EXPECT_EQ(legion().scoreAwardState(4, 2000), S::UNDONE);  // claimed but above the score
    answer(CLAN_WAR_AWARD_RSP, {{"Succ", 1302}, {"Type", 2}});
    EXPECT_EQ(legion().scoreAwardState(2, 500), S::AWARD);  // a refusal keeps the state
    EXPECT_EQ(errors, (std::vector<std::string>{"1302"}));
}

}  // namespace
