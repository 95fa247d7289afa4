/*
 * Holds the state of the player's own legion and of the last legion query, and exchanges both with
 * the server. Requests only send a message; state changes when the answer or push reaches a
 * handler bound in the constructor, which in most cases then dispatches an event for the screens.
 * The base record is a single static shared by every manager, while the queried list belongs to
 * the instance and is tied to the record by ownLegionIdx. That index is found by comparing ids, so
 * the base record must carry the legion's id before setLegionListData runs.
 */
#include "app/data/legionMgr.h"

#include <algorithm>

#include "app/data/db/Dictionaries.h"
#include "app/data/db/Tables.h"
#include "app/data/legionCard.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/FileUtils.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

using json = nlohmann::json;

// A function-local static, so the record outlives any one manager; this is why it notes the role
// it was filled for.
legionMgr::LegionBase& baseRecord() {
    static legionMgr::LegionBase base;
    return base;
}

// Only an absent value takes the fallback: getCreateLvLimit asks for entry 86 and gets 30 if there
// is none, while a stored 0 stays 0.
int64_t dictOr(int64_t id, int64_t fallback) { return db::dictVal(id).value_or(fallback); }

// The applicant fields that setLegionListData carries over; a field not named here never reaches
// the legion list.
const char* kApplicantFields[] = {"Uin",    "Icon",     "Name",     "Position", "Level",       "TotalLevel", "WorldId",
                                  "TodayDonated", "TotalDonated", "Online", "JjcTop", "WarScore", "offlineTime", "Cards"};

// Descending by the keys in turn.
bool before(const json& a, const json& b, std::initializer_list<const char*> keys) {
    // The first key that differs decides: with equal WarScore, Position 3 comes before Position 2
    // and Level is not looked at.
    for (const char* k : keys) {
        const int64_t x = plat::jsonInt(a, k), y = plat::jsonInt(b, k);
        if (x != y) return x > y;
    }
    // Equal on every key must give false, since std::stable_sort needs a strict ordering; such
    // entries keep their incoming order.
    return false;
}

}  // namespace

legionMgr::legionMgr() : voiceStorePath(plat::FileUtils::instance().writablePath() + "GVoice/") {
    auto on = [this](int id, void (legionMgr::*fn)(const json&)) {
        // The callbacks capture this, so the subscriptions kept in handlers_ must not outlive the
        // manager.
        handlers_.add(playerdeps::onAnswer(id, [this, fn](const json& r) { (this->*fn)(r); }));
    };
    on(MSG_TYPE::CLAN_BASE_CHG, &legionMgr::onLegionBaseChg);
    on(MSG_TYPE::CLAN_MEMBER_CHG, &legionMgr::onLegionMemberChg);
    on(MSG_TYPE::CLAN_QUERY_RSP, &legionMgr::onQueryRsp);
    on(MSG_TYPE::CLAN_CREATE_RSP, &legionMgr::onCreateRsp);
    on(MSG_TYPE::CLAN_JOIN_RSP, &legionMgr::onJoinRsp);
    on(MSG_TYPE::CLAN_OPERATE_RSP, &legionMgr::optLegionRsp);
    on(MSG_TYPE::CLAN_CHAT_RSP, &legionMgr::legionChatRsp);
    on(MSG_TYPE::CLAN_WAR_RSP, &legionMgr::warDataRes);
    on(MSG_TYPE::CLAN_WAR_AWARD_RSP, &legionMgr::onWarRewardRsp);
    on(MSG_TYPE::CLAN_SHOP_RSP, &legionMgr::legionShopRsp);
    // Needs voiceStorePath, which the initializer list has already set. Voice files cached by an
    // earlier manager are deleted here.
    resetVoiceFolder();
}

legionMgr::~legionMgr() = default;

// ---- base record ----

void legionMgr::initLegionIdAndLevel(int64_t id, int64_t level) {
    auto& b = baseRecord();
    const auto& who = CONFIG_CUSTOMER_DATA();
    // Another uin or world drops the whole record; the same role logging in again keeps its texts
    // and day fields, and only id and level are overwritten below.
    if (b.ownerUin != who.uin || b.ownerWorld != who.worldId) b = LegionBase{};
    b.ownerUin = who.uin;
    b.ownerWorld = who.worldId;
    b.id = id;
    b.lv = level;
}

void legionMgr::setLegionEmpty() {
    auto& b = baseRecord();
    // The owner is saved across the reset, so the emptied record still belongs to the same role.
    const int64_t uin = b.ownerUin, world = b.ownerWorld;
    b = LegionBase{};
    b.ownerUin = uin;
    b.ownerWorld = world;
}

