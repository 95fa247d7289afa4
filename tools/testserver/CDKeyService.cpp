/*
 * Redeems gift codes for the test server: the web route turns a POST into a form, answer checks it
 * against the codes of a fixture, and a success is recorded and queued as a mail that takeMails
 * hands over. Web requests can run on several threads, so the used codes and waiting mails are
 * reached under mutex_, while codes and texts are filled in the constructor.
 */
#include "CDKeyService.h"

#include <httplib.h>

#include <charconv>
#include <optional>

#include "Fixture.h"
#include "config.h"
#include "platform/Log.h"

namespace testserver {
namespace {

// Accepts a value only if all of it is a number: "12a", "+5", " 5" and anything beyond 64 bits
// give nullopt. "007" and "7" are the same number, so they also name the same player.
std::optional<int64_t> number(const std::string& v) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

std::string flgInfo(bool flg, const std::string& info) { return nlohmann::json{{"flg", flg}, {"info", info}}.dump(); }

}  // namespace

CDKeyService::CDKeyService(nlohmann::json fixture) {
    // Entries without a string "code" are skipped, and a repeated code keeps its last entry. The
    // contains tests come first because [] on a const object needs the key to exist.
    if (auto it = fixture.find("codes"); it != fixture.end() && it->is_array())
        for (const auto& c : *it)
            if (c.is_object() && c.contains("code") && c["code"].is_string())
                codes_[c["code"].get<std::string>()] = {{"expired", c.value("expired", false)},
                                                        {"Items", c.contains("Items") && c["Items"].is_array() ? c["Items"] : nlohmann::json::array()}};
    if (auto it = fixture.find("texts"); it != fixture.end() && it->is_object()) texts_ = *it;
    if (auto it = fixture.find("mail"); it != fixture.end() && it->is_object()) mail_ = *it;
}

std::unique_ptr<CDKeyService> CDKeyService::fromFile(const std::string& path) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<CDKeyService>(std::move(*fx)) : nullptr;
}

// Falls back to the key itself, so a fixture without texts still gives tellable replies such as
// "expired".
std::string CDKeyService::text(const char* key) const {
    const auto it = texts_.find(key);
    return it != texts_.end() && it->is_string() ? it->get<std::string>() : std::string(key);
}

CDKeyService::Reply CDKeyService::answer(const Form& form) {
    std::optional<std::string> uinText, code, regionText, worldText;
    for (const auto& [k, v] : form) {
        std::optional<std::string>* slot = k == "uin"        ? &uinText
                                           : k == "cdkey"    ? &code
                                           : k == "regionid" ? &regionText
                                           : k == "worldid"  ? &worldText
                                                             : nullptr;
        if (!slot) continue;  // a field the service does not read
        if (*slot) return {400, flgInfo(false, text("bad"))};  // a repeated field: which one counts is unclear
        *slot = v;
    }
    const auto uin = uinText ? number(*uinText) : std::nullopt;
    const auto region = regionText ? number(*regionText) : std::nullopt;
    const auto world = worldText ? number(*worldText) : std::nullopt;
    // 400 is for malformed requests; a well-formed one that fails gets 200 with flg false.
    if (!code || !uin || !region || !world || *uin <= 0) return {400, flgInfo(false, text("bad"))};
    if (code->empty()) return {200, flgInfo(false, text("empty"))};

    std::lock_guard lock(mutex_);
    const auto it = codes_.find(*code);
    if (it == codes_.end()) return {200, flgInfo(false, text("invalid"))};
    if (it->value("expired", false)) return {200, flgInfo(false, text("expired"))};
    // Looks up and records in one step under the lock, so of two equal requests at once only one
    // succeeds. The key includes player and world, so others can still use the code. Coming after
    // the other checks, it records successes only.
    if (!used_.emplace(*uin, *region, *world, *code).second) return {200, flgInfo(false, text("used"))};
    // A code without items is still used up, but sends no mail.
    if (!(*it)["Items"].empty())
        mails_.push_back({{"Title", mail_.value("Title", std::string())}, {"Send", "0"}, {"Type", 1},
                          {"Text", mail_.value("Text", std::string())}, {"Items", (*it)["Items"]}});
    return {200, flgInfo(true, text("done"))};
}

size_t CDKeyService::redeemed() const {
    std::lock_guard lock(mutex_);
    return used_.size();
}

std::vector<nlohmann::json> CDKeyService::takeMails() {
    std::lock_guard lock(mutex_);
    // Empties the queue while handing it over, so no mail is delivered twice.
    return std::exchange(mails_, {});
}

void CDKeyService::mountWeb(httplib::Server& server, std::function<Reply(const Form&)> through) {
    // The handler keeps `this`, so the service must outlive the server. A given `through` replaces
    // the direct call to answer.
    server.Post(CDKEY_PATH, [this, through = std::move(through)](const httplib::Request& req, httplib::Response& res) {
        Form form;
        for (const auto& [k, v] : req.params) form.emplace_back(k, v);
        const auto reply = through ? through(form) : answer(form);
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    });
}

}  // namespace testserver
