/*
 * Runs one role's manor in memory: building upgrades, ranks, levies, a single forge job, line-up
 * levels and the salary. request() first completes upgrades whose time has passed, then hands the
 * message to one action, which returns 0 or a refusal code. Actions charge through pay() and
 * credit through give(), which marks the role as changed so that its push goes out ahead of the
 * answer. adopt() has to supply the role's values before anything can be paid.
 */
#include "ManorService.h"

#include <algorithm>

#include "Fixture.h"
#include "app/data/Manor.h"
#include "app/data/db/Row.h"
#include "app/data/db/TableKeys.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;
using T = Manor::Type;
using M = Manor::MsgType;
constexpr int64_t kDay = 86400;

int typeOf(int64_t id) {
    const db::Row* row = db::buildingDef().row(id);
    return row ? static_cast<int>(row->intOr("type")) : 0;
}

// Cost columns are numbered from 1 to `slots`. A slot without a positive id and amount is skipped,
// so a gap does not end the list.
std::vector<std::pair<int64_t, int64_t>> costsOf(const db::Row& row, int slots) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int k = 1; k <= slots; ++k) {
        const int64_t id = row.intOr(db::FieldName::numbered("costId", k)), num = row.intOr(db::FieldName::numbered("costNum", k));
        if (id > 0 && num > 0) out.emplace_back(id, num);
    }
    return out;
}
}  // namespace

ManorService::ManorService(json fixture, std::function<int64_t()> now) : now_(std::move(now)) {
    // The tables may not be readable yet: the ids are checked when the requests use them.
    for (const auto& b : plat::jsonArray(fixture, "buildings")) {
        const int64_t id = plat::jsonInt(b, "Buildingid");
        const int64_t left = plat::jsonInt(b, "LevelupSeconds");
        // The fixture gives seconds left, the state keeps end times: 600 seconds read at time 1000
        // end at 1600. Zero or less means no upgrade is running.
        buildings_.push_back({id, left > 0 ? now_() + left : 0, left > 0});
    }
    const auto& levels = plat::jsonArray(fixture, "LineupLevels");
    // Levels beyond the size of lineUps_ are ignored, and one that is not an integer reads as 0.
    for (size_t i = 0; i < lineUps_.size() && i < levels.size(); ++i) lineUps_[i] = levels[i].is_number_integer() ? levels[i].get<int64_t>() : 0;
    forgeId_ = plat::jsonInt(fixture, "ForgeId");
    const int64_t forgeLeft = plat::jsonInt(fixture, "ForgeSeconds");
    forgeTime_ = forgeId_ ? now_() + forgeLeft : 0;
    goldFree_ = plat::jsonInt(fixture, "MoneyFreeCount");
    goldRmb_ = plat::jsonInt(fixture, "MoneyRMBCount");
    pebbleFree_ = plat::jsonInt(fixture, "ShuijingFreeCount");
    pebbleRmb_ = plat::jsonInt(fixture, "ShuijingRMBCount");
    const int64_t salaryIn = plat::jsonInt(fixture, "SalarySeconds");
    salaryTime_ = salaryIn > 0 ? now_() + salaryIn : 0;
}

std::unique_ptr<ManorService> ManorService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    if (!fx) return nullptr;
    return std::make_unique<ManorService>(std::move(*fx), std::move(now));
}

std::span<const int> ManorService::requestIds() {
    static const int ids[] = {MSG_TYPE::MANOR_REQ};
    return ids;
}

// Replaces the whole record, so pay() and give() work on the balances that were pushed last.
void ManorService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES && plat::jsonObject(a.body, "PlayerData").contains("BaseInfo"))
            baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

std::vector<ManorService::Answer> ManorService::answer(int id, const json& body) {
    if (id != MSG_TYPE::MANOR_REQ) return {};
    return request(body);
}

// No timer runs: an upgrade completes when the next request looks at it, and one ending exactly
// now counts as done.
void ManorService::settle() {
    const int64_t t = now_();
    for (auto& b : buildings_) {
        if (!b.upgrading || b.levelUpEnd > t) continue;
        b.upgrading = false;
        b.levelUpEnd = 0;
        // The levels of a building are neighbouring ids: 12 becomes 13 when both rows have the
        // same type. Otherwise the id stays, so a building does not turn into another kind.
        if (typeOf(b.id + 1) == typeOf(b.id)) ++b.id;
    }
}

ManorService::Building* ManorService::building(int64_t id) {
    for (auto& b : buildings_)
        if (b.id == id && id != 0) return &b;
    return nullptr;
}

ManorService::Building* ManorService::ofType(int type) {
    for (auto& b : buildings_)
        if (typeOf(b.id) == type) return &b;
    return nullptr;
}

// 0 when no such building is held. During an upgrade this is still the old level, since the id
// changes only in settle().
int64_t ManorService::level(int type) {
    const Building* b = ofType(type);
    const db::Row* row = b ? db::buildingDef().row(b->id) : nullptr;
    return row ? row->intOr("level") : 0;
}