int64_t legionMgr::getLegionId() const { return baseRecord().id; }
std::string legionMgr::getLegionName() const { return baseRecord().name; }
int64_t legionMgr::getLegionLv() const { return baseRecord().lv; }
std::string legionMgr::getLegionBulletin() const { return baseRecord().bulletin; }
std::string legionMgr::getLegionDeclaration() const { return baseRecord().declaration; }
const legionMgr::LegionBase& legionMgr::getLegionBase() const { return baseRecord(); }
legionMgr::LegionBase& legionMgr::shopBase() { return baseRecord(); }

// The entry of the last query wins over the base record, whose exp changes only with a base push
// or a reset.
int64_t legionMgr::getLegionExp() const {
    const json* own = getOwnLegionData();
    return own ? plat::jsonInt(*own, "Exp") : baseRecord().exp;
}

// Both parts must match: the same Uin with a different WorldId is another player.
bool legionMgr::isMyOwn(const json& member) {
    const auto& who = CONFIG_CUSTOMER_DATA();
    return plat::jsonInt(member, "Uin") == who.uin && plat::jsonInt(member, "WorldId") == who.worldId;
}

// Asks three sources in turn: the member list of the own entry, SelfPos of the war phase, then
// NORMAL. A Position found in the member list is returned as it stands, without the check for
// above 0 that SelfPos gets.
int legionMgr::getSelfDuties() const {
    if (const json* own = getOwnLegionData())
        for (const auto& m : plat::jsonArray(*own, "Members"))
            if (isMyOwn(m)) return static_cast<int>(plat::jsonInt(m, "Position"));
    // A decoded phase record carries every field; 0 is no office.
    if (const int64_t pos = plat::jsonInt(curPhaseInfo_, "SelfPos"); pos > 0) return static_cast<int>(pos);
    return POSITION::NORMAL;
}

// ---- tables ----

std::pair<int64_t, int64_t> legionMgr::getCreateLegionCost() { return {dictOr(87, 3), dictOr(88, 1000)}; }
int64_t legionMgr::getCreateLvLimit() { return dictOr(86, 30); }
int64_t legionMgr::getEnterLegionLvLimit() { return dictOr(89, 20); }

// A level without a table row gives 0, so a caller that divides by the result has to handle that.
int64_t legionMgr::getCurLvAllExp(int64_t level) {
    const auto* row = db::clanLvlDef().row(level);
    return row ? row->intOr("exp") : 0;
}

int64_t legionMgr::getLegionExpLimet(int64_t level) {
    const auto* row = db::clanLvlDef().row(level);
    return row ? row->intOr("expLimit") : 0;
}

// The row count serves as the highest level, which holds only while the table has one row per
// level, counted from 1 without gaps.
int64_t legionMgr::getMaxClanLvl() { return static_cast<int64_t>(db::clanLvlDef().size()); }

// ---- legion list ----

void legionMgr::setLegionListData(const json& answer) {
    // Pointers got from getOwnLegionData and references into the list end here, so they must be
    // fetched again after each query.
    legionList.clear();
    // Reset on every rebuild, so a list without the own legion never points at a stranger's.
    ownLegionIdx = 0;
    const bool joined = plat::jsonInt(curPhaseInfo_, "HasJoin") == 1;
    size_t i = 0;
    for (const auto& clan : plat::jsonArray(answer, "Clans")) {
        // Counts from 1 because 0 means no own entry. Each clan must add exactly one entry below,
        // or the index would drift: the third clan gives 3, which getOwnLegionData reads as
        // legionList[2].
        ++i;
        json entry = plat::jsonObject(clan, "Info");
        // The keyed writes to entry further down would throw on a value such as an array.
        if (!entry.is_object()) entry = json::object();
        // An id of 0 means no legion, so an entry whose Id reads 0 must not pass for the own one.
        if (plat::jsonInt(entry, "Id") == baseRecord().id && baseRecord().id != 0) ownLegionIdx = i;
        std::vector<json> members;
        for (const auto& m : plat::jsonArray(clan, "Members"))
            if (m.is_object()) members.push_back(m);
        // Sorted twice: by war score to number the ranks, then by presence for the final order.
        // With A at WarScore 50 and offline and B at 30 and online, A gets Rank 1 and B Rank 2,
        // yet B ends up first in the list. Numbering after the second sort would rank by presence.
        std::stable_sort(members.begin(), members.end(),
                         [](const json& a, const json& b) { return before(a, b, {"WarScore", "Position", "Level"}); });
        // Ranks start at 1; as long as the war phase does not report HasJoin as 1, every member
        // gets 0.
        for (size_t r = 0; r < members.size(); ++r) members[r]["Rank"] = joined ? static_cast<int64_t>(r + 1) : 0;
        std::stable_sort(members.begin(), members.end(),
                         [](const json& a, const json& b) { return before(a, b, {"Online", "Position", "Level"}); });
        entry["Members"] = members;
        json applys = json::array();
        for (const auto& a : plat::jsonArray(clan, "Applys")) {
            const json& who = plat::jsonObject(a, "Applicant");
            json copy = json::object();
            for (const char* f : kApplicantFields)
                if (who.is_object() && who.contains(f)) copy[f] = who[f];
            applys.push_back({{"Time", plat::jsonInt(a, "Time")}, {"Applicant", copy}});
        }
        entry["Applys"] = applys;
        legionList.push_back(std::move(entry));
    }
    // The top-level Applys holds the legion ids the player has applied to, unlike the Applys
    // inside a clan, which lists its applicants. The set is replaced as a whole.
    applyList.clear();
    for (const auto& id : plat::jsonArray(answer, "Applys"))
        if (id.is_number_integer()) applyList.insert(id.get<int64_t>());
}

