#pragma once
// The login loading chain: one query after the other, each sent when the answer before it has
// been reported. A step ends with its answer whatever the answer says (a refused one has shown its
// error through its manager), and a step that gets no answer is sent once more after a time-out
// and then given up, so the loading screen always reaches the home.
#include <functional>

#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

class loadingChain {
public:
    static constexpr double kStepTimeout = 8.0;  // seconds per try of a step

    // `send` sends the queries of the step that the given answer id ends; `report` publishes the
    // progress of an answer id, as the managers do; `done` runs once, after the last step.
    loadingChain(std::function<void(int answerId)> send, std::function<void(int answerId)> report,
                 std::function<void()> done);

    // Sends the first step (again after a reconnect that came before any answer).
    void start();
    // A progress report: the waited step ends; any other report (late, repeated) is ignored.
    void onProgress(int answerId);
    // A reconnect: the waited step's queries again, with a fresh time-out.
    void resend();
    // The login attempt was given up: nothing more is sent or reported.
    void stop();

    int awaited() const { return awaited_; }
    bool finished() const { return finished_; }

    // The answer ids of the steps in order.
    static const int* steps(int& count);

private:
    void await(int answerId);
    void arm();
    void onAnswer(int answerId);
    void onTimeout();

    std::function<void(int)> send_, report_;
    std::function<void()> done_;
    fw::SubscriptionBag answers_;
    eng::ScopedTimer timer_;
    int awaited_ = 0;
    bool resent_ = false;
    bool finished_ = false;
};
