/*
 * Mirrors the server's registration-task answers into run-time fields of the db table rows and
 * derives lists, day numbers, buttons and dots from them. Requests leave through send, which notes
 * their sub-code; onResponse uses that code up, updates the rows, rebuilds the grouped lists of
 * row pointers and then dispatches REGTASK_UPDATE. The screen must call setKind before asking for
 * tasks, discount items or dots, because day caps and row shifts depend on the kind. The
 * home-layer methods ignore the kind and work from the registration time and the rows alone.
 */
#include "app/data/regTaskMgr.h"

#include <algorithm>
#include <cmath>

#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
// Shared result for lookups that find nothing, so callers can always hold a reference and a miss
// adds no map entry.
const regTaskMgr::List kNone;

const regTaskMgr::List& listOf(const std::map<int64_t, regTaskMgr::List>& m, int64_t day) {
    const auto it = m.find(day);
    return it == m.end() ? kNone : it->second;
}
}  // namespace

// The handler is registered and the rows are reset before the first query leaves. The reset is
// needed because the run-time fields live in the tables, not in this object.
regTaskMgr::regTaskMgr(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::REG_TASK_RSP, [this](const nlohmann::json& r) { onResponse(r); });
    initData();
    giftsInfoReq();
}

void regTaskMgr::initData() {
    for (auto& row : db::regTaskDef().rows()) {
        row.setRuntime("state", UNDONE);
        row.setRuntime("value", 0);
    }
    for (auto& row : db::regTaskShopDef().rows()) row.setRuntime("bought", 0);
    for (auto& row : db::regTaskShop2Def().rows()) row.setRuntime("count", 0);
    // Nothing counts as bought yet, so the surplus starts at the full buyNum.
    for (auto& row : db::regChargeDef().range(kFirstCharge, kLastCharge)) row.setRuntime("surplus", row.intOr("buyNum"));
}

int64_t regTaskMgr::state(const db::Row& task) { return task.intOr("state", UNDONE); }
int64_t regTaskMgr::value(const db::Row& task) { return task.intOr("value"); }
bool regTaskMgr::bought(const db::Row& discount) { return discount.intOr("bought") != 0; }
int64_t regTaskMgr::count(const db::Row& halfPrice) { return halfPrice.intOr("count"); }
int64_t regTaskMgr::surplus(const db::Row& pack) { return pack.intOr("surplus", pack.intOr("buyNum")); }

// The numeric order of the states is not the display order: FINISH (2) ranks 4 and comes first,
// AWARD (3) ranks 1, and an unknown state ranks 0 and goes last.
int regTaskMgr::stateRank(int64_t s) {
    switch (s) {
        case FINISH: return 4;
        case UNDONE: return 3;
        case EXPIRE: return 2;
        case AWARD: return 1;
        default: return 0;
    }
}

int64_t regTaskMgr::dayCap(int kind) {
    switch (kind) {
        case FOURTEEN: return 14;
        case MONTH: return 42;
        default: return 7;
    }
}

// Both ids are present in each request, as 0 where they do not apply. opera_ holds a single
// sub-code, that of the latest request.
void regTaskMgr::send(int msgType, int64_t taskId, int64_t shopId) {
    auto req = playerdeps::request(MSG_TYPE::REG_TASK_REQ);
    req["MsgType"] = msgType;
    req["TaskId"] = taskId;
    req["ShopId"] = shopId;
    playerdeps::send(MSG_TYPE::REG_TASK_REQ, req);
    opera_ = msgType;
}

void regTaskMgr::giftsInfoReq() { send(QUERY); }
void regTaskMgr::giftsAwardReq(int64_t taskId) { send(REWARD, taskId); }
void regTaskMgr::giftsShopReq(int64_t shopId) { send(SHOP, 0, shopId); }
void regTaskMgr::halfPriceShopReq(int64_t shopId) { send(SHOP_2, 0, shopId); }
void regTaskMgr::regChargeReq(int64_t shopId) { send(CHARGE, 0, shopId); }

