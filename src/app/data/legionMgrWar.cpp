// The legion war: the phase record, the card pool and the four towns, the situation of the own
// and the enemy legions, records, ranking, the attack result and its fighting markers, the gate's
// defenders and the award state. Everything of one legion's war goes when the legion id changes,
// so a new legion never sees the last one's towns, enemies or result.
#include <algorithm>

#include "app/data/db/Tables.h"
#include "app/data/legionCard.h"
#include "app/data/legionMgr.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
using json = nlohmann::json;

bool isObj(const json& r, const char* key) { return r.is_object() && r.contains(key) && r[key].is_object(); }
}  // namespace

// The check runs on access: this call compares the stored id with getLegionId() and, on a
// mismatch, puts a default WarState in place before handing it out. No join or leave hook is
// needed, but a reference or pointer into the old contents must not be kept across a change of
// legion.
legionMgr::WarState& legionMgr::war() const {
    const int64_t id = getLegionId();
    if (war_.legionId != id) {
        war_ = WarState{};
        war_.legionId = id;
    }
    return war_;
}

bool legionMgr::isJoinWar() const { return plat::jsonInt(getCurPhaseInfo(), "HasJoin") == 1; }

// Joining is the precondition, then the flag of the phase record decides quickly. The pool is
// searched as well because TEAM_INFO and TEAM_CHG answers bring new cards without touching the
// phase record, whose flag can therefore lag behind.
bool legionMgr::isSubCard() const {
    if (!isJoinWar()) return false;
    if (plat::jsonInt(getCurPhaseInfo(), "HasSubCard") == 1) return true;
    for (const auto& c : getWarCards())
        if (isMyOwn(c)) return true;
    return false;
}

// Edits the stored phase record in place, so isJoinWar() changes at once instead of waiting for
// the next PHASE answer, which replaces the record. With JoinTotal at 4, a call with true leaves
// 5; a call with false clears only HasJoin.
void legionMgr::setHasJoinWar(bool joined) {
    json& phase = war().phase;
    if (joined) {
        phase["HasJoin"] = 1;
        phase["JoinTotal"] = plat::jsonInt(phase, "JoinTotal") + 1;
    } else {
        phase["HasJoin"] = 0;
    }
}

// Positions count from 1, so position 2 reads list[1]; the lower bound is tested before the cast,
// as a negative value would turn into a huge index. The pointer leads into the stored list and is
// void once an INFO answer or a change of legion replaces it.
const json* legionMgr::getEnemyInfo(int position) const {
    const json& list = war().enemies;
    if (position < 1 || position > 3 || !list.is_array() || static_cast<size_t>(position) > list.size()) return nullptr;
    const json& e = list[static_cast<size_t>(position) - 1];
    return e.is_object() ? &e : nullptr;
}

// Answers true once for each newer fight and remembers its time, so asking already uses up the
// marker. For one key, the times 100, 100, 90, 120 give true, false, false, true.
bool legionMgr::canPlayAttackedAnim(int64_t fightTime, int64_t key) {
    if (fightTime <= 0 || key == 0) return false;
    auto& memory = war().warTimeMsg;
    auto it = memory.find(key);
    if (it == memory.end() || it->second < fightTime) {
        memory[key] = fightTime;
        return true;
    }
    return false;
}

// The old team is cleared first, so a value that is no array leaves an empty team. Records that
// yield no card are skipped, which means that an index in the team need not match the index in the
// answer.
void legionMgr::setEnemyTeam(const json& cards) {
    auto& team = war().enemyTeam;
    team.clear();
    if (!cards.is_array()) return;
    for (const auto& record : cards)
        if (auto c = legionCard::create(db::cardDef().row(plat::jsonInt(record, "Id")), record)) team.push_back(std::move(c));
}

// ---- requests ----

void legionMgr::sendWar(int type, json fields) {
    // Fields are laid over the fresh request after Type, each replacing the whole member of its
    // name without merging. That is why the team changes below first take the request's own
    // TeamChg and fill it in. The parameter is a copy, so its values can be moved out.
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ);
    req["Type"] = type;
    for (auto& [k, v] : fields.items()) req[k] = std::move(v);
    playerdeps::send(MSG_TYPE::CLAN_WAR_REQ, req);
}

