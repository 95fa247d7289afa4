// The mall model and both card models against a recorded session: list building per platform,
// answers, windows, day counts, and the desktop and phone purchase paths.
#include <gtest/gtest.h>

#include <limits>

#include "MallTestWorld.h"
#include "app/data/NewMonthCardData.h"
#include "app/data/db/Row.h"
#include "app/data/monthCardData.h"
#include "app/data/shopData.h"
#include "config.h"
#include "support/FakeHost.h"

using nlohmann::json;
using namespace MSG_TYPE;
using malltest::RoleWorld;

namespace {

// Keeps the order of the rows, so the comparisons below check how a list is sorted as well as what
// is in it.
std::vector<int64_t> ids(const std::vector<const db::Row*>& rows) {
    std::vector<int64_t> out;
    for (const auto* r : rows) out.push_back(r->intOr("id"));
    return out;
}

// Turns a table-style time text into a clock value with the model's own parser. A text that does
// not parse has no value, and value() then fails the test at once.
int64_t at(const char* text) { return shopData::timeCycle(text).value(); }

}  // namespace

TEST(ShopData, ListsPerCategoryAndPlatform) {
    struct Case {
        plat::HostPlatform platform;
        std::vector<int64_t> vouchers;
    } cases[] = {
        {plat::HostPlatform::Windows, {1, 2, 3, 4, 5, 6, 17, 18, 19}},
        {plat::HostPlatform::Android, {1, 2, 3, 4, 5, 6, 17, 18, 19}},
        {plat::HostPlatform::Ios, {1, 2, 3, 4, 5, 6, 17, 18}},  // the dearest pack is not offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::hostPlatformName(c.platform));
        // Installed before the world is built, so that the mall model makes its lists under this
        // platform.
        support::FakeHost::Installed host(c.platform);
        RoleWorld w;
        const auto& goods = w.player->getShopData()->getGoodsData();
        EXPECT_EQ(ids(goods.lists.at(shopData::VOUCHER)), c.vouchers);
        EXPECT_EQ(ids(goods.lists.at(shopData::TOOL)), (std::vector<int64_t>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        EXPECT_EQ(ids(goods.lists.at(shopData::STUFF)),
                  (std::vector<int64_t>{1, 2, 3, 4, 101, 102, 156, 157, 505, 510, 512}));
        // The category has its list even with no goods in it; at() would throw if it were absent.
        EXPECT_TRUE(goods.lists.at(shopData::LIMIT).empty());
        // The default of -1 tells a missing count from a real 0: packs start with a count of 0
        // before any answer has come.
        EXPECT_EQ(goods.lists.at(shopData::STUFF).front()->intOr("count", -1), 0);
        EXPECT_FALSE(w.player->getShopData()->iosTables());  // the shipped settings
    }
}

TEST(ShopData, AnswersReplaceBoughtIdsAndCountPacks) {
    RoleWorld w;
    auto* shop = w.player->getShopData();
    std::vector<json> published;
    // Collects the data of every update the screen would receive; their number is checked further
    // down.
    auto sub = shop->addEventListener(EVENT_CODE::SHOP_UPDATE, [&](const json& e) { published.push_back(e.at("data")); });
    // The -1 would show a row without a count. The pack must be in the list, as the row is used
    // without a null check.
    auto count = [&](int64_t pack) { return shop->getShopInfo(shopData::STUFF, pack)->intOr("count", -1); };

    // A query answer, Type 1, sets both the bought marks and the counts. Pack 9999 is in no list
    // and must be passed over without disturbing 156.
    w.answer(SHOP_RES, {{"Succ", 0}, {"Type", 1}, {"BoughtIDs", {1, 7}}, {"TimeInfos", {{{"ID", 156}, {"Count", 2}}, {{"ID", 9999}, {"Count", 5}}}}});
    EXPECT_TRUE(shop->isAlreadyBoughtId(1));
    EXPECT_TRUE(shop->isAlreadyBoughtId(7));
    EXPECT_EQ(count(156), 2);
    EXPECT_EQ(count(157), 0);

    // A buy answer replaces the list as a whole; its counts are not read.
    w.answer(SHOP_RES, {{"Succ", 0}, {"Type", 0}, {"BoughtIDs", {7}}, {"TimeInfos", {{{"ID", 157}, {"Count", 1}}}}});
    // The new list holds only 7, so the mark on 1 is gone: lists are not merged.
    EXPECT_FALSE(shop->isAlreadyBoughtId(1));
    EXPECT_EQ(count(157), 0);
    // A time-shop answer sets counts and keeps the bought list; a pack it leaves out keeps its count.
    w.answer(SHOP_RES, {{"Succ", 0}, {"Type", 2}, {"TimeInfos", {{{"ID", 157}, {"Count", 1}}}}});
    EXPECT_TRUE(shop->isAlreadyBoughtId(7));
    EXPECT_EQ(count(157), 1);
    EXPECT_EQ(count(156), 2);
    // A failure changes nothing and still reaches the screen; an unknown type is dropped.
    w.answer(SHOP_RES, {{"Succ", 5}, {"Type", 1}, {"BoughtIDs", json::array()}});
    // Had the failed answer been applied, its empty list would have cleared this mark.
    EXPECT_TRUE(shop->isAlreadyBoughtId(7));
    w.answer(SHOP_RES, {{"Succ", 0}, {"Type", 9}, {"BoughtIDs", json::array()}});
    EXPECT_TRUE(shop->isAlreadyBoughtId(7));
    // The query, buy, time-shop and failed answers each publish once. The answer of Type 9
    // publishes nothing, so the failure is the last one, at index 3.
    ASSERT_EQ(published.size(), 4u);
    EXPECT_EQ(published[3]["Succ"], 5);
    // An empty query list clears every mark; hostile shapes read as empty.
    w.answer(SHOP_RES, {{"Succ", 0}, {"Type", 1}, {"BoughtIDs", "x"}, {"TimeInfos", 3}});
    // The text in place of the list counts as an empty list, and a successful query with an empty
    // list clears 7.
    EXPECT_FALSE(shop->isAlreadyBoughtId(7));
    // An unknown category gives null and does not throw.
    EXPECT_EQ(shop->getShopInfo(42, 1), nullptr);
    // Id 1 exists among the vouchers and the stuff but not among the tools, so the lookup must
    // stay within the category asked for.
    EXPECT_EQ(shop->getShopInfo(shopData::TOOL, 1), nullptr);
}

TEST(ShopData, WindowsAndHoliday) {
    RoleWorld w;
    auto* shop = w.player->getShopData();
    const db::Row* pack = shop->getShopInfo(shopData::STUFF, 156);  // 2018-07-10 00:00:01 to 2019-07-15 23:59:59
    ASSERT_NE(pack, nullptr);
    // The start second belongs to the window and the end second does not: 23:59:58 is still shown,
    // 23:59:59 no longer.
    struct Case {
        const char* t;
        bool shown;
    } cases[] = {{"2018-07-10 00:00:00", false}, {"2018-07-10 00:00:01", true}, {"2019-07-15 23:59:58", true},
                 {"2019-07-15 23:59:59", false}};
    for (const auto& c : cases) {
        // The model asks the clock at each call, so moving it is enough and the lists need no
        // rebuilding.
        w.now = at(c.t);
        EXPECT_EQ(shop->getShowTime(*pack), c.shown) << c.t;
    }
    // A one-digit day is that day at the time written.
    EXPECT_EQ(shopData::timeCycle("2018-03-1 00:00:01"), at("2018-03-01 00:00:01"));

    // Two times just outside the holiday on either side, and one on a matching date a year later,
    // which shows that the year counts too.
    for (const char* t : {"2017-01-19 00:00:00", "2017-01-22 23:59:59", "2018-01-20 12:00:00"}) {
        w.now = at(t);
        EXPECT_FALSE(shop->isHalloween()) << t;
    }
    w.now = at("2017-01-20 12:00:00");
    EXPECT_TRUE(shop->isHalloween());
}

TEST(ShopData, ChargeOrdersOneAtATime) {
    // A phone platform, since orders and payments are the phone's way to buy.
    support::FakeHost::Installed host(plat::HostPlatform::Android);
    RoleWorld w;
    auto* shop = w.player->getShopData();
    // The arguments come back in the order below: id 3 as Value, and the price 50 as Rmb.
    EXPECT_TRUE(shop->rmbShopReq(3, 1, 50));
    EXPECT_FALSE(shop->holidayShopReq(156, 1, 198));  // the first order still waits for its answer
    auto orders = w.sentOf(CHARGE_ORDER_REQ);
    // The refused second request must not have been sent either, so there is still a single order.
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]["Type"], GAME_CHARGE_INFO::CHARGE_TYPE::SHOP);
    EXPECT_EQ(orders[0]["Value"], 3);
    EXPECT_EQ(orders[0]["Rmb"], 50);
    // The answer to the order does two things: it starts the payment with the id and price asked
    // for, and it frees the model for the next order.
    w.acceptLastOrder("T-1");
    ASSERT_EQ(w.pays.size(), 1u);
    EXPECT_EQ(w.pays[0].productId, 3);
    EXPECT_EQ(w.pays[0].rmb, 50);
    EXPECT_EQ(w.pays[0].itemName, "钻石");

    // The same call that was refused above is now accepted.
    EXPECT_TRUE(shop->holidayShopReq(156, 1, 198));
    orders = w.sentOf(CHARGE_ORDER_REQ);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1]["Type"], GAME_CHARGE_INFO::CHARGE_TYPE::HOLIDAY);
    EXPECT_EQ(orders[1]["Rmb"], 198);
    EXPECT_TRUE(w.sentOf(SHOP_REQ).empty());  // nothing is bought directly
}

