/*
 * Answers the login traffic from a JSON fixture and keeps what clients change in memory. auth()
 * creates or finds a role by uin, zone() binds that role to a connection on login, and later zone
 * requests find their role through the binding, so a login with a uin that auth() has not seen
 * fails. Role pushes from other services come in through adopt() and show in the next login
 * answer. The two web answers only read the fixture, under a mutex of their own.
 */
#include "LoginService.h"

#include <httplib.h>

#include <chrono>

#include "Fixture.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace testserver {

namespace {
constexpr int64_t kTitles = 10;  // the titles a role may hold

// An entry counts only when its JSON type is that of `fallback`: with an array as fallback, a
// "worlds" that is a string is passed over as if absent.
const nlohmann::json& part(const nlohmann::json& fx, const char* key, const nlohmann::json& fallback) {
    auto it = fx.find(key);
    return it != fx.end() && it->type() == fallback.type() ? *it : fallback;
}
bool listed(const nlohmann::json& list, const std::string& name) {
    if (!list.is_array()) return false;
    for (const auto& n : list)
        if (n.is_string() && n.get<std::string>() == name) return true;
    return false;
}
}  // namespace

LoginService::LoginService(nlohmann::json fixture) : fx_(std::move(fixture)) {
    if (!fx_.is_object()) {
        PLOG_WARN("testserver") << "login fixture is not an object; serving nothing";
        fx_ = nlohmann::json::object();
    }
    now_ = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
}

std::unique_ptr<LoginService> LoginService::fromFile(const std::string& path) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<LoginService>(std::move(*fx)) : nullptr;
}

// Keep in step with zone(): LOGIN_REQ and HEART_REQ are answered ahead of its switch, the other
// ids inside it.
const std::vector<int>& LoginService::zoneRequestIds() {
    using namespace MSG_TYPE;
    static const std::vector<int> ids{LOGIN_REQ,      HEART_REQ,    NAME_CHG_REQ,        SELECT_CAMP_REQ,
                                      TUJIAN_REQ,     SIGNIN_REQ,   LEVELUP_REWARD_REQ,  MONTH_CARD_REQ,
                                      ACTIVITY_REQ,   TASK_REQ,     SHOP_REQ,            MAIL_REQ,
                                      ROLE_DETAIL_INFO_REQ, JJC_REQ, CHARGE_ORDER_REQ,   CLIENT_EXTEND_REQ};
    return ids;
}

void LoginService::setEndpoints(const std::string& host, int authPort, int zonePort) {
    host_ = host;
    authPort_ = authPort;
    zonePort_ = zonePort;
}

std::vector<LoginService::Answer> LoginService::directory(int id, const nlohmann::json&) const {
    if (id != MSG_TYPE::DIR_REQ) return {};
    nlohmann::json worlds = nlohmann::json::array();
    for (const auto& w : part(fx_, "worlds", nlohmann::json::array())) {
        if (!w.is_object()) continue;
        // A copy, so the fixture stays as read; the four keys written below replace whatever the
        // fixture's world holds under them.
        nlohmann::json world = w;
        world["IP"] = host_;
        world["Port"] = zonePort_;
        world["AuthIP"] = host_;
        world["AuthPort"] = authPort_;
        worlds.push_back(world);
    }
    return {{MSG_TYPE::DIR_RES, {{"World", worlds}}}};
}

