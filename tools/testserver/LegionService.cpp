/*
 * Keeps the legions, their members, applications and chat in memory, seeded by a fixture, and
 * answers the legion requests for the role that logged in last. adoptRequest() picks that role
 * from the login request, and adopt() then copies its name, level and diamonds from the answers,
 * so the two must run in that order before answer(). Handlers look up the legion and the role's
 * member record, check rights and costs, change the stored JSON in place, and return pushes ahead
 * of the response. Legions are shared by the players, while the legion id, open applications and
 * join cooldown belong to each player.
 */
#include "LegionService.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Fixture.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Utf8.h"

namespace testserver {

namespace {
using json = nlohmann::json;
// requestIds() hands out a span over this array, so it needs static storage. An id listed here
// also needs its case in answer(), or the request gets an empty reply.
constexpr std::array<int, 7> kRequests = {MSG_TYPE::CLAN_QUERY_REQ,   MSG_TYPE::CLAN_CREATE_REQ, MSG_TYPE::CLAN_JOIN_REQ,
                                          MSG_TYPE::CLAN_OPERATE_REQ, MSG_TYPE::CLAN_CHAT_REQ,   MSG_TYPE::CLAN_WAR_REQ,
                                          MSG_TYPE::CLAN_WAR_AWARD_REQ};
// The ranks are ordered by power, which lets a check such as pos < kVice shut out ordinary members
// alone.
constexpr int kNormal = 1, kVice = 2, kPresident = 3;
// Upper limit of messages in one chat answer; a client further behind asks again with the last id
// it received.
constexpr size_t kChatBatch = 50;

// The fallback applies when the key is absent and also when its value isn't an integer.
int64_t num(const json& fx, const char* key, int64_t fallback) {
    return fx.contains(key) && fx[key].is_number_integer() ? fx[key].get<int64_t>() : fallback;
}
}  // namespace

// A fixture that isn't an object becomes an empty one, so the lookups in fx_ still work and the
// fallbacks apply.
LegionService::LegionService(json fixture, std::function<int64_t()> now)
    : fx_(fixture.is_object() ? std::move(fixture) : json::object()), now_(std::move(now)) {
    // Entries without Info are dropped, since the lookups read the id and name from it. The next
    // id stays above the largest one loaded: legions 3 and 7 make it at least 8.
    for (const auto& c : plat::jsonArray(fx_, "legions"))
        if (c.is_object() && c.contains("Info")) {
            legions_.push_back(c);
            nextClanId_ = std::max(nextClanId_, plat::jsonInt(c["Info"], "Id") + 1);
        }
    // The keys are legion ids written as text and must be numeric, because std::stoll throws on
    // others. A single id counter serves the inner chats of all legions.
    for (const auto& [id, list] : plat::jsonObject(fx_, "inner").items())
        for (const auto& m : list) {
            inner_[std::stoll(id)].push_back(m);
            nextInnerId_ = std::max(nextInnerId_, plat::jsonInt(m, "Id") + 1);
        }
    for (const auto& m : plat::jsonArray(fx_, "outer")) {
        outer_.push_back(m);
        nextOuterId_ = std::max(nextOuterId_, plat::jsonInt(m, "Id") + 1);
    }
}

std::unique_ptr<LegionService> LegionService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<LegionService>(std::move(*fx), std::move(now));
}

std::span<const int> LegionService::requestIds() { return kRequests; }

// current_ is set before player() is called, so the uin and world are written to the record of the
// role now logging in. The pair identifies a role; the uin alone doesn't.
void LegionService::adoptRequest(int id, const json& body) {
    if (id != MSG_TYPE::LOGIN_REQ) return;
    current_ = {plat::jsonInt(body, "Uin"), plat::jsonInt(body, "OldWorldId")};
    auto& p = player();
    p.uin = current_.first;
    p.world = current_.second;
}

