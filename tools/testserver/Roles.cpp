/*
 * Builds the request-to-answer tables for a directory, an authentication step and a game zone from
 * one JSON configuration. The handlers copy the configuration they need when a table is built, so
 * later changes to the JSON don't reach them. The zone's login counter is different: it stays in
 * the caller's ZoneState, held by reference, so that state must outlive the table.
 */
#include "Roles.h"

#include "app/net/msgManager.h"
#include "platform/Clock.h"

namespace testserver {

using nlohmann::json;

namespace {
// Falls back when j is not an object as well as when the key is missing. A key present with a null
// value gives that null, not the fallback.
json value(const json& j, const char* key, json fallback) { return j.is_object() && j.contains(key) ? j[key] : fallback; }

// An answer echoing the request's sub-operation code with success.
Handler succeed(int answerId, const char* codeField = "MsgType") {
    // codeField is kept as a bare pointer, so it must live as long as the handler, as a string
    // literal does. MsgType 3 comes back as 3, an absent one as 0.
    return [answerId, codeField](const json& req) -> std::vector<Outgoing> {
        return {{answerId, {{"Succ", 0}, {codeField, value(req, codeField, 0)}}}};
    };
}
}  // namespace

HandlerTable directoryHandlers(const json& config) {
    json worlds = json::array();
    const std::string host = value(config, "host", "127.0.0.1");
    for (const auto& w : value(config, "worlds", json::array())) {
        json world = w;
        world["IP"] = host;
        world["Port"] = value(config["zone"], "port", 6723);
        world["AuthIP"] = host;
        world["AuthPort"] = value(config["auth"], "port", 6722);
        worlds.push_back(world);
    }
    return {{MSG_TYPE::DIR_REQ, [worlds](const json&) -> std::vector<Outgoing> {
                 return {{MSG_TYPE::DIR_RES, {{"World", worlds}}}};
             }}};
}

HandlerTable authHandlers(const json& config) {
    const json auth = value(config, "auth", json::object());
    return {{MSG_TYPE::AUTH_REQ, [auth](const json& req) -> std::vector<Outgoing> {
                 // A positive Uin from the client is kept; zero, negative or absent gives the
                 // configured uin, or 10001 without one.
                 json uin = req.value("Uin", 0) > 0 ? req["Uin"] : value(auth, "uin", 10001);
                 return {{MSG_TYPE::AUTH_RES, {{"Uin", uin}, {"Enc", value(auth, "enc", "local-session")}}}};
             }}};
}

HandlerTable zoneHandlers(const json& config, ZoneState& state) {
    const json zone = value(config, "zone", json::object());
    HandlerTable t;
    t[MSG_TYPE::LOGIN_REQ] = [zone, &state](const json& req) -> std::vector<Outgoing> {
        const int64_t now = plat::clock().unixTime();
        json base{{"Lvl", value(zone, "level", 10)}, {"Gold", 10000}, {"RMB", 100}, {"Tili", 50}};
        json player{{"Uin", req.value("Uin", 0)}, {"Name", value(zone, "roleName", "")}, {"BaseInfo", base}};
        // Login signals success with Succ 1, where succeed() uses 0. LoginSeq is read before it
        // grows, so a fresh ZoneState gives 0, then 1.
        json res{{"Succ", 1},           {"PlayerData", player}, {"SvrTime", now},
                 {"IsSelectCamp", value(zone, "isSelectCamp", 1)}, {"CreateTime", now - 86400},
                 {"LoginSeq", state.loginSeq++}};
        return {{MSG_TYPE::LOGIN_RES, res}};
    };
    t[MSG_TYPE::HEART_REQ] = [](const json&) -> std::vector<Outgoing> {
        return {{MSG_TYPE::HEART_RES, {{"SvrTime", plat::clock().unixTime()}}}};
    };
    t[MSG_TYPE::ROLE_DETAIL_INFO_REQ] = [](const json&) -> std::vector<Outgoing> {
        // The team below refers to this card by WID 1, so the two must change together.
        json card{{"ID", 10000}, {"WID", 1}, {"Lvl", 1}, {"MaxHp", 100}, {"Hp", 100}};
        json res{{"Card", {{"Maxnum", 100}, {"Cards", {card}}}},
                 {"Team", {{"Teams", {{{"TeamCards", {{{"WID", 1}}}}}}}}},
                 {"Arm", {{"Maxnum", 100}}}};
        return {{MSG_TYPE::ROLE_DETAIL_INFO_RES, res}};
    };
    t[MSG_TYPE::TUJIAN_REQ] = [](const json&) -> std::vector<Outgoing> { return {{MSG_TYPE::TUJIAN_RES, {{"Succ", 0}}}}; };
    t[MSG_TYPE::SIGNIN_REQ] = succeed(MSG_TYPE::SIGNIN_RES);
    t[MSG_TYPE::LEVELUP_REWARD_REQ] = succeed(MSG_TYPE::LEVELUP_REWARD_RES);
    t[MSG_TYPE::MONTH_CARD_REQ] = succeed(MSG_TYPE::MONTH_CARD_RES);
    t[MSG_TYPE::ACTIVITY_REQ] = succeed(MSG_TYPE::ACTIVITY_RSP);
    t[MSG_TYPE::TASK_REQ] = succeed(MSG_TYPE::TASK_RES);
    t[MSG_TYPE::SHOP_REQ] = succeed(MSG_TYPE::SHOP_RES, "Type");
    t[MSG_TYPE::JJC_REQ] = succeed(MSG_TYPE::JJC_RES);
    t[MSG_TYPE::MAIL_REQ] = succeed(MSG_TYPE::MAIL_RES);
    return t;
}

}  // namespace testserver
