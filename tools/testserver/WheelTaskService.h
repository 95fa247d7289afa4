#pragma once
// The test role's lucky wheel and tasks, from a fixture file. The wheel: a free spin once per
// interval of the server clock, single and five spins for their diamond price, prizes drawn in
// turn from the fixture's list, the spin count and the five boxes claimed once reached. The tasks:
// their state and progress, moved by what the role does in the run (a campaign fight, a
// strengthen, a recruit, a healing), finished at their target and claimed once; a claimed task
// gives way to the task that follows it. Money rewards come as a role push before the answer.
// Pure request-to-answer logic.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "LoginService.h"

namespace testserver {

class WheelTaskService {
public:
    using Answer = LoginService::Answer;
    static constexpr int kRefused = 2, kNoFreeSpin = 3, kNoDiamonds = 4, kNotReached = 5, kClaimed = 6, kNotFinished = 7;

    // The fixture (see fixtures/wheeltask.json); `now` is the server clock in seconds.
    WheelTaskService(nlohmann::json fixture, std::function<int64_t()> now);
    static std::unique_ptr<WheelTaskService> fromFile(const std::string& path, std::function<int64_t()> now);

    static std::span<const int> requestIds();
    std::vector<Answer> answer(int id, const nlohmann::json& body);
    // Reads the role's values from the login answer and every role push.
    void adopt(const std::vector<Answer>& answers);
    // Another service answered `request` of `id` with `answers`: the task pushes that the role's
    // act causes, to go before those answers.
    std::vector<Answer> observe(int id, const nlohmann::json& request, const std::vector<Answer>& answers);

    struct Task {
        int64_t stat = 1, curr = 0;
    };
    const std::map<int64_t, Task>& tasks() const { return tasks_; }
    int64_t spins() const { return count_; }
    int64_t diamonds() const;

private:
    std::vector<Answer> wheel(const nlohmann::json& body);
    std::vector<Answer> task(const nlohmann::json& body);
    nlohmann::json wheelState(int64_t type) const;
    nlohmann::json allTasks() const;
    // Adds progress to every unfinished task of a condition; the changed tasks' answers.
    void advance(int64_t condition, std::vector<Answer>& out);
    bool grant(int64_t type, int64_t id, int64_t num);
    void pushRole(std::vector<Answer>& out) const;

    std::function<int64_t()> now_;
    int64_t interval_ = 0, nextFree_ = 0, count_ = 0;
    std::vector<int64_t> draws_, claimed_;
    size_t drawn_ = 0;
    std::map<int64_t, Task> tasks_;
    nlohmann::json baseInfo_ = nlohmann::json::object();
};

}  // namespace testserver