void LegionService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) {
            const json& data = plat::jsonObject(a.body, "PlayerData");
            auto& p = player();
            p.name = plat::jsonText(data, "Name");
            p.baseInfo = plat::jsonObject(data, "BaseInfo");
            // The role's legion as this server keeps it, whatever the login fixture says.
            if (p.clan == 0) p.clan = plat::jsonInt(plat::jsonObject(data, "ClanInfo"), "Id");
        } else if (a.id == MSG_TYPE::ROLE_INFO_CHG) {
            // A role push replaces the whole BaseInfo, then falls through to the refresh of level
            // and diamonds below.
            player().baseInfo = plat::jsonObject(a.body, "BaseInfo");
        } else if (a.id == MSG_TYPE::NAME_CHG_RES) {
            // A new role names itself after its login: its records carry that name from then on.
            if (plat::jsonInt(a.body, "Succ") == 0 && !plat::jsonText(a.body, "Name").empty())
                player().name = plat::jsonText(a.body, "Name");
            continue;
        } else {
            continue;
        }
        // Level and diamonds are copied out of BaseInfo for the checks; spending changes
        // p.diamonds, and rolePush() writes it back.
        auto& p = player();
        p.level = plat::jsonInt(p.baseInfo, "Lvl");
        p.diamonds = plat::jsonInt(p.baseInfo, "RMB");
    }
}

// The pointer leads into legions_ itself, so changes through it persist. It must not be kept
// across an insertion or removal there; an unknown id gives nullptr.
json* LegionService::legion(int64_t id) {
    for (auto& c : legions_)
        if (plat::jsonInt(c["Info"], "Id") == id) return &c;
    return nullptr;
}

// Both uin and world must match. The pointer leads into the Members array and is no longer valid
// once members are added or removed.
json* LegionService::memberRecord(json& clan, int64_t uin, int64_t world) {
    for (auto& m : clan["Members"])
        if (plat::jsonInt(m, "Uin") == uin && plat::jsonInt(m, "WorldId") == world) return &m;
    return nullptr;
}

// Builds a fresh member entry from the player's current values and the fixture's cards. TotalLevel
// is derived as five times the level, so level 30 shows 150.
json LegionService::memberOf(const Player& p, int position) const {
    return {{"Uin", p.uin},       {"WorldId", p.world},   {"Name", p.name},        {"Icon", 1},
            {"Position", position}, {"Level", p.level},   {"TotalLevel", p.level * 5}, {"TodayDonated", 0},
            {"TotalDonated", 0},  {"Online", 1},          {"offlineTime", 0},      {"JjcTop", 300},
            {"WarScore", 0},      {"Cards", plat::jsonArray(fx_, "roleCards")}};
}

// A legion as the query answers it; member counts follow the member list.
json LegionService::view(const json& clan) const {
    // Works on a copy, leaving the stored legion alone. The stored MemNum isn't updated as members
    // come and go, so a legion has to pass through here before it is sent.
    json v = clan;
    v["Info"]["MemNum"] = plat::jsonArray(clan, "Members").size();
    if (!v.contains("Applys")) v["Applys"] = json::array();
    return v;
}

LegionService::Answer LegionService::basePush(const json& clan) const {
    return {MSG_TYPE::CLAN_BASE_CHG, {{"Info", view(clan)["Info"]}}};
}

