#pragma once
// The test role's mailbox and the zone's world chat, from a fixture file (fixtures/social.json).
// Mails: the held mails on query, the fixture's arriving mails pushed once after the first query,
// attachments granted on receive through the card service (its card, arm and role pushes before
// the answer), expired or unknown mails refused. Chat: one list shared by every connection; a
// query of what is new gives what arrived since that connection's last query; a sent text is
// checked as the client must send it. Pure request-to-answer logic; the caller owns the sockets.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class CardService;

class SocialService {
public:
    using Answer = LoginService::Answer;

    SocialService(nlohmann::json fixture, CardService* cards);
    static std::unique_ptr<SocialService> fromFile(const std::string& path, CardService* cards);

    static std::span<const int> requestIds();
    // `connection` tells the chat's readers apart.
    std::vector<Answer> answer(int connection, int id, const nlohmann::json& body);
    // Takes the role's name and world from the login answers as they leave.
    void adopt(const std::vector<Answer>& answers);
    // Mails from outside the game (a redeemed gift code): into the mailbox, each with a new WID and
    // a week to live; the push that announces them, or nothing for no mail.
    std::vector<Answer> deliver(const std::vector<nlohmann::json>& mails);

    std::function<int64_t()> now;
    // State, for tests.
    const std::vector<nlohmann::json>& mails() const { return mails_; }
    const std::vector<nlohmann::json>& chat() const { return chat_; }

private:
    std::vector<Answer> mailReq(const nlohmann::json& body);
    std::vector<Answer> chatReq(int connection, const nlohmann::json& body);
    bool receive(const nlohmann::json& mail, std::vector<Answer>& out);

    nlohmann::json fx_;
    CardService* cards_;
    std::vector<nlohmann::json> mails_, arriving_;
    std::vector<nlohmann::json> chat_;
    std::map<int, size_t> read_;  // connection -> messages it has been given
    std::string name_ = "测试玩家";
    int64_t zone_ = 1;
};

}  // namespace testserver
