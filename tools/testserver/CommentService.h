#pragma once
// The comment web service of the test host (fixtures/comment.json): comments stored per subject
// (kind, id), newest first; a role likes a comment once; an add is answered with the subject's new
// list. Every answer is the Base64 text of {code, info}: 100 success, 101 a missing, repeated or
// malformed form value, 102 a like or comment done already. Served on its own port (801).
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace httplib {
class Server;
}

namespace testserver {

class CommentService {
public:
    static constexpr const char* kPath = "/message/message.php";
    static constexpr size_t kMaxMessageBytes = 300;

    explicit CommentService(const nlohmann::json& fixture);
    static std::unique_ptr<CommentService> fromFile(const std::string& path);

    // Status and body for one form POST.
    std::pair<int, std::string> answer(const plat::FormFields& form);
    // Serves answer() on kPath or, when given, `through` (which calls it and records the post).
    using Answerer = std::function<std::pair<int, std::string>(const plat::FormFields&)>;
    void mount(httplib::Server& server, Answerer through = {});

    // State, for tests.
    std::vector<nlohmann::json> comments(int kind, int64_t id) const;

private:
    std::string reply(int code, nlohmann::json info) const;

    mutable std::mutex mutex_;
    std::map<std::pair<int, int64_t>, std::vector<nlohmann::json>> comments_;  // newest first
    std::set<std::pair<int64_t, int64_t>> likes_;                                // (mid, uin)
    int64_t nextMid_ = 1;
};

}  // namespace testserver
