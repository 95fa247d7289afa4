#include <gtest/gtest.h>

#include "RegAltarTestWorld.h"
#include "app/data/db/Row.h"
#include "app/data/regTaskMgr.h"

using nlohmann::json;
using regaltar::RoleWorld;

namespace {

struct RegWorld : RoleWorld {
    regTaskMgr& reg() { return *player->getRegTaskMgr(); }
    // A successful answer for a role registered `pass` seconds ago.
    void state(int64_t pass, json fields = json::object()) {
        json r{{"Succ", 0}, {"Day", now - pass}};
        r.update(fields);
        answer(MSG_TYPE::REG_TASK_RSP, r);
    }
    std::vector<int64_t> ids(const regTaskMgr::List& list) {
        std::vector<int64_t> out;
        for (const auto* r : list) out.push_back(r->key());
        return out;
    }
};

constexpr int64_t D = regTaskMgr::kDaySeconds;

}  // namespace

TEST(RegTaskModel, CreationResetsTheRowsAndQueries) {
    RegWorld w;
    const auto reqs = w.sentOf(MSG_TYPE::REG_TASK_REQ);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0], (json{{"MsgType", 1}, {"ShopId", 0}, {"TaskId", 0}}));
    // No answer yet: the registration time is 0, so no activity shows.
    EXPECT_FALSE(w.reg().showSevenDay());
    EXPECT_FALSE(w.reg().showFourteen());
    EXPECT_FALSE(w.reg().showMonthCelebrate());
    EXPECT_FALSE(w.reg().showSevenHint());  // the discount rows are not known to be unbought yet
    w.reg().giftsAwardReq(12);
    w.reg().regChargeReq(504);
    EXPECT_EQ(w.sent.back().second, (json{{"MsgType", 5}, {"ShopId", 504}, {"TaskId", 0}}));
    EXPECT_EQ(w.sentOf(MSG_TYPE::REG_TASK_REQ)[1], (json{{"MsgType", 2}, {"ShopId", 0}, {"TaskId", 12}}));
}

TEST(RegTaskModel, WindowsAndDays) {
    struct Case {
        int64_t pass;
        bool seven, fourteen, month;
        int64_t day;
    } cases[] = {
        {1, true, false, false, 1},
        {D, true, false, false, 1},
        {D + 1, true, false, false, 2},
        {7 * D, true, false, false, 7},
        {7 * D + 1, true, true, false, 8},
        {10 * D, true, true, false, 10},
        {10 * D + 1, false, true, false, 11},
        {17 * D - 1, false, true, false, 17},
        {17 * D, false, false, false, 17},
        {35 * D, false, false, false, 35},
        {35 * D + 1, false, false, true, 36},
        {45 * D - 1, false, false, true, 45},
        {45 * D, false, false, false, 45},
    };
    RegWorld w;
    for (const auto& c : cases) {
        w.state(c.pass);
        EXPECT_EQ(w.reg().showSevenDay(), c.seven) << c.pass;
        EXPECT_EQ(w.reg().showFourteen(), c.fourteen) << c.pass;
        EXPECT_EQ(w.reg().showMonthCelebrate(), c.month) << c.pass;
        EXPECT_EQ(w.reg().getCurDay(), c.day) << c.pass;
    }
    // A registration time at the far ends of the range neither overflows nor opens anything.
    for (int64_t day : {INT64_MIN, INT64_MAX}) {
        w.answer(MSG_TYPE::REG_TASK_RSP, {{"Succ", 0}, {"Day", day}});
        EXPECT_FALSE(w.reg().showSevenDay() && w.reg().showFourteen()) << day;
        EXPECT_FALSE(w.reg().showMonthCelebrate()) << day;
        EXPECT_EQ(w.reg().getCurDay() > 0, day == INT64_MIN) << day;
    }
    struct Cap {
        int kind;
        int64_t day, capped;
    } caps[] = {{1, 9, 7}, {1, 3, 3}, {2, 20, 14}, {3, 44, 42}, {3, 0, 0}};
    for (const auto& c : caps) {
        w.reg().setKind(c.kind);
        EXPECT_EQ(w.reg().getDayNum(c.day), c.capped) << c.kind << " " << c.day;
    }
}

