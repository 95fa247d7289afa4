#pragma once
// The client of the comment web service and the barrage switch. Requests are form POSTs; every
// answer that decodes is published as an event carrying its subject (kind, id; mid for likes), so
// a panel or barrage takes only the answers to its own subject. The manager keeps no comments.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/EventComponent.h"
#include "platform/Http.h"

class mainPlayer;

class commentManager : public fw::EventComponent {
public:
    struct EVENT {
        static constexpr const char* ADD_COMMENT = "ADD_COMMENT";
        static constexpr const char* ALL_COMMENT = "ALL_COMMENT";
        static constexpr const char* THUMB_UP = "THUMB_UP";
    };
    enum KIND { CARD = 1, LEVEL = 2, EXTREME = 3 };
    enum CODE { SUCCESS = 100, PARAM_ERROR = 101, DONE_ALREADY = 102 };
    static constexpr int kPort = 801;
    static constexpr const char* kPath = "/message/message.php";
    static constexpr const char* kBarrageKey = "barrageConfig";
    // The editor's counter starts at 33 and loses one per three bytes: 99 bytes bring it to 0.
    static constexpr int kWords = 33;
    static constexpr uint64_t kMaxAnswerBytes = 256 * 1024;
    static constexpr double kTimeout = 15;

    struct Comment {
        int64_t mid = 0;
        int64_t num = 0;
        std::string nickname;
        std::string message;
    };

    explicit commentManager(mainPlayer& owner);
    ~commentManager();

    void addCommentReq(int kind, int64_t id, const std::string& text);
    void getAllCommentReq(int kind, int64_t id);
    void thumbUpReq(int64_t mid, int kind, int64_t id);

    // The decoded answer {code, info}, or nothing: not completed, status other than 200, too
    // large, not Base64, not a JSON object or `code` not an integer.
    static std::optional<nlohmann::json> getResponseInfo(const plat::HttpEvent& event);
    // The comments of `info`: "" or null gives none; an array keeps its order; an object's values
    // are taken as they come. An entry that is not a well-formed comment is left out.
    static std::vector<Comment> dataWrap(const nlohmann::json& info);
    // The editor's counter for a pending text: a hint, not a limit (a longer text goes below 0).
    static int leftWords(std::string_view text);
    // Whether an event's subject is (kind, id).
    static bool isFor(const fw::EventRecord& e, int kind, int64_t id);

    bool isShowBarrage() const;
    void openBarrage();
    void closeBarrage();

    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    size_t pendingCount() const;

private:
    void post(const char* event, int kind, int64_t id, int64_t mid, plat::FormFields form);

    mainPlayer& owner_;
    std::string url_;
    std::vector<plat::ScopedHttpRequest> pending_;
};
