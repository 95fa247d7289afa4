/*
 * Turns arena answers into stored state and events, and packs the screens' wishes into requests. A
 * request changes nothing here: the two teams, the opponent, the lists and the counts change only
 * when an answer arrives at onPvpRes, which picks a handler by MsgType. Each handler writes its
 * state first and dispatches its event last, so a listener that reads the getters sees the new
 * values. info_ is shared: an all-data answer replaces it whole, while an opponent answer patches
 * its change count and flag, and that flag decides where getAtkTeam takes its cards from.
 */
#include "app/data/pvpManager.h"

#include <algorithm>
#include <cmath>

#include "app/data/cardManager.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/data/playerCard.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
constexpr const char* kTag = "pvp";
}  // namespace

pvpManager::pvpManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::JJC_RES, [this](const nlohmann::json& r) { onPvpRes(r); });
}

// ---- rules ----

int64_t pvpManager::winRateOf(int64_t wins, int64_t losses) {
    // Added as doubles, so two huge counts cannot overflow an integer sum. The guard below also
    // keeps 0 wins and 0 losses from dividing by zero. With 2 wins and 1 loss, 2 / 3 * 100 is
    // 66.67 and the result is 66.
    const double fights = static_cast<double>(wins) + static_cast<double>(losses);
    if (fights <= 0 || wins < 0) return 0;
    return static_cast<int64_t>(std::floor(static_cast<double>(wins) / fights * 100.0));
}

int64_t pvpManager::gloryPerHour(int64_t rank) {
    const db::Row* row = db::JjcTopDef().row(rank);
    return row ? row->intOr("gloryPerHour") : 0;
}

int64_t pvpManager::gradeEndWins(int64_t grade) {
    const db::Row* row = db::JjcLvlDef().row(grade);
    return row ? row->intOr("vnum") : 0;
}

// With needWin 50 and 47 wins this gives 3. A needWin of 0 makes the difference negative, for
// instance 0 - 120, and the clamp turns it into 0.
int64_t pvpManager::winsToNextGrade(int64_t needWin, int64_t wins) { return std::max<int64_t>(0, needWin - wins); }

int64_t pvpManager::totalLevel(const CardList& team) {
    int64_t sum = 0;
    for (const auto& c : team)
        if (c) sum += c->getLv();
    return sum;
}

// The size of the list cannot answer this, because teamOf keeps a null entry for a card it cannot
// find: a list of three nulls has no member.
bool pvpManager::hasMember(const CardList& team) {
    return std::any_of(team.begin(), team.end(), [](const auto& c) { return c != nullptr; });
}

// ---- teams ----

pvpManager::CardList pvpManager::fullHpCopies(const CardList& cards) {
    CardList out;
    out.reserve(cards.size());
    for (const auto& c : cards) {
        if (!c) {
            // The null is carried over so that position i of the result still matches position i
            // of the input.
            out.push_back(nullptr);
            continue;
        }
        // HP is set on a clone because the source may be the bag's own card, whose real HP must
        // stay as it is.
        auto copy = c->clone();
        copy->setHp(copy->getMaxHp());
        out.push_back(std::move(copy));
    }
    return out;
}

// Only WIDs are read from the answer; the cards themselves come from the bag. WIDs 11, 12, 13 with
// 12 unknown to the bag give card 11, null, card 13, so callers must test each entry. Without a
// bag every entry is null.
pvpManager::CardList pvpManager::teamOf(const nlohmann::json& team, bool copies) const {
    cardManager* bag = owner_.getCardManager();
    CardList out;
    for (const auto& e : plat::jsonArray(team, "TeamCards")) {
        const int64_t wid = plat::jsonInt(e, "WID");
        auto card = bag ? bag->getCardByWid(wid) : nullptr;
        if (!card) PLOG_WARN(kTag) << "arena team names card " << wid << ", which the bag does not hold";
        out.push_back(std::move(card));
    }
    // With copies false the list shares its cards with the bag, so a later change to such a card
    // shows in the team as well.
    return copies ? fullHpCopies(out) : out;
}

pvpManager::CardList pvpManager::getAtkTeam() const {
    // For any flag but 1 the returned list points at the cards held in atkTeam_, so a change to
    // one of them lasts. With flag 1 each call makes new copies: two calls return different
    // objects, and changes made to one result are not seen in the next.
    if (info_.flag != 1) return atkTeam_;
    cardManager* bag = owner_.getCardManager();
    return bag ? fullHpCopies(bag->getTeamByIndex(1)) : CardList{};
}

namespace {
std::shared_ptr<playerCard> byWid(const pvpManager::CardList& team, int64_t wid) {
    for (const auto& c : team)
        if (c && c->getWid() == wid) return c;
    return nullptr;
}
}  // namespace

