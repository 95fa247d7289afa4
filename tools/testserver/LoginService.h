#pragma once
// The test server's login side, from a fixture file: the directory's world list (pointing at the
// server's own auth and zone ports), authentication, the zone's login answer (a new role on its
// first login, an existing one afterwards), naming and camp choice, the loading chain's queries,
// heartbeats, and the switch and notice web services. Pure request-to-answer logic with canned,
// stateful answers; the caller owns the sockets. Not thread-safe: the game side runs on one loop,
// and the web side locks its own answers.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace testserver {

class LoginService {
public:
    struct Answer {
        int id;
        nlohmann::json body;
    };

    // The fixture (see fixtures/login.json). Bad parts are logged and read as empty.
    explicit LoginService(nlohmann::json fixture);
    static std::unique_ptr<LoginService> fromFile(const std::string& path);

    // Where the worlds' auth and zone servers are: every listed world points here.
    void setEndpoints(const std::string& host, int authPort, int zonePort);
    // Server time of answers (UNIX seconds); the wall clock by default.
    void setClock(std::function<int64_t()> now) { now_ = std::move(now); }
    int64_t now() const { return now_(); }

    // The zone requests this service answers.
    static const std::vector<int>& zoneRequestIds();

    std::vector<Answer> directory(int id, const nlohmann::json& body) const;
    std::vector<Answer> auth(int id, const nlohmann::json& body);
    // `connection` tells the zone's clients apart (the role that logged in on it).
    std::vector<Answer> zone(int connection, int id, const nlohmann::json& body);

    // Web services: status and body of the switch and notice answers.
    std::pair<int, std::string> switchAnswer() const;
    std::pair<int, std::string> noticeAnswer() const;
    // Serves both on their paths ("/index.php/Confset/getSwitch", "/index.php/Announce/getNotice").
    void mountWeb(httplib::Server& server);

    // State, for tests.
    struct Role {
        int64_t uin = 0;
        std::string name;
        int camp = 0;
        std::string extend;  // empty for a new role: the client starts its tutorial
        int64_t orders = 0;  // charge orders placed
        int64_t title = 0;   // none until the role picks one
        nlohmann::json baseInfo;  // role values as the other services last pushed them; empty: the fixture's
    };
    // The role values that another service's answers on this connection push, so that a later
    // login answer carries them.
    void adopt(int connection, const std::vector<Answer>& answers);
    const std::map<int64_t, Role>& roles() const { return roles_; }

private:
    Role* roleOf(int connection);
    nlohmann::json loginRes(const Role& role) const;
    nlohmann::json roleDetail(const Role& role) const;
    nlohmann::json chargeOrder(Role& role, const nlohmann::json& body) const;
    // The answer code for `role` asking for `name`: 0, or the code of the first fault found.
    int nameCode(const Role& role, const std::string& name) const;

    nlohmann::json fx_;
    std::string host_ = "127.0.0.1";
    int authPort_ = 0, zonePort_ = 0;
    int64_t registered(const nlohmann::json& roleData) const;
    std::function<int64_t()> now_;
    std::map<int64_t, Role> roles_;
    std::map<std::string, int64_t> partners_;
    int64_t nextUin_ = 10001;
    std::map<int, int64_t> connectionUin_;
    mutable std::mutex webMutex_;
};

}  // namespace testserver
