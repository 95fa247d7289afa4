// Loading every static table once, and keyed lookups against the loaded tables. The string
// lookup baseline (a std::map of the same keys) is measured in the same run for a ratio.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "app/data/db/Tables.h"

namespace {

void useShippedData() { db::setTableFolder(std::string(GAME_SOURCE_RES_DIR) + "/data"); }

void BM_LoadAllTables(benchmark::State& state) {
    useShippedData();
    size_t rows = 0;
    for (auto _ : state) {
        db::resetTables();
        rows = 0;
        for (auto name : db::tableNames()) rows += db::table(name).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

// 100,000 lookups of keys spread over a sparse table (tollgate nodes) and a dense one (cards).
template <db::Table& (*Accessor)()>
void BM_KeyedLookup(benchmark::State& state) {
    useShippedData();
    db::resetTables();
    db::Table& t = Accessor();
    std::vector<int64_t> keys;
    for (size_t i = 0; i < 100000; ++i) keys.push_back(t.rows()[(i * 7919) % t.size()].key() + (i % 10 == 0 ? 1 : 0));
    for (auto _ : state) {
        int64_t sum = 0;
        for (int64_t k : keys)
            if (const db::Row* r = t.row(k)) sum += r->key();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_KeyedLookup<db::tollgateDef>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyedLookup<db::cardDef>)->Unit(benchmark::kMicrosecond);

// A keyed lookup followed by a field read by name, as most readers do.
void BM_LookupAndField(benchmark::State& state) {
    useShippedData();
    db::resetTables();
    db::Table& t = db::cardDef();
    const db::FieldName hp("hp");
    std::vector<int64_t> keys;
    for (size_t i = 0; i < 100000; ++i) keys.push_back(t.rows()[(i * 7919) % t.size()].key());
    for (auto _ : state) {
        int64_t sum = 0;
        for (int64_t k : keys) sum += t.row(k)->intOr(hp);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_LookupAndField)->Unit(benchmark::kMicrosecond);

void BM_BaselineStdMap(benchmark::State& state) {
    useShippedData();
    db::resetTables();
    db::Table& t = db::tollgateDef();
    std::map<int64_t, const db::Row*> m;
    for (const auto& r : t.rows()) m[r.key()] = &r;
    std::vector<int64_t> keys;
    for (size_t i = 0; i < 100000; ++i) keys.push_back(t.rows()[(i * 7919) % t.size()].key() + (i % 10 == 0 ? 1 : 0));
    for (auto _ : state) {
        int64_t sum = 0;
        for (int64_t k : keys)
            if (auto it = m.find(k); it != m.end()) sum += it->second->key();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_BaselineStdMap)->Unit(benchmark::kMicrosecond);

}  // namespace
