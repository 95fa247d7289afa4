/*
 * Plays the server side of two events for the test role: registration tasks with their shops, and
 * the altar, a board of six lines walked by paid draws. adopt() has to see the login answer first,
 * since it sets the registration time and the role record that payments and grants work on.
 * answer() then sends a request to regTask() or altar(), which check it, change the state and
 * reply with the new state. Where money moved, the role record is pushed ahead of that reply.
 */
#include "RegAltarService.h"

#include <algorithm>
#include <cstdlib>

#include "Fixture.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/db/TimeWindow.h"
#include "app/data/db/Twins.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;
constexpr int64_t kDay = 86400;
constexpr int64_t kFirstPack = 501, kLastPack = 528, kLines = 6;

// Reads an object whose keys are ids written as text; entries without an integer value are
// skipped.
std::map<int64_t, int64_t> counts(const json& o, const char* k) {
    std::map<int64_t, int64_t> out;
    const auto& m = plat::jsonObject(o, k);
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.value().is_number_integer()) out[std::atoll(it.key().c_str())] = it.value().get<int64_t>();
    return out;
}

std::vector<int64_t> ints(const json& o, const char* k) {
    std::vector<int64_t> out;
    for (const auto& v : plat::jsonArray(o, k))
        if (v.is_number_integer()) out.push_back(v.get<int64_t>());
    return out;
}

// The BaseInfo field of a money id the role record carries.
const char* moneyField(int64_t id) {
    // Only these three kinds can be paid or granted here; null makes pay() and grant() fail.
    switch (id) {
        case 1: return "Gold";
        case 2: return "Shuijing";
        case 3: return "RMB";
        default: return nullptr;
    }
}

int cellsOnLine(int64_t line) { return line < 1 || line > kLines ? 0 : static_cast<int>(line <= 4 ? 8 - line : 9 - line); }
}  // namespace

RegAltarService::RegAltarService(json fixture, std::function<int64_t()> now) : now_(std::move(now)) {
    const auto& reg = plat::jsonObject(fixture, "registration");
    int64_t day = plat::jsonInt(reg, "day");
    // The environment variable overrides the fixture's day, but only with a positive number; other
    // text reads as 0 and is ignored.
    if (const char* env = std::getenv("TESTSERVER_REG_DAY"); env && std::atoll(env) > 0) day = std::atoll(env);
    regDay_ = std::max<int64_t>(day, 1);
    section_ = plat::jsonInt(reg, "sectionReached");
    spent_ = plat::jsonInt(reg, "diamondsSpent");
    for (int64_t id : ints(reg, "claimed")) claimed_.insert(id);
    for (int64_t id : ints(reg, "discountBought")) discountBought_.insert(id);
    halfBought_ = counts(reg, "halfPriceBought");
    chargeBought_ = counts(reg, "packsBought");

    const auto& a = plat::jsonObject(fixture, "altar");
    // Kept within 1 to 6 because cellsOnLine() gives 0 elsewhere and the draw divides by its
    // result.
    line_ = std::clamp<int64_t>(plat::jsonInt(a, "line"), 1, kLines);
    score_ = plat::jsonInt(a, "score");
    totalCost_ = plat::jsonInt(a, "totalCost");
    trapDrops_ = plat::jsonInt(a, "trapDrops");
    world_ = plat::jsonInt(a, "world");
    cardId_ = plat::jsonInt(a, "cardId");
    columns_ = ints(a, "draws");
    // Must not be empty, as the draw takes a remainder by its size.
    if (columns_.empty()) columns_ = {1};
    others_ = plat::jsonArray(a, "ranking");
}

std::unique_ptr<RegAltarService> RegAltarService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<RegAltarService>(std::move(*fx), std::move(now)) : nullptr;
}

std::span<const int> RegAltarService::requestIds() {
    static const int list[] = {MSG_TYPE::REG_TASK_REQ, MSG_TYPE::ALTAR_REQ};
    return list;
}

void RegAltarService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        if (a.id == MSG_TYPE::LOGIN_RES) {
            // Day 3 puts the registration two days and one hour back, which curDay() rounds up to
            // 3. Later logins keep the first date.
            if (regTime_ == 0) regTime_ = now_() - (regDay_ - 1) * kDay - 3600;  // an hour into day N at the first login
            const auto& pd = plat::jsonObject(a.body, "PlayerData");
            baseInfo_ = plat::jsonObject(pd, "BaseInfo");
            name_ = plat::jsonText(pd, "Name");
            uin_ = plat::jsonInt(pd, "Uin");
        }
        // Takes the whole record, so balances changed by other services are the ones the next
        // payment is checked against.
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
        if (a.id == MSG_TYPE::NAME_CHG_RES && !plat::jsonText(a.body, "Name").empty()) name_ = plat::jsonText(a.body, "Name");
    }
}

