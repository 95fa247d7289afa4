/*
 * Turns the server's manor answers into one state and derives the display records from it.
 * Requests go out through send, which notes the sub-code to announce; onManorRes then builds a new
 * state, swaps it in and dispatches MANOR_UPDATE. Nothing is recomputed at that point: the record
 * getters each refill one member record when called and return a reference to it, so the next call
 * overwrites what an earlier caller still holds. A building id of 0 stands for "not there"
 * throughout.
 */
#include "app/data/Manor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "message.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Saturate.h"

namespace {

// Counts come from the server: kept within a range where the yield products cannot overflow.
int64_t clampCount(int64_t n) {
    constexpr int64_t kLimit = int64_t{1} << 40;
    return std::clamp(n, -kLimit, kLimit);
}

// Slots count from 1, as the table's column names do, while the arrays the results go into start
// at 0.
Manor::CostItem costOf(const db::Row& row, int slot) {
    return {row.intOr(db::FieldName::numbered("costId", slot)), row.intOr(db::FieldName::numbered("costNum", slot))};
}

std::string moneyName(int64_t id) {
    const db::Row* row = db::moneyDesc().row(id);
    return row ? std::string(row->strOr("name")) : std::string();
}

const mainPlayer* player() { return currentMainPlayer().get(); }

// (1 + n / 100) × (L² + base) × rate in double precision, in that order, floored: what the
// server pays, one less than the exact product for some counts (level 1 after 20 levies: 7343).
int64_t yieldOf(int64_t level, int64_t count, int64_t base, int64_t rate) {
    // Level 1 after 50 levies gives 1.5 × (1 + 50) × 120 = 9180 gold. Keep the order of the
    // operations: an integer or regrouped product would round differently and no longer match the
    // server.
    const double v = (1 + static_cast<double>(clampCount(count)) / 100) *
                     static_cast<double>(plat::satAdd(plat::satMul(level, level), base)) * static_cast<double>(rate);
    constexpr double kLimit = 9.0e18;  // within int64_t
    // The clamp has to come before the cast, since converting a double outside int64_t's range is
    // undefined behaviour.
    return static_cast<int64_t>(std::floor(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

Manor::Manor() {
    // Groups the production rows by the studio building that offers them, once, because the table
    // does not depend on the answers. Ids are kept here and getStudioOutputResLists looks the rows
    // up again.
    for (const db::Row& row : db::buildingForgeDef().rows()) forgeLists_[row.intOr("buildingid")].push_back(row.key());
    // The handler captures this, so the subscription is held in a member and must not outlive the
    // object.
    answer_ = playerdeps::onAnswer(MSG_TYPE::MANOR_RSP, [this](const nlohmann::json& r) { onManorRes(r); });
}

Manor::~Manor() = default;

// The last state and records stay readable afterwards. Requests can still be sent, but their
// answers no longer change anything here.
void Manor::detach() { answer_.reset(); }

int64_t Manor::goldYield(int64_t level, int64_t levies) { return yieldOf(level, levies, 50, 120); }

int64_t Manor::crystalYield(int64_t level, int64_t collections) { return yieldOf(level, collections, 75, 30); }

int64_t Manor::cutCDCost(int64_t seconds) {
    if (seconds <= 0) return 0;
    // Quotient plus remainder rounds up without adding to seconds, which could overflow: 30 s cost
    // 1, 31 s cost 2, 60 s cost 2.
    return seconds / 30 + (seconds % 30 != 0 ? 1 : 0);
}

// --- requests ---------------------------------------------------------------------------------

void Manor::send(int msgType, int announceAs, int64_t buildingId, int64_t forgeId, int64_t lineUp) {
    // Stored before the message goes out, so its answer finds it. With two requests under way, say
    // LEVELUP and then CD, both answers are announced as CD. Listeners should therefore reread the
    // state and not infer from the type what changed.
    curMsgType_ = announceAs;
    auto req = playerdeps::request(MSG_TYPE::MANOR_REQ);
    req["MsgType"] = msgType;
    req["Buildingid"] = buildingId;
    req["ForgeId"] = forgeId;
    req["LineupId"] = lineUp;
    playerdeps::send(MSG_TYPE::MANOR_REQ, req);
}

namespace {
// Yields 0 for a type the last answer did not hold; the requests below then carry 0 as their
// building id.
int64_t idOf(const Manor::State& s, int type) {
    const auto it = s.buildings.find(type);
    return it == s.buildings.end() ? 0 : it->second.buildingId;
}
}  // namespace

void Manor::infoReq() { send(MsgType::QUERY, MsgType::QUERY, 0); }
void Manor::buildingLvUpReq(int type) { send(MsgType::LEVELUP, MsgType::LEVELUP, idOf(state_, type)); }
// Buying a rank travels as a LEVELUP with the rank's id in the building field. Only the announced
// code differs, which lets listeners tell it from a building's level-up.
void Manor::buyChopReq(int64_t rankId) { send(MsgType::LEVELUP, MsgType::BUYOFFICIAL, rankId); }
void Manor::collectGold() { send(MsgType::MONEY, MsgType::MONEY, idOf(state_, Type::CASTLE)); }
void Manor::forgeReq(int64_t forgeRowId) { send(MsgType::FORGE, MsgType::FORGE, idOf(state_, Type::STUDIO), forgeRowId); }
void Manor::promoteLineUpReq(int lineUp) { send(MsgType::LINEUP, MsgType::LINEUP, idOf(state_, Type::COMMAND), 0, lineUp); }
void Manor::collectPebble() { send(MsgType::SHUIJING, MsgType::SHUIJING, idOf(state_, Type::STOPE)); }
void Manor::speedUpCD(int type) { send(MsgType::CD, MsgType::CD, idOf(state_, type)); }
void Manor::forgeFinish() { send(MsgType::FORGE_FINISH, MsgType::FORGE_FINISH, idOf(state_, Type::STUDIO)); }

void Manor::salaryTime() {
    const int64_t rank = getChopId();
    // Without a rank nothing is sent, and the code of the previous request stays in place for its
    // answer.
    if (rank == 0) return;
    send(MsgType::SALARY, MsgType::SALARY, rank);
}

// --- answer -----------------------------------------------------------------------------------

void Manor::onManorRes(const nlohmann::json& res) {
    // The answer names no sub-code: it is announced with the last request's, which stays right
    // whatever answer was lost before it.
    const int type = curMsgType_;
    const int64_t succ = plat::jsonInt(res, "Succ");
    // A refusal only shows its tip: the old state stays and no MANOR_UPDATE follows, so a screen
    // waiting for that event hears nothing.
    if (succ != 0) {
        playerdeps::showErrorTips(succ);
        return;
    }
    const auto& info = plat::jsonObject(res, "info");
    // Filled from scratch and not merged into state_, so a building the answer leaves out is gone
    // afterwards.
    State s;
    for (const auto& b : plat::jsonArray(info, "buildings")) {
        const int64_t id = plat::jsonInt(b, "Buildingid");
        const db::Row* row = db::buildingDef().row(id);
        if (!row) {
            PLOG_WARN("manor") << "no buildingDef row " << id << "; building skipped";
            continue;
        }
        // The map key comes from the table row, not from the answer. Should two buildings share a
        // type, the later one in the list wins.
        s.buildings[static_cast<int>(row->intOr("type"))] = {id, plat::jsonInt(b, "LevelupTime")};
    }
    const auto& levels = plat::jsonArray(info, "LineupLevels");
    // The shorter of the two lists sets the end: surplus levels are ignored and missing ones stay
    // 0.
    for (size_t i = 0; i < s.lineUpLv.size() && i < levels.size(); ++i)
        s.lineUpLv[i] = levels[i].is_number_integer() ? levels[i].get<int64_t>() : 0;
    s.forgeTime = plat::jsonInt(info, "ForgeTime");
    s.forgeId = plat::jsonInt(info, "ForgeId");
    s.goldFreeCount = plat::jsonInt(info, "MoneyFreeCount");
    s.goldRmbCount = plat::jsonInt(info, "MoneyRMBCount");
    s.pebbleFreeCount = plat::jsonInt(info, "ShuijingFreeCount");
    s.pebbleRmbCount = plat::jsonInt(info, "ShuijingRMBCount");
    s.salaryTime = plat::jsonInt(info, "NextSalaryTime");
    // The swap must precede the dispatch, because listeners read the new state through the getters
    // while handling the event.
    state_ = std::move(s);
    dispatchEvent({{"name", EVENT_CODE::MANOR_UPDATE}, {"type", type}});
}

// --- records ----------------------------------------------------------------------------------

const db::Row* Manor::rowOf(int type) const {
    // The row found is that of the building's present level: type and level are both columns of
    // buildingDef, so a level-up reaches the client as another id of the same type.
    const int64_t id = idOf(state_, type);
    return id ? db::buildingDef().row(id) : nullptr;
}

int64_t Manor::levelOf(int type) const {
    const db::Row* row = rowOf(type);
    return row ? row->intOr("level") : 0;
}

// Leaves info untouched when the building has no row; the callers test for that first.
void Manor::fillBuilding(int type, BuildingInfo& info) const {
    const db::Row* row = rowOf(type);
    if (!row) return;
    info.buildId = row->key();
    info.lv = row->intOr("level");
    info.lvUpNeedTime = row->intOr("levelupTime");
    // The lookup with at() cannot throw here, since rowOf found a row only by way of this entry.
    // The result is negative once the timer's end has passed.
    info.restOfTime = plat::satSub(state_.buildings.at(type).buildingLevelUpTime, playerdeps::svrNow());
    for (int slot = 1; slot <= kBuildingCostSlots; ++slot) {
        const CostItem c = costOf(*row, slot);
        // Empty slots are written too: the record is reused, and a cost from the previous level
        // would otherwise remain.
        info.itemLists[static_cast<size_t>(slot - 1)] = c.moneyId > 0 ? std::optional<CostItem>(c) : std::nullopt;
    }
}

namespace {
// What the castle's levies and the mine's collections share: the next level, the free ones
// allowed and left, and the yields of the next one, of it one level up and of the one just made.
struct Levies {
    int64_t next, total, able, cur, nextLv, made;
};
// The count n takes free and paid levies together, while only the free ones reduce those left. For
// a level 1 castle with 5 free levies allowed, 2 used and 1 paid, n is 3: 3 are left, the next
// levy yields 6303, a level 2 castle would yield 6674, and the levy just made gave 6242.
Levies leviesOf(int64_t lv, const db::Row& row, int64_t free, int64_t paid, int64_t (*yield)(int64_t, int64_t)) {
    const int64_t total = row.intOr("freeCollectTime"), n = free + paid;
    return {std::min<int64_t>(lv + 1, Manor::kMaxLevel), total, total - free, yield(lv, n), yield(lv + 1, n), yield(lv, n - 1)};
}
}  // namespace

// Also refreshes the count that getFreeGoldCollectCount returns, so call this first after an
// update. Without a castle row the record keeps what it last held.
const Manor::CastleInfo& Manor::getCastleInfo() {
    const db::Row* row = rowOf(Type::CASTLE);
    if (!row) return castle_;
    CastleInfo& c = castle_;
    fillBuilding(Type::CASTLE, c);
    const Levies l = leviesOf(c.lv, *row, state_.goldFreeCount, state_.goldRmbCount, &Manor::goldYield);
    c.nextlv = l.next, c.totalLevyCount = l.total, c.ableLevyCount = l.able;
    c.curLvCreateGoldNum = l.cur, c.nextLvCreateGoldNum = l.nextLv, c.collectGoldNum = l.made;
    return c;
}

// The mine's counterpart of getCastleInfo, with the crystal formula; getFreePebbleCollectCount
// depends on it in the same way.
const Manor::StopInfo& Manor::getStopeInfo() {
    const db::Row* row = rowOf(Type::STOPE);
    if (!row) return stope_;
    StopInfo& m = stope_;
    fillBuilding(Type::STOPE, m);
    const Levies l = leviesOf(m.lv, *row, state_.pebbleFreeCount, state_.pebbleRmbCount, &Manor::crystalYield);
    m.nextlv = l.next, m.totalCollectCount = l.total, m.ableCollectCount = l.able;
    m.curLvCreateNum = l.cur, m.nextLvCreateNum = l.nextLv, m.collectPebbleNum = l.made;
    return m;
}

const Manor::CommandInfo& Manor::getCommandInfo() {
    if (!rowOf(Type::COMMAND)) return command_;
    fillBuilding(Type::COMMAND, command_);
    const db::Table& lineups = db::buildingLineupDef();
    for (int i = 1; i <= kLineUps; ++i) {
        PairCost& cost = command_.lineUpType[static_cast<size_t>(i - 1)];
        // Looked up anew for each line-up, so a switch to the top level's row does not carry over
        // to the next one. If slot 1 is set and slot 2 is empty, slot 1 shows the present level's
        // cost and slot 2 the top level's.
        const db::Row* use = lineups.row(db::lineupKey(i, getLineUpLv(i)));
        for (int slot = 1; slot <= kLineUpCostSlots; ++slot) {
            // An empty slot switches to the top level's row for this and the next slot; a level
            // without a row leaves its slots empty.
            if (use && use->intOr(db::FieldName::numbered("costId", slot)) == 0) use = lineups.row(db::lineupKey(i, kMaxLevel));
            cost[static_cast<size_t>(slot - 1)] = use ? std::optional<CostItem>(costOf(*use, slot)) : std::nullopt;
        }
    }
    return command_;
}

const Manor::StudioInfo& Manor::getStudioInfo() {
    if (!rowOf(Type::STUDIO)) return studio_;
    fillBuilding(Type::STUDIO, studio_);
    // The state holds the instant at which production ends; the record holds the seconds until
    // then, negative once it is over.
    studio_.forgeTime = plat::satSub(state_.forgeTime, playerdeps::svrNow());
    // A studio of another level may offer other rows, so entries from the previous call must go.
    studio_.forgeType.clear();
    for (const auto& [id, row] : getStudioOutputResLists()) {
        PairCost cost{};
        for (int slot = 1; slot <= kForgeCostSlots; ++slot) {
            const CostItem c = costOf(*row, slot);
            if (c.moneyId > 0) cost[static_cast<size_t>(slot - 1)] = c;
        }
        studio_.forgeType[id] = cost;
    }
    return studio_;
}

// Works without a rank too, unlike the building records: it then shows the first rank as the next
// one. At the top rank nextlv equals lv, which is how a caller can recognise it.
const Manor::OfficialInfo& Manor::getOfficialInfo() {
    const db::Table& ranks = db::buildingPositionDef();
    OfficialInfo& o = official_;
    const int64_t r = getChopId();
    if (r != 0) {
        o.lv = r;
        o.nextlv = ranks.has(r + 1) ? r + 1 : r;
        o.refreshTime = state_.salaryTime;
    } else {
        o.lv = 0;
        o.nextlv = kFirstRank;
        o.refreshTime = 0;
    }
    const db::Row* next = ranks.row(o.nextlv);
    o.nextlvExploit = next ? next->intOr("minExploit") : 0;
    o.curExploit = player() ? player()->getExploit() : 0;
    // Never below 0: with 500 needed, 350 owned leaves 150 to earn and 600 owned leaves 0.
    o.nextExploit = std::max<int64_t>(0, plat::satSub(o.nextlvExploit, o.curExploit));
    return o;
}

// --- queries ----------------------------------------------------------------------------------

std::map<int64_t, const db::Row*> Manor::getStudioOutputResLists() const {
    std::map<int64_t, const db::Row*> out;
    const int64_t studio = idOf(state_, Type::STUDIO);
    const auto it = forgeLists_.find(studio);
    // Tests the id as well as the lookup, so that no studio means no rows even if the table lists
    // some under building 0.
    if (studio == 0 || it == forgeLists_.end()) return out;
    for (int64_t id : it->second)
        if (const db::Row* row = db::buildingForgeDef().row(id)) out[id] = row;
    return out;
}

const db::Row* Manor::getStudioForgeItemInfoByType(int64_t forgeRowId) const { return db::buildingForgeDef().row(forgeRowId); }

std::vector<const db::Row*> Manor::getChopDef() const {
    std::vector<const db::Row*> out;
    for (const db::Row& row : db::buildingDef().range(kFirstRank, kLastRank)) out.push_back(&row);
    return out;
}

const db::Table& Manor::getbuildingPositionDefInfo() const { return db::buildingPositionDef(); }

// The seal's building id is itself the rank id, so 0 means that the role holds no rank.
int64_t Manor::getChopId() const { return idOf(state_, Type::CHOP); }

int64_t Manor::getLineUpLv(int lineUp) const {
    // Line-ups count from 1 to kLineUps; the check keeps any other number from indexing outside
    // the array.
    if (lineUp < 1 || lineUp > kLineUps) return 0;
    return state_.lineUpLv[static_cast<size_t>(lineUp - 1)];
}

std::optional<std::string> Manor::getLineUpDesc(int lineUp, int64_t level) const {
    const db::Row* row = db::buildingLineupDef().row(db::lineupKey(lineUp, level));
    if (!row) return std::nullopt;
    return std::string(row->strOr("desc"));
}

int64_t Manor::getCutCDCost(int type) const {
    const auto it = state_.buildings.find(type);
    if (it == state_.buildings.end()) return 0;
    // With the end at 1000 and the server clock at 955, 45 s are left and the cost is 2. A
    // finished timer gives a negative span, which costs 0.
    return cutCDCost(plat::satSub(it->second.buildingLevelUpTime, playerdeps::svrNow()));
}

// A line-up may not pass the command hall's level. Without a hall that level is 0, so a line-up at
// 0 is already at its limit.
bool Manor::isLineUpLvLimit(int lineUp) const { return getLineUpLv(lineUp) >= levelOf(Type::COMMAND); }

std::optional<std::string> Manor::isMaterialNotEnough(int64_t moneyId, int64_t amount) const {
    const mainPlayer* p = player();
    // A missing role or an unknown material counts as owning 0.
    const int64_t owned = p ? p->getMaterialNumById(moneyId).value_or(0) : 0;
    if (amount <= owned) return std::nullopt;
    const int64_t title = p ? p->getPlayerTitle() : 0;
    std::string titleText;
    // The title is used only when a text exists for it; otherwise the role's name takes its place,
    // and without a role it stays empty.
    if (title >= 1 && title <= msgCount("PLAYERTITLE")) titleText = msgText("PLAYERTITLE", static_cast<int>(title));
    else if (p) titleText = p->getPlayerName();
    const std::string name = moneyName(moneyId);
    return formatText(MESSAGE_TIPS("MATERIAL_NOT_ENOUGH_ERR"), {name, titleText, owned, name, name});
}
