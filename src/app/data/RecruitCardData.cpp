#include "app/data/RecruitCardData.h"

#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"

RecruitCardData::RecruitCardData() {
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::AWARD_RES, [this](const nlohmann::json& r) { onAwardRes(r); }));
}

RecruitCardData::~RecruitCardData() = default;

void RecruitCardData::getCardNoticeReq() {
    auto req = playerdeps::request(MSG_TYPE::AWARD_REQ);
    req["MsgType"] = NOTICE;
    playerdeps::send(MSG_TYPE::AWARD_REQ, req);
}

std::optional<nlohmann::json> RecruitCardData::getNextBroadcastMsg() {
    ++noticeIndex_;
    if (noticeIndex_ > notices_.size()) return std::nullopt;
    return notices_[noticeIndex_ - 1];
}

void RecruitCardData::onAwardRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // On the wire an absent list and an empty one read alike, so a notice answer always carries
    // its list (an empty one clears), and a recruit answer carries one only when it lists some.
    const auto& list = plat::jsonArray(res, "Notices");
    if (plat::jsonInt(res, "MsgType") == NOTICE || !list.empty()) {
        notices_.assign(list.begin(), list.end());
        noticeIndex_ = 0;
    }
    dispatchEvent({{"name", EVENT_CODE::RECRUIT}, {"data", res}});
}
