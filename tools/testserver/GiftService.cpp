/*
 * Answers the activity gift, level gift and sign-in requests of one role from state held in memory
 * and seeded by a fixture. answer() routes a request by id to one handler, which refuses before it
 * records any claim, then marks the claim, adds the reward to baseInfo_ and puts the role push
 * ahead of its own answer. adopt() must have seen the login answer first, because the level and
 * VIP checks read baseInfo_. The clock passed in decides which day and month a sign-in belongs to.
 */
#include "GiftService.h"

#include <algorithm>
#include <ctime>

#include "Fixture.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;

// Entries that are not integers are skipped, so a mixed list keeps just its usable ids.
std::vector<int64_t> ids(const json& o, const char* k) {
    std::vector<int64_t> out;
    for (const auto& v : plat::jsonArray(o, k))
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}
bool has(const std::vector<int64_t>& v, int64_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Breaks the time down in the process's local time zone, so a sign-in day starts at the host's
// midnight. localtime_r fills the caller's own tm instead of a shared buffer.
std::tm local(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}
// The year is compared as well, since the day of the year repeats annually.
bool sameDate(int64_t a, int64_t b) {
    const std::tm x = local(a), y = local(b);
    return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}
bool sameMonth(int64_t a, int64_t b) {
    const std::tm x = local(a), y = local(b);
    return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon;
}
}  // namespace

GiftService::GiftService(json fixture, std::function<int64_t()> now) : now_(std::move(now)) {
    const auto& gifts = plat::jsonObject(fixture, "gifts");
    firstCharge_ = plat::jsonInt(gifts, "firstCharge");
    bossNew_ = ids(gifts, "bossKillClaimable");
    bossOld_ = ids(gifts, "bossKillClaimed");
    recruits_ = plat::jsonInt(gifts, "diamondRecruits");
    recruitClaimed_ = ids(gifts, "recruitClaimed");
    levelClaimed_ = ids(plat::jsonObject(fixture, "levelGifts"), "claimed");
    const auto& sign = plat::jsonObject(fixture, "signIn");
    daysSigned_ = plat::jsonInt(sign, "daysSigned");
    const int64_t ago = plat::jsonInt(sign, "lastSignDaysAgo");
    // lastSign_ stays 0 for "not signed yet" unless the fixture gives a positive number of days; 2
    // puts it 172800 seconds before now.
    if (ago > 0) lastSign_ = now_() - ago * 86400;
}

// Yields nullptr when the fixture can't be read, so the caller has to check the result.
std::unique_ptr<GiftService> GiftService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<GiftService>(std::move(*fx), std::move(now)) : nullptr;
}

std::span<const int> GiftService::requestIds() {
    static const int list[] = {MSG_TYPE::ACTIVITY_REQ, MSG_TYPE::LEVELUP_REWARD_REQ, MSG_TYPE::SIGNIN_REQ};
    return list;
}

// Each login answer or role push replaces baseInfo_ whole, so the latest one in the list wins over
// earlier values.
void GiftService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

std::vector<GiftService::Answer> GiftService::answer(int id, const json& body) {
    switch (id) {
        case MSG_TYPE::ACTIVITY_REQ: return activity(body);
        case MSG_TYPE::LEVELUP_REWARD_REQ: return levelGift(body);
        case MSG_TYPE::SIGNIN_REQ: return signIn(body);
        default: return {};
    }
}

bool GiftService::grant(int64_t type, int64_t id, int64_t num) { return grantRoleMoney(baseInfo_, type, id, num); }