// getAtkTeam returns a temporary list here; the shared pointer handed back keeps the found card
// alive after that list is gone.
std::shared_ptr<playerCard> pvpManager::getAtkTeamPlayerByWid(int64_t wid) const { return byWid(getAtkTeam(), wid); }
std::shared_ptr<playerCard> pvpManager::getDefTeamPlayerByWid(int64_t wid) const { return byWid(defTeam_, wid); }

// Compares group ids and not WIDs, so a different card of the same group also counts as being on
// the team.
bool pvpManager::groupOnTeam(const CardList& team, int64_t groupId) {
    return std::any_of(team.begin(), team.end(), [groupId](const auto& c) { return c && c->getGroupId() == groupId; });
}

bool pvpManager::isCardOnPvpAtkTeam(int64_t groupId) const { return groupOnTeam(getAtkTeam(), groupId); }
bool pvpManager::isCardOnPvpDefTeam(int64_t groupId) const { return groupOnTeam(defTeam_, groupId); }

// ---- requests ----

void pvpManager::send(int type, const char* part, nlohmann::json fields) {
    auto req = playerdeps::request(MSG_TYPE::JJC_REQ);
    req["MsgType"] = type;
    // The default fields value is JSON null, not an object, so a request without fields carries
    // just its type. Otherwise the first write to req[part] creates the nested object.
    if (part && fields.is_object())
        for (auto& [k, v] : fields.items()) req[part][k] = v;
    playerdeps::send(MSG_TYPE::JJC_REQ, req);
}

// A zero pair marks the side that takes no part. Adding card 70 of ID 9 sends 0, 0, 70, 9;
// removing it from a team sends 70, 9, 0, 0; a swap fills both pairs.
void pvpManager::sendChange(int type, const char* part, int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId) {
    send(type, part, {{"JjcCardWid", teamWid}, {"JjcCardID", teamId}, {"PkgCardWid", pkgWid}, {"PkgCardID", pkgId}});
}

void pvpManager::reqAllPvpInfo() { send(CLT_MSG_TYPE::CLT_JJC_ALL); }
void pvpManager::reqChgEnemy() { send(CLT_MSG_TYPE::CLT_JJC_GET_ONE); }
void pvpManager::sendAddAtkTeamPlayer(int64_t pkgWid, int64_t pkgId) { chgAtkTeamPlayer(0, 0, pkgWid, pkgId); }
void pvpManager::sendRemoveAtkTeamPlayer(int64_t teamWid, int64_t teamId) { chgAtkTeamPlayer(teamWid, teamId, 0, 0); }
void pvpManager::chgAtkTeamPlayer(int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId) {
    sendChange(CLT_MSG_TYPE::CLT_JJC_CHG_ATTK_CARD, "AttkChg", teamWid, teamId, pkgWid, pkgId);
}
void pvpManager::sendAddDefTeamPlayer(int64_t pkgWid, int64_t pkgId) { chgDefTeamPlayer(0, 0, pkgWid, pkgId); }
void pvpManager::sendRemoveDefTeamPlayer(int64_t teamWid, int64_t teamId) { chgDefTeamPlayer(teamWid, teamId, 0, 0); }
void pvpManager::chgDefTeamPlayer(int64_t teamWid, int64_t teamId, int64_t pkgWid, int64_t pkgId) {
    sendChange(CLT_MSG_TYPE::CLT_JJC_CHG_CARD, "Chg", teamWid, teamId, pkgWid, pkgId);
}
// Uses the same type and part as a defence card change; what differs is that the part holds Lineup
// and no card fields.
void pvpManager::saveCampSel(int64_t lineup) { send(CLT_MSG_TYPE::CLT_JJC_CHG_CARD, "Chg", {{"Lineup", lineup}}); }
void pvpManager::reqDefenceInfo() { send(CLT_MSG_TYPE::CLT_JJC_SELF_ENEMY); }
void pvpManager::reqEnterPvp(int64_t top) {
    send(CLT_MSG_TYPE::CLT_JJC_ENTER, "Enter", {{"TeamIdx", TeamIndex}, {"EnemyTop", top}});
}
void pvpManager::reqRankInfo() { send(CLT_MSG_TYPE::CLT_JJC_TOP); }
void pvpManager::reqTeamCardView(int64_t top) { send(CLT_MSG_TYPE::CLT_JJC_VIEW, "View", {{"Top", top}}); }
void pvpManager::reqShopInfo() { send(CLT_MSG_TYPE::CLT_JJC_SHOP_INFO_REQ); }
void pvpManager::reqBuyItem(int64_t id) { send(CLT_MSG_TYPE::CLT_JJC_SHOP_BUY_REQ, "Buy", {{"ID", id}}); }
void pvpManager::reqBuyFightNum() { send(CLT_MSG_TYPE::CLT_JJC_ATTK_NUM_BUY); }