int64_t ManorService::owned(int64_t moneyId) const {
    const char* field = roleMoneyField(moneyId);
    return field ? plat::jsonInt(baseInfo_, field) : 0;
}

// All or nothing: the costs are checked before the first is taken, so a shortage in the second
// leaves the first untouched. A money the role record does not hold refuses the payment, and an
// empty list is free.
bool ManorService::pay(const std::vector<std::pair<int64_t, int64_t>>& costs) {
    for (const auto& [id, num] : costs)
        if (!roleMoneyField(id) || owned(id) < num) return false;
    for (const auto& [id, num] : costs) give(id, -num);
    return true;
}

// pay() calls this with negative amounts. An unknown money or a zero amount changes nothing and
// causes no push.
void ManorService::give(int64_t moneyId, int64_t amount) {
    const char* field = roleMoneyField(moneyId);
    if (!field || amount == 0) return;
    baseInfo_[field] = plat::jsonInt(baseInfo_, field) + amount;
    rolePush_ = true;
}

int ManorService::levelUp(int64_t id) {
    // Ranks share the level-up message but are bought, not built, so their ids leave here before
    // the building lookup.
    if (id >= Manor::kFirstRank && id <= Manor::kLastRank) return buyRank(id);
    Building* b = building(id);
    const db::Row* row = db::buildingDef().row(id);
    if (!b || !row || typeOf(id) == T::CHOP) return kBadRequest;
    if (b->upgrading) return kBusy;
    const int type = typeOf(id);
    if (row->intOr("level") >= Manor::kMaxLevel || row->intOr("levelupTime") <= 0) return kLevelLow;
    // Other buildings cannot pass the castle: with a castle of level 5, one at 4 may rise to 5 and
    // one at 5 is refused. Without a castle its level is 0, which blocks them all.
    if (type != T::CASTLE && row->intOr("level") >= level(T::CASTLE)) return kLevelLow;
    // Payment comes after the other checks, so a refusal costs nothing. Cost and time are read
    // from the row of the present level, not the next one.
    if (!pay(costsOf(*row, Manor::kBuildingCostSlots))) return kMaterialShort;
    b->upgrading = true;
    b->levelUpEnd = now_() + row->intOr("levelupTime");
    return 0;
}

// Ranks are bought one at a time, from kFirstRank upwards, and take effect at once. Exploit is
// only compared with the minimum and not spent; the price is taken in money 3.
int ManorService::buyRank(int64_t rank) {
    Building* held = ofType(T::CHOP);
    const int64_t next = held ? held->id + 1 : Manor::kFirstRank;
    const db::Row* position = db::buildingPositionDef().row(rank);
    const db::Row* price = db::buildingDef().row(rank);
    if (rank != next || !position || !price) return kBadRequest;
    if (plat::jsonInt(baseInfo_, "Exploit") < position->intOr("minExploit")) return kLevelLow;
    if (!pay({{3, price->intOr("costNum1")}})) return kDiamondShort;
    if (held) held->id = rank;
    else buildings_.push_back({rank, 0, false});
    return 0;
}

int ManorService::levy(bool gold) {
    const Building* b = ofType(gold ? T::CASTLE : T::STOPE);
    const db::Row* row = b ? db::buildingDef().row(b->id) : nullptr;
    if (!row) return kBadRequest;
    int64_t& free = gold ? goldFree_ : pebbleFree_;
    int64_t& paid = gold ? goldRmb_ : pebbleRmb_;
    // Counted before this levy is added, so the first one is worked out with `made` at 0.
    const int64_t lv = row->intOr("level"), made = free + paid;
    if (free < row->intOr("freeCollectTime")) {
        ++free;
    } else {
        // Once the free levies are used up the price rises by 2 each time: 2, 4, then 6 for the
        // first three paid ones. A levy that cannot be paid is not counted.
        if (!pay({{3, (paid + 1) * 2}})) return kDiamondShort;
        ++paid;
    }
    give(gold ? 1 : 2, gold ? Manor::goldYield(lv, made) : Manor::crystalYield(lv, made));
    return 0;
}

int ManorService::forge(int64_t studioId, int64_t rowId) {
    const Building* studio = ofType(T::STUDIO);
    const db::Row* row = db::buildingForgeDef().row(rowId);
    // studioId must be the studio's present id and the recipe must belong to it, so recipes of an
    // earlier studio level are refused after an upgrade.
    if (!studio || studio->id != studioId || !row || row->intOr("buildingid") != studioId) return kBadRequest;
    // A finished job that has not been collected still occupies the forge.
    if (forgeId_ != 0) return kBusy;
    if (!pay(costsOf(*row, Manor::kForgeCostSlots))) return kMaterialShort;
    forgeId_ = rowId;
    forgeTime_ = now_() + row->intOr("costTime");
    return 0;
}

