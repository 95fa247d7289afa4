/*
 * Holds comments in memory and answers form posts that list, add or like them. The constructor
 * numbers the fixture's rows, mount() turns a POST into form fields, and answer() parses them,
 * then works on one subject's list under mutex_. Results leave through reply(), refusals included,
 * so the code inside the body tells success from failure while answer() keeps the status at 200.
 */
#include "CommentService.h"

#include <httplib.h>

#include <algorithm>

#include "Fixture.h"
#include "platform/Codec.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace testserver {

namespace {

// Digits only, so "-5", "+5" and "" give nullopt. At most 18 digits stay below the int64_t limit
// of about 9.2e18, so stoll cannot throw.
std::optional<int64_t> number(const std::string& s) {
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(s);
}

}  // namespace

CommentService::CommentService(const nlohmann::json& fixture) {
    for (const auto& c : plat::jsonArray(fixture, "comments")) {
        const int kind = static_cast<int>(plat::jsonInt(c, "type"));
        const int64_t kid = plat::jsonInt(c, "kid");
        nlohmann::json row{{"mid", nextMid_++}, {"num", plat::jsonInt(c, "num")},
                           {"nickname", plat::jsonText(c, "nickname")}, {"message", plat::jsonText(c, "message")}};
        // Keeps the fixture's order, so the fixture has to list its newest comment first. These
        // rows carry no uin.
        comments_[{kind, kid}].push_back(std::move(row));
    }
}

std::unique_ptr<CommentService> CommentService::fromFile(const std::string& path) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<CommentService>(*fx) : nullptr;
}

// Returns a copy made under the lock, with the uins still in it.
std::vector<nlohmann::json> CommentService::comments(int kind, int64_t id) const {
    std::lock_guard lock(mutex_);
    auto it = comments_.find({kind, id});
    return it == comments_.end() ? std::vector<nlohmann::json>{} : it->second;
}

std::string CommentService::reply(int code, nlohmann::json info) const {
    return plat::base64Encode(nlohmann::json{{"code", code}, {"info", std::move(info)}}.dump());
}

std::pair<int, std::string> CommentService::answer(const plat::FormFields& form) {
    std::map<std::string, std::string> f;
    for (const auto& [k, v] : form)
        if (!f.emplace(k, v).second) return {200, reply(101, "")};  // a field given twice
    auto num = [&](const char* k) { return f.count(k) ? number(f[k]) : std::nullopt; };
    const auto op = num("opertype"), type = num("type"), kid = num("kid");
    // The range check on type also makes the cast to int below lossless.
    if (!op || !type || !kid || *type < 1 || *type > 3) return {200, reply(101, "")};
    const std::pair<int, int64_t> subject{static_cast<int>(*type), *kid};

    std::lock_guard lock(mutex_);
    auto& list = comments_[subject];
    // The writers' uins stay on the server.
    auto listInfo = [&]() -> nlohmann::json {
        if (list.empty()) return "";
        auto out = nlohmann::json::array();
        // Copies each row, so the erase leaves the stored uin for the duplicate check.
        for (auto c : list) {
            c.erase("uin");
            out.push_back(std::move(c));
        }
        return out;
    };
    switch (*op) {
    case 2:
        return {200, reply(100, listInfo())};
    case 1: {
        const auto uin = num("uin");
        if (!uin || !f.count("message") || !f.count("nickname")) return {200, reply(101, "")};
        const auto& message = f["message"];
        const auto& nickname = f["nickname"];
        // The limit counts bytes: 300 bytes hold 100 characters of three bytes. Invalid UTF-8 has
        // to stop here because dump() in reply() throws on it.
        if (message.empty() || message.size() > kMaxMessageBytes || !plat::utf8::isValid(message) ||
            !plat::utf8::isValid(nickname))
            return {200, reply(101, "")};
        // The nickname plays no part: the same uin and text under one subject is a repeat.
        for (const auto& c : list)
            if (c.value("uin", int64_t{0}) == *uin && c.value("message", std::string()) == message)
                return {200, reply(102, "")};
        list.insert(list.begin(), nlohmann::json{{"mid", nextMid_++}, {"num", 0}, {"nickname", nickname},
                                                 {"message", message}, {"uin", *uin}});
        return {200, reply(100, listInfo())};
    }
    case 3: {
        const auto uin = num("uin"), mid = num("mid");
        if (!uin || !mid) return {200, reply(101, "")};
        auto it = std::find_if(list.begin(), list.end(), [&](const nlohmann::json& c) { return c.value("mid", int64_t{0}) == *mid; });
        if (it == list.end()) return {200, reply(101, "")};
        // One counter numbers the comments of all subjects, so (mid, uin) needs no subject. The
        // lookup comes first, so an unknown mid leaves no like behind.
        if (!likes_.insert({*mid, *uin}).second) return {200, reply(102, "")};
        (*it)["num"] = it->value("num", int64_t{0}) + 1;
        return {200, reply(100, (*it)["num"])};
    }
    default:
        return {200, reply(101, "")};
    }
}

void CommentService::mount(httplib::Server& server, Answerer through) {
    // The handler keeps `this`, so the service must outlive the server's use of it.
    server.Post(kPath, [this, through = std::move(through)](const httplib::Request& req, httplib::Response& res) {
        plat::FormFields form;
        for (const auto& [k, v] : req.params) form.emplace_back(k, v);
        auto [status, body] = through ? through(form) : answer(form);
        res.status = status;
        res.set_content(body, "text/plain");
    });
}

}  // namespace testserver
