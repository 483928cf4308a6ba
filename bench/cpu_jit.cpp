// Guest code on the JIT: a compute loop and a memory loop (guest instructions per
// second), exclusive increments, the cost of one call of an empty guest function, and
// of translating a small block again.
#include <benchmark/benchmark.h>

#include "core/call_guest.h"
#include "core/guest_code.h"
#include "core/heap.h"
#include "cpu_guest_code.h"
#include "support.h"

namespace {

// Guest instructions per round of each loop (see tests/guest/cpu/code.S).
constexpr double compute_round = 5;          // add, eor, add, subs, bne
constexpr double memory_round = 64 * 6 + 4;  // 64 x (ldr, add, add, str, subs, bne) + 4
constexpr double exclusive_round = 7;        // ldrex, add, strex, cmp, bne, subs, bne

void run(benchmark::State& state, const char* fn, std::uint32_t a0, std::uint32_t a1, double per_round,
         double rounds) {
    const std::uint32_t args[] = {a0, a1};
    const GuestAddr f = guest_fn(fn);
    call_guest(f, args, 2);  // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 2));
    state.counters["guest_ips"] =
        benchmark::Counter(per_round * rounds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GuestCompute(benchmark::State& state) {
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "compute_loop", rounds, 0, compute_round, rounds);
}
BENCHMARK(BM_GuestCompute)->Arg(1000000);

// The same loop compiled natively, for comparison.
void BM_NativeCompute(benchmark::State& state) {
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::uint32_t r1 = 0, r2 = 1;
        for (std::uint32_t r0 = rounds; r0 != 0; --r0) {
            r1 += r2;
            r2 ^= r1 << 3;
            r2 += r0;
            benchmark::DoNotOptimize(r2);
        }
        benchmark::DoNotOptimize(r1);
    }
}
BENCHMARK(BM_NativeCompute)->Arg(1000000);

void BM_GuestMemory(benchmark::State& state) {
    test_heap_init();
    const GuestAddr buffer = guest_memalign(64, 256);
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "memory_loop", buffer, rounds, memory_round, rounds);
    guest_free(buffer);
}
BENCHMARK(BM_GuestMemory)->Arg(10000);

void BM_GuestExclusiveIncrement(benchmark::State& state) {
    test_heap_init();
    const GuestAddr counter = guest_memalign(8, 8);
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "atomic_add_loop", counter, rounds, exclusive_round, rounds);
    guest_free(counter);
}
BENCHMARK(BM_GuestExclusiveIncrement)->Arg(100000);

void BM_CallGuestEmpty(benchmark::State& state) {
    const GuestAddr f = guest_fn("nothing");
    call_guest(f, nullptr, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, nullptr, 0));
}
BENCHMARK(BM_CallGuestEmpty);

void BM_CallGuestSixArguments(benchmark::State& state) {
    const GuestAddr f = guest_fn("sum6");
    const std::uint32_t args[] = {1, 2, 3, 4, 5, 6};
    call_guest(f, args, 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 6));
}
BENCHMARK(BM_CallGuestSixArguments);

// Translation: the loop's code is invalidated before every call, so each call translates
// it again; the guest-code fetch check runs here, once per fetched word, and never on
// translated code (BM_GuestCompute).
void BM_TranslateComputeLoop(benchmark::State& state) {
    const GuestAddr f = guest_fn("compute_loop");
    const std::uint32_t args[] = {1, 0};
    for (auto _ : state) {
        invalidate_guest_code(f & ~1u, 64);
        benchmark::DoNotOptimize(call_guest(f, args, 2));
    }
}
BENCHMARK(BM_TranslateComputeLoop);

// The fetch check alone.
void BM_GuestCodeContains(benchmark::State& state) {
    const GuestAddr f = guest_fn("compute_loop");
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_code_contains(f));
}
BENCHMARK(BM_GuestCodeContains);

}  // namespace

BENCHMARK_MAIN();
