#pragma once
// The registration-day activities (seven-day, fourteen-day, month celebration): the server's task
// states, bought discount items, half-price counts and rebate packs mirrored into the run-time
// fields of the four registration tables, grouped by tab and day for the screen, and the home
// layer's buttons and dots.
#include <cstdint>
#include <map>
#include <vector>

#include "app/data/chainManagers.h"

namespace db {
class Row;
}

class regTaskMgr : public chainManager {
public:
    enum Kind { SEVEN = 1, FOURTEEN = 2, MONTH = 3 };
    enum Tab { DAILY = 1, MAJOR = 2, MUTABLE = 3, STORE = 4 };
    enum State { UNDONE = 1, FINISH = 2, AWARD = 3, EXPIRE = 4 };
    enum MsgType { QUERY = 1, REWARD = 2, SHOP = 3, SHOP_2 = 4, CHARGE = 5 };
    static constexpr int64_t kDaySeconds = 86400;
    static constexpr int64_t kFirstCharge = 501, kLastCharge = 528;
    // The month celebration's discount rows follow the fourteen days: day 36 is row 15.
    static constexpr int64_t kMonthDiscountShift = 21;

    using List = std::vector<db::Row*>;

    explicit regTaskMgr(mainPlayer& owner);

    void giftsInfoReq();
    void giftsAwardReq(int64_t taskId);
    void giftsShopReq(int64_t shopId);
    void halfPriceShopReq(int64_t shopId);
    void regChargeReq(int64_t shopId);

    // Home layer.
    bool showSevenDay() const;
    bool showFourteen() const;
    bool showMonthCelebrate() const;
    bool showSevenHint() const;
    bool showFourteenHint() const;
    bool showMonthHint() const;

    // Screen.
    void setKind(int kind) { kind_ = kind; }
    int getKind() const { return kind_; }
    bool isSevenActivity() const { return kind_ == SEVEN; }
    bool isFourteenActivity() const { return kind_ == FOURTEEN; }
    bool isMonthCelebrate() const { return kind_ == MONTH; }
    int64_t getPassTime() const;
    int64_t getCurDay() const;
    int64_t getDayNum(int64_t day) const;
    // The task rows of a tab and day (the kind's last day when that day has none), best first.
    const List& getGiftsInfo(int tab, int64_t day);
    bool showHint(int tab, int64_t day);
    const db::Row* getDiscountItemByDay(int64_t day) const;
    // True while the item can still be bought.
    bool isGoodsBuy(int64_t day) const;
    bool isMonthGoodsBuy(int64_t day) const;
    const List& getHalfPriceItemList(int64_t day) const;
    const List& getRegChargeList(int64_t day) const;
    const db::Row* getChargeItemById(int64_t id) const;
    bool haveImperfectGoods(int64_t day) const;
    bool haveRegChargeSurplus(int64_t day) const;

    int64_t regTime() const { return regTime_; }
    int opera() const { return opera_; }

    // Run-time fields of the rows.
    static int64_t state(const db::Row& task);
    static int64_t value(const db::Row& task);
    static bool bought(const db::Row& discount);
    static int64_t count(const db::Row& halfPrice);
    static int64_t surplus(const db::Row& pack);
    // Sort rank of a task state, higher first.
    static int stateRank(int64_t state);
    static int64_t dayCap(int kind);
    // to − from, held at the int64 bounds.
    static int64_t secondsBetween(int64_t from, int64_t to);

private:
    void initData();
    void send(int msgType, int64_t taskId = 0, int64_t shopId = 0);
    void onResponse(const nlohmann::json& res);
    double days() const;

    int64_t regTime_ = 0;
    int opera_ = 0;
    int kind_ = SEVEN;
    std::map<int, std::map<int64_t, List>> giftsInfo_;
    std::map<int64_t, List> halfPriceList_, regChargeList_;
};
