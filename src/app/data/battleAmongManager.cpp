/*
 * Turns wheel-war answers into stored state and tells listeners by event. The requests change
 * nothing locally; they only build a message, and the state moves when onWarRes or onRankChg
 * receives something from the server. onWarRes first sorts out refusals, then picks a branch by
 * msgtype, replaces the matching part of the state and dispatches afterwards, so a listener can
 * read the new values through the getters. The own teams are rebuilt from ids looked up in the
 * owner's card bag, while other players' teams come as full card records.
 */
#include "app/data/battleAmongManager.h"

#include <algorithm>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "wheel";
using json = nlohmann::json;
using MT = battleAmongManager::CLT_WHEEL_WAR_MSG_TYPE;
using OP = battleAmongManager::WHEEL_WAR_CARD_OP_MSG_TYPE;

// Anything but an integer is dropped and the rest move up: [7, "8", 9.5, 10] gives 7 and 10. A
// value that is no array gives an empty list.
std::vector<int64_t> ids(const json& list) {
    std::vector<int64_t> out;
    if (list.is_array())
        for (const auto& v : list)
            if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

// Cards of a record list; a record whose kind has no card row is left out.
battleAmongManager::CardList cardsOf(const json& list) {
    battleAmongManager::CardList out;
    if (!list.is_array()) return out;
    for (const auto& record : list) {
        // The kind is looked up before the card is built. A skipped record leaves no gap, so the
        // list can be shorter than the one sent, unlike teamFrom, which keeps empty places.
        if (!record.is_object() || !db::cardDef().row(plat::jsonInt(record, "ID"))) {
            PLOG_WARN(kTag) << "a card record of kind " << plat::jsonInt(record, "ID") << " has no card row; left out";
            continue;
        }
        if (auto c = playerCard::fromRecord(record)) out.push_back(std::move(c));
    }
    return out;
}

bool hasWid(const battleAmongManager::CardList& team, int64_t wid) {
    // The null test is needed because teamFrom stores null for a card the bag lacks.
    return std::any_of(team.begin(), team.end(), [wid](const auto& c) { return c && c->getWid() == wid; });
}

// The key is tested first because operator[] on a const json must not be given a missing key.
bool isRecord(const json& res, const char* key) { return res.contains(key) && res[key].is_object(); }
bool isList(const json& res, const char* key) { return res.contains(key) && res[key].is_array(); }
}  // namespace

battleAmongManager::battleAmongManager(mainPlayer& owner) : owner_(owner) {
    // Grouped once here, so a group check need not scan the table. The stored pointers stay good
    // only while the table's rows stay where they are.
    for (const db::Row& row : db::rescueRelationDef().rows()) rescueDefInfo[row.intOr("guardID")].push_back(&row);
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::WHEEL_WAR_RSP, [this](const json& r) { onWarRes(r); }));
    handlers_.add(playerdeps::onAnswer(MSG_TYPE::WHEEL_WAR_RANK_CHG, [this](const json& r) { onRankChg(r); }));
}

battleAmongManager::~battleAmongManager() = default;

// ---- queries ----

bool battleAmongManager::isInVanguageTeam(int64_t wid) const { return hasWid(vanguageTeamInfo, wid); }
bool battleAmongManager::isInMiddleTeam(int64_t wid) const { return hasWid(middleTeamInfo, wid); }

bool battleAmongManager::isActivation(int64_t relationId) const {
    const auto& r = selfInfo.rescue_team;
    return std::find(r.begin(), r.end(), relationId) != r.end();
}

bool battleAmongManager::isGroupActivation(int64_t guardID) const {
    auto it = rescueDefInfo.find(guardID);
    // A group without relation rows counts as active, since it has no relation left to fulfil.
    if (it == rescueDefInfo.end()) return true;
    // The row's key is the relation id that the server lists in rescue_team; one missing id makes
    // the whole group inactive.
    return std::all_of(it->second.begin(), it->second.end(), [this](const db::Row* r) { return isActivation(r->key()); });
}