TEST(MonthCardData, ValidDaysAndClaimState) {
    RoleWorld w;
    auto* card = w.player->getMonthCardData();
    auto* super = w.player->getNewMonthCardData();
    EXPECT_EQ(card->getValidDay(), 0);  // never bought
    EXPECT_FALSE(card->UnAableToGet());
    // The cases are offsets from this one moment. The world's clock is not moved during the test,
    // so the day counts are exact.
    const int64_t now = w.now;
    // A day is 86400 seconds, so 216000 is 2.5 days. The plain card gives 2 when today's reward is
    // claimed and 3 while it is due; the super card gives 3 in both cases. A card counts as
    // claimed while its next reward time lies ahead. 17280 seconds, 0.2 days, still count as one
    // day.
    struct Case {
        int64_t expire, next, days, superDays;
        bool claimed;
    } cases[] = {
        {now + 216000, now + 3600, 2, 3, true},   // 2.5 days, claimed today
        {now + 216000, now, 3, 3, false},         // 2.5 days, claim due
        {now - 10, now - 10, 0, 0, false},        // expired
        {now + 17280, 0, 1, 1, false},            // 0.2 days
    };
    int progress = 0;
    // Counts how often the player announces progress after a card answer.
    auto sub = w.player->addEventListener(EVENT_CODE::LOGINPROESS, [&](const json&) { ++progress; });
    for (const auto& c : cases) {
        // One answer carries the fields of both cards, and each manager reads its own: the names
        // with "New" belong to the super card.
        w.answer(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 1},
                                  {"info", {{"ExpireTime", c.expire}, {"NextRewardTime", c.next},
                                            {"NewExpireTime", c.expire}, {"NewNextRewardTime", c.next}}}});
        EXPECT_EQ(card->getValidDay(), c.days) << c.expire - now;
        EXPECT_EQ(card->UnAableToGet(), c.claimed);
        EXPECT_EQ(super->getValidDay(), c.superDays) << c.expire - now;
        EXPECT_EQ(super->UnAableToGet(), c.claimed);
    }
    // One event for each of the four answers, not one for each manager.
    EXPECT_EQ(progress, 4);
    // A failure shows its text once per manager and changes nothing.
    w.answer(MONTH_CARD_RES, {{"Succ", 7}, {"MsgType", 3}, {"info", {{"ExpireTime", 0}, {"NewExpireTime", 0}}}});
    // Both managers listen to the same answer, so the code 7 comes up twice.
    EXPECT_EQ(w.errors, (std::vector<int64_t>{7, 7}));
    // The failed answer carried an expiry of 0, which would give no days. The 1 left from the last
    // case shows that it was not applied.
    EXPECT_EQ(card->getValidDay(), 1);
    EXPECT_EQ(super->getValidDay(), 1);
    EXPECT_EQ(progress, 4);
}