std::vector<LoginService::Answer> LoginService::auth(int id, const nlohmann::json& body) {
    if (id != MSG_TYPE::AUTH_REQ) return {};
    int64_t uin = plat::jsonInt(body, "Uin");
    if (plat::jsonInt(body, "Type") == 4) {  // partner: one account per channel user id
        const std::string partner = plat::jsonText(body, "partner_id");
        if (partner.empty()) return {{MSG_TYPE::AUTH_RES, {{"Uin", 0}, {"Enc", ""}}}};
        // emplace() leaves a known partner's uin alone, and the counter moves only for a new
        // entry. Starting from 10001, partners a, b, a get 10001, 10002 and 10001.
        auto [it, fresh] = partners_.emplace(partner, nextUin_);
        if (fresh) ++nextUin_;
        uin = it->second;
    } else if (uin <= 0 || !roles_.count(uin)) {
        // A positive uin not seen before is taken as it is; zero or less draws the next number
        // from the counter.
        uin = uin > 0 ? uin : nextUin_++;
    }
    // An account that authenticates again keeps its role, with name, camp and orders, as
    // try_emplace() does not overwrite.
    roles_.try_emplace(uin, Role{uin, "", 0, "", 0, 0, {}});
    // The token follows from the uin alone, so it is the same each time: 10001 * 7919 = 79197919,
    // and the remainder by 100003 gives "enc-95546".
    return {{MSG_TYPE::AUTH_RES, {{"Uin", uin}, {"Enc", "enc-" + std::to_string(uin * 7919 % 100003)}}}};
}

// Goes from connection to uin to role, so a role outlives its connection. Null means no login on
// this connection. The pointer stays good while roles are added, as a std::map does not move its
// elements.
LoginService::Role* LoginService::roleOf(int connection) {
    auto c = connectionUin_.find(connection);
    if (c == connectionUin_.end()) return nullptr;
    auto r = roles_.find(c->second);
    return r == roles_.end() ? nullptr : &r->second;
}

// Each push replaces the whole baseInfo, so the last one in a batch counts. Without a role on the
// connection, nothing is kept.
void LoginService::adopt(int connection, const std::vector<Answer>& answers) {
    Role* role = roleOf(connection);
    if (!role) return;
    for (const auto& a : answers)
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) role->baseInfo = plat::jsonObject(a.body, "BaseInfo");
}

// A registration "RegTaskDaysAgo" days before the server's now (fractions allowed), else the
// fixed "RegTaskDay".
int64_t LoginService::registered(const nlohmann::json& roleData) const {
    const auto it = roleData.find("RegTaskDaysAgo");
    // The product is cut to whole seconds: 1.5 days gives 129600 seconds before now.
    if (it != roleData.end() && it->is_number()) return now_() - static_cast<int64_t>(it->get<double>() * 86400);
    return plat::jsonInt(roleData, "RegTaskDay");
}

// RenameFree is 1 while the role has no name, and IsSelectCamp is 1 once it has a camp. Succ 1
// means success here, while the naming and camp answers use 0. An empty pushed baseInfo does not
// count and gives way to the fixture's.
nlohmann::json LoginService::loginRes(const Role& role) const {
    const auto& data = part(fx_, "roleData", nlohmann::json::object());
    nlohmann::json player{{"Uin", role.uin},
                          {"Name", role.name},
                          {"Title", role.title},
                          {"extend", role.extend},
                          {"ClanInfo", part(data, "ClanInfo", nlohmann::json::object())},
                          {"BaseInfo", role.baseInfo.is_object() && !role.baseInfo.empty()
                                           ? role.baseInfo
                                           : part(fx_, "baseInfo", nlohmann::json::object())}};
    return {{"Succ", 1},
            {"PlayerData", player},
            {"RenameFree", role.name.empty() ? 1 : 0},
            {"SvrTime", now_()},
            {"IsSelectCamp", role.camp != 0 ? 1 : 0},
            {"CreateTime", now_()},
            {"LoginSeq", 0},
            {"RegTaskDay", registered(data)}};
}

// An order for any charge type but the refused ones, with a transaction id of its own. The
// order's Seq is echoed unless the fixture says "echoSeq": false (a server that answers only
// {Succ, Transaction, param}).
nlohmann::json LoginService::chargeOrder(Role& role, const nlohmann::json& body) const {
    const auto& charge = part(fx_, "charge", nlohmann::json::object());
    const int64_t type = plat::jsonInt(body, "Type");
    nlohmann::json res{{"Succ", 0}, {"param", ""}};
    if (!charge.contains("echoSeq") || charge["echoSeq"] != false) res["Seq"] = plat::jsonInt(body, "Seq");
    for (const auto& t : part(charge, "refusedTypes", nlohmann::json::array()))
        if (t.is_number_integer() && t.get<int64_t>() == type) res["Succ"] = plat::jsonInt(charge, "refusedCode");
    // Only an accepted order takes a number: the first two of role 10001 are T10001-1 and
    // T10001-2, even with a refused one between them.
    if (res["Succ"] == 0) {
        std::ostringstream id;  // GCC 12 warns falsely on "T" + std::string at -O3
        id << 'T' << role.uin << '-' << ++role.orders;
        res["Transaction"] = id.str();
    }
    return res;
}

