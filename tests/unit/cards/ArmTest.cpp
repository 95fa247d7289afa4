// Arms, the arm bag and its pushes, and the recruit results.
#include "CardTestSupport.h"
#include "app/data/RecruitCardData.h"
#include "app/data/arm.h"
#include "app/data/armManager.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"

using namespace cardtest;

namespace {
// Builds arms from small JSON records and feeds the arm bag and the recruit data with server
// answers, then checks contents, order and events. Each test makes its World first, so it is there
// before the objects that listen to answers and is destroyed after them. Answers go in through
// World, which also collects the requests sent and the error codes. Arms are told apart by their
// WID, as several may share one kind.
json armRec(int64_t kind, int64_t wid, int64_t star = 0) { return {{"ArmID", kind}, {"WID", wid}, {"Star", star}}; }

// Keeps the list's order, so comparing the result checks the order as well as the contents.
std::vector<int64_t> wids(const armManager::ArmList& list) {
    std::vector<int64_t> out;
    for (const auto& a : list) out.push_back(a->getWid());
    return out;
}
}  // namespace

TEST(Arms, AttributesStarAndTopThree) {
    World w;
    // The record says 9 stars, but creation takes the 2 of the table row; only the later change
    // takes the record's value.
    auto a = makeArm(armRec(501, 1, 9));
    EXPECT_EQ(a->getStar(), 2);  // the row's star at creation
    EXPECT_EQ(a->getName(), "铁剑");
    ASSERT_EQ(a->getTotalAttrInfo().size(), 2u);
    EXPECT_EQ(a->getTotalAttrInfo()[0], (ArmAttr{msgText("MESSAGE_CARD_ATTR", "HP"), 10, 1}));
    EXPECT_EQ(a->getTotalAttrInfo()[1], (ArmAttr{msgText("MESSAGE_CARD_ATTR", "XINGYUN"), 5, 9}));
    EXPECT_EQ(a->getValidAttrNum(), 2);
    a->chgArmData(armRec(501, 2, 9));
    EXPECT_EQ(a->getStar(), 9);
    EXPECT_EQ(a->getWid(), 2);
    // Still two: a change rebuilds the attributes instead of adding to them.
    EXPECT_EQ(a->getTotalAttrInfo().size(), 2u);

    auto five = makeArm(armRec(502, 3));
    ASSERT_EQ(five->getTotalAttrInfo().size(), 5u);
    auto top = five->getTopThreeAttr();
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[2].attrtype, 3);

    auto unknown = makeArm(armRec(999, 4));  // no row: an empty arm, no crash
    EXPECT_EQ(unknown->getName(), "");
    EXPECT_TRUE(unknown->getTotalAttrInfo().empty());
}

TEST(Arms, ColoursByKind) {
    World w;
    EXPECT_EQ(armManager::getArmColorById(501), (eng::Color3B{24, 127, 222}));
    EXPECT_EQ(armManager::getArmColorById(502), (eng::Color3B{186, 7, 7}));
    EXPECT_EQ(armManager::getArmColorById(504), (eng::Color3B{20, 192, 24}));
    // An unknown colour number and a missing row both give no colour at all, not a default one.
    EXPECT_FALSE(armManager::getArmColorById(503));  // colour 7
    EXPECT_FALSE(armManager::getArmColorById(999));
}

