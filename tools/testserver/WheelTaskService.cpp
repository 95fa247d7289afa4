/*
 * Answers wheel and task requests from state loaded out of a fixture, and moves tasks on when
 * other services report success. The role's values are a copy, replaced whenever adopt sees a
 * login answer or a role push. Spins and claims change that copy and send it out again as a role
 * push. Progress comes in through observe, which matches the request to a condition and lets
 * advance raise the tasks waiting on it.
 */
#include "WheelTaskService.h"

#include <algorithm>

#include "Fixture.h"
#include "app/data/db/Dictionaries.h"
#include "app/data/db/RewardItem.h"
#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/net/msgManager.h"
#include "platform/Json.h"

namespace testserver {

namespace {
using nlohmann::json;

constexpr int64_t kQuery = 1, kFree = 2, kOne = 3, kFive = 4, kAward = 5;
constexpr int64_t kFinished = 2;
// The conditions whose progress this server counts, by the act that moves them.
constexpr int64_t kStrenUp = 6, kCureCard = 7, kBattleWin = 11, kRecruitCard = 17;

// True if one answer has this ID, reports success and passes the extra test when one is given.
bool succeeded(const std::vector<LoginService::Answer>& answers, int id, std::function<bool(const json&)> also = {}) {
    return std::any_of(answers.begin(), answers.end(), [&](const LoginService::Answer& a) {
        return a.id == id && plat::jsonInt(a.body, "Succ") == 0 && (!also || also(a.body));
    });
}
}  // namespace

WheelTaskService::WheelTaskService(json fixture, std::function<int64_t()> now) : now_(std::move(now)) {
    const auto& wheel = plat::jsonObject(fixture, "wheel");
    // At least one second, so a missing or negative value cannot put the next free spin at or
    // before the current one.
    interval_ = std::max<int64_t>(1, plat::jsonInt(wheel, "freeIntervalSeconds"));
    count_ = plat::jsonInt(wheel, "count");
    // Cells the table does not know are dropped here, before a spin can draw them.
    for (const auto& v : plat::jsonArray(wheel, "draws"))
        if (v.is_number_integer() && db::turntableDef().has(v.get<int64_t>())) draws_.push_back(v.get<int64_t>());
    // The list must not be empty, since each spin takes a remainder by its size.
    if (draws_.empty()) draws_ = {1};
    for (const auto& v : plat::jsonArray(wheel, "claimed"))
        if (v.is_number_integer()) claimed_.push_back(v.get<int64_t>());
    for (const auto& t : plat::jsonArray(fixture, "tasks")) {
        const int64_t id = plat::jsonInt(t, "id");
        // Keeps the rule that a held task has a table row, which claiming relies on when it
        // dereferences the row.
        if (!db::taskDef().has(id)) continue;
        tasks_[id] = Task{std::max<int64_t>(1, plat::jsonInt(t, "stat")), plat::jsonInt(t, "curr")};
    }
}

std::unique_ptr<WheelTaskService> WheelTaskService::fromFile(const std::string& path, std::function<int64_t()> now) {
    auto fx = readFixture(path);
    return fx ? std::make_unique<WheelTaskService>(std::move(*fx), std::move(now)) : nullptr;
}

std::span<const int> WheelTaskService::requestIds() {
    static const int list[] = {MSG_TYPE::TURNTABLE_REQ, MSG_TYPE::TASK_REQ};
    return list;
}

void WheelTaskService::adopt(const std::vector<Answer>& answers) {
    for (const auto& a : answers) {
        // The held values are replaced whole, so the last matching answer in the list wins.
        if (a.id == MSG_TYPE::LOGIN_RES) baseInfo_ = plat::jsonObject(plat::jsonObject(a.body, "PlayerData"), "BaseInfo");
        if (a.id == MSG_TYPE::ROLE_INFO_CHG) baseInfo_ = plat::jsonObject(a.body, "BaseInfo");
    }
}

int64_t WheelTaskService::diamonds() const { return plat::jsonInt(baseInfo_, "RMB"); }

std::vector<WheelTaskService::Answer> WheelTaskService::answer(int id, const json& body) {
    if (id == MSG_TYPE::TURNTABLE_REQ) return wheel(body);
    if (id == MSG_TYPE::TASK_REQ) return task(body);
    return {};
}

bool WheelTaskService::grant(int64_t type, int64_t id, int64_t num) { return grantRoleMoney(baseInfo_, type, id, num); }

void WheelTaskService::pushRole(std::vector<Answer>& out) const {
    // Before a login has been adopted there are no values to send, and an empty push would tell
    // the client nothing.
    if (!baseInfo_.empty()) out.push_back({MSG_TYPE::ROLE_INFO_CHG, {{"BaseInfo", baseInfo_}}});
}

json WheelTaskService::wheelState(int64_t type) const {
    return {{"Succ", 0}, {"Type", type}, {"NextFreeTime", nextFree_}, {"Count", count_}, {"Awardeds", claimed_}};
}

// Each branch makes its checks before it changes anything, so a refused request leaves count,
// boxes and purse as they were.
std::vector<WheelTaskService::Answer> WheelTaskService::wheel(const json& body) {
    const int64_t type = plat::jsonInt(body, "Type");
    auto refuse = [type](int code) -> std::vector<Answer> { return {{MSG_TYPE::TURNTABLE_RSP, {{"Succ", code}, {"Type", type}}}}; };
    if (type == kQuery) return {{MSG_TYPE::TURNTABLE_RSP, wheelState(type)}};
    std::vector<Answer> out;
    if (type == kAward) {
        const int64_t box = plat::jsonInt(body, "Id");
        const auto* row = db::turntableAwardDef().row(box);
        if (!row) return refuse(kRefused);
        // A box claimed before is reported as claimed even if the count would also be too low.
        if (std::find(claimed_.begin(), claimed_.end(), box) != claimed_.end()) return refuse(kClaimed);
        // Claiming does not lower the count, so one total serves all boxes.
        if (count_ < row->intOr("time")) return refuse(kNotReached);
        claimed_.push_back(box);
        bool push = false;
        // The |= form grants each reward; a short-circuiting || would skip the rest after the
        // first that returned true.
        for (const auto& r : db::rewardList(*row, db::kRewardTriples)) push |= grant(r.rewardType, r.rewardId, r.rewardNum);
        if (push) pushRole(out);
        out.push_back({MSG_TYPE::TURNTABLE_RSP, wheelState(type)});
        return out;
    }
    int spins = 1;
    if (type == kFree) {
        if (nextFree_ > now_()) return refuse(kNoFreeSpin);
        // The wait runs from this spin, not from when it fell due: with an interval of 3600, a
        // spin at 1000 allows the next at 4600.
        nextFree_ = now_() + interval_;
    } else if (type == kOne || type == kFive) {
        spins = type == kFive ? 5 : 1;
        // Row 97 is the price of all five spins together, not of one, so it is not multiplied. A
        // missing row makes the spins cost nothing.
        const int64_t price = db::dictVal(type == kFive ? 97 : 96).value_or(0);
        if (baseInfo_.empty() || diamonds() < price) return refuse(kNoDiamonds);
        baseInfo_["RMB"] = diamonds() - price;
    } else {
        return refuse(kRefused);
    }
    std::vector<int64_t> ids;
    for (int i = 0; i < spins; ++i) {
        // The position carries over between requests. With draws 3, 8, 2, five spins give 3, 8, 2,
        // 3, 8 and the next request starts at 2.
        const int64_t cell = draws_[drawn_++ % draws_.size()];
        ids.push_back(cell);
        if (const auto* row = db::turntableDef().row(cell))
            grant(row->intOr("rewardType"), row->intOr("rewardId"), row->intOr("rewardNum"));
    }
    // Free spins count towards the boxes too.
    count_ += spins;
    // Sent after payment and prizes, so one push covers both.
    pushRole(out);
    auto state = wheelState(type);
    state["Ids"] = ids;
    out.push_back({MSG_TYPE::TURNTABLE_RSP, state});
    return out;
}

json WheelTaskService::allTasks() const {
    json list = json::array();
    for (const auto& [id, t] : tasks_) list.push_back({{"ID", id}, {"Stat", t.stat}, {"Curr", t.curr}});
    return {{"Succ", 0}, {"MsgType", 1}, {"ALL", {{"One", list}}}};
}

std::vector<WheelTaskService::Answer> WheelTaskService::task(const json& body) {
    const int64_t type = plat::jsonInt(body, "MsgType");
    if (type == 1) return {{MSG_TYPE::TASK_RES, allTasks()}};
    const int64_t id = plat::jsonInt(body, "TaskID");
    // Takes plain values instead of the stored task, because the last answer is built after that
    // task has been erased.
    auto state = [&](int64_t stat, int64_t curr) {
        return Answer{MSG_TYPE::TASK_RES, {{"Succ", 0}, {"MsgType", 2}, {"One", {{"ID", id}, {"Stat", stat}, {"Curr", curr}}}}};
    };
    const auto it = tasks_.find(id);
    // No error code reaches the client: a refused claim answers the task as it stands.
    if (type != 2 || it == tasks_.end()) return {state(0, 0)};
    // Only a finished task goes on to the rewards; since claiming erases it, a second claim gets
    // the zero state above.
    if (it->second.stat != kFinished) return {state(it->second.stat, it->second.curr)};
    // Saved before the erase makes the iterator invalid.
    const int64_t curr = it->second.curr;
    std::vector<Answer> out;
    const auto* row = db::taskDef().row(id);
    bool push = false;
    for (const auto& r : db::taskRewards(*row)) push |= grant(r.rewardType, r.rewardId, r.rewardNum);
    if (push) pushRole(out);
    // The claimed task leaves the list; the task that follows it in its chain takes its place.
    tasks_.erase(it);
    // Several tasks may name the same predecessor, and each is added unless it is already held.
    for (const auto& next : db::taskDef().rows())
        if (next.intOr("preid") == id && !tasks_.count(next.key())) {
            // A level task starts at the role's level.
            const int64_t start = next.intOr("conditioncdt") == 1 ? plat::jsonInt(baseInfo_, "Lvl") : 0;
            // At level 12 a level task with target 10 starts finished, and one with target 15
            // starts open at 12. Other tasks start at 0, and the start > 0 test keeps them open
            // even with a target of 0.
            tasks_[next.key()] = Task{start >= next.intOr("conditionval1") && start > 0 ? kFinished : 1, start};
        }
    // The new list goes first, then the claimed task with state 3. That state is only sent, never
    // stored.
    out.push_back({MSG_TYPE::TASK_RES, allTasks()});
    out.push_back(state(3, curr));
    return out;
}

// One act adds one step to each open task of the condition, and each moved task gets its own
// answer.
void WheelTaskService::advance(int64_t condition, std::vector<Answer>& out) {
    for (auto& [id, t] : tasks_) {
        const auto* row = db::taskDef().row(id);
        if (!row || t.stat == kFinished || row->intOr("conditioncdt") != condition) continue;
        const int64_t target = row->intOr("conditionval1");
        // Progress stops at the target: with target 3, a task at 2 goes to 3 and finishes in the
        // same step.
        t.curr = std::min(target, t.curr + 1);
        if (t.curr >= target) t.stat = kFinished;
        out.push_back({MSG_TYPE::TASK_RES, {{"Succ", 0}, {"MsgType", 2}, {"One", {{"ID", id}, {"Stat", t.stat}, {"Curr", t.curr}}}}});
    }
}

std::vector<WheelTaskService::Answer> WheelTaskService::observe(int id, const json& request, const std::vector<Answer>& answers) {
    // Done for each observed request, also those that move no task, so that the role's values stay
    // current.
    adopt(answers);
    std::vector<Answer> out;
    switch (id) {
        case MSG_TYPE::TOLLGATE_REQ:
            // A fight is fought when its line-up or its pick answers with the fight.
            if (succeeded(answers, MSG_TYPE::TOLLGATE_RES, [](const json& b) {
                    const int64_t t = plat::jsonInt(b, "MsgType");
                    return t == 4 || t == 5;
                }))
                advance(kBattleWin, out);
            break;
        case MSG_TYPE::CARD_STREN_REQ:
            if (succeeded(answers, MSG_TYPE::CARD_STREN_RES)) advance(kStrenUp, out);
            break;
        case MSG_TYPE::AWARD_REQ: {
            const int64_t type = plat::jsonInt(request, "MsgType");
            // Only request types 1 to 6 count as recruiting; other awards move nothing.
            if (type >= 1 && type <= 6 && succeeded(answers, MSG_TYPE::AWARD_RES)) advance(kRecruitCard, out);
            break;
        }
        case MSG_TYPE::CARD_CURE_REQ:
            // Type 2 starts a cure, so a healing counts when it begins, not when the card is whole
            // again.
            if (plat::jsonInt(request, "MsgType") == 2 && succeeded(answers, MSG_TYPE::CARD_CURE_RES)) advance(kCureCard, out);
            break;
        default: break;
    }
    return out;
}

}  // namespace testserver
