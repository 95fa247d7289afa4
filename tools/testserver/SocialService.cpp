/*
 * Answers mailbox and world chat requests from lists loaded out of a fixture and kept in memory,
 * and holds the part of the card service that turns mail attachments into cards, arms and role
 * values. Claiming a mail runs from mailReq() through receive() to CardService::grant(), whose
 * pushes go into the same answer list ahead of the mail answer. A mail leaves the mailbox only
 * when its grant succeeds. Chat is one growing list, with a read position for each connection.
 */
#include "SocialService.h"

#include <algorithm>
#include <ctime>

#include "CardService.h"
#include "Fixture.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int kBadRequest = 2, kNoMail = 15, kCantGrant = 7, kBadText = 2;  // GAME_ERR codes
constexpr int64_t kQuery = 1, kGet = 3, kGetAll = 4, kMailChg = 5;  // MAIL_REQ / MAIL_RES
constexpr int64_t kChatQuery = 1, kChatWorld = 2;                   // MESSAGE_REQ
constexpr size_t kRecent = 50, kMaxChars = 100;

int64_t num(const json& o, const char* k) { return plat::jsonInt(o, k); }

std::vector<json> records(const json& fx, const char* key) {
    std::vector<json> out;
    for (const auto& m : plat::jsonArray(fx, key))
        if (m.is_object()) out.push_back(m);
    return out;
}
}  // namespace

// ---- the card service's side: attachments into the bag and the role ----

bool CardService::grant(const json& items, std::vector<Answer>& out) {
    // Check first, so that a mail is granted whole or not at all.
    int64_t newCards = 0;
    // Type 1 is a card and type 2 an arm, both of which must exist in the tables; type 3 is a
    // currency with id 1 to 3, and type 4 is Tili, whatever the id. Items with a count of zero or
    // less are skipped unchecked, here and below.
    for (const auto& it : items) {
        const int64_t type = num(it, "type"), id = num(it, "id"), count = num(it, "count");
        if (count <= 0) continue;
        if (type == 1 && db::cardDef().has(id)) newCards += count;
        else if (type == 2 && db::armDef().has(id)) continue;
        else if ((type == 3 && id >= 1 && id <= 3) || type == 4) continue;
        else return false;
    }
    // Also refused while no role values are held. With cardMax 100 and 98 cards held, two new
    // cards fit and three are refused; arms don't count towards the limit.
    if (baseInfo_.empty() || static_cast<int64_t>(cards_.size()) + newCards > num(fx_, "cardMax")) return false;
    bool role = false;
    for (const auto& it : items) {
        const int64_t type = num(it, "type"), id = num(it, "id"), count = num(it, "count");
        // Each unit becomes its own object with its own push, so a count of 3 gives three pushes.
        for (int64_t k = 0; k < count && (type == 1 || type == 2); ++k) {
            if (type == 1) out.push_back({MSG_TYPE::CARD_INFO_CHG, {{"Op", 2}, {"Card", addCard(id)}}});
            else out.push_back({MSG_TYPE::ARM_INFO_CHG, {{"Op", 2}, {"Arm", addArm(id)}}});
        }
        if (count > 0 && (type == 3 || type == 4)) {
            const char* field = type == 4 ? "Tili" : id == 1 ? "Gold" : id == 2 ? "Shuijing" : "RMB";
            baseInfo_[field] = num(baseInfo_, field) + count;
            role = true;
        }
    }
    // One role push after the loop carries the sum of all currency items.
    if (role) pushRole(out);
    return true;
}

// ---- mail and chat ----

SocialService::SocialService(json fixture, CardService* cards) : fx_(std::move(fixture)), cards_(cards) {
    // All times in this class come from now, which is public, so a caller can replace the clock.
    now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    mails_ = records(fx_, "mails");
    arriving_ = records(fx_, "arriving");
    chat_ = records(fx_, "chat");
}

std::unique_ptr<SocialService> SocialService::fromFile(const std::string& path, CardService* cards) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<SocialService>(std::move(*fx), cards) : nullptr;
}

std::span<const int> SocialService::requestIds() {
    // Static storage, because the returned span only points at the array.
    static const int ids[] = {MSG_TYPE::MAIL_REQ, MSG_TYPE::MESSAGE_REQ};
    return ids;
}

void SocialService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        // An empty name in the login answer leaves the current name in place.
        if (a.id == MSG_TYPE::LOGIN_RES && !plat::jsonText(plat::jsonObject(a.body, "PlayerData"), "Name").empty())
            name_ = plat::jsonText(plat::jsonObject(a.body, "PlayerData"), "Name");
        if (a.id == MSG_TYPE::NAME_CHG_RES && num(a.body, "Succ") == 0) name_ = plat::jsonText(a.body, "Name");
    }
}

