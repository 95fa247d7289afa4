// The wheel-war model over a role whose answers the test delivers: what each answer replaces and
// publishes, the team copies, the rescue groups and the request fields on the wire.
#include <gtest/gtest.h>

#include "../home/HomeTestSupport.h"
#include "app/data/battleAmongManager.h"
#include "app/data/cardManager.h"
#include "app/data/playerCard.h"
#include "platform/Json.h"

using nlohmann::json;
using BAM = battleAmongManager;

namespace {

// Tests feed server answers through wheel and read the effect in two places: the model's getters
// and the ordered list of event names. Since whole lists are compared, an extra event or a changed
// order fails as well.
struct WheelModel : hometest::HomeFixture {
    std::vector<std::string> events;
    // Held as long as the fixture, so the listeners last through the test.
    std::vector<fw::Subscription> subs;

    void SetUp() override {
        HomeFixture::SetUp();
        json cards = json::array();
        // Hp is set below MaxHp on purpose: a team copy at 100 can then be told from the bag card
        // at 30.
        for (int i = 1; i <= 6; ++i) cards.push_back({{"ID", i}, {"WID", i}, {"Lvl", 5}, {"Hp", 30}, {"MaxHp", 100}});
        answer(MSG_TYPE::ROLE_DETAIL_INFO_RES, {{"Card", {{"Maxnum", 50}, {"Cards", cards}}}});
        // An event missing from this list goes unnoticed by the order checks, so a new model event
        // has to be added here.
        for (const char* e : {BAM::EVENT::ALL_INFO, BAM::EVENT::UPDATE_TEAM, BAM::EVENT::UPDATE_RESCUE, BAM::EVENT::UPDATE_ENEMYINFO,
                              BAM::EVENT::UPDATE_RECORD, BAM::EVENT::UPDATE_RANKLIST, BAM::EVENT::UPDATE_RANKONE,
                              BAM::EVENT::UPDATE_FIGHTE, BAM::EVENT::UPDATE_COUNT_BUY, BAM::EVENT::UPDATE_ERROR})
            subs.push_back(m().addEventListener(e, [this](const fw::EventRecord& r) { events.push_back(r.at("name")); }));
        // Requests made during setup are dropped, so a test sees its own.
        sent.clear();
    }
    BAM& m() { return *player->getBattleAmongManager(); }
    void wheel(json res) { answer(MSG_TYPE::WHEEL_WAR_RSP, std::move(res)); }
    // An empty place in a team is a null card and is reported as -1, which keeps the positions of
    // the others visible.
    std::vector<int64_t> widsOf(int team) {
        std::vector<int64_t> out;
        for (const auto& c : m().getTeamInfo(team)) out.push_back(c ? c->getWid() : -1);
        return out;
    }
};

TEST_F(WheelModel, QueryAndTeamAnswersBuildFullHpCopiesAndKeepTheCounts) {
    wheel({{"succ", 0},
           {"msgtype", 1},
           {"self", {{"rank", 12}, {"attk_count", 3}, {"attk_bought", 2}, {"team0_wid", {1, 99, 2}}, {"team1_wid", {3}}, {"rescue_team", {4}}}}});
    // The rescue event comes before the general one, and the comparison fixes that order.
    EXPECT_EQ(events, (std::vector<std::string>{BAM::EVENT::UPDATE_RESCUE, BAM::EVENT::ALL_INFO}));
    EXPECT_EQ(widsOf(BAM::TEAM_INDEX::VANGUARD), (std::vector<int64_t>{1, -1, 2}));  // 99 is not in the bag: an empty place
    // The addresses are compared: an index of 5 gives the very same list as 1, not an error or an
    // empty copy.
    EXPECT_EQ(&m().getTeamInfo(1), &m().getTeamInfo(5));
    // This is a reference into the model's own list, so it must be used before the next team
    // answer rebuilds that list.
    const auto& copy = m().getTeamInfo(0)[0];
    auto bagCard = player->getCardManager()->getCardByWid(1);
    EXPECT_NE(copy.get(), bagCard.get());
    EXPECT_EQ(copy->getHp(), 100);
    // Changing the copy must leave the bag card alone, or damage in a wheel fight would carry over
    // to the player's real card.
    copy->setHp(1);
    EXPECT_EQ(bagCard->getHp(), 30);
    EXPECT_TRUE(m().isAlreadyInTeam(3));
    EXPECT_TRUE(m().isActivation(4));

    // A team answer: the teams and the rescue list change, the summary's counts and rank do not.
    events.clear();
    wheel({{"succ", 0},
           {"msgtype", 2},
           {"self", {{"rank", 1}, {"attk_count", 0}, {"team0_wid", {2}}, {"team1_wid", json::array()}, {"rescue_team", {4, 5}}}}});
    EXPECT_EQ(events, (std::vector<std::string>{BAM::EVENT::UPDATE_RESCUE, BAM::EVENT::UPDATE_TEAM}));
    // The answer said rank 1 and count 0, values chosen to differ; 12 and 3 are still those of the
    // first answer.
    EXPECT_EQ(m().getSelfInfo().rank, 12);
    EXPECT_EQ(m().getSelfInfo().attk_count, 3);
    // Card 3 went with the emptied second team and card 1 with the replaced first team, which
    // leaves card 2.
    EXPECT_FALSE(m().isAlreadyInTeam(3));
    EXPECT_FALSE(m().isAlreadyInTeam(1));
    EXPECT_TRUE(m().isInVanguageTeam(2));
    EXPECT_TRUE(m().isActivation(5));

    // A purchase answer replaces the summary and leaves the team objects alone.
    const playerCard* before = m().getTeamInfo(0)[0].get();
    events.clear();
    // The empty team0_wid is there as a trap: were it applied to the teams, the card compared
    // below would be gone.
    wheel({{"succ", 0}, {"msgtype", 8}, {"self", {{"rank", 12}, {"attk_count", 4}, {"attk_bought", 3}, {"team0_wid", json::array()}}}});
    EXPECT_EQ(events, std::vector<std::string>{BAM::EVENT::UPDATE_COUNT_BUY});
    EXPECT_EQ(m().getSelfInfo().attk_count, 4);
    EXPECT_EQ(m().getSelfInfo().attk_bought, 3);
    EXPECT_EQ(m().getTeamInfo(0)[0].get(), before);

    // A rank push changes the rank only.
    events.clear();
    // This push has its own message type and no succ or msgtype field, and it is announced with
    // the general event.
    answer(MSG_TYPE::WHEEL_WAR_RANK_CHG, {{"rank", 7}});
    EXPECT_EQ(events, std::vector<std::string>{BAM::EVENT::ALL_INFO});
    EXPECT_EQ(m().getSelfInfo().rank, 7);
    EXPECT_EQ(m().getSelfInfo().attk_count, 4);
    EXPECT_EQ(m().getTeamInfo(0)[0].get(), before);
}

TEST_F(WheelModel, RecordsAndRanksAreReplacedWholeAndRanksHeldAscending) {
    auto record = [](int64_t rank) { return json{{"attackside", 1}, {"result", 0}, {"rankid", rank}, {"rolename", "r"}}; };
    // Three records followed by one must leave one; appending would give four.
    wheel({{"succ", 0}, {"msgtype", 4}, {"record", {record(3), record(4), record(5)}}});
    wheel({{"succ", 0}, {"msgtype", 4}, {"record", {record(9)}}});
    ASSERT_EQ(m().getRecordInfo().size(), 1u);
    EXPECT_EQ(m().getRecordInfo()[0].RankId, 9);
    // An empty list is a valid answer that clears the records, not a sign that there is nothing to
    // do.
    wheel({{"succ", 0}, {"msgtype", 4}, {"record", json::array()}});
    EXPECT_TRUE(m().getRecordInfo().empty());

    auto rank = [](int64_t r, const char* name) { return json{{"rankid", r}, {"uin", r * 10}, {"worldid", 2}, {"rolename", name}, {"cardid", 308}}; };
    // Sent as 3, 1, 2 and held as 1, 2, 3. The uin of 20 in the middle shows that whole rows
    // moved, since each uin is ten times its rank.
    wheel({{"succ", 0}, {"msgtype", 5}, {"rank", {rank(3, "c"), rank(1, "a"), rank(2, "b")}}});
    ASSERT_EQ(m().getRankInfo().size(), 3u);
    EXPECT_EQ(m().getRankInfo()[0].RoleName, "a");
    EXPECT_EQ(m().getRankInfo()[2].RankId, 3);
    EXPECT_EQ(m().getRankInfo()[1].Uin, 20);
    EXPECT_EQ(events, (std::vector<std::string>{BAM::EVENT::UPDATE_RECORD, BAM::EVENT::UPDATE_RECORD, BAM::EVENT::UPDATE_RECORD,
                                                BAM::EVENT::UPDATE_RANKLIST}));
}

TEST_F(WheelModel, SearchAndOnePlayerAnswersReadTheWireSpellings) {
    EXPECT_EQ(m().getEnemyInfo().uin, 0);
    EXPECT_EQ(m().getEnemyInfo().worldid, 0);
    // An opponent's card of unknown kind is left out, so two cards on the wire give a list of one.
    // The player's own teams differ: there a missing card keeps its place as null.
    json cards = {{{"ID", 1}, {"WID", 71}, {"Lvl", 4}}, {{"ID", 999999}, {"WID", 72}}};  // the second kind has no card row
    // The key "worlidid" is how the wire spells it. Correcting it here or in the model would break
    // the match with the server's answers.
    wheel({{"succ", 0},
           {"msgtype", 3},
           {"enemy", {{"rank", 5}, {"name", "敌"}, {"uin", 44}, {"worlidid", 3}, {"team_cards_1", cards}}}});
    EXPECT_EQ(m().getEnemyInfo().uin, 44);
    EXPECT_EQ(m().getEnemyInfo().worldid, 3);
    EXPECT_EQ(m().getEnemyTeamInfo(0).size(), 1u);
    EXPECT_TRUE(m().getEnemyTeamInfo(1).empty());
    // A single player's details go into a record of their own, with the cards under team_cards_2
    // this time, so looking at someone does not replace the opponent found by the search.
    wheel({{"succ", 0}, {"msgtype", 6}, {"enemy", {{"rank", 8}, {"name", "甲"}, {"uin", 45}, {"worlidid", 6}, {"team_cards_2", cards}}}});
    EXPECT_EQ(m().getRankOneInfo().RankId, 8);
    EXPECT_EQ(m().getRankOneInfo().WorldID, 6);
    EXPECT_EQ(m().getRankOneInfo().RoleName, "甲");
    EXPECT_EQ(m().getRankOneInfo().team_cards_2.size(), 1u);
    EXPECT_EQ(m().getEnemyInfo().uin, 44);  // the opponent stays
    EXPECT_EQ(events, (std::vector<std::string>{BAM::EVENT::UPDATE_ENEMYINFO, BAM::EVENT::UPDATE_RANKONE}));
}

TEST_F(WheelModel, AnErrorOrAMissingSubRecordChangesNothing) {
    wheel({{"succ", 0}, {"msgtype", 2}, {"self", {{"team0_wid", {1, 2}}, {"team1_wid", {3}}, {"rescue_team", {19}}}}});
    events.clear();
    wheel({{"succ", 0}, {"msgtype", 7}, {"wheelFight", {{{"spy", 1}, {"fight", {{"Star", 2}}}}}}});
    EXPECT_EQ(m().getFightInfo().size(), 1u);
    // A non-zero succ marks an error. The empty list it carries would wipe the stored fight if it
    // were applied.
    wheel({{"succ", 9}, {"msgtype", 7}, {"wheelFight", json::array()}});
    EXPECT_EQ(m().getFightInfo().size(), 1u);
    EXPECT_EQ(m().getFightInfo()[0]["spy"], 1);
    // Sub-records left out (a list left out arrives empty, which is a list like any other).
    for (int type : {1, 2, 3, 6}) wheel({{"succ", 0}, {"msgtype", type}});
    wheel({{"succ", 0}, {"msgtype", 8}});
    wheel({{"succ", 0}, {"msgtype", 42}});
    // The good fight answer, the error and the purchase each publish one event. A purchase answer
    // without a summary still does so, while types 1, 2, 3 and 6 without their sub-records and the
    // unknown type 42 publish nothing.
    EXPECT_EQ(events, (std::vector<std::string>{BAM::EVENT::UPDATE_FIGHTE, BAM::EVENT::UPDATE_ERROR, BAM::EVENT::UPDATE_COUNT_BUY}));
    EXPECT_EQ(m().getTeamInfo(BAM::TEAM_INDEX::VANGUARD).size(), 2u);  // the teams stay
    EXPECT_EQ(m().getTeamInfo(BAM::TEAM_INDEX::MIDDLE).size(), 1u);
    EXPECT_EQ(m().getSelfInfo().rescue_team.size(), 1u);
    int64_t code = 0;
    // Listeners find the server's answer under "data" and can read the error code from it.
    auto sub = m().addEventListener(BAM::EVENT::UPDATE_ERROR, [&](const fw::EventRecord& e) { code = plat::jsonInt(e.at("data"), "succ"); });
    wheel({{"succ", 31}, {"msgtype", 2}});
    EXPECT_EQ(code, 31);
}

TEST_F(WheelModel, RescueGroupsFollowTheTableAndActivationIgnoresOrder) {
    const auto& groups = m().getRescueDefInfo();
    // The totals of 15 groups and 56 relations come from the game's table, so a change to its rows
    // means new numbers here.
    ASSERT_EQ(groups.size(), 15u);
    size_t relations = 0;
    for (const auto& [id, rows] : groups) relations += rows.size();
    EXPECT_EQ(relations, 56u);
    ASSERT_EQ(groups.at(1).size(), 5u);
    EXPECT_EQ(groups.at(1)[0]->intOr("rescueId"), 308);
    EXPECT_EQ(groups.at(5).size(), 2u);  // relations 19 and 20
    ASSERT_NE(m().getRescueTxtInfo(1), nullptr);
    EXPECT_EQ(m().getRescueTxtInfo(1)->strOr("name"), "五虎将");
    EXPECT_EQ(m().getRescueTxtInfo(99), nullptr);

    // Sends a team answer with the rescue list alone, each time replacing the previous list.
    auto rescue = [this](json ids) { wheel({{"succ", 0}, {"msgtype", 2}, {"self", {{"rescue_team", std::move(ids)}}}}); };
    EXPECT_FALSE(m().isGroupActivation(5));
    // Group 5 needs relations 19 and 20; both are present, and neither their order nor the extra 1
    // matters. Group 1 has five rows, more than three ids can cover.
    rescue({20, 1, 19});
    EXPECT_TRUE(m().isGroupActivation(5));
    EXPECT_FALSE(m().isGroupActivation(1));
    // The new list drops 19, so the group is no longer complete.
    rescue({20});
    EXPECT_FALSE(m().isGroupActivation(5));
    EXPECT_TRUE(m().isGroupActivation(77));  // no rows: nothing is missing
}

TEST_F(WheelModel, RequestsCarryTheirFieldsUnderTheWireNames) {
    // The call is stored and not run at once, so each request is made after the sent list has been
    // cleared. A null sub means that no sub-record is compared.
    struct Case {
        std::function<void()> call;
        int msgtype;
        const char* sub;
        json fields;
    };
    // A row lists the fields it checks, not the full sub-record: the delete row, for example, says
    // nothing of WheelCardID.
    const Case cases[] = {
        {[this] { m().reqAllInfo(); }, 1, nullptr, {}},
        {[this] { m().sendTeamAddReq(1, 305, 11); }, 2, "wheelcard", {{"op", 1}, {"WheelTeamID", 1}, {"WheelCardID", 305}, {"WheelCardWID", 11}}},
        {[this] { m().sendTeamDelReq(0, 305, 11); }, 2, "wheelcard", {{"op", 2}, {"WheelTeamID", 0}, {"WheelCardWID", 11}, {"ChkWID", 0}}},
        {[this] { m().sendTeamChgReq(1, 305, 11, 306, 12); }, 2, "wheelcard",
         {{"op", 3}, {"WheelCardID", 305}, {"WheelCardWID", 11}, {"ChkID", 306}, {"ChkWID", 12}}},
        {[this] { m().sendRescueAddReq(17, 3); }, 2, "wheelcard", {{"op", 4}, {"WheelTeamID", 0}, {"WheelCardID", 17}, {"WheelCardWID", 3}}},
        {[this] { m().sendEnemySearchReq(0, 0); }, 3, "searchinfo", {{"enemyuin", 0}, {"enemyworlidid", 0}}},
        {[this] { m().sendWarReq(5); }, 5, nullptr, {}},
        {[this] { m().sendOneInfoReq(44, 3); }, 6, "oneinfo", {{"uin", 44}, {"worlidid", 3}}},
        {[this] { m().sendEnemyFightReq(44, 3); }, 7, "fightinfo", {{"enemyuin", 44}, {"enemyworlidid", 3}}},
        {[this] { m().sendCountBuyReq(); }, 8, nullptr, {}},
    };
    for (const auto& c : cases) {
        sent.clear();
        c.call();
        // One call must give exactly one request; the reads of sent[0] below depend on it.
        ASSERT_EQ(sent.size(), 1u) << c.msgtype;
        EXPECT_EQ(sent[0].first, MSG_TYPE::WHEEL_WAR_REQ);
        const json& body = sent[0].second;
        EXPECT_EQ(body["msgtype"], c.msgtype);
        ASSERT_TRUE(body.contains("oneinfo") && body.contains("wheelcard"));  // the whole record every time
        if (c.sub) {
            for (const auto& [k, v] : c.fields.items()) {
                EXPECT_EQ(body[c.sub][k], v) << c.msgtype << " " << k;
            }
        }
        if (c.msgtype == 7) {
            // A fight request carries the opponent in both sub-records, and the two must agree.
            EXPECT_EQ(body["searchinfo"], body["fightinfo"]);
        }
        if (c.msgtype == 8) {
            // Each purchase request asks for one more attack.
            EXPECT_EQ(body["attk_count"], 1);
        }
    }
}

}  // namespace