void RegAltarService::adoptRequest(int id, const json& body) {
    // Together with uin_, the world id is how altar() finds the role in the ranking.
    if (id == MSG_TYPE::LOGIN_REQ && plat::jsonInt(body, "OldWorldId") > 0) world_ = plat::jsonInt(body, "OldWorldId");
}

std::vector<RegAltarService::Answer> RegAltarService::answer(int id, const json& body) {
    if (id == MSG_TYPE::REG_TASK_REQ) return regTask(body);
    if (id == MSG_TYPE::ALTAR_REQ) return altar(body);
    return {};
}

int64_t RegAltarService::money(int64_t id) const {
    const char* f = moneyField(id);
    return f ? plat::jsonInt(baseInfo_, f) : 0;
}

bool RegAltarService::pay(int64_t id, int64_t amount) {
    const char* f = moneyField(id);
    // Fails without taking anything when the money kind is unknown, no login has been seen or the
    // balance is too small.
    if (!f || baseInfo_.empty() || money(id) < amount) return false;
    baseInfo_[f] = money(id) - amount;
    // Diamonds spent here also count towards the tasks of type 12.
    if (id == 3) spent_ += amount;
    return true;
}

// True only when the role record changed, which callers use to decide whether a role push is due.
bool RegAltarService::grant(int64_t type, int64_t id, int64_t num) {
    const char* f = type == 3 ? moneyField(id) : nullptr;
    if (!f || baseInfo_.empty()) return false;  // cards, arms and items live in other services' bags
    baseInfo_[f] = money(id) + num;
    return true;
}

