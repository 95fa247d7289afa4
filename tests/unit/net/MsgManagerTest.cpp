/*
 * Pins down the message tables behind msgManager.h. The tests walk the list of message types to
 * check that number and name map to each other both ways, then take templates from getMsgInfo,
 * change one copy and confirm that later copies are untouched. A last pass visits the leaves of
 * each template to find defaults that are not empty, and a few error codes are looked up. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/net/msgManager.h"

TEST(MsgManager, IdsFollowTheProtocolsNumbering) {
    auto all = allMsgTypes();
    ASSERT_EQ(all.size(), 134u);
    std::set<int> ids;
    for (const auto& e : all) {
        // insert gives false in second for an id already in the set, so two messages with one
        // number fail here under the later one's name.
        EXPECT_TRUE(ids.insert(e.id).second) << e.name;
        EXPECT_STREQ(MSG_NAME(e.id), e.name);
        EXPECT_EQ(msgTypeByName(e.name), e.id);
        // A request's answer has the next id and ends in _RES or _RSP.
        std::string n = e.name;
        // MSG_NAME gives null for an unused number, and a std::string built from null is
        // undefined, so the next id is tested before its name is copied.
        if (n.ends_with("_REQ") && MSG_NAME(e.id + 1)) {
            std::string answer = MSG_NAME(e.id + 1);
            if (!answer.ends_with("_REQ") && !answer.ends_with("_CHG") && answer != "SYS_TIP") {
                // Both endings are four characters long, so TEAM_REQ and TEAM_RES each shrink to
                // TEAM and compare equal.
                EXPECT_EQ(answer.substr(0, answer.size() - 4), n.substr(0, n.size() - 4)) << n;
            }
        }
    }
    // 0 and 208 lie just outside the ids 1 and 207 checked below; the others are gaps between
    // them.
    for (int unused : {0, 23, 73, 74, 89, 90, 115, 116, 117, 120, 133, 134, 139, 170, 200, 208})
        EXPECT_EQ(MSG_NAME(unused), nullptr) << unused;
    EXPECT_EQ(MSG_TYPE::DIR_REQ, 1);
    EXPECT_EQ(MSG_TYPE::TEAM_RES, 14);
    EXPECT_EQ(MSG_TYPE::CHARGE_ORDER_RSP, 84);
    EXPECT_EQ(MSG_TYPE::CLAN_WAR_AWARD_RSP, 138);
    EXPECT_EQ(MSG_TYPE::CARD_MATRIX_REQ, 201);
    EXPECT_EQ(MSG_TYPE::WHEEL_WAR_RANK_CHG, 207);
    EXPECT_EQ(msgTypeByName("NO_SUCH_REQ"), std::nullopt);
}

TEST(MsgManager, CopiesAreDeepAndIndependent) {
    auto a = getMsgInfo(MSG_TYPE::JJC_REQ);
    auto b = getMsgInfo(MSG_TYPE::JJC_REQ);
    ASSERT_TRUE(a && b);
    (*a)["Enter"]["TeamIdx"] = 3;
    (*a)["Enter"]["EnemyTop"] = 12;
    EXPECT_EQ((*b)["Enter"]["TeamIdx"], 0);
    EXPECT_EQ((*getMsgInfo(MSG_TYPE::JJC_REQ))["Enter"]["EnemyTop"], 0);

    auto f = getMsgInfo(MSG_TYPE::FORGE_REQ);
    (*f)["Make"]["Moneys"].push_back({{"Type", 11}, {"Num", 5}});
    EXPECT_TRUE((*getMsgInfo(MSG_TYPE::FORGE_REQ))["Make"]["Moneys"].empty());
}

TEST(MsgManager, TemplatesHoldTheirDefaults) {
    for (int id : {MSG_TYPE::DIR_REQ, MSG_TYPE::AUTH_REQ, MSG_TYPE::LOGIN_REQ, MSG_TYPE::HEART_REQ,
                   MSG_TYPE::ROLE_DETAIL_INFO_REQ, MSG_TYPE::LOGIN_RES, 999})
        EXPECT_EQ(getMsgInfo(id), std::nullopt) << id;

    EXPECT_EQ((*getMsgInfo(MSG_TYPE::ARM_REQ))["MsgType"], 1);
    EXPECT_EQ((*getMsgInfo(MSG_TYPE::CLAN_CREATE_REQ))["Icon"], 1);
    EXPECT_EQ((*getMsgInfo(MSG_TYPE::CLAN_SHOP_REQ))["ShopType"], 1);

    EXPECT_EQ(*getMsgInfo(MSG_TYPE::TEAM_REQ),
              (nlohmann::json{{"Op", 0}, {"PkgCardID", 0}, {"PkgCardWID", 0}, {"TeamCardID", 0},
                              {"TeamCardWID", 0}, {"TeamIdx", 0}}));
    // Apart from those three, every leaf is 0, "" or an empty list.
    int nonZero = 0;
    // A lambda cannot name itself through auto, so the std::function gives it a name to call for
    // nested objects.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        for (auto& [k, v] : j.items()) {
            if (v.is_object()) walk(v);
            else if (v.is_array()) EXPECT_TRUE(v.empty()) << k;
            else if (v.is_string()) EXPECT_EQ(v, "") << k;
            else if (v != 0) ++nonZero;
        }
    };
    for (int id : msgTemplateIds()) walk(*getMsgInfo(id));
    // The count matches MsgType, Icon and ShopType above; a template that gains another non-zero
    // number must be added there too.
    EXPECT_EQ(nonZero, 3);
    EXPECT_EQ(msgTemplateIds().size(), 55u);
}

TEST(MsgManager, ErrorTextsAreLookedUpByCode) {
    EXPECT_NE(GAME_ERR(1), nullptr);
    EXPECT_EQ(GAME_ERR(0), nullptr);
    EXPECT_EQ(GAME_ERR(-5), nullptr);
}
