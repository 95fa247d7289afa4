// Hot paths of the loop foundation. Each benchmark reports its cost per operation and, as
// "x_baseline", that cost over the cost of the plain std::function calls it wraps, timed in the
// same run, so the figure travels between machines.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/Scheduler.h"
#include "framework/EventComponent.h"

namespace {
using Steady = std::chrono::steady_clock;

double secondsSince(Steady::time_point t0) { return std::chrono::duration<double>(Steady::now() - t0).count(); }

// Nanoseconds per round of `calls` direct calls through std::function.
template <class Arg>
double directCallsNs(std::vector<std::function<void(Arg)>>& fns, Arg arg, int rounds) {
    auto t0 = Steady::now();
    for (int r = 0; r < rounds; ++r)
        for (auto& f : fns) f(arg);
    return secondsSince(t0) * 1e9 / rounds;
}

void report(benchmark::State& state, double seconds, double baselineNs, int64_t opsPerIteration) {
    const double ns = seconds * 1e9 / static_cast<double>(state.iterations());
    state.counters["ns_per_op"] = ns;
    state.counters["x_baseline"] = baselineNs > 0 ? ns / baselineNs : 0;
    state.SetItemsProcessed(state.iterations() * opsPerIteration);
}

void BM_DispatchEventTo10Listeners(benchmark::State& state) {
    fw::EventComponent ec;
    int64_t sink = 0;
    std::vector<fw::Subscription> subs;
    for (int i = 0; i < 10; ++i)
        subs.push_back(ec.addEventListener("UPDATECARD", [&](const fw::EventRecord& r) { sink += r.size(); }));
    for (int i = 0; i < 20; ++i)  // other events a manager carries
        subs.push_back(ec.addEventListener("OTHER_" + std::to_string(i), [&](const fw::EventRecord&) { ++sink; }));
    const fw::EventRecord record = {{"name", "UPDATECARD"}, {"cardId", 1001}};

    std::vector<std::function<void(const fw::EventRecord&)>> direct(
        10, [&](const fw::EventRecord& r) { sink += r.size(); });
    const double baseline = directCallsNs<const fw::EventRecord&>(direct, record, 20000);

    auto t0 = Steady::now();
    for (auto _ : state) ec.dispatchEvent(record);
    report(state, secondsSince(t0), baseline, 1);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_DispatchEventTo10Listeners);

// One frame: 1,000 timers scheduled, then one update runs them all.
void BM_Schedule1000TimersPerFrame(benchmark::State& state) {
    eng::Scheduler s;
    int64_t fired = 0;
    std::vector<std::function<void(double)>> direct(1000, [&](double) { ++fired; });
    const double baseline = directCallsNs<double>(direct, 0.016, 200);

    auto t0 = Steady::now();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) s.scheduleOnce([&](double) { ++fired; }, 0.0);
        s.update(0.016);
    }
    report(state, secondsSince(t0), baseline, 1000);
    state.counters["ns_per_timer"] = state.counters["ns_per_op"] / 1000;
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Schedule1000TimersPerFrame);

// A steady frame: 1,000 repeating timers already scheduled, one update.
void BM_Run1000RepeatingTimers(benchmark::State& state) {
    eng::Scheduler s;
    int64_t fired = 0;
    for (int i = 0; i < 1000; ++i) s.schedule([&](double) { ++fired; }, 0.0);
    std::vector<std::function<void(double)>> direct(1000, [&](double) { ++fired; });
    const double baseline = directCallsNs<double>(direct, 0.016, 200);

    auto t0 = Steady::now();
    for (auto _ : state) s.update(0.016);
    report(state, secondsSince(t0), baseline, 1000);
    state.counters["ns_per_timer"] = state.counters["ns_per_op"] / 1000;
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Run1000RepeatingTimers);
}  // namespace
