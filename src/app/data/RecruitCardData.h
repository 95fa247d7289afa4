#pragma once
// Recruit results: relays the recruit answers as the RECRUIT event and keeps the recruit notices
// that the broadcast ticker rolls, read one after another.
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "framework/EventComponent.h"

class RecruitCardData : public fw::EventComponent {
public:
    // The MsgType of AWARD_REQ that AWARD_RES echoes.
    enum RecruitType { FREE = 1, MONEY = 2, VIP = 3, RMB = 4, RMB_TEN = 5, BADGE = 6, NOTICE = 10 };

    // Registers the AWARD_RES handler on the current session.
    RecruitCardData();
    ~RecruitCardData();

    void getCardNoticeReq();
    // The notice after the last one read, or none. Every call moves on, also past the end.
    std::optional<nlohmann::json> getNextBroadcastMsg();
    const std::vector<nlohmann::json>& notices() const { return notices_; }

private:
    void onAwardRes(const nlohmann::json& res);

    std::vector<nlohmann::json> notices_;
    size_t noticeIndex_ = 0;
    fw::SubscriptionBag handlers_;
};
