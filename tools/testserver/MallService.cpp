/*
 * Settles shop purchases and card claims for a single role held in memory. adopt() has to bring in
 * the role's values first, since a purchase is refused without them. answer() passes each request
 * to shopReq() or cardReq(), which check it, change the balances and card times, and put the
 * changed role ahead of the result. Refusals return early with a code and the current state.
 */
#include "MallService.h"

#include "Fixture.h"

#include <algorithm>
#include <map>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace testserver {

namespace {
using nlohmann::json;
// Succ codes of the refusals. kNotNow covers a claim made too early as well as a day's packages
// being used up.
constexpr int kBadRequest = 2, kDiamondShort = 8, kNotNow = 9, kNoCard = 10;
constexpr int64_t kDay = 86400;

// A missing dictionary entry reads as 0, so a grant taken from it adds nothing and a daily limit
// taken from it allows nothing.
int64_t dict(int64_t id) { return db::dictVal(id).value_or(0); }
}  // namespace

std::span<const int> MallService::requestIds() {
    static const int ids[] = {MSG_TYPE::SHOP_REQ, MSG_TYPE::MONTH_CARD_REQ};
    return ids;
}

// The record is replaced whole, not merged, so balances changed here last only until the next
// adopted push. A login answer without BaseInfo leaves it alone.
void MallService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES && plat::jsonObject(a.body, "PlayerData").contains("BaseInfo"))
            baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

std::vector<MallService::Answer> MallService::answer(int id, const json& body) {
    if (id == MSG_TYPE::SHOP_REQ) return shopReq(body);
    if (id == MSG_TYPE::MONTH_CARD_REQ) return cardReq(body);
    return {};
}

// A money without a role field is logged and dropped. The callers here do not look at the result,
// so the purchase or claim itself still succeeds.
bool MallService::grant(int64_t moneyId, int64_t amount) {
    const char* field = roleMoneyField(moneyId);
    if (!field || !baseInfo_.is_object()) {
        PLOG_INFO("testserver") << "the role record holds no money " << moneyId << "; grant dropped";
        return false;
    }
    baseInfo_[field] = plat::jsonInt(baseInfo_, field) + amount;
    return true;
}

void MallService::pushRole(std::vector<Answer>& out) const {
    if (baseInfo_.is_object() && !baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

json MallService::shopRes(int64_t succ, int64_t type) const {
    json times = json::array();
    for (const auto& [pack, count] : packCounts_) times.push_back({{"ID", pack}, {"Count", count}});
    return {{"Succ", succ}, {"Type", type}, {"BoughtIDs", bought_}, {"TimeInfos", times}};
}

std::vector<MallService::Answer> MallService::shopReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "Type"), id = plat::jsonInt(body, "ID");
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::SHOP_RES, shopRes(code, type)}}; };
    // Type 1 only asks for the state; type 0 is a purchase.
    if (type == 1) return {{MSG_TYPE::SHOP_RES, shopRes(0, 1)}};
    if (type != 0) return refuse(kBadRequest);  // no time-shop goods on sale
    const db::Row* row = db::shopDef().row(id);
    if (!row || baseInfo_.empty()) return refuse(kBadRequest);
    const int64_t category = row->intOr("category"), price = row->intOr("buyprice"), num = row->intOr("getnum");
    if (category == 2) {
        // Checked before anything is taken: with 100 diamonds a price of 100 passes and leaves 0,
        // while 101 is refused with the balance untouched.
        if (plat::jsonInt(baseInfo_, "RMB") < price) return refuse(kDiamondShort);
        baseInfo_["RMB"] = plat::jsonInt(baseInfo_, "RMB") - price;
        grant(row->intOr("type"), num);
    } else if (category == 1) {
        // The desktop build's charge with no payment: the diamonds and the charge, as a paid order gives.
        grant(3, num);
        const int64_t total = plat::jsonInt(baseInfo_, "ChongZhiCount") + num;
        baseInfo_["ChongZhiCount"] = total;
        int64_t vip = plat::jsonInt(baseInfo_, "VipLvl");
        // Takes the highest level whose needMoney the total reaches, a total of exactly needMoney
        // included. Starting from the present level means that a charge cannot lower it.
        for (const db::Row& v : db::vipDef().rows())
            if (v.intOr("needMoney") <= total) vip = std::max(vip, v.intOr("lv"));
        baseInfo_["VipLvl"] = vip;
    } else {
        return refuse(kBadRequest);
    }
    // Buying the same goods again goes through, but their id is listed once.
    if (std::find(bought_.begin(), bought_.end(), id) == bought_.end()) bought_.push_back(id);
    std::vector<Answer> out;
    pushRole(out);
    out.push_back({MSG_TYPE::SHOP_RES, shopRes(0, 0)});
    return out;
}