void regTaskMgr::onResponse(const nlohmann::json& res) {
    // The sub-code belongs to the answer it names: an unasked answer (the server's push after a
    // channel payment, or a repeat) must not replay the last request's toast or rewards. So a pack
    // paid through the channel floats nothing: only the answer to a charge request confirms one.
    const int opera = opera_;
    // Cleared before the error check, so a failed answer uses up the request as well.
    opera_ = 0;
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Used as a time in seconds, whatever the key suggests: getPassTime subtracts it from the
    // server time. The hint methods read 0 as "no answer yet".
    regTime_ = plat::jsonInt(res, "Day");

    int unknown = 0;
    auto& tasks = db::regTaskDef();
    // Rows that the answer does not name keep their earlier state and value.
    for (const auto& e : plat::jsonArray(res, "infos")) {
        auto* row = tasks.row(plat::jsonInt(e, "Id"));
        if (!row) {
            ++unknown;
            continue;
        }
        row->setRuntime("state", plat::jsonInt(e, "State"));
        row->setRuntime("value", plat::jsonInt(e, "Value"));
    }
    // Rebuilt from the whole table, so tasks the server left out are listed too. Clearing first
    // avoids duplicate pointers, and it ends the life of lists handed out earlier by getGiftsInfo:
    // fetch them again after the update event.
    giftsInfo_.clear();
    for (auto& row : tasks.rows()) giftsInfo_[static_cast<int>(row.intOr("giftType"))][row.intOr("day")].push_back(&row);

    auto& discounts = db::regTaskShopDef();
    for (const auto& id : plat::jsonArray(res, "bought")) {
        if (!id.is_number_integer()) continue;
        // Goes one way only: an id missing from a later answer stays bought until initData runs
        // again.
        if (auto* row = discounts.row(id.get<int64_t>())) row->setRuntime("bought", 1);
        else ++unknown;
    }

    auto& halves = db::regTaskShop2Def();
    for (const auto& e : plat::jsonArray(res, "bought_infos")) {
        if (auto* row = halves.row(plat::jsonInt(e, "Id"))) row->setRuntime("count", plat::jsonInt(e, "Count"));
        else ++unknown;
    }
    halfPriceList_.clear();
    for (auto& row : halves.rows()) halfPriceList_[row.intOr("day")].push_back(&row);

    auto& packs = db::regChargeDef();
    for (const auto& e : plat::jsonArray(res, "charge_infos")) {
        const int64_t id = plat::jsonInt(e, "Id");
        // The range test keeps the table's other rows untouched even when an answer names them;
        // such ids are counted as unknown.
        auto* row = id >= kFirstCharge && id <= kLastCharge ? packs.row(id) : nullptr;
        // Computed from the total, not decremented, so a repeated answer gives the same result:
        // buyNum 5 with self_bought 2 leaves 3 each time.
        if (row) row->setRuntime("surplus", row->intOr("buyNum") - plat::jsonInt(e, "self_bought"));
        else ++unknown;
    }
    if (unknown > 0) PLOG_WARN("regtask") << "answer names " << unknown << " ids without table rows; they are skipped";
    regChargeList_.clear();
    for (auto& row : packs.range(kFirstCharge, kLastCharge)) regChargeList_[row.intOr("day")].push_back(&row);

    // Sent last, so listeners find rows and lists already updated. An opera of 0 tells them that
    // no request was waiting.
    dispatchEvent({{"name", EVENT_CODE::REGTASK_UPDATE}, {"opera", opera}});
}

// Saturating: the registration time is the server's and may be anything.
int64_t regTaskMgr::getPassTime() const { return secondsBetween(regTime_, playerdeps::svrNow()); }

int64_t regTaskMgr::secondsBetween(int64_t from, int64_t to) {
    int64_t out = 0;
    // A subtraction can overflow only when the signs differ, so comparing the operands tells which
    // bound was crossed: from -1 to INT64_MAX gives INT64_MAX.
    if (!__builtin_sub_overflow(to, from, &out)) return out;
    return to > from ? INT64_MAX : INT64_MIN;
}

double regTaskMgr::days() const { return static_cast<double>(getPassTime()) / kDaySeconds; }

int64_t regTaskMgr::getCurDay() const {
    const int64_t t = getPassTime();
    // Second 1 to 86400 is day 1 and 86401 starts day 2; exactly 0 gives day 0. Subtracting 1
    // first, rather than adding a day, keeps a saturated INT64_MAX from overflowing.
    return t > 0 ? (t - 1) / kDaySeconds + 1 : t / kDaySeconds;  // ceil; division truncates toward 0
}

int64_t regTaskMgr::getDayNum(int64_t day) const { return std::min(day, dayCap(kind_)); }

// Works on fractional days and overlaps the fourteen-day window: at 8.5 days both buttons show.
bool regTaskMgr::showSevenDay() const { return days() <= 10; }
bool regTaskMgr::showFourteen() const {
    const double d = days();
    return d > 7 && d < 17;
}
bool regTaskMgr::showMonthCelebrate() const {
    const double d = days();
    return d > 35 && d < 45;
}