// ---- answers ----

void pvpManager::onPvpRes(const nlohmann::json& res) {
    // Answer kinds have their own numbering and must not be compared with the request types: 2 is
    // a defence change in CLT_MSG_TYPE but a single opponent in PVP_MSG_TYPE.
    switch (plat::jsonInt(res, "MsgType")) {
        case PVP_MSG_TYPE::PVP_ALL: onAllInfo(plat::jsonObject(res, "Info")); break;
        case PVP_MSG_TYPE::PVP_ENEMY_ONE: onEnemy(plat::jsonObject(res, "Enemy")); break;
        // Goes through the same handler as a drawn opponent, so this answer overwrites enemy_ and
        // enemyCards_ and also sets the change count and flag.
        case PVP_MSG_TYPE::PVP_SELF_ENEMY: onEnemy(plat::jsonObject(res, "SelfEnemy")); break;
        case PVP_MSG_TYPE::PVP_ENTER: {
            const auto& enter = plat::jsonObject(res, "Enter");
            // A Succ of 0 means accepted. A refusal is only logged, with no event, so a screen
            // waiting for ENTER_PVP is not told of it.
            if (const int64_t succ = plat::jsonInt(enter, "Succ"); succ != 0)
                PLOG_INFO(kTag) << "arena enter refused with " << succ;
            else
                dispatchEvent({{"name", PVP_EVENT::ENTER_PVP}, {"spy", plat::jsonInt(enter, "Spy")}});
            break;
        }
        case PVP_MSG_TYPE::PVP_FIGHT:
            if (const int64_t succ = plat::jsonInt(plat::jsonObject(res, "Fight"), "Succ"); succ != 0)
                PLOG_INFO(kTag) << "arena fight refused with " << succ;
            else
                dispatchEvent({{"name", PVP_EVENT::START_FIGHT}, {"data", res}});
            break;
        case PVP_MSG_TYPE::PVP_TOP: onTop(plat::jsonObject(res, "Top")); break;
        case PVP_MSG_TYPE::PVP_TEAM:
            // The defence team holds the bag's own cards, the attack team below full-HP copies.
            // Both answers raise the same UPDATE_TEAM event, which does not say which team
            // changed.
            defTeam_ = teamOf(plat::jsonObject(res, "Team"), false);
            dispatch(PVP_EVENT::UPDATE_TEAM);
            break;
        case PVP_MSG_TYPE::PVP_ATTK_TEAM:
            atkTeam_ = teamOf(plat::jsonObject(res, "AttkTeam"), true);
            dispatch(PVP_EVENT::UPDATE_TEAM);
            break;
        // The viewed cards are passed on as raw records inside the event and are not kept in the
        // manager.
        case PVP_MSG_TYPE::PVP_VIEW: dispatchEvent({{"name", PVP_EVENT::VIEW_TEAM}, {"cards", plat::jsonArray(res, "Cards")}}); break;
        case PVP_MSG_TYPE::PVP_SHOP_INFO:
            shopCounts_.clear();
            for (const auto& e : plat::jsonArray(plat::jsonObject(res, "ShopInfo"), "One"))
                shopCounts_.push_back({plat::jsonInt(e, "ID"), plat::jsonInt(e, "BuyNum")});
            dispatch(PVP_EVENT::GLORY_STORE);
            break;
        case PVP_MSG_TYPE::PVP_BUY: onBuy(plat::jsonObject(res, "Buy")); break;
        default: PLOG_WARN(kTag) << "arena answer of unknown kind " << plat::jsonInt(res, "MsgType"); break;
    }
}

void pvpManager::onAllInfo(const nlohmann::json& info) {
    const auto& base = plat::jsonObject(info, "JjcBase");
    PvpInfo next;
    next.rank = plat::jsonInt(base, "Top");
    next.winNum = plat::jsonInt(base, "VNum");
    next.failNum = plat::jsonInt(base, "FNum");
    next.pvpLv = plat::jsonInt(base, "Lvl");
    // Derived values come after the counts, grade and rank they are computed from; moved above
    // those reads they would work on the zeros of a fresh PvpInfo.
    next.winRate = winRateOf(next.winNum, next.failNum);
    next.needWin = gradeEndWins(next.pvpLv);
    next.curGlory = owner_.getPvpGlory();
    next.maxGlory = kMaxGlory;
    next.gloryAward = gloryPerHour(next.rank);
    next.addFightNumTime = plat::jsonInt(info, "NextAttackNumAddTime");
    next.DefendLineup = plat::jsonInt(info, "DefendLineup");
    next.fightNum = plat::jsonInt(info, "FightNum");
    next.chgNum = plat::jsonInt(info, "ChgNum");
    // Done before the event, so that a listener calling getAtkTeam gets the team of this answer
    // and not the bag's first team.
    info_ = next;  // the flag starts again at 0
    defTeam_ = teamOf(plat::jsonObject(info, "Team"), false);
    atkTeam_ = teamOf(plat::jsonObject(info, "AttkTeam"), true);
    dispatch(PVP_EVENT::ALL_INFO);
    owner_.dispatchProgressEvent(MSG_TYPE::JJC_RES);
}