void legionMgr::warPhaseReq() { sendWar(WAR_TYPE::PHASE); }
void legionMgr::warJoinReq() { sendWar(WAR_TYPE::JOIN); }
void legionMgr::warSituationInfoReq() { sendWar(WAR_TYPE::INFO); }
void legionMgr::warDefendInfoReq() { sendWar(WAR_TYPE::TEAM_INFO); }
void legionMgr::warActCountReq() { sendWar(WAR_TYPE::ATTK_BUY); }
void legionMgr::warRecordReq() { sendWar(WAR_TYPE::RECORD, {{"LastId", 0}, {"Num", kRecordNum}}); }
void legionMgr::warRankInfoReq() { sendWar(WAR_TYPE::TOP_INFO, {{"LastId", 0}, {"Num", kTopNum}}); }
void legionMgr::selectLineUp(int formation) { sendWar(WAR_TYPE::LINEUP, {{"LineUp", formation}}); }

void legionMgr::warSubCardReq(int64_t wid, int64_t id) {
    // Copied by value, since the request it comes from is a temporary that ends with this
    // statement.
    auto chg = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ)["TeamChg"];
    chg["Type"] = TEAM_CHG_TYPE::ADD;
    chg["Add"] = {{"ID", id}, {"WID", wid}};
    sendWar(WAR_TYPE::TEAM_CHG, {{"TeamChg", chg}});
}

void legionMgr::warTeamChgReq(int op, int pos, int64_t teamIdx, int64_t packIdx) {
    auto chg = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ)["TeamChg"];
    chg["Type"] = TEAM_CHG_TYPE::SET;
    chg["Set"] = {{"Op", op}, {"Pos", pos}, {"TeamIdx", teamIdx}, {"PackIdx", packIdx}};
    sendWar(WAR_TYPE::TEAM_CHG, {{"TeamChg", chg}});
}

void legionMgr::warSetLineUpReq(int pos, int lineUp) {
    auto chg = playerdeps::request(MSG_TYPE::CLAN_WAR_REQ)["TeamChg"];
    chg["Type"] = TEAM_CHG_TYPE::LINEUP;
    chg["Lineup"] = {{"Pos", pos}, {"LineUp", lineUp}};
    sendWar(WAR_TYPE::TEAM_CHG, {{"TeamChg", chg}});
}

void legionMgr::enterLegionFight(int64_t target, int gate) {
    sendWar(WAR_TYPE::ENTER, {{"Enter", {{"Target", target}, {"Pos", gate}, {"TeamIdx", 0}}}});
}

// ---- answers ----

void legionMgr::warDataRes(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refused operation stores nothing. During sign-up a member also asks for the teams again,
    // so that cards and towns are replaced by the server's current ones.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        const json& phase = getCurPhaseInfo();
        if (plat::jsonInt(phase, "Type") == WAR_PHASE::SIGNUP && plat::jsonInt(phase, "HasJoin") == 1) warDefendInfoReq();
        return;
    }
    WarState& w = war();
    const json& teams = plat::jsonObject(res, "Teams");
    switch (plat::jsonInt(res, "Type")) {
        case WAR_TYPE::PHASE:
            warRewardQueryReq();
            // Without a Phase object the old record stays, though the event still goes out. The
            // guard also keeps the record an object, which setHasJoinWar() needs to write into it
            // by key.
            if (isObj(res, "Phase")) w.phase = res["Phase"];
            dispatchEvent({{"name", QUERY_WAR_PHASE}, {"data", res}});
            break;
        case WAR_TYPE::JOIN: dispatchEvent({{"name", WAR_TEAM_CHG}, {"data", res}}); break;
        case WAR_TYPE::INFO:
            if (isObj(res, "Info")) {
                // The own record must be stored first, because the enemy list is read out of that
                // stored copy.
                w.self = res["Info"];
                w.enemies = plat::jsonArray(w.self, "Enemys");
            }
            dispatchEvent({{"name", WAR_MAP_INFO}, {"state", WAR_TYPE::INFO}});
            break;
        case WAR_TYPE::TEAM_INFO:
            w.cards = plat::jsonArray(teams, "Cards");
            w.towns = plat::jsonArray(teams, "Teams");
            dispatchEvent({{"name", WAR_TEAM_CHG}, {"data", res}});
            break;
        case WAR_TYPE::TEAM_CHG:
            // Only the card pool is taken from this answer; the towns follow with the TEAM_INFO
            // answer requested here.
            warDefendInfoReq();
            w.cards = plat::jsonArray(teams, "Cards");
            dispatchEvent({{"name", WAR_TEAM_CHG}, {"data", res}});
            break;
        case WAR_TYPE::RECORD:
            w.records = plat::jsonArray(res, "Records");
            // Carries no data and is shared with TOP_INFO, so listeners read the stored records
            // and ranking.
            dispatchEvent({{"name", WAR_LEGION_RANK}});
            break;
        case WAR_TYPE::TOP_INFO:
            w.tops = plat::jsonObject(res, "Tops");
            dispatchEvent({{"name", WAR_LEGION_RANK}});
            break;
        case WAR_TYPE::ENTER: {
            const json& enter = plat::jsonObject(res, "Enter");
            if (plat::jsonInt(enter, "IsEmpty") == 1)
                playerdeps::showMsgTips(MESSAGE_TIPS("WAR_ENEMY_EMPTY"));
            else
                playerdeps::pushLegionAttackView(plat::jsonInt(enter, "Spy"));
            break;
        }
        case WAR_TYPE::LINEUP: dispatchEvent({{"name", WAR_FIGHT}, {"data", res}}); break;
        case WAR_TYPE::ATTK_BUY: dispatchEvent({{"name", WAR_MAP_INFO}, {"state", WAR_TYPE::ATTK_BUY}}); break;
        case WAR_TYPE::RESULT:
            // Stored before the event, so listeners find the new result. Awards and situation are
            // requested again, as the stored ones date from before it.
            w.result = plat::jsonObject(res, "Result");
            warRewardQueryReq();
            warSituationInfoReq();
            dispatchEvent({{"name", WAR_RESULT}, {"state", WAR_TYPE::RESULT}});
            break;
        default: break;
    }
}