const db::Row* battleAmongManager::getRescueTxtInfo(int64_t groupId) const {
    for (const db::Row& row : db::rescuetxt().rows())
        if (row.intOr("id", row.key()) == groupId) return &row;
    return nullptr;
}

// ---- requests ----

void battleAmongManager::send(json req) { playerdeps::send(MSG_TYPE::WHEEL_WAR_REQ, req); }

void battleAmongManager::reqAllInfo() { sendWarReq(MT::WHEEL_WAR_QUERY); }

// Sends the message type with no parameters, which is enough for the plain queries; requests that
// need a target or a count have their own methods.
void battleAmongManager::sendWarReq(int msgtype) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = msgtype;
    send(std::move(req));
}

// Every team and rescue change goes through this one wheelcard object, with op telling them apart.
// Adding, removing and the rescue request leave ChkID and ChkWID at their default 0.
void battleAmongManager::sendWheelCard(int op, int teamIndex, int64_t cardId, int64_t wid, int64_t chkId, int64_t chkWid) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = MT::WHEEL_TEAM;
    req["wheelcard"] = {{"op", op}, {"WheelTeamID", teamIndex}, {"WheelCardID", cardId}, {"WheelCardWID", wid},
                        {"ChkID", chkId}, {"ChkWID", chkWid}};
    send(std::move(req));
}

void battleAmongManager::sendTeamAddReq(int teamIndex, int64_t cardId, int64_t wid) {
    sendWheelCard(OP::WHEEL_WAR_TEAMCARD_ADD, teamIndex, cardId, wid);
}

void battleAmongManager::sendTeamDelReq(int teamIndex, int64_t cardId, int64_t wid) {
    sendWheelCard(OP::WHEEL_WAR_TEAMCARD_DEL, teamIndex, cardId, wid);
}

void battleAmongManager::sendTeamChgReq(int teamIndex, int64_t inCardId, int64_t inWid, int64_t outCardId, int64_t outWid) {
    // The arriving card fills the WheelCard fields and the leaving one the Chk fields; swapping
    // the pairs would reverse the exchange.
    sendWheelCard(OP::WHEEL_WAR_TEAMCARD_CHG, teamIndex, inCardId, inWid, outCardId, outWid);
}

void battleAmongManager::sendRescueAddReq(int64_t relationId, int64_t value) {
    // The card fields are reused here: the relation id travels as WheelCardID and the value as
    // WheelCardWID, with the team index fixed at 0.
    sendWheelCard(OP::WHEEL_WAR_TEAMRESCUE_ADD, 0, relationId, value);
}

void battleAmongManager::sendEnemySearchReq(int64_t uin, int64_t worldId) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = MT::WHEEL_WAR_TEAM_SEARCH;
    // The key is spelled worlidid here and in the enemy record read back by onWarRes, whereas rank
    // and fight records use worldid. The spellings belong to the message format and are not
    // interchangeable.
    req["searchinfo"] = {{"enemyuin", uin}, {"enemyworlidid", worldId}};
    send(std::move(req));
}

void battleAmongManager::sendOneInfoReq(int64_t uin, int64_t worldId) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = MT::WHEEL_WAR_ONE;
    req["oneinfo"] = {{"uin", uin}, {"worlidid", worldId}};
    send(std::move(req));
}

void battleAmongManager::sendEnemyFightReq(int64_t uin, int64_t worldId) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = MT::WHEEL_WAR_FIGHT;
    const json enemy = {{"enemyuin", uin}, {"enemyworlidid", worldId}};
    // The same opponent is put under both keys, so the two always name one target.
    req["searchinfo"] = enemy;
    req["fightinfo"] = enemy;
    send(std::move(req));
}

void battleAmongManager::sendCountBuyReq(int64_t count) {
    json req = playerdeps::request(MSG_TYPE::WHEEL_WAR_REQ);
    req["msgtype"] = MT::WHEEL_WAR_COUNT_BUY;
    req["attk_count"] = count;
    send(std::move(req));
}

// ---- answers ----

