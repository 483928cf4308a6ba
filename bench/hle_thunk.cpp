// One guest -> handler -> guest round trip through a thunk (tracing off; profiling off
// and on), against a plain host indirect call and the guest loop alone.
#include <benchmark/benchmark.h>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "hle_support.h"

namespace {

constexpr std::uint32_t calls_per_run = 10000;

void touch_r0(Cpu& cpu) { benchmark::DoNotOptimize(cpu.r(0)); }

void per_call(benchmark::State& state) {
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * calls_per_run,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run_guest(benchmark::State& state, GuestAddr f) {
    const std::uint32_t n = calls_per_run;
    call_guest(f, &n, 1);  // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, &n, 1));
    per_call(state);
}

GuestAddr thunk_loop() {
    test_hle_init();
    static const GuestAddr loop = guest_call_loop(hle_thunk("bench_touch_r0", touch_r0));
    return loop;
}

// BLX to the thunk, SVC, dispatcher, handler, BX LR, loop step.
void BM_ThunkRoundTrip(benchmark::State& state) {
    hle_set_profiling(false);
    run_guest(state, thunk_loop());
}
BENCHMARK(BM_ThunkRoundTrip);

void BM_ThunkRoundTripProfiled(benchmark::State& state) {
    hle_set_profiling(true);
    run_guest(state, thunk_loop());
    hle_set_profiling(false);
}
BENCHMARK(BM_ThunkRoundTripProfiled);

// The guest loop without the call (subs, bne).
void BM_GuestLoopOnly(benchmark::State& state) {
    test_hle_init();
    run_guest(state, guest_empty_loop());
}
BENCHMARK(BM_GuestLoopOnly);

// The handler called through a function pointer the compiler cannot see through.
void BM_HostIndirectCall(benchmark::State& state) {
    test_hle_init();
    Cpu& cpu = active_cpu();
    HleHandler h = touch_r0;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < calls_per_run; ++i) {
            benchmark::DoNotOptimize(h);
            h(cpu);
        }
    per_call(state);
}
BENCHMARK(BM_HostIndirectCall);

}  // namespace

BENCHMARK_MAIN();
