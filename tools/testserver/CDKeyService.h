#pragma once
// The gift-code web service of the test host, from a fixture of codes: a form POST of "uin",
// "cdkey", "regionid" and "worldid" answers the JSON {flg, info}. Each code is good once per role
// (uin, region, world); an unknown, expired or used code, and an empty one, is refused with its
// text; a request with a field missing, repeated or not a number is a bad request (HTTP 400).
// A redeemed code's reward goes to the role's mailbox: the game server takes the mails waiting
// here and pushes them. Safe to call from the web server's threads.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace testserver {

class CDKeyService {
public:
    using Form = std::vector<std::pair<std::string, std::string>>;
    struct Reply {
        int status = 200;
        std::string body;
    };

    explicit CDKeyService(nlohmann::json fixture);  // see fixtures/cdkey.json
    static std::unique_ptr<CDKeyService> fromFile(const std::string& path);

    Reply answer(const Form& form);
    // The service's path on the web server: form fields as the request carries them, answered by
    // answer() or, when given, by `through` (which calls it and records the post).
    void mountWeb(httplib::Server& server, std::function<Reply(const Form&)> through = {});
    size_t redeemed() const;
    // The mails of the codes redeemed since the last call ({Title, Send, Type, Text, Items}),
    // in redeeming order.
    std::vector<nlohmann::json> takeMails();

private:
    std::string text(const char* key) const;

    nlohmann::json codes_ = nlohmann::json::object();  // code -> {"expired": bool, "Items": [...]}
    nlohmann::json texts_ = nlohmann::json::object();
    nlohmann::json mail_ = nlohmann::json::object();   // the title and text of a code's mail
    std::vector<nlohmann::json> mails_;
    mutable std::mutex mutex_;
    std::set<std::tuple<int64_t, int64_t, int64_t, std::string>> used_;  // uin, region, world, code
};

}  // namespace testserver
