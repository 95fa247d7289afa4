/*
 * Indexes the sign-in table by month and slot once at construction, then keeps the server's
 * sign-in state from each successful answer. Requests change nothing locally; count and time move
 * only when the answer arrives, and are stored before the events go out, so listeners read the new
 * values.
 */
#include "app/data/SignInData.h"

#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/roleValues.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

signInData::signInData(mainPlayer& owner) : chainManager(owner) {
    // Keys 1 to 372 cover 12 months of 31 slots. Only pointers to the rows are kept, so the table
    // must outlive this object.
    for (const auto& row : db::signinDef().range(1, 12 * 31))
        months_[db::signinMonth(row.key()) - 1][db::signinSlot(row.key()) - 1] = &row;
    handle(MSG_TYPE::SIGNIN_RES, [this](const nlohmann::json& r) { onSignInRes(r); });
}

void signInData::onReqSignInfo() {
    auto req = playerdeps::request(MSG_TYPE::SIGNIN_REQ);
    req["MsgType"] = CLT_SIGNIN_INFO;
    req["Day"] = 0;
    playerdeps::send(MSG_TYPE::SIGNIN_REQ, req);
}

void signInData::onReqSignIn(int slot) {
    auto req = playerdeps::request(MSG_TYPE::SIGNIN_REQ);
    req["MsgType"] = CLT_SIGNIN_DO;
    // Slots count from 1 here but the request counts from 0: slot 1 is sent as 0.
    req["Day"] = slot - 1;
    playerdeps::send(MSG_TYPE::SIGNIN_REQ, req);
}

const signInData::Month& signInData::getSignInDataByMonth(int month) const {
    // Static, so that the returned reference stays valid for an out-of-range month.
    static const Month none{};
    return month >= 1 && month <= 12 ? months_[month - 1] : none;
}

bool signInData::isDayEmpty(int month, int slot) const {
    if (slot < 1 || slot > 31) return true;
    const db::Row* row = getSignInDataByMonth(month)[slot - 1];
    return !row || (row->intOr("itemType") == 0 && row->intOr("armid") == 0 && row->intOr("cardid") == 0);
}

// A zero time means no sign-in is known, which counts as due.
bool signInData::isDue(int64_t now) const { return lastSignInTime_ == 0 || !sameLocalDate(now, lastSignInTime_); }

void signInData::onSignInRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    lastSignInTime_ = plat::jsonInt(res, "lastSignTime");
    totalSignInDay_ = plat::jsonInt(res, "Day");
    const int64_t type = plat::jsonInt(res, "MsgType");
    owner_.dispatchProgressEvent(MSG_TYPE::SIGNIN_RES);
    if (type == CLT_SIGNIN_DO) dispatchEvent({{"name", DOSIGNIN}, {"curSignDay", totalSignInDay_}});
    else if (type == CLT_SIGNIN_INFO) dispatch(SIGNININFO);
}