// Both lists stay empty until a camp is chosen. Then the single team holds the WID of each start
// card, so three cards in the fixture make a team of three.
nlohmann::json LoginService::roleDetail(const Role& role) const {
    nlohmann::json cards = role.camp != 0 ? part(fx_, "startCards", nlohmann::json::array()) : nlohmann::json::array();
    nlohmann::json team = nlohmann::json::array();
    for (const auto& c : cards)
        if (c.is_object()) team.push_back({{"WID", plat::jsonInt(c, "WID")}});
    return {{"Card", {{"Maxnum", 60}, {"Cards", cards}}},
            {"Team", {{"Teams", nlohmann::json::array({{{"TeamCards", team}}})}}},
            {"Arm", {{"Maxnum", 60}}}};
}

// The order of the checks decides the code when several apply: a name both dirty and taken gives
// -2, one both taken and busy gives -1.
int LoginService::nameCode(const Role& role, const std::string& name) const {
    const auto& names = part(fx_, "names", nlohmann::json::object());
    const int64_t maxLength = plat::jsonInt(names, "maxLength") > 0 ? plat::jsonInt(names, "maxLength") : 7;
    // Not a name at all (empty, too long, not text) reads as refused content, as a server says it.
    if (name.empty() || !plat::utf8::isValid(name) || plat::utf8::length(name) > static_cast<size_t>(maxLength))
        return -2;
    if (listed(part(names, "dirty", nlohmann::json::array()), name)) return -2;
    if (listed(part(names, "taken", nlohmann::json::array()), name)) return -1;
    // The role's own entry is passed over, so asking again for the name it already has does not
    // count as taken by another.
    for (const auto& [uin, other] : roles_)
        if (uin != role.uin && other.name == name) return -1;
    if (listed(part(names, "busy", nlohmann::json::array()), name)) return -3;
    if (listed(part(names, "paid", nlohmann::json::array()), name)) return -4;
    return 0;
}

