/*
 * Sends the new month card's requests through monthCardData and keeps the times and amounts of the
 * last successful answer. The getters compare those times with the server clock on each call, so
 * their results change without a new answer.
 */
#include "app/data/NewMonthCardData.h"

#include <algorithm>

#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/monthCardData.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

NewMonthCardData::NewMonthCardData(mainPlayer& owner) : owner_(owner) {
    // The handler captures this, so the object must stay at its address while answer_ holds the
    // subscription.
    answer_ = playerdeps::onAnswer(MSG_TYPE::MONTH_CARD_RES, [this](const nlohmann::json& r) { onRes(r); });
}

void NewMonthCardData::onInfoReq() { monthCardData::sendReq(monthCardData::INFO); }
void NewMonthCardData::onNewRewardReq() { monthCardData::sendReq(monthCardData::NEWREWARD); }
void NewMonthCardData::onDailyRewardReq() { monthCardData::sendReq(monthCardData::DAILYREWARD); }

bool NewMonthCardData::onNewBuyReq(int64_t price) {
    // On the desktop the purchase is a plain request without the price, and true means only that
    // it was sent. Elsewhere it goes through the owner's payment, whose result is returned.
    if (playerdeps::isDesktop()) {
        monthCardData::sendReq(monthCardData::NEWBUY);
        return true;
    }
    return owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::NEWMONTHCARD, 1, price,
                           msgText("GAME_CHARGE_ITEMNAME", "NEWMONTHCARD"));
}

bool NewMonthCardData::onLimitChargeReq(int64_t price) {
    if (playerdeps::isDesktop()) {
        monthCardData::sendReq(monthCardData::DAILYLIMITCHARGE);
        return true;
    }
    return owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::NMC_DAILY_SHOP, 1, price,
                           msgText("GAME_CHARGE_ITEMNAME", "NMC_DAILY_SHOP"));
}

// Times are compared before they are subtracted: a server's extreme value must not overflow.
bool NewMonthCardData::UnAableToGet() const { return nextRewardTime_ > playerdeps::svrNow(); }

int64_t NewMonthCardData::getValidDay() const {
    const int64_t now = playerdeps::svrNow();
    if (expireTime_ <= now) return 0;
    const int64_t left = plat::satSub(expireTime_, now);
    // A started day counts in full: 1 s and 86400 s both give 1, 86401 s gives 2.
    return left / 86400 + (left % 86400 != 0 ? 1 : 0);
}

std::array<std::string, 3> NewMonthCardData::getVDay() const {
    // The cap must not exceed 999, as a fourth digit would make the index below wrap around.
    const std::string digits = std::to_string(std::min(getValidDay(), kMaxShownDays));
    std::array<std::string, 3> out{"0", "0", "0"};
    // Aligns the digits to the right: 45 days become "0", "4", "5".
    for (size_t i = 0; i < digits.size(); ++i) out[3 - digits.size() + i] = digits.substr(i, 1);
    return out;
}

void NewMonthCardData::onRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refusal leaves the stored values as they were and sends no event.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const auto& info = plat::jsonObject(res, "info");
    expireTime_ = plat::jsonInt(info, "NewExpireTime");
    nextRewardTime_ = plat::jsonInt(info, "NewNextRewardTime");
    rmbVaild_ = plat::jsonInt(info, "NewRmbVaild");
    rmbTotal_ = plat::jsonInt(info, "NewRmbTotal");
    chargeCnt_ = plat::jsonInt(info, "NewChargeCnt");
    // Dispatched last, so listeners that call the getters already see the new values.
    dispatchEvent({{"name", EVENT_CODE::UPDATA_NEW_MONTH_CARD}, {"data", res}});
}