// Diamonds go back into BaseInfo first, so a push after a payment shows the reduced amount, and
// adopting that push again leaves the balance unchanged.
LegionService::Answer LegionService::rolePush() {
    auto& p = player();
    p.baseInfo["RMB"] = p.diamonds;
    return {MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", p.baseInfo}}};
}

std::vector<LegionService::Answer> LegionService::answer(int id, const json& body) {
    switch (id) {
        case MSG_TYPE::CLAN_QUERY_REQ: return query(body);
        case MSG_TYPE::CLAN_CREATE_REQ: return create(body);
        case MSG_TYPE::CLAN_JOIN_REQ: return join(body);
        case MSG_TYPE::CLAN_OPERATE_REQ: return operate(body);
        case MSG_TYPE::CLAN_CHAT_REQ: return chat(body);
        case MSG_TYPE::CLAN_WAR_REQ: return war(body);
        case MSG_TYPE::CLAN_WAR_AWARD_REQ: return award(body);
        default: return {};
    }
}

// Type 1 fetches one legion by id; other types search by name and return a page. Finding nothing
// is still a success with an empty list.
std::vector<LegionService::Answer> LegionService::query(const json& body) {
    const auto& p = player();
    json clans = json::array();
    if (plat::jsonInt(body, "Type") == 1) {
        if (auto* c = legion(plat::jsonInt(body, "ClanId"))) clans.push_back(view(*c));
    } else {
        // The name matches anywhere in a legion's name, byte for byte, and an empty name matches
        // every legion. Pointers are collected first so that just the legions on the page are
        // copied.
        const std::string name = plat::jsonText(body, "ClanName");
        std::vector<const json*> found;
        for (const auto& c : legions_)
            if (name.empty() || plat::jsonText(c["Info"], "Name").find(name) != std::string::npos) found.push_back(&c);
        // Pages count from 0. With size 5 and seven matches, page 1 covers indexes 5 to 9 and
        // returns 5 and 6; page 2 is empty. The lower bounds keep a bad size or page from
        // producing a negative index.
        const int64_t size = std::max<int64_t>(1, num(fx_, "pageSize", 5)), page = std::max<int64_t>(0, plat::jsonInt(body, "PageNum"));
        for (int64_t i = page * size; i < (page + 1) * size && i < static_cast<int64_t>(found.size()); ++i) {
            json v = view(*found[static_cast<size_t>(i)]);
            // Outsiders see no applications of other legions.
            if (plat::jsonInt(v["Info"], "Id") != p.clan) v["Applys"] = json::array();
            clans.push_back(std::move(v));
        }
    }
    // The role's own open applications go along with both kinds of query.
    json applys = json::array();
    for (int64_t a : p.applied) applys.push_back(a);
    return {{MSG_TYPE::CLAN_QUERY_RSP, {{"Succ", 0}, {"Type", plat::jsonInt(body, "Type")}, {"Clans", clans}, {"Applys", applys}}}};
}

// The limit of 2 to 6 applies to the UTF-8 length, not to bytes. "Ab1" passes, while "A b" fails
// on the space.
bool LegionService::validName(const std::string& name) {
    if (!plat::utf8::isValid(name)) return false;
    const size_t n = plat::utf8::length(name);
    if (n < 2 || n > 6) return false;
    // Reading the bytes as unsigned char matters: where char is signed, bytes of non-ASCII
    // characters would be negative, pass the ch < 0x80 test and reach isalnum with an invalid
    // argument.
    for (unsigned char ch : name)
        if (ch < 0x80 && !std::isalnum(ch)) return false;  // ASCII punctuation, space and controls
    return true;
}

// All refusals come before the first change, so a failed attempt costs nothing and uses up no id.
// When several reasons apply, the first check in this order decides the code.
std::vector<LegionService::Answer> LegionService::create(const json& body) {
    auto& p = player();
    auto fail = [](int code) { return std::vector<Answer>{{MSG_TYPE::CLAN_CREATE_RSP, {{"Succ", code}}}}; };
    const std::string name = plat::jsonText(body, "ClanName");
    const int64_t icon = plat::jsonInt(body, "Icon");
    if (p.clan != 0) return fail(kInLegion);
    if (p.level < num(fx_, "createLevel", 30)) return fail(kLevelLow);
    const int64_t price = num(fx_, "createPrice", 1000);
    if (p.diamonds < price) return fail(kNoMoney);
    if (!validName(name) || icon < 1 || icon > 3) return fail(kBadName);
    for (const auto& c : legions_)
        if (plat::jsonText(c["Info"], "Name") == name) return fail(kNameTaken);
    // With the default price, 1000 diamonds are just enough and leave 0.
    p.diamonds -= price;
    const int64_t id = nextClanId_++;
    json clan = {{"Info",
                  {{"Id", id}, {"Icon", icon}, {"Name", name}, {"Level", 1}, {"Exp", 0}, {"Bulletin", ""}, {"Declaration", ""},
                   {"MemMax", num(fx_, "memberMax", 30)}, {"MemNum", 1}, {"OwnerName", p.name}}},
                 {"Members", json::array({memberOf(p, kPresident)})},
                 {"Applys", json::array()}};
    // The list stores a copy; the local clan stays usable for the push and the answer below.
    legions_.push_back(clan);
    // Applications elsewhere end with the new legion.
    for (auto& c : legions_) {
        // Indexing creates a null entry where a legion has no Applys, hence the array test before
        // erasing.
        auto& list = c["Applys"];
        if (!list.is_array()) continue;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const json& a) { return plat::jsonInt(plat::jsonObject(a, "Applicant"), "Uin") == p.uin; }),
                   list.end());
    }
    // An application is recorded twice, in the legion's Applys and in the player's applied set, so
    // both sides are cleared together.
    p.applied.clear();
    p.clan = id;
    return {rolePush(), basePush(clan), {MSG_TYPE::CLAN_CREATE_RSP, {{"Succ", 0}, {"Clan", view(clan)}}}};
}