// ---- awards ----

void legionMgr::sendAward(int type, int64_t id) {
    auto req = playerdeps::request(MSG_TYPE::CLAN_WAR_AWARD_REQ);
    req["Type"] = type;
    req["ID"] = id;
    playerdeps::send(MSG_TYPE::CLAN_WAR_AWARD_REQ, req);
}

void legionMgr::warRewardQueryReq() { sendAward(WAR_REWARD_TYPE::QUERY, 0); }
void legionMgr::getPersonRewardReq(int64_t id) { sendAward(WAR_REWARD_TYPE::SCORE_AWARD, id); }
void legionMgr::getWarRewardReq(int64_t id) { sendAward(WAR_REWARD_TYPE::TOP_AWARD, id); }

// Looks for the row whose topMin to topMax range, both ends included, holds the last rank: rank 5
// falls in a row from 4 to 10. The first match wins; no rank, or one outside the ranges, gives
// nullopt.
std::optional<int64_t> legionMgr::getLastRankRewardId() const {
    const int64_t last = plat::jsonInt(warRewardInfo_, "LastTop");
    if (last <= 0) return std::nullopt;
    for (const auto& row : db::clanWarTopAwardDef().rows())
        if (row.intOr("topMin") <= last && last <= row.intOr("topMax")) return row.key();
    return std::nullopt;
}

// The order of the tests matters: too low a score is UNDONE whatever the awarded list says. With a
// score of 600, a row of 600 is reached and is FINISH if its id is listed, otherwise AWARD.
int legionMgr::scoreAwardState(int64_t id, int64_t rowScore) const {
    if (rowScore > plat::jsonInt(warRewardInfo_, "Score")) return SCORE_AWARD_STATE::UNDONE;
    const json& done = plat::jsonArray(warRewardInfo_, "ScoreAwarded");
    // The type is tested first because get() throws on a value that is not a number.
    if (std::any_of(done.begin(), done.end(), [id](const json& v) { return v.is_number_integer() && v.get<int64_t>() == id; }))
        return SCORE_AWARD_STATE::FINISH;
    return SCORE_AWARD_STATE::AWARD;
}

void legionMgr::onWarRewardRsp(const json& res) {
    const int64_t succ = plat::jsonInt(res, "Succ");
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    // Replaces the award state whole, whichever award request was answered, and does so before the
    // events so that listeners read the new state.
    warRewardInfo_ = res;
    dispatchEvent({{"name", WAR_REWARD}, {"data", res}});
    if (plat::jsonInt(res, "Type") == WAR_REWARD_TYPE::SCORE_AWARD) dispatchEvent({{"name", WAR_REWARD_REFRESH}, {"state", 2}});
}
