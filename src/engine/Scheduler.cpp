#include "engine/Scheduler.h"

#include <algorithm>
#include <iterator>

#include "platform/Guard.h"

namespace eng {
namespace {
constexpr double kEpsilon = 1e-9;
// A step much longer than a timer's interval catches up, but never spins without bound.
constexpr int kMaxCatchUp = 10000;
}  // namespace

Scheduler& scheduler() {
    static Scheduler s;
    return s;
}

TimerId Scheduler::schedule(Callback cb, double interval, bool once, const void* target, double delay) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->cb = std::move(cb);
    e->interval = interval < 0 ? 0 : interval;
    e->untilNext = delay >= 0 ? delay : e->interval;
    e->once = once;
    e->target = target;
    TimerId id = e->id;
    byId_[id] = e.get();
    entries_.push_back(std::move(e));
    return id;
}

void Scheduler::unschedule(TimerId id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    // Marked only: the entry (and what its callback captured) goes at the next compaction, which
    // never runs while a callback is on the stack.
    it->second->dead = true;
    byId_.erase(it);
    needsCompact_ = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(TimerId id) const { return byId_.count(id) != 0; }

void Scheduler::unscheduleTarget(const void* target) {
    if (!target) return;
    std::vector<TimerId> ids;
    for (auto& e : entries_)
        if (!e->dead && e->target == target) ids.push_back(e->id);
    for (TimerId id : ids) unschedule(id);
    paused_.erase(target);
}

void Scheduler::pauseTarget(const void* target) {
    if (target) paused_.insert(target);
}
void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::update(double dt) {
    ++updating_;
    const size_t n = entries_.size();  // timers added by callbacks start next frame
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (e->dead) continue;
        if (e->target && !paused_.empty() && paused_.count(e->target)) continue;
        e->sinceLast += dt;
        if (e->interval <= 0 && e->untilNext <= 0) {
            double elapsed = e->sinceLast;
            e->sinceLast = 0;
            if (e->once) unschedule(e->id);
            plat::guardCall("scheduled update", [&] { e->cb(elapsed); });
            continue;
        }
            e->untilNext -= dt;
        int rounds = 0;
        while (!e->dead && e->untilNext <= kEpsilon && rounds++ < kMaxCatchUp) {
            double elapsed = e->sinceLast;
            if (!e->once && e->interval > 0 && elapsed > e->interval) elapsed = e->interval;
            e->sinceLast -= elapsed;
            if (e->once) unschedule(e->id);
            e->untilNext = e->interval > 0 ? e->untilNext + e->interval : 0.0;
            plat::guardCall("scheduled timer", [&] { e->cb(elapsed); });
            if (e->once || e->interval <= 0) break;
        }
    }
    --updating_;
    if (!updating_ && needsCompact_) compact();
}

void Scheduler::compact() {
    // Dead entries leave the list before they are destroyed: a callback may hold the last
    // reference of its own target, whose destructor unschedules (and so compacts) again.
    if (compacting_) return;
    compacting_ = true;
    while (needsCompact_) {
        needsCompact_ = false;
        std::vector<std::unique_ptr<Entry>> dead;
        auto live = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; });
        std::move(live, entries_.end(), std::back_inserter(dead));
        entries_.erase(live, entries_.end());
        dead.clear();
    }
    compacting_ = false;
}

void Scheduler::clear() {
    for (auto& e : entries_) e->dead = true;
    byId_.clear();
    paused_.clear();
    needsCompact_ = true;
    if (!updating_) compact();
}

}  // namespace eng