// Sends the full BaseInfo with the granted amounts already added; with no role values held there
// is nothing to push.
void GiftService::pushRole(std::vector<Answer>& out) const {
    if (!baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

json GiftService::activityState() const {
    return {{"Succ", 0}, {"MsgType", 1}, {"First_Charge_Reward", firstCharge_}, {"Boss_Kill_Rewards_New", bossNew_},
            {"Boss_Kill_Rewards_Old", bossOld_}, {"Rmb_Card_Award_Time", recruits_},
            {"Rmb_Card_Award_Time_Rewards", recruitClaimed_}};
}

// MsgType 1 reads the state and 2 claims one reward. Each claim branch stores its mark before
// granting, so a repeated request meets kClaimed.
std::vector<GiftService::Answer> GiftService::activity(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::ACTIVITY_RSP, {{"Succ", code}, {"MsgType", type}}}}; };
    if (type == 1) return {{MSG_TYPE::ACTIVITY_RSP, activityState()}};
    if (type != 2) return refuse(kRefused);
    const int64_t activity = plat::jsonInt(body, "ActivityId"), reward = plat::jsonInt(body, "RewardId");
    std::vector<Answer> out;
    bool push = false;
    // A row holds up to five rewards in columns numbered from 1, and a null row grants nothing.
    // The |= runs grant() for each of them even once push is true; a short-circuiting || would
    // drop the later rewards.
    auto grantRow = [&](const db::Row* row) {
        for (int n = 1; n <= 5 && row; ++n)
            push |= grant(row->intOr(db::FieldName::numbered("rewardTpye", n)), row->intOr(db::FieldName::numbered("rewardId", n)),
                          row->intOr(db::FieldName::numbered("rewardNum", n)));
    };
    // firstCharge_ is 1 while the gift can be claimed and 2 once it is taken; other values mean it
    // isn't earned.
    if (activity == 2) {
        if (firstCharge_ == 2) return refuse(kClaimed);
        if (firstCharge_ != 1) return refuse(kNotEarned);
        firstCharge_ = 2;
        // The gift is five triples of type, id and number in consecutive dictionary rows: k = 0
        // reads rows 22, 23 and 24, and k = 4 reads 34, 35 and 36. A missing row counts as 0.
        for (int k = 0; k < 5; ++k) {
            auto val = [](int64_t at) {
                const db::Row* r = db::commDictDef().row(at);
                return r ? r->intOr("val") : 0;
            };
            push |= grant(val(22 + 3 * k), val(23 + 3 * k), val(24 + 3 * k));
        }
    } else if (activity == 3) {
        if (has(bossOld_, reward)) return refuse(kClaimed);
        if (!has(bossNew_, reward)) return refuse(kNotEarned);
        // The id moves from the claimable to the claimed list, which keeps the two lists in the
        // next state answer consistent.
        bossNew_.erase(std::remove(bossNew_.begin(), bossNew_.end(), reward), bossNew_.end());
        bossOld_.push_back(reward);
        grantRow(db::bossKillRewardDef().row(reward));
    } else if (activity == 4) {
        const db::Row* row = db::CardAwardTimeRewardDef().row(reward);
        // The row comes first because it holds the threshold: with "time" 10, nine recruits are
        // refused and ten are enough.
        if (!row) return refuse(kRefused);
        if (has(recruitClaimed_, reward)) return refuse(kClaimed);
        if (row->intOr("time") > recruits_) return refuse(kNotEarned);
        recruitClaimed_.push_back(reward);
        grantRow(row);
    } else {
        return refuse(kRefused);
    }
    if (push) pushRole(out);
    out.push_back({MSG_TYPE::ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", 2}}});
    return out;
}

// MsgType 1 lists the claimed gifts and 3 claims one. reply captures by reference, so the closing
// reply(0) already contains the id added here.
std::vector<GiftService::Answer> GiftService::levelGift(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    auto reply = [&](int code) -> Answer {
        return {MSG_TYPE::LEVELUP_REWARD_RES, {{"Succ", code}, {"MsgType", type}, {"Reward_ids", levelClaimed_}}};
    };
    if (type == 1) return {reply(0)};
    if (type != 3) return {reply(kRefused)};
    const int64_t id = plat::jsonInt(body, "Reward_id");
    const db::Row* row = db::levelupRewardDef().row(id);
    if (!row) return {reply(kRefused)};
    if (has(levelClaimed_, id)) return {reply(kClaimed)};
    if (plat::jsonInt(baseInfo_, "Lvl") < row->intOr("level")) return {reply(kNotEarned)};
    levelClaimed_.push_back(id);
    std::vector<Answer> out;
    bool push = false;
    for (int n = 1; n <= 5; ++n)
        push |= grant(row->intOr(db::FieldName::numbered("rewardTpye", n)), row->intOr(db::FieldName::numbered("rewardId", n)),
                      row->intOr(db::FieldName::numbered("rewardNum", n)));
    if (push) pushRole(out);
    out.push_back(reply(0));
    return out;
}

std::vector<GiftService::Answer> GiftService::signIn(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType"), now = now_();
    // The count restarts when the last sign-in lies in another month. This runs before the type is
    // looked at, so a plain query also shows 0 in a new month.
    if (lastSign_ != 0 && !sameMonth(lastSign_, now)) daysSigned_ = 0;
    auto reply = [&](int code) -> Answer {
        return {MSG_TYPE::SIGNIN_RES, {{"Succ", code}, {"MsgType", type}, {"lastSignTime", lastSign_}, {"Day", daysSigned_}}};
    };
    if (type == 1) return {reply(0)};
    if (type != 2) return {reply(kRefused)};
    if (lastSign_ != 0 && sameDate(lastSign_, now)) return {reply(kSignedToday)};
    // The n-th sign-in of a month takes slot n; the client names the slot's 0-based index.
    if (plat::jsonInt(body, "Day") != daysSigned_ || daysSigned_ >= 31) return {reply(kRefused)};
    // The count goes up before the table lookup, as the rows count from 1 while the request's Day
    // counts from 0.
    ++daysSigned_;
    lastSign_ = now;
    std::vector<Answer> out;
    const int month = local(now).tm_mon + 1;
    // Every month occupies 31 rows whatever its length: the third sign-in in March reads row 2 *
    // 31 + 3 = 65.
    if (const db::Row* row = db::signinDef().row((month - 1) * 31 + daysSigned_)) {
        int64_t count = row->intOr("itemNum");
        const int64_t vip = row->intOr("vip");
        // A vip of 0 means the row has no doubling; otherwise a role at or above that level gets
        // twice the number.
        if (vip != 0 && plat::jsonInt(baseInfo_, "VipLvl") >= vip) count *= 2;
        // Just rows without a card or arm id go through grant(); the day counts as signed either
        // way.
        if (row->intOr("cardid") == 0 && row->intOr("armid") == 0 && grant(3, row->intOr("itemType"), count)) pushRole(out);
    }
    out.push_back(reply(0));
    return out;
}

}  // namespace testserver