int64_t MallService::nextMidnight() const {
    const std::time_t t = static_cast<std::time_t>(now());
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // mktime() carries the extra day over: 31 January becomes day 32, which is 1 February. With
    // tm_isdst at -1 it works out summer time for that date itself, so days of 23 or 25 hours come
    // out right, as adding kDay would not.
    tm.tm_mday += 1;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// A day is known by the midnight that ends it. cardReq() calls this before anything else, so even
// a plain query reports the count for today.
void MallService::newDay() {
    const int64_t day = nextMidnight();
    if (chargeDay_ != day) {
        chargeDay_ = day;
        chargeCnt_ = 0;
    }
}

json MallService::cardRes(int64_t succ, int64_t type) const {
    return {{"Succ", succ},
            {"MsgType", type},
            {"info", {{"ExpireTime", expire_}, {"NextRewardTime", next_}, {"NewExpireTime", newExpire_},
                      {"NewNextRewardTime", newNext_}, {"NewRmbVaild", rmbVaild_}, {"NewRmbTotal", rmbTotal_},
                      {"NewChargeCnt", chargeCnt_}}}};
}

std::vector<MallService::Answer> MallService::cardReq(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    auto refuse = [&](int code) -> std::vector<Answer> { return {{MSG_TYPE::MONTH_CARD_RES, cardRes(code, type)}}; };
    newDay();
    const int64_t t = now();
    std::vector<Answer> out;
    // Only rewards of type 3 reach the role; the others are skipped. The role is pushed once,
    // after all grants.
    auto grantAll = [&](const std::vector<db::RewardItem>& items) {
        for (const auto& r : items)
            if (r.rewardType == 3) grant(r.rewardId, r.rewardNum);
        pushRole(out);
    };
    switch (type) {
        case 1: break;
        case 2:  // month card bought on the desktop build
            // Time left is kept: with 10 days to go the card then runs 40, while an expired one
            // runs 30 from now.
            expire_ = std::max(expire_, t) + kCardDays * kDay;
            break;
        case 3: {
            // A card that expires at this very second no longer counts, as in monthCardHeld().
            if (expire_ <= t) return refuse(kNoCard);
            if (next_ > t) return refuse(kNotNow);
            grantAll({{3, dict(8), dict(9)}, {3, dict(10), dict(11)}, {3, dict(12), dict(13)}});
            // Claims open again at local midnight, not 24 hours later. A next_ of 0 leaves the
            // first claim open at once.
            next_ = nextMidnight();
            break;
        }
        case 4:  // super value card bought on the desktop build: its page's diamonds come with it
            newExpire_ = std::max(newExpire_, t) + kCardDays * kDay;
            // rmbTotal_ is only a figure for the answer; the diamonds that reach the role come
            // from the grant below.
            rmbTotal_ += dict(104);
            grant(3, dict(107));
            pushRole(out);
            break;
        case 5:
            if (newExpire_ <= t) return refuse(kNoCard);
            if (rmbVaild_ <= 0) return refuse(kNotNow);
            grant(3, rmbVaild_);
            rmbVaild_ = 0;
            pushRole(out);
            break;
        case 6:
            if (newExpire_ <= t) return refuse(kNoCard);
            if (newNext_ > t) return refuse(kNotNow);
            grantAll(db::superMonthCardDailyRewards());
            newNext_ = nextMidnight();
            break;
        case 7:
            if (newExpire_ <= t) return refuse(kNoCard);
            // With a limit of 2, the counts 0 and 1 pass and the third request is refused until
            // newDay() clears the count.
            if (chargeCnt_ >= dict(110)) return refuse(kNotNow);
            ++chargeCnt_;
            rmbTotal_ += dict(105);
            grantAll(db::superMonthCardOfferRewards());
            break;
        default: return refuse(kBadRequest);
    }
    out.push_back({MSG_TYPE::MONTH_CARD_RES, cardRes(0, type)});
    return out;
}

}  // namespace testserver
