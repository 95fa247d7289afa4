/*
 * Works out which day of the fund it is, what has been bought and claimed, and announces the
 * outcome of a claim. The days are counted from the registration time, so setRegisterTime has to
 * come before any question about today. Answers alone change msg_, while pending_ ties sendReward
 * to the next answer, successful or not.
 */
#include "app/data/MonthFundData.h"

#include <algorithm>
#include <string>

#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

MonthFundData::MonthFundData() {
    for (const db::Row& row : db::monthFundDef().rows()) {
        // Pay types 3 to 5 become tiers 1 to 3; rows of other types or days are left out. A
        // repeated tier and day keeps the later row.
        const int64_t tier = row.intOr("payType") - 2, day = row.intOr("day");
        if (tier < 1 || tier > kTiers || day < 1 || day > kDays) continue;
        grid_[static_cast<size_t>(tier - 1)][day] = &row;
    }
    answer_ = playerdeps::onAnswer(MSG_TYPE::MONTH_FUND_RSP, [this](const nlohmann::json& r) { onRes(r); });
}

int64_t MonthFundData::activityDay(int64_t now, int64_t start) {
    const int64_t d = now - start;
    // Integer ceiling that rounds towards +infinity for negative spans too.
    return d > 0 ? (d + kDay - 1) / kDay : -((-d) / kDay);
}

int64_t MonthFundData::getActivityDay() const { return activityDay(playerdeps::svrNow(), startTime()); }

bool MonthFundData::isShown() const {
    const int64_t day = getActivityDay();
    // Shown from day -1 to day 20: to everyone up to day 0, then only with the month card.
    return day > -2 && day < 21 && (day <= 0 || msg_.monthcard != 0);
}

bool MonthFundData::contains(const std::vector<int64_t>& list, int64_t day) {
    return std::find(list.begin(), list.end(), day) != list.end();
}

bool MonthFundData::isTodayReceive() const {
    const int64_t day = getActivityDay();
    // Purchases are not considered: with all three lists empty this is true.
    return std::none_of(msg_.rewards.begin(), msg_.rewards.end(), [day](const auto& l) { return contains(l, day); });
}

bool MonthFundData::tierBought(int tier) const {
    return tier >= 1 && tier <= kTiers && msg_.charged_shopid[static_cast<size_t>(tier - 1)] != 0;
}

bool MonthFundData::canClaimToday(int tier, int64_t day) const {
    // tierBought comes first because it also checks the range of the index used after it.
    return tierBought(tier) && !contains(msg_.rewards[static_cast<size_t>(tier - 1)], day);
}

const std::map<int64_t, const db::Row*>& MonthFundData::getMonthFundPayTepy(int tier) const {
    // Static, so the reference returned for an unknown tier stays valid.
    static const std::map<int64_t, const db::Row*> none;
    return tier >= 1 && tier <= kTiers ? grid_[static_cast<size_t>(tier - 1)] : none;
}

void MonthFundData::sendReward(int code) {
    auto req = playerdeps::request(MSG_TYPE::MONTH_FUND_REQ);
    req["MsgType"] = code;
    playerdeps::send(MSG_TYPE::MONTH_FUND_REQ, req);
    pending_ = true;
}

void MonthFundData::onRes(const nlohmann::json& res) {
    msg_.succ = plat::jsonInt(res, "succ");
    msg_.monthcard = plat::jsonInt(res, "monthcard");
    for (int t = 0; t < kTiers; ++t) {
        auto& list = msg_.rewards[static_cast<size_t>(t)];
        // Cleared even when the answer has no such list, so old claims do not linger.
        list.clear();
        const std::string key = "reward" + std::to_string(t + 1);
        for (const auto& d : plat::jsonArray(res, key.c_str()))
            if (d.is_number_integer()) list.push_back(d.get<int64_t>());
    }
    if (msg_.succ != 0) {
        playerdeps::showErrorTips(msg_.succ);
        // A refused claim is over: no later answer may report it as a success.
        pending_ = false;
        return;
    }
    for (const auto& id : plat::jsonArray(res, "charged_shopid")) {
        const int64_t goods = id.is_number_integer() ? id.get<int64_t>() : 0;
        // Goods 3 to 5 fill slots 0 to 2. Slots are only ever set, so a purchase stays known when
        // a later answer omits it.
        if (goods >= 3 && goods <= 5) msg_.charged_shopid[static_cast<size_t>(goods - 3)] = goods;
        else PLOG_INFO("monthFund") << "charge goods " << goods << " is no fund tier; ignored";
    }
    if (pending_) {
        // Reset before the dispatch, so a listener that sends another claim does not lose its
        // flag. Without a pending claim the answer updates the data silently.
        pending_ = false;
        dispatchEvent({{"name", EVENT_CODE::UPDATE_MONTH_FUND}, {"opera", MONTH_FUND_REWARD}});
    }
}
