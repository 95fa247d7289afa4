#pragma once
// Timers of the frame loop: repeating and one-shot global timers, per-frame updates, and timers
// bound to a target (a node) that pause with it and are dropped with it. Deterministic on the
// manual clock: a timer due within a step runs in that step, in the order timers were scheduled.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

using TimerId = uint64_t;  // 0 is never a timer

class Scheduler {
public:
    using Callback = std::function<void(double dt)>;

    // Runs every `interval` seconds (0: every frame); `once` fires a single time. The first run is
    // after `delay` when given, else after one interval.
    TimerId schedule(Callback cb, double interval, bool once = false, const void* target = nullptr,
                     double delay = -1.0);
    TimerId scheduleOnce(Callback cb, double delay, const void* target = nullptr) {
        return schedule(std::move(cb), delay, true, target);
    }
    TimerId scheduleUpdate(Callback cb, const void* target = nullptr) { return schedule(std::move(cb), 0.0, false, target); }

    // Safe at any time, also from inside a callback: a cancelled timer never runs again.
    void unschedule(TimerId id);
    bool isScheduled(TimerId id) const;
    void unscheduleTarget(const void* target);
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(double dt);
    size_t size() const { return byId_.size(); }
    void clear();

private:
    struct Entry {
        TimerId id;
        Callback cb;
        double interval;
        double untilNext;
        double sinceLast = 0.0;
        bool once;
        bool dead = false;
        const void* target;
    };
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<TimerId, Entry*> byId_;
    std::unordered_set<const void*> paused_;
    TimerId nextId_ = 1;
    int updating_ = 0;
    bool needsCompact_ = false;
    bool compacting_ = false;
};

// The loop's scheduler.
Scheduler& scheduler();

// Owns one timer: unscheduled when this goes, so a timer never outlives its owner.
class ScopedTimer {
public:
    ScopedTimer() = default;
    explicit ScopedTimer(TimerId id) : id_(id) {}
    ScopedTimer(ScopedTimer&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ScopedTimer& operator=(ScopedTimer&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() { reset(); }
    void reset() {
        if (id_) scheduler().unschedule(id_);
        id_ = 0;
    }
    bool active() const { return id_ && scheduler().isScheduled(id_); }
    TimerId id() const { return id_; }

private:
    TimerId id_ = 0;
};

}  // namespace eng