TEST(NewMonthCardData, DayDigitsAndFields) {
    RoleWorld w;
    auto* super = w.player->getNewMonthCardData();
    // The digits run from hundreds to ones and are padded with zeros, so 7 days read 0, 0, 7.
    // Three digits cannot hold 5000, which is shown as 999.
    struct Case {
        int64_t days;
        std::array<std::string, 3> digits;
    } cases[] = {{0, {"0", "0", "0"}}, {7, {"0", "0", "7"}}, {10, {"0", "1", "0"}}, {100, {"1", "0", "0"}},
                 {365, {"3", "6", "5"}}, {5000, {"9", "9", "9"}}};
    for (const auto& c : cases) {
        // Whole days from the current time, so no rounding takes part in the expected digits.
        w.answer(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 4}, {"info", {{"NewExpireTime", w.now + c.days * 86400}}}});
        EXPECT_EQ(super->getVDay(), c.digits) << c.days;
    }
    // NewRmbVaild is spelled this way in the answer, and the key must match it exactly.
    w.answer(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 6},
                              {"info", {{"NewExpireTime", w.now + 86400}, {"NewNextRewardTime", w.now + 60},
                                        {"NewRmbVaild", 12}, {"NewRmbTotal", 300}, {"NewChargeCnt", 2}}}});
    EXPECT_EQ(super->getNewRmbVaild(), 12);
    EXPECT_EQ(super->getNewRmbTotal(), 300);
    EXPECT_EQ(super->getNewChargeCnt(), 2);
    EXPECT_EQ(super->getNextRewardTime(), w.now + 60);
    EXPECT_FALSE(w.player->showNewMonthCard());

    // Extreme times from a server: no overflow, the digits stop at 999.
    constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    // Taking the current time from the lowest value would overflow a signed 64-bit number, so the
    // model must deal with such times before it subtracts.
    w.answer(MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", 1},
                              {"info", {{"ExpireTime", lo}, {"NextRewardTime", lo}, {"NewExpireTime", hi}, {"NewNextRewardTime", lo}}}});
    EXPECT_EQ(super->getVDay(), (std::array<std::string, 3>{"9", "9", "9"}));
    // The lowest possible reward time lies in the past, so the reward is due and not claimed.
    EXPECT_FALSE(super->UnAableToGet());
    // An expiry in the far past gives 0 days, never a negative count.
    EXPECT_EQ(w.player->getMonthCardData()->getValidDay(), 0);
    EXPECT_FALSE(w.player->getMonthCardData()->UnAableToGet());
}

