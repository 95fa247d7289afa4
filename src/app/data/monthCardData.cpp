/*
 * Tracks one month card through its server answers. Requests go out through sendReq or, for a
 * purchase off the desktop, through the owner's payment order; a successful answer stores the two
 * times and then informs listeners. Whether a claim is open and how many days remain are worked
 * out from those times and the server clock on each call.
 */
#include "app/data/monthCardData.h"

#include <cmath>

#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Saturate.h"

monthCardData::monthCardData(mainPlayer& owner) : owner_(owner) {
    answer_ = playerdeps::onAnswer(MSG_TYPE::MONTH_CARD_RES, [this](const nlohmann::json& r) { onRes(r); });
}

void monthCardData::sendReq(int msgType) {
    auto req = playerdeps::request(MSG_TYPE::MONTH_CARD_REQ);
    req["MsgType"] = msgType;
    playerdeps::send(MSG_TYPE::MONTH_CARD_REQ, req);
}

void monthCardData::onInfoReq() { sendReq(INFO); }
void monthCardData::onRewardReq() { sendReq(REWARD); }

bool monthCardData::onBuyReq(int64_t price) {
    if (playerdeps::isDesktop()) {
        sendReq(BUY);
        return true;
    }
    return owner_.onPayReq(GAME_CHARGE_INFO::CHARGE_TYPE::MONTHCARD, 1, price, msgText("GAME_CHARGE_ITEMNAME", "MONTHCARD"));
}

// Times are compared before they are subtracted: a server's extreme value must not overflow.
bool monthCardData::UnAableToGet() const { return nextRewardTime_ > playerdeps::svrNow(); }

// A day still to be claimed counts in full: with 2.5 days left the result is 3 while the claim is
// open and 2 once the next claim lies in the future.
int64_t monthCardData::getValidDay() const {
    const int64_t now = playerdeps::svrNow();
    if (expireTime_ <= now) return 0;
    const double d = static_cast<double>(plat::satSub(expireTime_, now)) / 86400.0;
    const double days = UnAableToGet() ? std::floor(d) : std::ceil(d);
    return days < 0 ? 0 : static_cast<int64_t>(days);
}

void monthCardData::onRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refused request shows its error and leaves the stored times as they were.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const auto& info = plat::jsonObject(res, "info");
    expireTime_ = plat::jsonInt(info, "ExpireTime");
    nextRewardTime_ = plat::jsonInt(info, "NextRewardTime");
    // Sent after both times are stored, so listeners that query this object read the new values.
    dispatchEvent({{"name", EVENT_CODE::UPDATE_MONTH_CARD}, {"data", res}});
    owner_.dispatchProgressEvent(MSG_TYPE::MONTH_CARD_RES);
}