void battleAmongManager::replaceSummary(const json& self) {
    // Filled aside and moved in whole, so no id from the previous summary survives.
    SelfInfo s;
    s.rank = plat::jsonInt(self, "rank");
    s.attk_count = plat::jsonInt(self, "attk_count");
    s.attk_bought = plat::jsonInt(self, "attk_bought");
    s.team0_wid = ids(plat::jsonArray(self, "team0_wid"));
    s.team1_wid = ids(plat::jsonArray(self, "team1_wid"));
    s.rescue_team = ids(plat::jsonArray(self, "rescue_team"));
    selfInfo = std::move(s);
}

// Gives one entry per integer id, in the order sent, so an index in the list stays the team
// position. For ids 11, 12, 13 with 12 not in the bag the result is card, null, card; callers have
// to expect the null.
battleAmongManager::CardList battleAmongManager::teamFrom(const json& wids) const {
    CardList out;
    cardManager* bag = owner_.getCardManager();
    for (int64_t wid : ids(wids)) {
        auto card = bag ? bag->getCardByWid(wid) : nullptr;
        if (!card) {
            PLOG_WARN(kTag) << "team card " << wid << " is not in the bag; its place stays empty";
            out.push_back(nullptr);
            continue;
        }
        // Works on a copy because the HP is set to full for this mode and the bag's card must keep
        // its real HP. The copies are renewed at the next rebuild.
        auto copy = card->clone();
        copy->setHp(copy->getMaxHp());
        out.push_back(std::move(copy));
    }
    return out;
}

void battleAmongManager::rebuildTeams(const json& self) {
    vanguageTeamInfo = teamFrom(plat::jsonArray(self, "team0_wid"));
    middleTeamInfo = teamFrom(plat::jsonArray(self, "team1_wid"));
    // Of selfInfo only the rescue list is replaced here. The team answer takes this path without
    // replaceSummary, so the rank and attack counts stay as they were.
    selfInfo.rescue_team = ids(plat::jsonArray(self, "rescue_team"));
}