std::vector<LoginService::Answer> LoginService::zone(int connection, int id, const nlohmann::json& body) {
    using namespace MSG_TYPE;
    if (id == LOGIN_REQ) {
        const int64_t uin = plat::jsonInt(body, "Uin");
        auto it = roles_.find(uin);
        // A refused login leaves the connection's earlier binding, if there is one, in place; an
        // accepted one replaces it.
        if (it == roles_.end()) return {{LOGIN_RES, {{"Succ", 0}}}};
        connectionUin_[connection] = uin;
        return {{LOGIN_RES, loginRes(it->second)}};
    }
    if (id == HEART_REQ) return {{HEART_RES, {{"SvrTime", now_()}}}};
    Role* role = roleOf(connection);
    if (!role) return {};  // nothing before a login
    const int64_t msgType = plat::jsonInt(body, "MsgType");
    switch (id) {
        case NAME_CHG_REQ: {
            const std::string name = plat::jsonText(body, "Name");
            const int64_t title = plat::jsonInt(body, "Title");
            // A title is read only without a name, so a request with both changes the name and
            // ignores the title. With neither, nameCode() refuses the empty name with -2.
            if (name.empty() && title != 0) {
                // A title, chosen in the tutorial's story.
                const bool known = title >= 1 && title <= kTitles;
                // Title 11 is above kTitles, so it gives Succ -2 and Title 0, and the role keeps
                // the title it had.
                if (known) role->title = title;
                return {{NAME_CHG_RES, {{"Succ", known ? 0 : -2}, {"Name", ""}, {"Title", known ? title : 0}}}};
            }
            const int succ = nameCode(*role, name);
            if (succ == 0) role->name = name;
            return {{NAME_CHG_RES, {{"Succ", succ}, {"Name", succ == 0 ? name : std::string()}}}};
        }
        case SELECT_CAMP_REQ: {
            const int64_t camp = plat::jsonInt(body, "Campidx");
            bool known = false;
            for (const auto& c : part(fx_, "camps", nlohmann::json::array()))
                if (c.is_number_integer() && c.get<int64_t>() == camp) known = true;
            // A role needs a name before it can choose a camp. Succ 1 is the refusal; once a camp
            // is stored, roleDetail() hands out the start cards.
            if (!known || role->name.empty()) return {{SELECT_CAMP_RES, {{"Succ", 1}}}};
            role->camp = static_cast<int>(camp);
            return {{SELECT_CAMP_RES, {{"Succ", 0}}}};
        }
        case TUJIAN_REQ: return {{TUJIAN_RES, {{"Succ", 0}, {"CardID", part(fx_, "cardBook", nlohmann::json::array())}}}};
        // The plain answers from here on change no state: they report success and echo the
        // request's MsgType, or its Type for the shop.
        case SIGNIN_REQ: return {{SIGNIN_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case LEVELUP_REWARD_REQ: return {{LEVELUP_REWARD_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case MONTH_CARD_REQ: return {{MONTH_CARD_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case ACTIVITY_REQ: return {{ACTIVITY_RSP, {{"Succ", 0}, {"MsgType", msgType}}}};
        case TASK_REQ: return {{TASK_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case SHOP_REQ: return {{SHOP_RES, {{"Succ", 0}, {"Type", plat::jsonInt(body, "Type")}}}};
        case MAIL_REQ: return {{MAIL_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case ROLE_DETAIL_INFO_REQ: return {{ROLE_DETAIL_INFO_RES, roleDetail(*role)}};
        case JJC_REQ: return {{JJC_RES, {{"Succ", 0}, {"MsgType", msgType}}}};
        case CHARGE_ORDER_REQ: return {{CHARGE_ORDER_RSP, chargeOrder(*role, body)}};
        case CLIENT_EXTEND_REQ:
            // Kept as sent and returned as "extend" by the next login answer, which is how the
            // client's progress survives a new connection.
            role->extend = plat::jsonText(body, "extend");
            return {{CLIENT_EXTEND_RES, nlohmann::json::object()}};
        default: return {};
    }
}

// httplib runs its handlers on threads of its own, hence the lock. A status of 0 in the fixture
// reads as 200.
std::pair<int, std::string> LoginService::switchAnswer() const {
    std::lock_guard<std::mutex> lock(webMutex_);
    const auto& sw = part(fx_, "switch", nlohmann::json::object());
    const int status = static_cast<int>(plat::jsonInt(sw, "status") ? plat::jsonInt(sw, "status") : 200);
    return {status, plat::dumpJson({{"info", part(sw, "info", nlohmann::json::object())}})};
}

std::pair<int, std::string> LoginService::noticeAnswer() const {
    std::lock_guard<std::mutex> lock(webMutex_);
    const auto& no = part(fx_, "notice", nlohmann::json::object());
    const int status = static_cast<int>(plat::jsonInt(no, "status") ? plat::jsonInt(no, "status") : 200);
    return {status, plat::dumpJson({{"info", plat::jsonText(no, "info")}})};
}

// The handlers hold `this`, so the service has to outlive the server's serving. Both paths take
// POST only and ignore the request's content.
void LoginService::mountWeb(httplib::Server& server) {
    auto serve = [](std::pair<int, std::string> a, httplib::Response& res) {
        res.status = a.first;
        res.set_content(a.second, "application/json");
    };
    server.Post("/index.php/Confset/getSwitch",
                [this, serve](const httplib::Request&, httplib::Response& res) { serve(switchAnswer(), res); });
    server.Post("/index.php/Announce/getNotice",
                [this, serve](const httplib::Request&, httplib::Response& res) { serve(noticeAnswer(), res); });
}

}  // namespace testserver
