#pragma once
// The role's tasks as the server reports them: per task id its state and progress, joined to its
// taskDef row. A full answer replaces the table and moves the loading chain on; a single-task
// answer changes a task the table holds. Every answer publishes UPDATETASK. The server decides
// progress and payouts; the model never changes a state itself.
#include <cstdint>
#include <map>
#include <vector>

#include "app/data/chainManagers.h"

namespace db {
class Row;
}

class missionManager : public chainManager {
public:
    enum MsgType { ALL = 1, AWARD = 2 };
    enum State { IN_PROGRESS = 1, FINISHED = 2 };
    struct task {
        int64_t id = 0;
        int64_t state = 0;
        int64_t curr = 0;
        const db::Row* taskInfo = nullptr;  // never null in the table
    };

    explicit missionManager(mainPlayer& owner);

    void requireAllMission();
    void requireAward(int64_t taskId);

    // The tasks of a type (0: all), higher state first, then ascending id.
    std::vector<task> getmissionList(int type) const;
    // Finished tasks of a type (0: all).
    int getTipsNumByType(int type) const;
    void haveCompleteTask();
    bool isNewFiniTask() const { return bNewFiniTask_; }
    const std::map<int64_t, task>& tasks() const { return task_; }

private:
    void onGetAllMission(const nlohmann::json& res);
    // The entry of an answer's {ID, Stat, Curr}; false for an id without a taskDef row.
    static bool entryOf(const nlohmann::json& one, task& out);

    std::map<int64_t, task> task_;
    bool bNewFiniTask_ = false;
};