// Type 1 applies and type 2 withdraws. An application just queues the role; p.clan isn't changed
// here.
std::vector<LegionService::Answer> LegionService::join(const json& body) {
    auto& p = player();
    const int64_t id = plat::jsonInt(body, "ClanId"), type = plat::jsonInt(body, "Type");
    // applied and nextJoin are read when result() is called, so the answer reflects changes made
    // just before it.
    auto result = [&](int code) {
        json applys = json::array();
        for (int64_t a : p.applied) applys.push_back(a);
        return std::vector<Answer>{{MSG_TYPE::CLAN_JOIN_RSP, {{"Succ", code}, {"Type", type}, {"Applys", applys}, {"NextJoinTime", p.nextJoin}}}};
    };
    json* clan = legion(id);
    if (!clan) return result(kNoTarget);
    // A legion loaded without an application list gets an empty array here, which the erase and
    // push_back below rely on.
    auto& list = (*clan)["Applys"];
    if (!list.is_array()) list = json::array();
    // Withdrawing comes before the level and cooldown checks, so they can't block it. Doing it
    // again, or without having applied, also succeeds.
    if (type == 2) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const json& a) { return plat::jsonInt(plat::jsonObject(a, "Applicant"), "Uin") == p.uin; }),
                   list.end());
        p.applied.erase(id);
        return result(0);
    }
    if (type != 1) return result(kNoTarget);
    if (p.clan != 0) return result(kInLegion);
    if (p.level < num(fx_, "joinLevel", 20)) return result(kLevelLow);
    if (now_() < p.nextJoin) return result(kJoinCd);
    // A second application to the same legion succeeds without adding another entry.
    if (!p.applied.count(id)) {
        p.applied.insert(id);
        json who = memberOf(p, kNormal);
        list.push_back({{"Time", now_()}, {"Applicant", who}});
    }
    return result(0);
}

