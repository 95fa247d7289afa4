#include "app/data/MailMgr.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

MailMgr::MailMgr() {
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::MAIL_RES, [this](const nlohmann::json& r) { onMailRes(r); }));
}

MailMgr::~MailMgr() = default;

void MailMgr::send(int type, int64_t wid) {
    auto req = playerdeps::request(MSG_TYPE::MAIL_REQ);
    req["MsgType"] = type;
    req["Wid"] = wid;
    playerdeps::send(MSG_TYPE::MAIL_REQ, req);
}

void MailMgr::onMailQuery() { send(QUERY, 0); }
void MailMgr::onMailGet(int64_t wid) { send(GET, wid); }
void MailMgr::onMailGetAll() { send(GETALL, 0); }

std::string MailMgr::FormatTime(int64_t t) {
    const std::time_t when = static_cast<std::time_t>(t);
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char y[16], m[16], d[16];  // room for any int, so the optimiser sees no truncation
    std::snprintf(y, sizeof y, "%04d", (local.tm_year + 1900) % 10000);
    std::snprintf(m, sizeof m, "%02d", local.tm_mon + 1);
    std::snprintf(d, sizeof d, "%02d", local.tm_mday);
    return formatText(MESSAGE_TIPS("MAIL_TIME"), {std::string(y), std::string(m), std::string(d)});
}

void MailMgr::removeWids(const nlohmann::json& wids) {
    if (!wids.is_array() || wids.empty()) return;
    std::erase_if(mails_, [&](const nlohmann::json& mail) {
        const int64_t wid = plat::jsonInt(mail, "WID");
        return std::any_of(wids.begin(), wids.end(), [wid](const nlohmann::json& w) {
            return w.is_number_integer() && w.get<int64_t>() == wid;
        });
    });
}

void MailMgr::onMailRes(const nlohmann::json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const int64_t type = plat::jsonInt(res, "MsgType");
    const auto& list = plat::jsonArray(res, "Mails");
    auto isMail = [](const nlohmann::json& m) {
        if (m.is_object()) return true;
        PLOG_WARN("mail") << "a mail answer lists a mail that is not a record; skipped";
        return false;
    };
    const bool received = type == GET || type == GETALL;
    // On the wire an absent list and an empty one read alike: an empty query answer keeps the list.
    if (type == QUERY && !list.empty()) {
        mails_.clear();
        for (const auto& m : list)
            if (isMail(m)) mails_.push_back(m);
    } else if (type == MAIL_CHG) {
        for (const auto& m : list)
            if (isMail(m)) mails_.push_back(m);
    } else if (received) {
        dispatchEvent({{"name", EVENT_CODE::GET_MAIL}, {"data", res}});
    }
    // Received mails leave the list whether or not the mailbox listened (with it closed they
    // would stay, to be received again); otherwise the server's list of WIDs trims a full box.
    if (received || mails_.size() > kCapacity) removeWids(plat::jsonArray(res, "Wids"));
    dispatchEvent({{"name", EVENT_CODE::UPDATA_MAIL}, {"data", res}});
}