int ManorService::finishForge(int64_t studioId) {
    const Building* studio = ofType(T::STUDIO);
    const db::Row* row = db::buildingForgeDef().row(forgeId_);
    // The recipe is not compared with the studio here, so a job started before a studio upgrade
    // can be collected under the new id.
    if (!studio || studio->id != studioId || !row) return kBadRequest;
    if (forgeTime_ > now_()) return kBusy;
    give(row->intOr("attrId"), row->intOr("attrNum"));
    forgeId_ = forgeTime_ = 0;
    return 0;
}

int ManorService::promote(int64_t commandId, int64_t lineUp) {
    const Building* command = ofType(T::COMMAND);
    if (!command || command->id != commandId || lineUp < 1 || lineUp > Manor::kLineUps) return kBadRequest;
    // Line-ups count from 1 and the array from 0, so line-up 1 is lineUps_[0]. The reference lets
    // the ++lv below change the stored level.
    int64_t& lv = lineUps_[static_cast<size_t>(lineUp - 1)];
    if (lv >= level(T::COMMAND)) return kLevelLow;
    // Looked up by the present level, so this row prices the step from lv to lv + 1.
    const db::Row* row = db::buildingLineupDef().row(db::lineupKey(lineUp, lv));
    if (!row) return kBadRequest;
    if (!pay(costsOf(*row, Manor::kLineUpCostSlots))) return kMaterialShort;
    ++lv;
    return 0;
}

int ManorService::speedUp(int64_t id) {
    Building* b = building(id);
    if (!b || !b->upgrading) return kBadRequest;
    const int64_t left = b->levelUpEnd - now_();
    if (left > 0 && !pay({{3, Manor::cutCDCost(left)}})) return kDiamondShort;
    // Ending the upgrade now lets settle() finish it at once, so the answer already shows the new
    // id.
    b->levelUpEnd = now_();
    settle();
    return 0;
}

int ManorService::salary(int64_t rank) {
    const Building* held = ofType(T::CHOP);
    const db::Row* row = held ? db::buildingPositionDef().row(held->id) : nullptr;
    if (!held || held->id != rank || !row) return kBadRequest;
    if (salaryTime_ > now_()) return kUsedUp;
    // Of the three reward slots only those of type 3 are paid out; the others are passed over.
    for (int k = 1; k <= 3; ++k)
        if (row->intOr(db::FieldName::numbered("rewardType", k)) == 3)
            give(row->intOr(db::FieldName::numbered("reward", k)), row->intOr(db::FieldName::numbered("num", k)));
    // The wait is 24 hours from the claim, not until midnight: a salary taken at 15:00 is due
    // again at 15:00 the next day.
    salaryTime_ = now_() + kDay;
    return 0;
}

json ManorService::info() {
    settle();
    json buildings = json::array();
    for (const auto& b : buildings_) buildings.push_back({{"Buildingid", b.id}, {"LevelupTime", b.upgrading ? b.levelUpEnd : 0}});
    return {{"buildings", buildings},       {"LineupLevels", lineUps_},   {"ForgeTime", forgeTime_},
            {"ForgeId", forgeId_},          {"MoneyFreeCount", goldFree_}, {"MoneyRMBCount", goldRmb_},
            {"ShuijingFreeCount", pebbleFree_}, {"ShuijingRMBCount", pebbleRmb_}, {"NextSalaryTime", salaryTime_}};
}

std::vector<ManorService::Answer> ManorService::request(const json& body) {
    // Settling comes first because the actions compare the request's id with the present one: once
    // an upgrade has ended, the building answers to its new id only.
    settle();
    // Cleared for each request, so the push below reports only changes made by this one.
    rolePush_ = false;
    const int64_t id = plat::jsonInt(body, "Buildingid");
    int succ = 0;
    switch (plat::jsonInt(body, "MsgType")) {
        case M::QUERY: break;
        case M::LEVELUP: succ = levelUp(id); break;
        // The id must be that of the castle now held; SHUIJING below asks the same of the stope.
        case M::MONEY: succ = ofType(T::CASTLE) && ofType(T::CASTLE)->id == id ? levy(true) : kBadRequest; break;
        case M::FORGE: succ = forge(id, plat::jsonInt(body, "ForgeId")); break;
        case M::LINEUP: succ = promote(id, plat::jsonInt(body, "LineupId")); break;
        case M::SHUIJING: succ = ofType(T::STOPE) && ofType(T::STOPE)->id == id ? levy(false) : kBadRequest; break;
        case M::CD: succ = speedUp(id); break;
        case M::FORGE_FINISH: succ = finishForge(id); break;
        case M::SALARY: succ = salary(id); break;
        default: succ = kBadRequest; break;
    }
    std::vector<Answer> out;
    if (rolePush_ && !baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
    // A refusal carries only its code, while a success brings the whole manor state, a plain QUERY
    // included.
    if (succ != 0) out.push_back({MSG_TYPE::MANOR_RSP, {{"Succ", succ}}});
    else out.push_back({MSG_TYPE::MANOR_RSP, {{"Succ", 0}, {"info", info()}}});
    return out;
}

}  // namespace testserver