TEST(Arms, BagFillsSortsAndFollowsPushes) {
    World w;
    armManager bag;
    bag.resetFromRoleDetail({{"Maxnum", 40}, {"Arms", {armRec(501, 1), armRec(504, 2), armRec(503, 3), armRec(502, 4)}}});
    EXPECT_EQ(bag.getMaxSlot(), 40);
    EXPECT_EQ(wids(bag.getArmList()), (std::vector<int64_t>{1, 2, 3, 4}));
    // A filtered list keeps the bag's order: 501 came in before 503.
    EXPECT_EQ(wids(bag.getArmListByType(0)), (std::vector<int64_t>{1, 3}));
    bag.sortByArmTypeUp();  // type 0 (503 before 501), type 1, type 2
    // Within type 0 the higher kind comes first, so ids 3 and 1 lead; kind 502 (id 4) is type 1
    // and kind 504 (id 2) is type 2.
    EXPECT_EQ(wids(bag.getArmList()), (std::vector<int64_t>{3, 1, 4, 2}));

    std::vector<int64_t> events;
    auto sub = bag.addEventListener(EVENT_CODE::CHGARM, [&](const json& e) { events.push_back(e.at("wid")); });
    // The cases run in order on one bag, so each expected list starts from the one before. The
    // swap takes id 3 out and puts id 6 at the end, turning 3, 4, 2, 5 into 4, 2, 5, 6.
    struct Case {
        json push;
        std::vector<int64_t> after;
    } cases[] = {
        {{{"Op", 1}, {"Arm", armRec(501, 1)}}, {3, 4, 2}},                        // remove
        {{{"Op", 1}, {"Arm", armRec(501, 77)}}, {3, 4, 2}},                       // remove, not held
        {{{"Op", 2}, {"Arm", armRec(501, 5)}}, {3, 4, 2, 5}},                     // add
        {{{"Op", 3}, {"Arm", armRec(501, 5, 6)}}, {3, 4, 2, 5}},                  // change
        {{{"Op", 3}, {"Arm", armRec(501, 78, 6)}}, {3, 4, 2, 5}},                 // change, not held
        {{{"Op", 4}, {"Arm", armRec(502, 6)}, {"Swap", armRec(503, 3)}}, {4, 2, 5, 6}},  // swap
        {{{"Op", 9}, {"Arm", armRec(501, 7)}}, {4, 2, 5, 6}},                     // unknown op
    };
    for (const auto& c : cases) {
        w.answer(MSG_TYPE::ARM_INFO_CHG, c.push);
        EXPECT_EQ(wids(bag.getArmList()), c.after) << c.push;
    }
    EXPECT_EQ(bag.getArmByWid(5)->getStar(), 6);
    // Every push raises one event with its arm's id, even when the bag stays the same, as for 77,
    // 78 and the unknown operation with 7. A swap reports only the arm coming in.
    EXPECT_EQ(events, (std::vector<int64_t>{1, 77, 5, 5, 78, 6, 7}));

    auto replacement = makeArm(armRec(504, 40));
    // The new arm takes over the place of id 2 but keeps its own id 40, so the count stays at 4
    // and a search for 2 finds nothing.
    bag.setArmByWid(2, replacement);
    EXPECT_EQ(bag.getArmList()[1], replacement);
    EXPECT_EQ(bag.getArmByWid(2), nullptr);
    EXPECT_EQ(bag.getArmCount(), 4);

    // A reset replaces the contents: one arm is left, not five.
    bag.resetFromRoleDetail({{"Maxnum", 10}, {"Arms", {armRec(501, 1)}}});
    EXPECT_EQ(bag.getArmCount(), 1);
}

TEST(Arms, ArmAnswerRelaysOnlySuccess) {
    World w;
    armManager bag;
    bag.createArm(armRec(501, 1));
    std::vector<json> got;
    auto sub = bag.addEventListener(EVENT_CODE::UPDATEARM, [&](const json& e) { got.push_back(e.at("data")); });
    // Only the first answer reaches the listener; the second ends up as error 12. Neither changes
    // the bag.
    w.answer(MSG_TYPE::ARM_RES, {{"Succ", 0}, {"MsgType", 2}});
    w.answer(MSG_TYPE::ARM_RES, {{"Succ", 12}, {"MsgType", 1}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["MsgType"], 2);
    EXPECT_EQ(w.errors, std::vector<int64_t>{12});
    EXPECT_EQ(bag.getArmCount(), 1);
}

TEST(Recruit, NoticesAndTheAdvancingCursor) {
    World w;
    RecruitCardData recruit;
    int events = 0;
    auto sub = recruit.addEventListener(EVENT_CODE::RECRUIT, [&](const json&) { ++events; });

    recruit.getCardNoticeReq();
    ASSERT_EQ(w.sent.size(), 1u);
    EXPECT_EQ(w.sent[0].first, MSG_TYPE::AWARD_REQ);
    EXPECT_EQ(w.sent[0].second["MsgType"], 10);

    const json a{{"Cardid", 1}, {"Type", 1}, {"Name", "甲"}};
    const json b{{"Cardid", 2}, {"Type", 2}, {"Name", "乙"}};
    w.answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 10}, {"Notices", {a}}});
    EXPECT_EQ(recruit.getNextBroadcastMsg(), a);
    // Reading past the end gives nothing and doesn't start over, however often it is asked.
    EXPECT_EQ(recruit.getNextBroadcastMsg(), std::nullopt);
    EXPECT_EQ(recruit.getNextBroadcastMsg(), std::nullopt);

    // A recruit without notices keeps the list and the position; one with notices restarts.
    w.answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 1}, {"Notices", json::array()}, {"One", json::array()}});
    EXPECT_EQ(recruit.getNextBroadcastMsg(), std::nullopt);
    w.answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 2}, {"Notices", {b, a}}});
    // One notice had been read before, yet the new list starts at its first entry, which shows
    // that the position went back to 0.
    EXPECT_EQ(recruit.getNextBroadcastMsg(), b);
    // A notice answer with an empty list clears it.
    w.answer(MSG_TYPE::AWARD_RES, {{"Succ", 0}, {"MsgType", 10}, {"Notices", json::array()}});
    EXPECT_EQ(recruit.getNextBroadcastMsg(), std::nullopt);
    // All four successful answers raise an event, the two with empty lists included.
    EXPECT_EQ(events, 4);

    // A failed answer is dropped whole: its notice isn't stored, no event follows and only the
    // error code is passed on.
    w.answer(MSG_TYPE::AWARD_RES, {{"Succ", 3}, {"MsgType", 10}, {"Notices", {a}}});
    EXPECT_EQ(events, 4);
    EXPECT_EQ(w.errors, std::vector<int64_t>{3});
    EXPECT_EQ(recruit.getNextBroadcastMsg(), std::nullopt);
}
