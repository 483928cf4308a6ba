// clock_gettime, gettimeofday and localtime_r: from guest code through the HLE handlers
// and as native host calls. Each guest call runs a loop of `reps` operations; time_per_op
// is the time of one operation.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <cstdint>
#include <ctime>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

constexpr std::uint32_t reps = 1000;

Module& bench_module() {
    static Module& m = []() -> Module& {
        test_hle_init();
        return load_guest_test_library("libctimebench_arm32.so", "libctimebench.so");
    }();
    return m;
}

void report(benchmark::State& state) {
    const double ops = static_cast<double>(state.iterations()) * reps;
    state.counters["time_per_op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void guest_loop(benchmark::State& state, const char* fn) {
    const GuestAddr f = module_lookup_symbol(bench_module(), fn);
    if (f == 0) {
        state.SkipWithError("missing guest function");
        return;
    }
    const std::uint32_t args[1] = {reps};
    call_guest(f, args, 1);   // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 1));
    report(state);
}

template <typename Op>
void native_loop(benchmark::State& state, Op op) {
    for (auto _ : state)
        for (std::uint32_t i = 0; i < reps; ++i) {
            op(i);
            benchmark::ClobberMemory();
        }
    report(state);
}

void BM_HleClockGettime(benchmark::State& s) { guest_loop(s, "bench_clock_gettime"); }
void BM_NativeClockGettime(benchmark::State& s) {
    native_loop(s, [](std::uint32_t) {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        benchmark::DoNotOptimize(ts);
    });
}
void BM_HleGettimeofday(benchmark::State& s) { guest_loop(s, "bench_gettimeofday"); }
void BM_NativeGettimeofday(benchmark::State& s) {
    native_loop(s, [](std::uint32_t) {
        timeval tv;
        gettimeofday(&tv, nullptr);
        benchmark::DoNotOptimize(tv);
    });
}
void BM_HleLocaltimeR(benchmark::State& s) { guest_loop(s, "bench_localtime_r"); }
void BM_NativeLocaltimeR(benchmark::State& s) {
    native_loop(s, [](std::uint32_t i) {
        const std::time_t t = i;
        std::tm tm;
        localtime_r(&t, &tm);
        benchmark::DoNotOptimize(tm);
    });
}

BENCHMARK(BM_HleClockGettime);
BENCHMARK(BM_NativeClockGettime);
BENCHMARK(BM_HleGettimeofday);
BENCHMARK(BM_NativeGettimeofday);
BENCHMARK(BM_HleLocaltimeR);
BENCHMARK(BM_NativeLocaltimeR);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_HleClockGettime", "BM_NativeClockGettime"},
                           {"BM_HleGettimeofday", "BM_NativeGettimeofday"},
                           {"BM_HleLocaltimeR", "BM_NativeLocaltimeR"}});
    return 0;
}