void pvpManager::onEnemy(const nlohmann::json& enemy) {
    const auto& base = plat::jsonObject(enemy, "JjcBase");
    EnemyInfo next;
    next.name = plat::jsonText(enemy, "Name");
    // A nonzero Npc marks a robot, whose name comes from the table. If the row is missing, the
    // name sent in the answer stays.
    if (const int64_t npc = plat::jsonInt(enemy, "Npc"); npc != 0) {
        if (const db::Row* robot = db::JjcRobotDef().row(npc)) next.name = std::string(robot->strOr("name"));
        else PLOG_WARN(kTag) << "arena robot " << npc << " has no row";
    }
    next.lv = plat::jsonInt(enemy, "RoleLvl");
    next.top = plat::jsonInt(base, "Top");
    next.winNum = plat::jsonInt(base, "VNum");
    next.failNum = plat::jsonInt(base, "FNum");
    next.pvpLv = plat::jsonInt(base, "Lvl");
    next.needWin = gradeEndWins(next.pvpLv);
    next.winRate = winRateOf(next.winNum, next.failNum);
    next.gloryAward = gloryPerHour(next.top);
    next.curGlory = owner_.getPvpGlory();
    next.maxGlory = kMaxGlory;
    enemy_ = std::move(next);
    enemyCards_.clear();
    for (const auto& record : plat::jsonArray(enemy, "Cards")) {
        // Opponent cards are built from their records, not looked up in the bag. A record that
        // yields no card is dropped without a placeholder, so positions here can differ from the
        // answer: A, unknown, B becomes A, B.
        if (auto c = playerCard::fromRecord(record)) enemyCards_.push_back(std::move(c));
        else PLOG_WARN(kTag) << "opponent card of unknown kind " << plat::jsonInt(record, "ID");
    }
    info_.chgNum = plat::jsonInt(enemy, "ChgNum");
    // Flag 1 switches getAtkTeam to the bag's first team until a later opponent or all-data answer
    // sets it again.
    info_.flag = plat::jsonInt(enemy, "Flag");
    dispatch(PVP_EVENT::UPDATE_ENEMYINFO);
}

void pvpManager::onTop(const nlohmann::json& top) {
    rankList_.clear();
    for (const auto& e : plat::jsonArray(top, "One")) {
        RankEntry entry;
        entry.name = plat::jsonText(e, "Name");
        if (const int64_t npc = plat::jsonInt(e, "Npc"); npc != 0)
            if (const db::Row* robot = db::JjcRobotDef().row(npc)) entry.name = std::string(robot->strOr("name"));
        entry.lv = plat::jsonInt(e, "RoleLvl");
        entry.pvpLv = plat::jsonInt(e, "JjcLvl");
        entry.cardId = plat::jsonInt(e, "CardID");
        entry.cardLv = plat::jsonInt(e, "CardLvl");
        entry.rank = plat::jsonInt(e, "Top");
        // This key is lower case, unlike its neighbours, and JSON keys are case-sensitive.
        entry.win = plat::jsonInt(e, "win");
        rankList_.push_back(std::move(entry));
    }
    dispatch(PVP_EVENT::UPDATE_RANKLIST);
}

void pvpManager::onBuy(const nlohmann::json& buy) {
    if (const int64_t succ = plat::jsonInt(buy, "Succ"); succ != 0) {
        PLOG_INFO(kTag) << "glory purchase refused with " << succ;
        return;
    }
    const auto& one = plat::jsonObject(buy, "One");
    const int64_t id = plat::jsonInt(one, "ID");
    // The answer's count replaces the old one and is not added to it: 2 held and BuyNum 3 gives 3.
    // An id missing from the list adds no entry, yet the event still goes out.
    for (auto& e : shopCounts_)
        if (e.id == id) e.buyNum = plat::jsonInt(one, "BuyNum");
    dispatch(PVP_EVENT::STORE_BUY);
}
