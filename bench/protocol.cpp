// The message codec on the hot path: decode and dispatch of a 2 KB answer, and encode of a filled
// request, through the run-time schema (what the client uses) and through protoc-generated classes
// of the same schema (the baseline). Each benchmark reports `x_generated`: its time per message
// over the generated code's. The two are timed in alternating rounds and each keeps its best
// round, so that load from other processes on the machine weighs on both alike.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/net/msgManager.h"
#include "cs.pb.h"
#include "framework/EventComponent.h"
#include "platform/Log.h"
#include "platform/ProtoCodec.h"

using nlohmann::json;

namespace {

plat::ProtoCodec& codec() {
    static plat::ProtoCodec* c = [] {
        auto* p = new plat::ProtoCodec();
        std::string err;
        if (!p->loadDescriptorSetFile(BENCH_SCHEMA, &err)) PLOG_ERROR("bench") << err;
        return p;
    }();
    return *c;
}

// A role detail answer of about 2 KB: a card bag with arms on the cards, teams and arms.
std::string roleDetailBytes() {
    json cards = json::array();
    for (int i = 0; i < 22; ++i) {
        json arms = json::array();
        for (int k = 0; k < 2; ++k) arms.push_back({{"Idx", k}, {"Arm", {{"ArmID", 300 + k}, {"WID", 90000000000 + i * 10 + k}, {"Star", 3}}}});
        cards.push_back({{"ID", 10000 + i}, {"WID", 80000000000 + i}, {"Exp", 1234 * i}, {"Lvl", 40 + i}, {"MaxHp", 5000},
                         {"Hp", 4800}, {"MaxArmNum", 4}, {"Arms", arms}, {"Wuli", 300}, {"Zhili", 280}, {"Fangyu", 260},
                         {"Stren", {{"WuliLvl", 3}, {"ZhiliLvl", 2}, {"FangyuLvl", 1}}}, {"EvolveLvl", 2}});
    }
    json teams = json::array();
    for (int t = 0; t < 4; ++t) {
        json slots = json::array();
        for (int s = 0; s < 4; ++s) slots.push_back({{"WID", 80000000000 + t * 4 + s}});
        teams.push_back({{"TeamCards", slots}});
    }
    json rec{{"Card", {{"Maxnum", 200}, {"Cards", cards}}}, {"Team", {{"Teams", teams}}},
             {"Arm", {{"Maxnum", 100}}}, {"Section", {{"CurrSectionID", 1003}, {"MaxSectionID", 1004}}}};
    std::string bytes;
    codec().encode("ROLE_DETAIL_INFO_RES", rec, bytes);
    return bytes;
}

json filledJjcReq() {
    auto req = *getMsgInfo(MSG_TYPE::JJC_REQ);
    req["MsgType"] = 3;
    req["Chg"] = {{"JjcCardID", 10001}, {"JjcCardWid", 80000000001}, {"Lineup", 2}, {"PkgCardID", 10002}, {"PkgCardWid", 80000000002}};
    req["Enter"] = {{"EnemyTop", 15}, {"TeamIdx", 1}};
    req["View"]["Top"] = 20;
    req["Lineup"]["Lineup"] = 3;
    req["Buy"]["ID"] = 7;
    req["AttkChg"] = {{"JjcCardID", 10003}, {"JjcCardWid", 80000000003}, {"PkgCardID", 10004}, {"PkgCardWid", 80000000004}};
    return req;
}

template <class Fn>
double nsPerOp(Fn&& fn, int n) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

struct Best {
    double generated = 1e300, dynamic = 1e300;
};

// Alternating rounds of the generated and the dynamic path, about the same time each.
template <class Gen, class Dyn>
Best bestRounds(Gen&& gen, Dyn&& dyn, int genPerRound, int dynPerRound, int rounds = 25) {
    Best b;
    for (int r = 0; r < rounds; ++r) {
        b.generated = std::min(b.generated, nsPerOp(gen, genPerRound));
        b.dynamic = std::min(b.dynamic, nsPerOp(dyn, dynPerRound));
    }
    return b;
}

void report(benchmark::State& state, const Best& b) {
    state.counters["generated_ns"] = b.generated;
    state.counters["dynamic_ns"] = b.dynamic;
    state.counters["x_generated"] = b.dynamic / b.generated;
}

void generatedDecodeDispatch(const std::string& bytes, gen::ROLE_DETAIL_INFO_RES& msg,
                             const std::function<void(const gen::ROLE_DETAIL_INFO_RES&)>& handler) {
    msg.ParseFromString(bytes);
    handler(msg);
}

void BM_DecodeDispatch2KB(benchmark::State& state) {
    const std::string bytes = roleDetailBytes();
    int64_t sink = 0;
    gen::ROLE_DETAIL_INFO_RES g;
    std::function<void(const gen::ROLE_DETAIL_INFO_RES&)> gh = [&](const gen::ROLE_DETAIL_INFO_RES& m) {
        sink += m.card().cards_size();
    };
    auto generated = [&] { generatedDecodeDispatch(bytes, g, gh); };

    fw::EventComponent events;
    auto sub = events.addEventListener("EVENT_DATA_37", [&](const json& ev) { sink += static_cast<int64_t>(ev["data"]["Card"]["Cards"].size()); });
    // As the session does: each answer decodes into the storage of the one before of its id, and
    // the listeners get it by reference.
    json ev{{"name", "EVENT_DATA_37"}};
    auto dynamic = [&] {
        codec().decodeReusing("ROLE_DETAIL_INFO_RES", bytes, ev["data"]);
        events.dispatchEvent(ev);
    };
    for (auto _ : state) dynamic();
    const Best b = bestRounds(generated, dynamic, 400, 100);
    benchmark::DoNotOptimize(sink);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    report(state, b);
    // The floor a record of every field sets: copying and freeing the decoded record alone.
    json decoded;
    codec().decode("ROLE_DETAIL_INFO_RES", bytes, decoded);
    auto copy = [&] {
        json c = decoded;
        benchmark::DoNotOptimize(c);
    };
    state.counters["record_copy_ns"] = bestRounds(generated, copy, 400, 100, 10).dynamic;
}
BENCHMARK(BM_DecodeDispatch2KB);

void BM_EncodeJjcReq(benchmark::State& state) {
    const json req = filledJjcReq();
    std::string out;
    auto generated = [&] {
        gen::JJC_REQ m;
        m.set_msgtype(3);
        auto* chg = m.mutable_chg();
        chg->set_jjccardid(10001);
        chg->set_jjccardwid(80000000001);
        chg->set_lineup(2);
        chg->set_pkgcardid(10002);
        chg->set_pkgcardwid(80000000002);
        m.mutable_enter()->set_enemytop(15);
        m.mutable_enter()->set_teamidx(1);
        m.mutable_view()->set_top(20);
        m.mutable_lineup()->set_lineup(3);
        m.mutable_buy()->set_id(7);
        auto* a = m.mutable_attkchg();
        a->set_jjccardid(10003);
        a->set_jjccardwid(80000000003);
        a->set_pkgcardid(10004);
        a->set_pkgcardwid(80000000004);
        out.clear();
        m.AppendToString(&out);
        benchmark::DoNotOptimize(out.data());
    };
    auto dynamic = [&] {
        out.clear();
        codec().encode("JJC_REQ", req, out);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) dynamic();
    report(state, bestRounds(generated, dynamic, 4000, 2000));
}
BENCHMARK(BM_EncodeJjcReq);

}  // namespace