TEST(CardPurchases, DesktopSendsTheBuyRequestPhonesPlaceAnOrder) {
    struct Case {
        plat::HostPlatform platform;
        bool desktop;
    } cases[] = {{plat::HostPlatform::Windows, true}, {plat::HostPlatform::Android, false}, {plat::HostPlatform::Ios, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::hostPlatformName(c.platform));
        // As with the lists, the platform must be in place before the world is built.
        support::FakeHost::Installed host(c.platform);
        RoleWorld w;
        // Runs one purchase and checks the path for the platform. An ASSERT that fails here leaves
        // only this lambda, so the purchases after it are still tried.
        auto pay = [&](const std::function<void()>& buy, int msgType, int chargeType, int64_t rmb, const char* name) {
            // Only what this purchase sends may be counted. The payments are not cleared, which is
            // why the last one is looked at below.
            w.sent.clear();
            buy();
            if (c.desktop) {
                ASSERT_EQ(w.sentOf(MONTH_CARD_REQ).size(), 1u);
                EXPECT_EQ(w.sentOf(MONTH_CARD_REQ)[0]["MsgType"], msgType);
                EXPECT_TRUE(w.sentOf(CHARGE_ORDER_REQ).empty());
                // On the desktop there is no order and no payment, so the charge type, price and
                // name go unused.
                return;
            }
            EXPECT_TRUE(w.sentOf(MONTH_CARD_REQ).empty());
            ASSERT_EQ(w.sentOf(CHARGE_ORDER_REQ).size(), 1u);
            EXPECT_EQ(w.sentOf(CHARGE_ORDER_REQ)[0]["Type"], chargeType);
            EXPECT_EQ(w.sentOf(CHARGE_ORDER_REQ)[0]["Value"], 1);
            // A payment follows only once the order is accepted, so this must come before looking
            // at the payments.
            w.acceptLastOrder("T");
            ASSERT_FALSE(w.pays.empty());
            EXPECT_EQ(w.pays.back().rmb, rmb);
            EXPECT_EQ(w.pays.back().itemName, name);
        };
        // On the desktop this must send MsgType 2; on a phone it must place a MONTHCARD order and
        // then a payment of 30 under the card's name.
        pay([&] { w.player->getMonthCardData()->onBuyReq(30); }, 2, GAME_CHARGE_INFO::CHARGE_TYPE::MONTHCARD, 30, "月卡");
        pay([&] { w.player->getNewMonthCardData()->onNewBuyReq(30); }, 4, GAME_CHARGE_INFO::CHARGE_TYPE::NEWMONTHCARD, 30, "超值卡");
        // The limited charge belongs to the super card's manager but has its own message number,
        // charge type and item name, so it must not be taken for the card purchase above.
        pay([&] { w.player->getNewMonthCardData()->onLimitChargeReq(6); }, 7, GAME_CHARGE_INFO::CHARGE_TYPE::NMC_DAILY_SHOP, 6,
            "每日强力奖励");
    }
}