void battleAmongManager::onWarRes(const json& res) {
    if (!res.is_object()) return;
    // A refusal leaves all stored state alone. The whole answer goes along with the event, so a
    // listener can read both the code and the msgtype that was refused.
    if (const int64_t succ = plat::jsonInt(res, "succ"); succ != 0) {
        PLOG_INFO(kTag) << "wheel-war answer " << plat::jsonInt(res, "msgtype") << " refused with " << succ;
        dispatchEvent({{"name", EVENT::UPDATE_ERROR}, {"data", res}});
        return;
    }
    switch (plat::jsonInt(res, "msgtype")) {
        case MT::WHEEL_WAR_QUERY:
            // An answer without its expected part is dropped before anything changes: the old
            // state stays and no event goes out. The other branches do the same, except the
            // purchase answer.
            if (!isRecord(res, "self")) return;
            replaceSummary(res["self"]);
            rebuildTeams(res["self"]);
            // Both events wait until the summary and the teams are replaced; sent any earlier, a
            // listener could see a new summary beside old teams.
            dispatch(EVENT::UPDATE_RESCUE);
            dispatch(EVENT::ALL_INFO);
            return;
        case MT::WHEEL_TEAM:
            if (!isRecord(res, "self")) return;
            rebuildTeams(res["self"]);
            dispatch(EVENT::UPDATE_RESCUE);
            dispatch(EVENT::UPDATE_TEAM);
            return;
        case MT::WHEEL_WAR_TEAM_SEARCH: {
            if (!isRecord(res, "enemy")) return;
            const json& e = res["enemy"];
            // Starts from a fresh struct, so nothing of the previous opponent remains once it is
            // moved in.
            EnemyInfo info;
            info.rank = plat::jsonInt(e, "rank");
            info.name = plat::jsonText(e, "name");
            info.uin = plat::jsonInt(e, "uin");
            info.worldid = plat::jsonInt(e, "worlidid");
            info.clan_name = plat::jsonText(e, "clan_name");
            info.rescue_team = ids(plat::jsonArray(e, "rescue_team"));
            info.team_cards_1 = cardsOf(plat::jsonArray(e, "team_cards_1"));
            info.team_cards_2 = cardsOf(plat::jsonArray(e, "team_cards_2"));
            enemyInfo = std::move(info);
            dispatch(EVENT::UPDATE_ENEMYINFO);
            return;
        }
        case MT::WHEEL_WAR_FIGHT_RECORD: {
            if (!isList(res, "record")) return;
            std::vector<RecordEntry> list;
            for (const auto& r : res["record"])
                list.push_back({.AttackSide = plat::jsonInt(r, "attackside"),
                                .Result = plat::jsonInt(r, "result"),
                                .RankId = plat::jsonInt(r, "rankid"),
                                .WorldID = plat::jsonInt(r, "worldid"),
                                .FightTime = plat::jsonInt(r, "fighttime"),
                                .RoleName = plat::jsonText(r, "rolename"),
                                .Clan_Name = plat::jsonText(r, "clan_name")});
            // The records keep the order in which they were sent; the rank list below is sorted
            // instead.
            recordListInfo = std::move(list);
            dispatch(EVENT::UPDATE_RECORD);
            return;
        }
        case MT::WHEEL_WAR_RANK: {
            if (!isList(res, "rank")) return;
            std::vector<RankEntry> list;
            for (const auto& r : res["rank"])
                list.push_back({.RankId = plat::jsonInt(r, "rankid"),
                                .Uin = plat::jsonInt(r, "uin"),
                                .WorldID = plat::jsonInt(r, "worldid"),
                                .Cardid = plat::jsonInt(r, "cardid"),
                                .Cardlvl = plat::jsonInt(r, "cardlvl"),
                                .RoleName = plat::jsonText(r, "rolename"),
                                .Clan_Name = plat::jsonText(r, "clan_name")});
            // Puts the lowest rank number first whatever the order sent: 3, 1, 2 becomes 1, 2, 3.
            // Entries with the same number keep their order.
            std::stable_sort(list.begin(), list.end(), [](const RankEntry& a, const RankEntry& b) { return a.RankId < b.RankId; });
            rankListInfo = std::move(list);
            dispatch(EVENT::UPDATE_RANKLIST);
            return;
        }
        case MT::WHEEL_WAR_ONE: {
            if (!isRecord(res, "enemy")) return;
            const json& e = res["enemy"];
            RankOneInfo one;
            one.RankId = plat::jsonInt(e, "rank");
            one.Uin = plat::jsonInt(e, "uin");
            one.WorldID = plat::jsonInt(e, "worlidid");
            one.RoleName = plat::jsonText(e, "name");
            one.Clan_Name = plat::jsonText(e, "clan_name");
            one.team_cards_1 = cardsOf(plat::jsonArray(e, "team_cards_1"));
            one.team_cards_2 = cardsOf(plat::jsonArray(e, "team_cards_2"));
            rankOneInfo = std::move(one);
            dispatch(EVENT::UPDATE_RANKONE);
            return;
        }
        case MT::WHEEL_WAR_FIGHT:
            if (!isList(res, "wheelFight")) return;
            // The rounds are kept as raw json and not parsed here, so their reader has to check
            // the fields.
            wheelFightInfo = res["wheelFight"];
            dispatch(EVENT::UPDATE_FIGHTE);
            return;
        case MT::WHEEL_WAR_COUNT_BUY:
            // The summary is optional in this answer, and the event goes out with or without it.
            // The team cards are not rebuilt, because a purchase only needs the counts.
            if (isRecord(res, "self")) replaceSummary(res["self"]);
            dispatch(EVENT::UPDATE_COUNT_BUY);
            return;
        default: return;
    }
}

void battleAmongManager::onRankChg(const json& push) {
    // The push changes the rank alone but reuses ALL_INFO, so a listener of that event cannot take
    // it as proof that the teams were just reloaded.
    selfInfo.rank = plat::jsonInt(push, "rank");
    dispatch(EVENT::ALL_INFO);
}
