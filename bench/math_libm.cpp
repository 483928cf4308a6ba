// Round trips of __aeabi_idiv, __aeabi_dadd and sin from guest code against the host's
// native operation, and a libm-heavy loop (sin, cos, sqrt, pow, floor over 10^6 values)
// as guest code on the JIT against the same C as host code. time_per_op is the time of
// one operation (one loop iteration for the libm loop).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "hle_support.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

// Each operation runs as a guest function from libcbench and as a native loop with the same inputs
// and count. guest_loop looks the function up, warms it and times it, while the native benchmarks
// time their own loops; both hand their operation count to report(). main then prints guest /
// native ratios from the times RatioReporter kept.
constexpr std::uint32_t reps = 1000;
constexpr std::uint32_t loop_count = 1000000;

// The static reference makes the set-up and the load happen once, on the first guest benchmark, in
// that order.
Module& bench_module() {
    static Module& m = []() -> Module& {
        test_hle_init();
        return load_guest_test_library("libcbench_arm32.so", "libcbench.so");
    }();
    return m;
}

void report(benchmark::State& state, std::uint32_t ops_per_iteration) {
    // Total operations over the whole run: 500 iterations of 1000 make 500000. The inverted rate
    // then shows the time of one.
    const double ops = static_cast<double>(state.iterations()) * ops_per_iteration;
    state.counters["time_per_op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void guest_loop(benchmark::State& state, const char* fn, std::vector<std::uint32_t> args, std::uint32_t ops) {
    const GuestAddr f = module_lookup_symbol(bench_module(), fn);
    if (f == 0) {
        state.SkipWithError("missing guest function");
        return;
    }
    // This warm-up runs the full count, so for the libm loop it is a million untimed rounds.
    call_guest(f, args.data(), static_cast<int>(args.size()));  // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args.data(), static_cast<int>(args.size())));
    report(state, ops);
}

// The host's own versions of the guest loops.
__attribute__((noinline)) int native_idiv(int n, int d, unsigned count) {
    int total = 0;
    for (unsigned i = 0; i < count; ++i) {
        // n changes each round, so the division cannot be moved out of the loop. It runs from
        // 1000003 to 1001002, giving quotients from 142857 to 143000, and 1000 of them sum to
        // about 143 million, which fits an int.
        total += n / d;
        ++n;
        // A barrier the compiler must keep in each round, so the loop is not collapsed into fewer
        // rounds.
        benchmark::ClobberMemory();
    }
    return total;
}
__attribute__((noinline)) double native_dadd(unsigned count) {
    double total = 0;
    for (unsigned i = 0; i < count; ++i) {
        // 0.25 is exact in binary, so 1000 rounds give exactly 250.
        total = total + 0.25;
        benchmark::ClobberMemory();
    }
    return total;
}
__attribute__((noinline)) double native_sin(unsigned count) {
    double total = 0, x = 0.5;
    for (unsigned i = 0; i < count; ++i) {
        total += std::sin(x);
        // x goes from 0.5 to about 1.5, so the sine sees a new argument each round.
        x += 1e-3;
        benchmark::ClobberMemory();
    }
    return total;
}
__attribute__((noinline)) double native_libm_loop(unsigned count) {
    double total = 0;
    for (unsigned i = 0; i < count; ++i) {
        // The million values of i spread x evenly from 0.5 to just under 1.5, which keeps sqrt and
        // pow in their valid range.
        const double x = i * 1e-6 + 0.5;
        total += std::sin(x) + std::cos(x) + std::sqrt(x) + std::pow(x, 1.5) + std::floor(x * 10.0);
    }
    return total;
}

// Volatile, so the divisor is unknown at compile time; with a constant 7 the compiler could
// replace the division by a multiplication. It is read once per iteration, as the argument is
// passed.
volatile int divisor = 7;

void BM_GuestIdiv(benchmark::State& s) { guest_loop(s, "bench_idiv", {1000003, 7, reps}, reps); }
void BM_NativeIdiv(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(native_idiv(1000003, divisor, reps));
    report(s, reps);
}
void BM_GuestDadd(benchmark::State& s) { guest_loop(s, "bench_dadd", {reps}, reps); }
void BM_NativeDadd(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(native_dadd(reps));
    report(s, reps);
}
void BM_GuestSin(benchmark::State& s) { guest_loop(s, "bench_sin", {reps}, reps); }
void BM_NativeSin(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(native_sin(reps));
    report(s, reps);
}
void BM_GuestLibmLoop(benchmark::State& s) { guest_loop(s, "bench_libm_loop", {loop_count}, loop_count); }
void BM_NativeLibmLoop(benchmark::State& s) {
    for (auto _ : s)
        benchmark::DoNotOptimize(native_libm_loop(loop_count));
    report(s, loop_count);
}

BENCHMARK(BM_GuestIdiv);
BENCHMARK(BM_NativeIdiv);
BENCHMARK(BM_GuestDadd);
BENCHMARK(BM_NativeDadd);
BENCHMARK(BM_GuestSin);
BENCHMARK(BM_NativeSin);
// Keep the unit the same for both halves of a pair: RatioReporter divides times expressed in each
// benchmark's own unit, so mixing them would skew the ratio.
BENCHMARK(BM_GuestLibmLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeLibmLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_GuestIdiv", "BM_NativeIdiv"},
                           {"BM_GuestDadd", "BM_NativeDadd"},
                           {"BM_GuestSin", "BM_NativeSin"},
                           {"BM_GuestLibmLoop", "BM_NativeLibmLoop"}});
    benchmark::Shutdown();
    return 0;
}