const json* legionMgr::getOwnLegionData() const {
    // Both ends are checked because setOwnLegionIdx takes any position and clearAllData empties
    // the list without resetting the index.
    if (ownLegionIdx == 0 || ownLegionIdx > legionList.size()) return nullptr;
    return &legionList[ownLegionIdx - 1];
}

void legionMgr::clearAllData() {
    InnerMsg.clear();
    outterMsg.clear();
    legionList.clear();
    applyList.clear();
}

// ---- requests ----

void legionMgr::queryLegionByID(int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_QUERY_REQ);
    // Both kinds of query fill the same four fields and differ in Type; onQueryRsp handles either
    // answer.
    req["Type"] = QUERY_TYPE::ID;
    req["ClanId"] = id;
    req["ClanName"] = "";
    req["PageNum"] = 0;
    playerdeps::send(MSG_TYPE::CLAN_QUERY_REQ, req);
}

void legionMgr::queryLegionByName(const std::string& name, int64_t page) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_QUERY_REQ);
    req["Type"] = QUERY_TYPE::NAME;
    req["ClanId"] = 0;
    req["ClanName"] = name;
    req["PageNum"] = page;
    playerdeps::send(MSG_TYPE::CLAN_QUERY_REQ, req);
}

void legionMgr::createLegionReq(const std::string& name, int64_t icon) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_CREATE_REQ);
    req["ClanName"] = name;
    req["Icon"] = icon;
    playerdeps::send(MSG_TYPE::CLAN_CREATE_REQ, req);
}

// Applying and cancelling leave applyList alone; onJoinRsp replaces it with the set the server
// sends back.
void legionMgr::applyJoinReq(int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_JOIN_REQ);
    req["ClanId"] = id;
    req["Type"] = JOIN_TYPE::APPLY_ADD;
    playerdeps::send(MSG_TYPE::CLAN_JOIN_REQ, req);
}

void legionMgr::cancelApplyReq(int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_JOIN_REQ);
    req["ClanId"] = id;
    req["Type"] = JOIN_TYPE::APPLY_DEL;
    playerdeps::send(MSG_TYPE::CLAN_JOIN_REQ, req);
}

// Param depends on the operation: the verdict for VERIFY, the new office for POS_CHANGE, 0 for the
// others. Target and info may be null and are then not written.
void legionMgr::sendOperate(int msgType, int64_t param, const json* target, const json* info) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_OPERATE_REQ);
    req["MsgType"] = msgType;
    req["Param"] = param;
    if (target) {
        req["Target"]["Uin"] = plat::jsonInt(*target, "Uin");
        req["Target"]["WorldId"] = plat::jsonInt(*target, "WorldId");
        req["Target"]["Name"] = plat::jsonText(*target, "Name");
    }
    // Merged key by key, so anything the request already holds under Info stays.
    if (info)
        for (const auto& [k, v] : info->items()) req["Info"][k] = v;
    playerdeps::send(MSG_TYPE::CLAN_OPERATE_REQ, req);
}