// The role needs both a legion and a member record in it; lacking either gives kNoLegion. MsgType
// picks the action, and Param carries the verdict for 1 or the new rank for 5.
std::vector<LegionService::Answer> LegionService::operate(const json& body) {
    auto& p = player();
    const int64_t type = plat::jsonInt(body, "MsgType"), param = plat::jsonInt(body, "Param");
    auto fail = [type](int code) { return std::vector<Answer>{{MSG_TYPE::CLAN_OPERATE_RSP, {{"Succ", code}, {"MsgType", type}}}}; };
    auto ok = [type] { return Answer{MSG_TYPE::CLAN_OPERATE_RSP, {{"Succ", 0}, {"MsgType", type}}}; };
    json* clan = legion(p.clan);
    if (!clan) return fail(kNoLegion);
    json* self = memberRecord(*clan, p.uin, p.world);
    if (!self) return fail(kNoLegion);
    // The rank is copied out as a number because self points into Members and is lost when entries
    // are erased.
    const int64_t pos = plat::jsonInt(*self, "Position");
    const json& target = plat::jsonObject(body, "Target");
    const int64_t tUin = plat::jsonInt(target, "Uin"), tWorld = plat::jsonInt(target, "WorldId");
    auto& members = (*clan)["Members"];
    switch (type) {
        case 1: {  // verify
            if (pos < kVice) return fail(kNoRight);
            auto& list = (*clan)["Applys"];
            auto it = std::find_if(list.begin(), list.end(), [&](const json& a) {
                const json& who = plat::jsonObject(a, "Applicant");
                return plat::jsonInt(who, "Uin") == tUin && plat::jsonInt(who, "WorldId") == tWorld;
            });
            if (it == list.end()) return fail(kNoTarget);
            if (param == 1) {
                // At the limit the answer is kFull and the application stays queued, so it can be
                // accepted once a place is free.
                if (members.size() >= static_cast<size_t>(plat::jsonInt((*clan)["Info"], "MemMax"))) return fail(kFull);
                // The applicant is copied before its entry is erased, and the rank is set anew
                // whatever the application holds.
                json m = (*it)["Applicant"];
                m["Position"] = kNormal;
                members.push_back(m);
            }
            // The entry goes on both outcomes; a Param other than 1 turns the applicant down.
            list.erase(it);
            return {basePush(*clan), ok()};
        }
        case 2: {  // leave: a president hands over first, unless alone
            if (pos == kPresident && members.size() > 1) return fail(kNoRight);
            members.erase(std::remove_if(members.begin(), members.end(),
                                         [&](const json& m) { return plat::jsonInt(m, "Uin") == p.uin && plat::jsonInt(m, "WorldId") == p.world; }),
                          members.end());
            // The id is saved because p.clan is reset below while the removal still needs it.
            const int64_t left = p.clan;
            // A legion ends with its last member. From this point clan, self and members may refer
            // to erased data, so the code below uses only p, pos and left.
            if (members.empty())
                legions_.erase(std::remove_if(legions_.begin(), legions_.end(), [&](const json& c) { return plat::jsonInt(c["Info"], "Id") == left; }),
                               legions_.end());
            p.clan = 0;
            // join() refuses until this time: leaving at 1000 with the default cooldown allows a
            // new application from 4600.
            p.nextJoin = now_() + num(fx_, "joinCooldown", 3600);
            return {{MSG_TYPE::CLAN_MEMBER_CHG, {{"ChgType", 3}, {"ClanId", 0}, {"Member", memberOf(p, static_cast<int>(pos))}}}, ok()};
        }
        case 3: {  // modify
            if (pos < kVice) return fail(kNoRight);
            const json& info = plat::jsonObject(body, "Info");
            (*clan)["Info"]["Bulletin"] = plat::jsonText(info, "Bulletin");
            (*clan)["Info"]["Declaration"] = plat::jsonText(info, "Declaration");
            return {basePush(*clan), ok()};
        }
        // Both actions need a target in the same legion other than the role itself, so nobody can
        // remove, promote or demote themselves here.
        case 4:
        case 5: {
            json* t = memberRecord(*clan, tUin, tWorld);
            if (!t || t == self) return fail(kNoTarget);
            const int64_t tPos = plat::jsonInt(*t, "Position");
            if (type == 4) {
                // Only ordinary members are put out, by a vice president or the president.
                if (pos < kVice || tPos != kNormal) return fail(kNoRight);
                // The record is copied first because t points into the array being erased, and the
                // push still has to name the member.
                json gone = *t;
                members.erase(std::remove_if(members.begin(), members.end(), [&](const json& m) {
                                  return plat::jsonInt(m, "Uin") == tUin && plat::jsonInt(m, "WorldId") == tWorld;
                              }),
                              members.end());
                return {basePush(*clan), {MSG_TYPE::CLAN_MEMBER_CHG, {{"ChgType", 5}, {"ClanId", p.clan}, {"Member", gone}}}, ok()};
            }
            if (pos != kPresident) return fail(kNoRight);
            // The allowed steps are 1 to 2, 2 to 1, and 2 to 3 for a handover. An ordinary member
            // can't become president directly, and setting the rank already held is refused.
            const bool promote = param == kVice && tPos == kNormal, demote = param == kNormal && tPos == kVice,
                       handOver = param == kPresident && tPos == kVice;
            if (!promote && !demote && !handOver) return fail(kNoRight);
            (*t)["Position"] = param;
            // Copied after the rank is written, so the push carries the new one.
            json changed = *t;
            // The old president steps down to vice president in the same request, which leaves the
            // legion with one president and the matching OwnerName.
            if (handOver) {
                (*self)["Position"] = kVice;
                (*clan)["Info"]["OwnerName"] = plat::jsonText(changed, "Name");
            }
            return {basePush(*clan), {MSG_TYPE::CLAN_MEMBER_CHG, {{"ChgType", 4}, {"ClanId", p.clan}, {"Member", changed}}}, ok()};
        }
        default: return fail(kNoTarget);
    }
}

// The sender is a copy of the stored member record, with the real rank; memberOf() serves as a
// stand-by when there is none. Being a copy, an old message keeps the rank and legion level of its
// time.
json LegionService::chatRecord(const Player& p, json& clan, int kind, const std::string& msg, int64_t id) {
    json sender = memberOf(p, kNormal);
    if (auto* self = memberRecord(clan, p.uin, p.world)) sender = *self;
    return {{"Id", id}, {"MsgType", kind}, {"Msg", msg}, {"Sender", sender},
            {"ClanInfo", {{"Name", plat::jsonText(clan["Info"], "Name")}, {"Level", plat::jsonInt(clan["Info"], "Level")}}}};
}