// Sorts the stored list in place on each call, since states change between answers; this is why
// the method is not const. Equal ranks fall back to the row key, which keeps the order steady.
// With kind SEVEN, a day 9 without rows shows the list of day 7.
const regTaskMgr::List& regTaskMgr::getGiftsInfo(int tab, int64_t day) {
    const auto t = giftsInfo_.find(tab);
    if (t == giftsInfo_.end()) return kNone;
    auto it = t->second.find(day);
    if (it == t->second.end()) it = t->second.find(dayCap(kind_));
    if (it == t->second.end()) return kNone;
    auto& list = it->second;
    std::stable_sort(list.begin(), list.end(), [](const db::Row* a, const db::Row* b) {
        const int ra = stateRank(state(*a)), rb = stateRank(state(*b));
        return ra != rb ? ra > rb : a->key() < b->key();
    });
    return list;
}

bool regTaskMgr::showHint(int tab, int64_t day) {
    day = getDayNum(day);
    // Evaluated only for tabs not decided below, which includes MUTABLE of the seven-day kind.
    auto anyFinished = [&] {
        const auto& list = getGiftsInfo(tab, day);
        return std::any_of(list.begin(), list.end(), [](const db::Row* r) { return state(*r) == FINISH; });
    };
    if (tab == STORE) return kind_ == MONTH ? isMonthGoodsBuy(day) : isGoodsBuy(day);
    if (tab == MUTABLE && kind_ == FOURTEEN) return haveImperfectGoods(day);
    if (tab == MUTABLE && kind_ == MONTH) return haveRegChargeSurplus(day);
    return anyFinished();
}

// Takes the day as shown on screen and shifts it only for the month kind: day 42 reads row 21. The
// result is null where the table has no such row.
const db::Row* regTaskMgr::getDiscountItemByDay(int64_t day) const {
    return db::regTaskShopDef().row(kind_ == MONTH ? day - kMonthDiscountShift : day);
}

// Expects the discount row's own number, so month days must come through isMonthGoodsBuy. A
// missing row counts as not buyable and raises no dot.
bool regTaskMgr::isGoodsBuy(int64_t day) const {
    const auto* row = db::regTaskShopDef().row(day);
    return row && !bought(*row);
}

bool regTaskMgr::isMonthGoodsBuy(int64_t day) const { return isGoodsBuy(day - kMonthDiscountShift); }

const regTaskMgr::List& regTaskMgr::getHalfPriceItemList(int64_t day) const { return listOf(halfPriceList_, day); }
const regTaskMgr::List& regTaskMgr::getRegChargeList(int64_t day) const { return listOf(regChargeList_, day); }

const db::Row* regTaskMgr::getChargeItemById(int64_t id) const {
    return id >= kFirstCharge && id <= kLastCharge ? db::regChargeDef().row(id) : nullptr;
}

bool regTaskMgr::haveImperfectGoods(int64_t day) const {
    const auto& list = getHalfPriceItemList(day);
    // An item with buyTimes 3 and count 2 still qualifies; a day without items gives false.
    return std::any_of(list.begin(), list.end(), [](const db::Row* r) { return count(*r) < r->intOr("buyTimes"); });
}

bool regTaskMgr::haveRegChargeSurplus(int64_t day) const {
    const auto& list = getRegChargeList(day);
    return std::any_of(list.begin(), list.end(), [](const db::Row* r) { return surplus(*r) > 0; });
}

// No dot before the first answer: every row still reads as unbought then.
bool regTaskMgr::showSevenHint() const {
    if (regTime_ == 0) return false;
    const int64_t today = getCurDay();
    for (const auto& row : db::regTaskDef().rows())
        if (state(row) == FINISH && row.intOr("day") <= today) return true;
    // Discount rows 1 to 7 belong to the first week, so the loop stops there however late today
    // is.
    for (int64_t d = 1; d <= std::min<int64_t>(today, 7); ++d)
        if (isGoodsBuy(d)) return true;
    return false;
}

// Needs no check of regTime_: initData leaves each task UNDONE, and FINISH can only arrive with an
// answer.
bool regTaskMgr::showFourteenHint() const {
    for (const auto& row : db::regTaskDef().rows())
        if (state(row) == FINISH && row.intOr("day") > 7) return true;
    return false;
}

bool regTaskMgr::showMonthHint() const {
    if (regTime_ == 0) return false;
    for (const auto& row : db::regTaskDef().rows())
        if (state(row) == FINISH && row.intOr("day") > 35) return true;
    // Does not run at all before day 36; today 38 checks days 36, 37 and 38.
    for (int64_t d = 36; d <= std::min<int64_t>(getCurDay(), 42); ++d)
        if (isMonthGoodsBuy(d)) return true;
    return false;
}