TEST(RegTaskModel, AnswerMirrorsTheServerAndListsSortByState) {
    RegWorld w;
    w.reg().setKind(regTaskMgr::SEVEN);
    // Day 1, major tab: tasks 12 and 13; daily tab: 1 and 8.
    w.state(D, {{"infos", json::array({{{"Id", 13}, {"State", 2}, {"Value", 2000}},
                                       {{"Id", 12}, {"State", 2}, {"Value", 12}},
                                       {{"Id", 1}, {"State", 3}},
                                       {{"Id", 8}, {"State", 4}},
                                       {{"Id", 999}, {"State", 2}}})},  // no such row: skipped
                {"bought", {1, 999, "x"}},
                {"bought_infos", json::array({{{"Id", 1}, {"Count", 20}}})},
                {"charge_infos", json::array({{{"Id", 503}, {"self_bought", 5}}, {{"Id", 501}, {"self_bought", 3}}})}});
    EXPECT_EQ(w.ids(w.reg().getGiftsInfo(regTaskMgr::MAJOR, 1)), (std::vector<int64_t>{12, 13}));  // two FINISH by id
    EXPECT_EQ(w.ids(w.reg().getGiftsInfo(regTaskMgr::DAILY, 1)), (std::vector<int64_t>{8, 1}));    // EXPIRE above AWARD
    EXPECT_EQ(regTaskMgr::value(*w.reg().getGiftsInfo(regTaskMgr::MAJOR, 1)[1]), 2000);
    // A day without a list for the tab falls back to the kind's last day; a tab without rows is empty.
    EXPECT_EQ(w.ids(w.reg().getGiftsInfo(regTaskMgr::MUTABLE, 20)), (std::vector<int64_t>{32}));
    EXPECT_TRUE(w.reg().getGiftsInfo(regTaskMgr::STORE, 1).empty());

    EXPECT_FALSE(w.reg().isGoodsBuy(1));
    EXPECT_TRUE(w.reg().isGoodsBuy(2));
    EXPECT_FALSE(w.reg().haveImperfectGoods(99));
    EXPECT_EQ(w.reg().getHalfPriceItemList(8).size(), 6u);
    EXPECT_EQ(regTaskMgr::count(*w.reg().getHalfPriceItemList(8)[0]), 20);
    EXPECT_EQ(regTaskMgr::surplus(*w.reg().getChargeItemById(503)), 0);
    EXPECT_EQ(regTaskMgr::surplus(*w.reg().getChargeItemById(501)), 7);
    EXPECT_EQ(w.ids(w.reg().getRegChargeList(36)), (std::vector<int64_t>{501, 502, 503, 504}));
    EXPECT_EQ(w.reg().getChargeItemById(500), nullptr);

    // A later answer without those entries keeps them; a refused one changes nothing at all.
    w.state(D, {{"infos", json::array({{{"Id", 12}, {"State", 3}}})}});
    EXPECT_EQ(regTaskMgr::surplus(*w.reg().getChargeItemById(501)), 7);
    EXPECT_FALSE(w.reg().isGoodsBuy(1));
    int events = 0;
    auto sub = w.reg().addEventListener(EVENT_CODE::REGTASK_UPDATE, [&](const json&) { ++events; });
    w.answer(MSG_TYPE::REG_TASK_RSP, {{"Succ", 17}, {"Day", 5}, {"infos", json::array({{{"Id", 13}, {"State", 3}}})}});
    EXPECT_EQ(events, 0);
    EXPECT_EQ(w.errors, (std::vector<int64_t>{17}));
    EXPECT_EQ(regTaskMgr::state(*db::regTaskDef().row(13)), regTaskMgr::FINISH);
    EXPECT_EQ(w.reg().regTime(), w.now - D);
}

TEST(RegTaskModel, OperaBelongsToTheAnswerOfItsRequest) {
    RegWorld w;
    std::vector<int> operas;
    auto sub = w.reg().addEventListener(EVENT_CODE::REGTASK_UPDATE,
                                        [&](const json& e) { operas.push_back(e.at("opera").get<int>()); });
    w.state(D);  // the creation's query
    w.reg().giftsAwardReq(1);
    w.state(D);
    w.state(D);  // unasked: no second claim toast
    w.reg().halfPriceShopReq(3);
    w.answer(MSG_TYPE::REG_TASK_RSP, {{"Succ", 4}});  // refused: its sub-code is spent too
    w.state(D);
    w.reg().regChargeReq(501);
    w.state(D);  // the charge's answer
    w.state(D);  // unasked, as after a pack paid through the channel: not a charge answer
    EXPECT_EQ(operas, (std::vector<int>{1, 2, 0, 0, 5, 0}));
}

TEST(RegTaskModel, HintsAndDots) {
    RegWorld w;
    // Day 9: seven-day days 1 to 7 and fourteen-day days 8 and 9 are reachable.
    auto discountsBought = json::array();
    for (int d = 1; d <= 21; ++d) discountsBought.push_back(d);
    w.state(8 * D + 5, {{"bought", discountsBought}});
    EXPECT_FALSE(w.reg().showSevenHint());
    EXPECT_FALSE(w.reg().showFourteenHint());
    EXPECT_FALSE(w.reg().showMonthHint());

    w.state(8 * D + 5, {{"infos", json::array({{{"Id", 34}, {"State", 2}}})}});  // fourteen-day day 8, major
    EXPECT_TRUE(w.reg().showFourteenHint());
    EXPECT_TRUE(w.reg().showSevenHint());  // any tab, any day up to today
    EXPECT_FALSE(w.reg().showMonthHint());
    w.reg().setKind(regTaskMgr::FOURTEEN);
    EXPECT_TRUE(w.reg().showHint(regTaskMgr::MAJOR, 8));
    EXPECT_FALSE(w.reg().showHint(regTaskMgr::DAILY, 8));
    EXPECT_TRUE(w.reg().showHint(regTaskMgr::MUTABLE, 8));  // half-price goods left
    EXPECT_FALSE(w.reg().showHint(regTaskMgr::STORE, 8));   // bought
    w.reg().setKind(regTaskMgr::MONTH);
    EXPECT_TRUE(w.reg().showHint(regTaskMgr::MUTABLE, 36));  // packs left
    EXPECT_TRUE(w.reg().showHint(regTaskMgr::MUTABLE, 50));  // read as day 42
    EXPECT_EQ(w.reg().getDiscountItemByDay(36)->key(), 15);
    EXPECT_EQ(w.reg().getDiscountItemByDay(42)->key(), 21);

    // Month celebration, day 37: its discount row 16 unbought lights the dot.
    w.state(36 * D + 1, {{"infos", json::array({{{"Id", 34}, {"State", 3}}})}});
    EXPECT_FALSE(w.reg().showMonthHint());
    db::regTaskShopDef().row(16)->setRuntime("bought", 0);
    EXPECT_TRUE(w.reg().showMonthHint());
    EXPECT_TRUE(w.reg().isMonthGoodsBuy(37));
    EXPECT_TRUE(w.reg().showHint(regTaskMgr::STORE, 37));
}