void RegAltarService::pushRole(std::vector<Answer>& out) const {
    if (!baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

// ---- registration ----

double RegAltarService::days() const { return static_cast<double>(now_() - regTime_) / kDay; }

// Started days, rounded up: one second after registration is day 1, 86400 seconds is still day 1
// and 86401 is day 2. A time not after registration gives 0.
int64_t RegAltarService::curDay() const {
    const int64_t t = now_() - regTime_;
    return t <= 0 ? 0 : (t + kDay - 1) / kDay;
}

// Uses elapsed days with fractions, not the day number, and says when a group of days closes: a
// day 5 entry is still open after 9.5 days and closed after 10.1. The first group has no lower
// bound here, so callers also compare the day with curDay().
bool RegAltarService::dayOpen(int64_t day) const {
    const double d = days();
    if (day <= 7) return d <= 10;
    if (day <= 14) return d > 7 && d < 17;
    return d > 35 && d < 45;
}

// Gives 1 for not done, 2 for claimable, 3 for claimed and 4 for over, and sets value in every
// case. Claimed is tested first, so a taken reward stays 3 after its days have closed.
int64_t RegAltarService::taskState(const db::Row& row, int64_t& value) const {
    const int64_t day = row.intOr("day"), need = row.intOr("needNum");
    switch (row.intOr("type")) {
        case 1: value = day <= curDay() ? 1 : 0; break;
        case 2: value = plat::jsonInt(baseInfo_, "Lvl"); break;
        case 6: value = section_; break;
        case 12: value = spent_; break;
        default: value = 0; break;
    }
    if (claimed_.count(row.key())) return 3;
    // dayOpen() is also false for days still to come, hence the first test: on day 3 a day 20 task
    // is 1, not 4.
    if (day <= curDay() && !dayOpen(day)) return 4;
    if (day > curDay()) return 1;
    // A need of 0 is raised to 1, so a task type without a value here can never become claimable.
    return value >= std::max<int64_t>(need, 1) ? 2 : 1;
}

json RegAltarService::regState() const {
    json infos = json::array();
    for (const auto& row : db::regTaskDef().rows()) {
        int64_t value = 0;
        const int64_t state = taskState(row, value);
        infos.push_back({{"Id", row.key()}, {"State", state}, {"Value", value}});
    }
    json half = json::array(), packs = json::array();
    for (const auto& [id, n] : halfBought_) half.push_back({{"Id", id}, {"Count", n}});
    for (const auto& [id, n] : chargeBought_) packs.push_back({{"Id", id}, {"self_bought", n}});
    // Day carries the registration time in seconds, not a day number.
    return {{"Succ", 0}, {"Day", regTime_}, {"infos", infos}, {"bought", json(discountBought_)}, {"bought_infos", half},
            {"charge_infos", packs}};
}

std::vector<RegAltarService::Answer> RegAltarService::regTask(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    // Refusals leave before the common end, so they carry only the code and no state.
    auto refuse = [](int code) -> std::vector<Answer> { return {{MSG_TYPE::REG_TASK_RSP, {{"Succ", code}}}}; };
    std::vector<Answer> out;
    bool push = false;
    const int64_t today = curDay();
    switch (type) {
        case 1: break;
        case 2: {
            const auto* row = db::regTaskDef().row(plat::jsonInt(body, "TaskId"));
            if (!row) return refuse(kParam);
            int64_t value = 0;
            const int64_t state = taskState(*row, value);
            if (state == 3) return refuse(kClaimed);
            if (state == 4) return refuse(kOver);
            if (state != 2) return refuse(kParam);
            claimed_.insert(row->key());
            // |= calls grant() for both rewards even after the first has succeeded; a
            // short-circuiting || would drop the second.
            for (int n = 1; n <= 2; ++n)
                push |= grant(row->intOr(db::FieldName::numbered("rewardType", n)), row->intOr(db::FieldName::numbered("rewardId", n)),
                              row->intOr(db::FieldName::numbered("rewardNum", n)));
            break;
        }
        case 3: {
            const auto* row = db::regTaskShopDef().row(plat::jsonInt(body, "ShopId"));
            if (!row) return refuse(kParam);
            const int64_t day = row->intOr("day");
            // Both tests are needed: on day 2 a day 5 offer already passes dayOpen() but has not
            // started.
            if (day > today || !dayOpen(day)) return refuse(kOver);
            if (discountBought_.count(row->key())) return refuse(kLimit);
            // Payment is the last check, so the refusals above cost nothing.
            if (!pay(3, row->intOr("diamond"))) return refuse(kDiamonds);
            discountBought_.insert(row->key());
            push = true;
            break;
        }
        case 4: {
            const auto* row = db::regTaskShop2Def().row(plat::jsonInt(body, "ShopId"));
            if (!row) return refuse(kParam);
            const int64_t day = row->intOr("day");
            if (day > today || !dayOpen(day)) return refuse(kOver);
            // Indexing creates a count of 0 for an id not met before, so a first purchase needs no
            // special case.
            if (halfBought_[row->key()] >= row->intOr("buyTimes")) return refuse(kLimit);
            const int64_t buyType = row->intOr("buyType");
            if (!pay(buyType, row->intOr("price"))) return refuse(buyType == 3 ? kDiamonds : kMaterial);
            ++halfBought_[row->key()];
            // The result isn't needed, as the payment alone already calls for a role push.
            grant(row->intOr("type"), row->intOr("giftId"), row->intOr("num"));
            push = true;
            break;
        }
        case 5: {
            const int64_t id = plat::jsonInt(body, "ShopId");
            // Only ids 501 to 528 are looked up; other rows of the charge table are treated as
            // unknown.
            const auto* row = id >= kFirstPack && id <= kLastPack ? db::regChargeDef().row(id) : nullptr;
            if (!row) return refuse(kParam);
            // overDay is itself still a day of sale.
            if (row->intOr("day") > today || today > row->intOr("overDay") || !dayOpen(row->intOr("day"))) return refuse(kOver);
            if (chargeBought_[id] >= row->intOr("buyNum")) return refuse(kLimit);
            ++chargeBought_[id];
            for (int n = 1; n <= 4; ++n)
                push |= grant(row->intOr(db::FieldName::numbered("rewardType", n)), row->intOr(db::FieldName::numbered("rewardId", n)),
                              row->intOr(db::FieldName::numbered("rewardNum", n)));
            break;
        }
        default: return refuse(kParam);
    }
    if (push) pushRole(out);
    out.push_back({MSG_TYPE::REG_TASK_RSP, regState()});
    return out;
}

// ---- altar ----

json RegAltarService::altarInfo() const {
    return {{"CurrId", currId_}, {"CurrLine", line_}, {"TotalCost", totalCost_}, {"Score", score_}};
}

// Ranks by total diamonds spent on draws, not by score_. The role joins once it has spent
// something, and being appended before a stable sort it stands behind listed entries with an equal
// total.
json RegAltarService::ranking() const {
    json all = others_;
    if (totalCost_ > 0)
        all.push_back({{"Name", name_}, {"Score", totalCost_}, {"Reward", rewardClaimed_ ? 1 : 0}, {"Uin", uin_}, {"Worldid", world_},
                       {"Level", plat::jsonInt(baseInfo_, "Lvl")}, {"Cardid", cardId_}});
    std::stable_sort(all.begin(), all.end(),
                     [](const json& a, const json& b) { return plat::jsonInt(a, "Score") > plat::jsonInt(b, "Score"); });
    return all;
}

std::vector<RegAltarService::Answer> RegAltarService::altar(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    // Reads the state when called, so it must be called after the changes it should show. Refusals
    // carry the altar info too.
    auto reply = [&](int code) -> Answer {
        json r{{"Succ", code}, {"MsgType", type}, {"info", altarInfo()}};
        if (type == 1) r["ones"] = ranking();
        return {MSG_TYPE::ALTAR_RSP, r};
    };
    const auto config = db::altarConfigAt(now_());
    // The ranking is answered even when no altar is running; all else needs a config, which also
    // picks the tables.
    if (type == 1) return {reply(0)};
    if (!config) return {reply(kOver)};
    std::vector<Answer> out;
    switch (type) {
        // Starts again from the first line; score and total cost are kept.
        case 2: line_ = 1; currId_ = 0; break;
        case 3: {
            const auto* row = db::altarLineDef().row(line_);
            const int64_t cost = row ? row->intOr("goCostNum") : 0;
            if (!row || !pay(3, cost)) return {reply(kDiamonds)};
            const int n = cellsOnLine(line_);
            const int64_t col = (columns_[static_cast<size_t>(draws_++ % static_cast<int64_t>(columns_.size()))] - 1 + n) % n + 1;
            const db::Row* cell = nullptr;
            for (const auto& c : db::altarTurntableTable(*config).rows())
                if (c.intOr("line") == line_ && c.intOr("col") == col) cell = &c;
            if (!cell) return {reply(kParam)};
            currId_ = cell->key();
            // The cost raises the ranking total, while the score is what case 5 spends on
            // climbing.
            totalCost_ += cost;
            score_ += row->intOr("goRewardNum");
            if (cell->intOr("finish") == 1) line_ = std::max<int64_t>(1, line_ - trapDrops_);
            else grant(cell->intOr("rewardType"), cell->intOr("RewardID"), cell->intOr("RewardWeight"));
            pushRole(out);
            break;
        }
        case 4: {
            // The claim time is read from two neighbouring dict entries: 139 and 140 for config 1,
            // otherwise 136 and 137.
            const int64_t first = *config == 1 ? 138 : 135;
            if (!db::TimeWindow::ofDict(first + 1, first + 2).holds(now_())) return {reply(kOver)};
            if (rewardClaimed_) return {reply(kClaimed)};
            const auto ranks = ranking();
            size_t rank = 0;
            // Ranks count from 1; 0 means that the role is not listed, and so gets no reward row.
            for (size_t i = 0; i < ranks.size(); ++i)
                if (plat::jsonInt(ranks[i], "Uin") == uin_ && plat::jsonInt(ranks[i], "Worldid") == world_) rank = i + 1;
            const auto* top = rank ? db::altarTopTable(*config).row(static_cast<int64_t>(rank)) : nullptr;
            if (!top) return {reply(kParam)};
            // Set only after the last refusal, so a failed claim can be tried again.
            rewardClaimed_ = true;
            if (grant(top->intOr("rewardType"), top->intOr("RewardID"), top->intOr("RewardNum"))) pushRole(out);
            break;
        }
        case 5: {
            const auto* row = db::altarLineDef().row(line_);
            // The last line has none above it to climb to.
            if (line_ >= kLines || !row) return {reply(kParam)};
            if (score_ < row->intOr("upCostNum")) return {reply(kMaterial)};
            score_ -= row->intOr("upCostNum");
            ++line_;
            // The current cell belonged to the line just left.
            currId_ = 0;
            break;
        }
        default: return {reply(kParam)};
    }
    out.push_back(reply(0));
    return out;
}

}  // namespace testserver
