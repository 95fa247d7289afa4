/*
 * Talks to the comment service: posts a comment, a request for the list or a thumb-up as a form,
 * and turns the answer into an event. The three request methods differ only in their fields and
 * meet in post(), whose callback passes the reply through getResponseInfo and publishes it with
 * the kind and id of the request. Listeners pick out their own answers with isFor and turn the
 * "info" part of a list into comments with dataWrap. A failed request is logged and publishes
 * nothing. The barrage switch is separate, a flag in the user defaults.
 */
#include "app/data/CommentManager.h"

#include <algorithm>

#include "app/data/mainPlayer.h"
#include "config.h"
#include "platform/Codec.h"
#include "platform/Log.h"
#include "platform/UserDefault.h"
#include "platform/Utf8.h"

namespace {

// An integer as the service writes it: a JSON integer or a text of decimal digits.
std::optional<int64_t> integer(const nlohmann::json& v) {
    // Numbers with a fraction part, even 5.0, are not integers here and fall through to the
    // refusal.
    if (v.is_number_integer()) return v.get<int64_t>();
    if (!v.is_string()) return std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    // Eighteen digits always fit in 64 bits, so stoll can't throw on what passes. A sign is not a
    // digit: the text "-1" is refused though the JSON number -1 is accepted, and "007" reads as 7.
    if (s.empty() || s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(s);
}

// All or nothing: a comment lacking one of the four fields, or with one of the wrong type, gives
// none, so callers never see a half-filled one.
std::optional<commentManager::Comment> comment(const nlohmann::json& v) {
    if (!v.is_object()) return std::nullopt;
    auto field = [&](const char* k) -> const nlohmann::json* {
        auto it = v.find(k);
        return it == v.end() ? nullptr : &*it;
    };
    const auto* mid = field("mid");
    const auto* num = field("num");
    const auto* nick = field("nickname");
    const auto* msg = field("message");
    if (!mid || !num || !nick || !msg || !nick->is_string() || !msg->is_string()) return std::nullopt;
    auto m = integer(*mid), n = integer(*num);
    if (!m || !n) return std::nullopt;
    const auto& nickname = nick->get_ref<const std::string&>();
    const auto& message = msg->get_ref<const std::string&>();
    if (!plat::utf8::isValid(nickname) || !plat::utf8::isValid(message)) return std::nullopt;
    return commentManager::Comment{*m, *n, nickname, message};
}

}  // namespace

// The owner is kept by reference and must outlive the manager; its uin and name are read anew for
// each request. The address is read once, here.
commentManager::commentManager(mainPlayer& owner) : owner_(owner), url_(COMMENT_URL()) {}

commentManager::~commentManager() = default;

void commentManager::addCommentReq(int kind, int64_t id, const std::string& text) {
    // Sent as typed, whatever its length or bytes: the form encoding carries it as one value.
    post(EVENT::ADD_COMMENT, kind, id, 0,
         {{"opertype", "1"},
          {"type", std::to_string(kind)},
          {"kid", std::to_string(id)},
          {"uin", std::to_string(owner_.getUin())},
          {"message", text},
          {"nickname", owner_.getName()}});
}

void commentManager::getAllCommentReq(int kind, int64_t id) {
    post(EVENT::ALL_COMMENT, kind, id, 0, {{"opertype", "2"}, {"type", std::to_string(kind)}, {"kid", std::to_string(id)}});
}

void commentManager::thumbUpReq(int64_t mid, int kind, int64_t id) {
    post(EVENT::THUMB_UP, kind, id, mid,
         {{"opertype", "3"},
          {"mid", std::to_string(mid)},
          {"type", std::to_string(kind)},
          {"kid", std::to_string(id)},
          {"uin", std::to_string(owner_.getUin())}});
}

void commentManager::post(const char* event, int kind, int64_t id, int64_t mid, plat::FormFields form) {
    // Handles of finished requests are dropped at the next post and not in their own callback,
    // where the handle would be erased while its callback still runs. Until then they stay in
    // pending_, which is why pendingCount() counts the active ones instead of taking the size.
    std::erase_if(pending_, [](const plat::ScopedHttpRequest& r) { return !r.active(); });
    // The HTTP library encodes every value, so no text can add or override a form field.
    auto req = plat::HttpRequest::postForm(url_, std::move(form), kTimeout);
    req.connectTimeout = kTimeout;
    req.maxBodyBytes = kMaxAnswerBytes;
    // A copy as std::string, so that the callback owns its text and the comparison with
    // EVENT::THUMB_UP compares characters, not pointers.
    const std::string name = event;
    pending_.emplace_back(plat::http().send(std::move(req), [this, name, kind, id, mid](const plat::HttpEvent& e) {
        // Progress has to be filtered out first, because getResponseInfo takes everything but a
        // completed request for a failure.
        if (e.kind == plat::HttpEvent::Kind::Progress) return;
        auto answer = getResponseInfo(e);
        // No event goes out on failure, so a screen that waits for one needs its own way to stop
        // waiting.
        if (!answer) return;
        fw::EventRecord record{{"name", name}, {"data", std::move(*answer)}, {"kind", kind}, {"id", id}};
        if (name == EVENT::THUMB_UP) record["mid"] = mid;
        dispatchEvent(record);
    }));
}

size_t commentManager::pendingCount() const {
    return std::count_if(pending_.begin(), pending_.end(), [](const plat::ScopedHttpRequest& r) { return r.active(); });
}

// Checks from the outside in: transport, status, size, Base64, JSON, then the code. The first
// check that fails logs its reason and ends with none.
std::optional<nlohmann::json> commentManager::getResponseInfo(const plat::HttpEvent& e) {
    if (e.kind != plat::HttpEvent::Kind::Completed) {
        PLOG_INFO("comment") << "comment service: " << (e.timedOut ? "timed out" : e.error);
        return std::nullopt;
    }
    if (e.status != 200) {
        PLOG_INFO("comment") << "comment service answered " << e.status;
        return std::nullopt;
    }
    if (e.body.size() > kMaxAnswerBytes) {
        PLOG_WARN("comment") << "comment answer too large: " << e.body.size() << " bytes";
        return std::nullopt;
    }
    auto bytes = plat::base64Decode(e.body);
    if (!bytes) {
        PLOG_WARN("comment") << "comment answer is not Base64";
        return std::nullopt;
    }
    // With exceptions switched off, broken JSON yields a discarded value, which is not an object,
    // so the next check catches it too.
    auto doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (!doc.is_object() || !doc.contains("code") || !integer(doc["code"])) {
        PLOG_WARN("comment") << "comment answer is not an object with an integer code";
        return std::nullopt;
    }
    // Listeners can rely on a number here, even if the service wrote "0" as text, and on "info"
    // being present: a missing one becomes null, which dataWrap reads as an empty list.
    doc["code"] = *integer(doc["code"]);
    if (!doc.contains("info")) doc["info"] = nullptr;
    return doc;
}

// Takes a list or an object, of which only the values count; an object's values come in the text
// order of their keys, so "10" before "2". Null and an empty string mean no comments and pass
// without a warning. A malformed entry is skipped and counted, and the others keep their order.
std::vector<commentManager::Comment> commentManager::dataWrap(const nlohmann::json& info) {
    std::vector<Comment> out;
    if (!info.is_array() && !info.is_object()) {
        if (!info.is_null() && !(info.is_string() && info.get_ref<const std::string&>().empty()))
            PLOG_WARN("comment") << "comment list is neither a list nor empty";
        return out;
    }
    size_t bad = 0;
    for (const auto& v : info) {
        if (auto c = comment(v)) out.push_back(std::move(*c));
        else ++bad;
    }
    if (bad) PLOG_WARN("comment") << bad << " malformed comments left out";
    return out;
}

// Counts three bytes as one word, the UTF-8 length of a common Chinese character. Six bytes use up
// two, two Latin letters none, and a text over the limit gives a negative result.
int commentManager::leftWords(std::string_view text) { return kWords - static_cast<int>(text.size() / 3); }

bool commentManager::isFor(const fw::EventRecord& e, int kind, int64_t id) {
    const auto k = e.find("kind");
    const auto i = e.find("id");
    // The types are tested before get(), which would throw on a text. A record without kind or id
    // belongs to no one.
    return k != e.end() && i != e.end() && k->is_number_integer() && i->is_number_integer() &&
           k->get<int64_t>() == kind && i->get<int64_t>() == id;
}

bool commentManager::isShowBarrage() const {
    // The stored flag is inverted: 0 means shown, and as 0 is also the default, the barrage shows
    // until closeBarrage() has been called.
    return plat::UserDefault::instance().getIntegerForKey(kBarrageKey, 0) == 0;
}

void commentManager::openBarrage() { plat::UserDefault::instance().setIntegerForKey(kBarrageKey, 0); }

void commentManager::closeBarrage() { plat::UserDefault::instance().setIntegerForKey(kBarrageKey, 1); }