void legionMgr::applyVerify(int accept, const json& applicant) { sendOperate(OPERATE_TYPE::VERIFY, accept, &applicant, nullptr); }
// The base record is not emptied here or in optLegionRsp, but when onLegionMemberChg gets the
// push.
void legionMgr::leaveLegionReq() { sendOperate(OPERATE_TYPE::LEAVE, 0, nullptr, nullptr); }

// One edit carries both texts: the other one as the legion has it, so the server never blanks it.
void legionMgr::modifyBulletin(const std::string& text) {
    // The new text is not stored locally; the record takes both texts from onLegionBaseChg, so it
    // must have been filled before an edit is sent.
    const json info = {{"Bulletin", text}, {"Declaration", baseRecord().declaration}};
    sendOperate(OPERATE_TYPE::MODIFY, 0, nullptr, &info);
}

void legionMgr::modifyDeclaration(const std::string& text) {
    const json info = {{"Bulletin", baseRecord().bulletin}, {"Declaration", text}};
    sendOperate(OPERATE_TYPE::MODIFY, 0, nullptr, &info);
}

void legionMgr::kickoutReq(const json& member) { sendOperate(OPERATE_TYPE::KICK_OUT, 0, &member, nullptr); }
void legionMgr::changePosReq(int position, const json& member) { sendOperate(OPERATE_TYPE::POS_CHANGE, position, &member, nullptr); }

// ---- answers and pushes ----

void legionMgr::onLegionBaseChg(const json& res) {
    // Every field below is assigned without asking whether the push names it, so a push has to
    // carry the full info. The day fields and the owner are left as they are.
    const json& info = plat::jsonObject(res, "Info");
    auto& b = baseRecord();
    b.id = plat::jsonInt(info, "Id");
    b.icon = plat::jsonInt(info, "Icon");
    b.name = plat::jsonText(info, "Name");
    b.lv = plat::jsonInt(info, "Level");
    b.exp = plat::jsonInt(info, "Exp");
    b.bulletin = plat::jsonText(info, "Bulletin");
    b.declaration = plat::jsonText(info, "Declaration");
    b.memMax = plat::jsonInt(info, "MemMax");
    b.memNum = plat::jsonInt(info, "MemNum");
    b.leader = plat::jsonText(info, "OwnerName");
}

void legionMgr::onLegionMemberChg(const json& res) {
    const int64_t type = plat::jsonInt(res, "ChgType");
    const json& member = plat::jsonObject(res, "Member");
    if (type == CHG_TYPE::TICK) {
        // Another member being put out leaves the own record untouched; listeners still get the
        // event.
        if (isMyOwn(member)) setLegionEmpty();
    } else {
        const int64_t id = plat::jsonInt(res, "ClanId");
        // ClanId 0 says the player has no legion. Any other value sets only the id; name, level
        // and texts come with the base push.
        if (id == 0) setLegionEmpty();
        else baseRecord().id = id;
    }
    dispatchEvent({{"name", LEGION_MEMBERCHG}, {"chgType", type}, {"data", member}});
}

void legionMgr::onQueryRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // An answer without clans keeps the former list, but the event still goes out with getData
    // false, so a waiting screen learns that nothing was found.
    const bool any = !plat::jsonArray(res, "Clans").empty();
    if (any) setLegionListData(res);
    dispatchEvent({{"name", QUERY_LEGION}, {"getData", any}});
}

void legionMgr::onCreateRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const json& info = plat::jsonObject(plat::jsonObject(res, "Clan"), "Info");
    // Only id and level are taken over; the rest of the record waits for onLegionBaseChg.
    baseRecord().id = plat::jsonInt(info, "Id");
    baseRecord().lv = plat::jsonInt(info, "Level");
    dispatchEvent({{"name", CREATE_LEGION}});
}

void legionMgr::onJoinRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    // Unlike the other answers, a failure shows no tip here: the event carries the code as state,
    // and the cool-down is updated either way.
    if (succ == 0) {
        applyList.clear();
        for (const auto& id : plat::jsonArray(res, "Applys"))
            if (id.is_number_integer()) applyList.insert(id.get<int64_t>());
    }
    nextJoinTime = plat::jsonInt(res, "NextJoinTime");
    dispatchEvent({{"name", APPLY_LEGION}, {"state", succ}});
}

void legionMgr::optLegionRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Set from the answer's MsgType, optType tells listeners which of the OPERATE_TYPE requests
    // went through.
    dispatchEvent({{"name", LEGION_OPERATE}, {"optType", plat::jsonInt(res, "MsgType")}});
}
