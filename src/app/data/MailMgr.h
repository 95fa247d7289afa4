#pragma once
// The mailbox: the role's mails as the server sends them (the login query, the server's pushes of
// new mails), and the requests to receive one mail's attachments or all of them. The server
// decides what is received; the answer names the received mails and they leave the list.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/EventComponent.h"

class MailMgr : public fw::EventComponent {
public:
    // MAIL_REQ / MAIL_RES sub-codes.
    enum MAIL_TYPE { QUERY = 1, DEL = 2, GET = 3, GETALL = 4, MAIL_CHG = 5 };
    // Attachment kinds of a mail's Items.
    enum ITEM_TYPE { CARD = 1, ARM = 2, MONEY = 3, TILI = 4 };
    static constexpr size_t kCapacity = 20;

    // Registers the MAIL_RES handler on the current session.
    MailMgr();
    ~MailMgr();

    void onMailQuery();
    void onMailGet(int64_t wid);
    void onMailGetAll();
    // The list itself: the mailbox screen's removals change it.
    std::vector<nlohmann::json>& getMails() { return mails_; }
    const std::vector<nlohmann::json>& getMails() const { return mails_; }
    void setMails(std::vector<nlohmann::json> list) { mails_ = std::move(list); }
    // The date of server time t in the device's time zone, as MAIL_TIME writes it.
    static std::string FormatTime(int64_t t);

    void onMailRes(const nlohmann::json& res);

private:
    void send(int type, int64_t wid);
    void removeWids(const nlohmann::json& wids);

    std::vector<nlohmann::json> mails_;
    fw::SubscriptionBag handlers_;
};