std::vector<SocialService::Answer> SocialService::deliver(const std::vector<json>& mails) {
    if (mails.empty()) return {};
    // New WIDs start above the highest in both lists, because the arriving mails keep their
    // fixture WIDs when they join the mailbox. With 3 and 5 held and 9 still to arrive, the next
    // mail gets 10.
    int64_t wid = 0;
    for (const auto& m : mails_) wid = std::max(wid, num(m, "WID"));
    for (const auto& m : arriving_) wid = std::max(wid, num(m, "WID"));
    const int64_t t = now();
    json fresh = json::array();
    for (json m : mails) {
        m["WID"] = ++wid;
        m["SendTime"] = t;
        m["DelTime"] = t + 7 * 86400;
        mails_.push_back(m);
        fresh.push_back(std::move(m));
    }
    return {{MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", kMailChg}, {"Mails", fresh}}}};
}

std::vector<SocialService::Answer> SocialService::answer(int connection, int id, const json& body) {
    if (id == MSG_TYPE::MAIL_REQ) return mailReq(body);
    if (id == MSG_TYPE::MESSAGE_REQ) return chatReq(connection, body);
    return {};
}

bool SocialService::receive(const json& mail, std::vector<Answer>& out) {
    // Without a card service nothing can be claimed, not even a mail that has no items.
    return cards_ && cards_->grant(plat::jsonArray(mail, "Items"), out);
}

std::vector<SocialService::Answer> SocialService::mailReq(const json& body) {
    const int64_t type = num(body, "MsgType");
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::MAIL_RES, {{"Succ", code}, {"MsgType", type}}}}; };
    const int64_t t = now();
    // Expired mails go before any request type is looked at, so they can be neither listed nor
    // claimed. DelTime 0 means no expiry, and a mail whose DelTime equals the current second is
    // still held.
    std::erase_if(mails_, [t](const json& m) { return num(m, "DelTime") != 0 && num(m, "DelTime") < t; });
    std::vector<Answer> out;
    if (type == kQuery) {
        // The list is copied into the answer before the arriving mails are added, so those appear
        // only in the push that follows and not twice.
        out.push_back({MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", type}, {"Mails", mails_}}});
        // Mail that arrives while the role plays: pushed once, after the first look.
        if (!arriving_.empty()) {
            json fresh = json::array();
            for (auto m : arriving_) {
                m["SendTime"] = t;
                m["DelTime"] = t + 7 * 86400;
                mails_.push_back(m);
                fresh.push_back(m);
            }
            // Emptying the list is what makes the push happen once; later queries list these mails
            // as ordinary held ones.
            arriving_.clear();
            out.push_back({MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", kMailChg}, {"Mails", fresh}}});
        }
        return out;
    }
    if (type != kGet && type != kGetAll) return refuse(kBadRequest);
    json wids = json::array();
    std::vector<json> kept;
    // Each mail is granted or kept by itself, so in a get-all one that can't be granted doesn't
    // stop the later ones. mails_ is left unchanged until the loop is over.
    for (const auto& m : mails_) {
        const bool asked = type == kGetAll || num(m, "WID") == num(body, "Wid");
        if (asked && receive(m, out)) wids.push_back(num(m, "WID"));
        else kept.push_back(m);
    }
    // A refused grant adds no pushes, so out is still empty and can be dropped. The code is 15 if
    // the wanted WID is not held or the mailbox is empty, and 7 if mails are there but none could
    // be granted.
    if (wids.empty()) {
        const bool held = std::any_of(mails_.begin(), mails_.end(), [&](const json& m) { return num(m, "WID") == num(body, "Wid"); });
        return refuse(type == kGet && !held ? kNoMail : mails_.empty() ? kNoMail : kCantGrant);
    }
    mails_ = std::move(kept);
    out.push_back({MSG_TYPE::MAIL_RES, {{"Succ", 0}, {"MsgType", type}, {"Wids", wids}}});
    return out;
}

std::vector<SocialService::Answer> SocialService::chatReq(int connection, const json& body) {
    const int64_t type = num(body, "MsgType");
    if (type == kChatQuery) {
        // A connection's first query starts at 0 and gets the whole chat. Full set to 1 ignores
        // the position and gives the last 50: of 120 messages, those from index 70 on.
        size_t from = read_.count(connection) ? read_[connection] : 0;
        if (num(body, "Full") == 1) from = chat_.size() > kRecent ? chat_.size() - kRecent : 0;
        json infos = json::array();
        for (size_t k = from; k < chat_.size(); ++k) infos.push_back(chat_[k]);
        // The position is an index into chat_, which holds only because messages are appended and
        // not removed.
        read_[connection] = chat_.size();
        return {{MSG_TYPE::MESSAGE_RSP, {{"Succ", 0}, {"MsgType", type}, {"infos", infos}}}};
    }
    if (type != kChatWorld) return {{MSG_TYPE::MESSAGE_RSP, {{"Succ", kBadRequest}, {"MsgType", type}}}};
    // What the client must send: UTF-8 text of 1 to 100 characters, then one colour digit 0 to 7.
    const std::string text = plat::jsonText(body, "text");
    // Length is counted in characters, less one for the colour digit, and only after the text has
    // proved to be valid UTF-8. The unsigned cast matters where char is signed: bytes of
    // multi-byte characters would be negative and count as control characters.
    const bool ok = text.size() >= 2 && text.back() >= '0' && text.back() <= '7' && plat::utf8::isValid(text) &&
                    plat::utf8::length(text) - 1 <= kMaxChars &&
                    std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (!ok) return {{MSG_TYPE::MESSAGE_RSP, {{"Succ", kBadText}, {"MsgType", type}}}};
    // The text is stored with its colour digit. The sender's read position doesn't move, so its
    // next query returns its own message too.
    chat_.push_back({{"type", kChatWorld}, {"text", text}, {"name", name_}, {"zone", zone_}, {"time", now()}});
    return {{MSG_TYPE::MESSAGE_RSP, {{"Succ", 0}, {"MsgType", type}}}};
}

}  // namespace testserver
