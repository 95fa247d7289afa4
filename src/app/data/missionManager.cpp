/*
 * Mirrors the server's task list for the role and sends the two kinds of TASK_REQ. Requests change
 * nothing locally; the TASK_RES handler set up in the constructor rebuilds or patches task_,
 * refreshes the finished flag and then publishes the change. Lists and counts are worked out from
 * task_ on each call, while the flag is a stored result.
 */
#include "app/data/missionManager.h"

#include <algorithm>

#include "app/data/db/Row.h"
#include "app/data/db/Tables.h"
#include "app/data/mainPlayer.h"
#include "app/data/mainPlayerDeps.h"
#include "app/net/msgManager.h"
#include "config.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {
// A task without a row counts as type 0, which no filter for a specific type matches.
int64_t typeOf(const missionManager::task& t) { return t.taskInfo ? t.taskInfo->intOr("tasktype") : 0; }
}  // namespace

// The handler captures this, so its registration must not outlive the manager.
missionManager::missionManager(mainPlayer& owner) : chainManager(owner) {
    handle(MSG_TYPE::TASK_RES, [this](const nlohmann::json& r) { onGetAllMission(r); });
}

void missionManager::requireAllMission() {
    auto req = playerdeps::request(MSG_TYPE::TASK_REQ);
    req["MsgType"] = ALL;
    req["TaskID"] = 0;
    playerdeps::send(MSG_TYPE::TASK_REQ, req);
}

// Does not check that the task is finished; the entry changes only when the AWARD answer arrives.
void missionManager::requireAward(int64_t taskId) {
    auto req = playerdeps::request(MSG_TYPE::TASK_REQ);
    req["MsgType"] = AWARD;
    req["TaskID"] = taskId;
    playerdeps::send(MSG_TYPE::TASK_REQ, req);
}

std::vector<missionManager::task> missionManager::getmissionList(int type) const {
    std::vector<task> out;
    for (const auto& [id, t] : task_)
        if (type == 0 || typeOf(t) == type) out.push_back(t);
    // With FINISHED as 2 and IN_PROGRESS as 1, finished tasks lead: ids 3 (state 1), 5 (2) and 9
    // (2) come out as 5, 9, 3.
    std::stable_sort(out.begin(), out.end(), [](const task& a, const task& b) {
        return a.state != b.state ? a.state > b.state : a.id < b.id;
    });
    return out;
}

int missionManager::getTipsNumByType(int type) const {
    int n = 0;
    for (const auto& [id, t] : task_) n += t.state == FINISHED && (type == 0 || typeOf(t) == type);
    return n;
}

// Has to run after each change to task_, or isNewFiniTask answers for the old table.
void missionManager::haveCompleteTask() {
    bNewFiniTask_ = std::any_of(task_.begin(), task_.end(), [](const auto& kv) { return kv.second.state == FINISHED; });
}

// Writes out only on success. Refusing ids without a row is what keeps taskInfo non-null in the
// table.
bool missionManager::entryOf(const nlohmann::json& one, task& out) {
    const int64_t id = plat::jsonInt(one, "ID");
    const auto* row = db::taskDef().row(id);
    if (!row) {
        PLOG_WARN("task") << "task " << id << " has no taskDef row; skipped";
        return false;
    }
    out = task{id, plat::jsonInt(one, "Stat"), plat::jsonInt(one, "Curr"), row};
    return true;
}

void missionManager::onGetAllMission(const nlohmann::json& res) {
    const int64_t type = plat::jsonInt(res, "MsgType");
    if (type == ALL) {
        task_.clear();
        // If an id appears twice, the later entry wins.
        for (const auto& one : plat::jsonArray(plat::jsonObject(res, "ALL"), "One"))
            if (task t; entryOf(one, t)) task_[t.id] = t;
        owner_.dispatchProgressEvent(MSG_TYPE::TASK_RES);
    } else if (type == AWARD) {
        const auto& one = plat::jsonObject(res, "One");
        // The count check comes first, so an award answer can update a known task but never add
        // one.
        if (task t; task_.count(plat::jsonInt(one, "ID")) && entryOf(one, t)) task_[t.id] = t;
    }
    haveCompleteTask();
    dispatch(EVENT_CODE::UPDATETASK);
}