// Types 1 and 2 read and post the outer channel, 3 and 4 read and post the legion's own. Posting
// answers with the new messages too, so the sender needs no second request.
std::vector<LegionService::Answer> LegionService::chat(const json& body) {
    auto& p = player();
    const int64_t type = plat::jsonInt(body, "Type"), lastId = plat::jsonInt(body, "LastId");
    const int kind = plat::jsonInt(body, "MsgType") == 1 ? 1 : 0;
    const std::string msg = plat::jsonText(body, "Msg");
    const int64_t cost = num(fx_, "outterCost", 50);
    // Takes the oldest messages with an id above LastId, up to the batch limit. With ids 1 to 80
    // and LastId 10, it returns 11 to 60, and a request with 60 gets the rest. Both list fields
    // are present even on a refusal.
    auto answer = [&](int code, const std::vector<json>* store, const char* field) {
        json list = json::array();
        if (store)
            for (const auto& m : *store)
                if (plat::jsonInt(m, "Id") > lastId && list.size() < kChatBatch) list.push_back(m);
        json a = {{"Succ", code}, {"Type", type}, {"outter_cost", cost}, {"Outter", json::array()}, {"Inner", json::array()}};
        if (field) a[field] = list;
        return Answer{MSG_TYPE::CLAN_CHAT_RSP, a};
    };
    // Handled before the legion lookup, so a role without a legion can read the outer channel.
    if (type == 1) return {answer(0, &outer_, "Outter")};
    json* clan = legion(p.clan);
    if (!clan) return {answer(kNoLegion, nullptr, nullptr)};
    if (type == 2) {
        const json* self = memberRecord(*clan, p.uin, p.world);
        // The paid text bulletin belongs to the offices; a voice one to every member.
        if (kind == 0 && (!self || plat::jsonInt(*self, "Position") < kVice)) return {answer(kNoRight, nullptr, nullptr)};
        // At the default cost of 50, a balance of 49 is refused and 50 leaves 0. The payment
        // follows both checks, so a refused message is free.
        if (p.diamonds < cost) return {answer(kNoMoney, nullptr, nullptr)};
        p.diamonds -= cost;
        // Ids must keep rising in storage order, as readers use the last id seen as their
        // position.
        outer_.push_back(chatRecord(p, *clan, kind, msg, nextOuterId_++));
        return {rolePush(), answer(0, &outer_, "Outter")};
    }
    // The first access by a legion creates its empty store.
    auto& store = inner_[p.clan];
    // A post is stored first and then falls into the shared read answer, which can therefore
    // include it.
    if (type == 4) store.push_back(chatRecord(p, *clan, kind, msg, nextInnerId_++));
    if (type == 3 || type == 4) return {answer(0, &store, "Inner")};
    return {};
}

std::vector<LegionService::Answer> LegionService::war(const json& body) {
    if (plat::jsonInt(body, "Type") != 1) return {};
    // The phase is edited in a copy, so the fixture keeps its relative NextPhaseIn and each
    // request counts from the current clock: 600 at time 1000 gives NextPhaseTime 1600. The
    // relative field is removed from the answer.
    json phase = plat::jsonObject(fx_, "phase");
    phase["NextPhaseTime"] = now_() + plat::jsonInt(phase, "NextPhaseIn");
    phase.erase("NextPhaseIn");
    auto& p = player();
    // SelfPos is set from the member record just for a role that has one; otherwise the phase goes
    // out as the fixture describes it.
    if (json* clan = legion(p.clan))
        if (const json* self = memberRecord(*clan, p.uin, p.world)) phase["SelfPos"] = plat::jsonInt(*self, "Position");
    return {{MSG_TYPE::CLAN_WAR_RSP, {{"Succ", 0}, {"Type", 1}, {"Phase", phase}}}};
}

// The fixture's award is returned with Succ and Type set over it. Nothing is recorded, so repeated
// requests get the same answer; types other than 1 get none.
std::vector<LegionService::Answer> LegionService::award(const json& body) {
    if (plat::jsonInt(body, "Type") != 1) return {};
    json a = plat::jsonObject(fx_, "award");
    a["Succ"] = 0;
    a["Type"] = 1;
    return {{MSG_TYPE::CLAN_WAR_AWARD_RSP, a}};
}

}  // namespace testserver
