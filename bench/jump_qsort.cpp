// qsort of 10^5 ints: the guest's qsort (the handler calling a guest comparator through
// call_guest for every comparison) against the host's qsort with a host comparator. Each
// iteration sorts a fresh copy of the same random input.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

// Sorts the same 100000 ints through the guest's bench_qsort_ints and through std::qsort, then
// prints the ratio of their real times. input() and guest_sort_function() each do their work once
// and cache the result. Both benchmarks restore the unsorted input with the timer paused, so only
// the sort is measured.
constexpr std::uint32_t count = 100000;

const std::vector<std::int32_t>& input() {
    static const std::vector<std::int32_t> values = [] {
        // The fixed seed gives the same values in every run, so results can be compared between
        // runs.
        std::mt19937 gen(42);
        std::vector<std::int32_t> v(count);
        for (auto& x : v)
            x = static_cast<std::int32_t>(gen());
        return v;
    }();
    return values;
}

GuestAddr guest_sort_function() {
    static const GuestAddr fn = [] {
        // The handlers are set up before the library that is loaded next.
        test_hle_init();
        const Module& m = load_guest_test_library("jump/libjumpbench_arm32.so", "libjumpbench.so");
        // An address of 0 means the function was not found, and BM_Qsort_Guest then skips itself.
        return module_lookup_symbol(m, "bench_qsort_ints");
    }();
    return fn;
}

int host_compare(const void* a, const void* b) {
    const std::int32_t x = *static_cast<const std::int32_t*>(a), y = *static_cast<const std::int32_t*>(b);
    // Yields 1, 0 or -1 without subtracting the values, which could overflow: for x = -2147483648
    // and y = 1 it gives 0 - 1 = -1.
    return (x > y) - (x < y);
}

void BM_Qsort_Guest(benchmark::State& state) {
    const GuestAddr fn = guest_sort_function();
    if (fn == 0) {
        state.SkipWithError("libjumpbench did not load");
        return;
    }
    const GuestAddr array = guest_malloc(4 * count);
    // A guest address is also usable as a host address once widened to pointer size, so the host
    // can fill the guest's array directly.
    auto* values = reinterpret_cast<std::int32_t*>(static_cast<std::uintptr_t>(array));
    const std::uint32_t args[2] = {array, count};
    for (auto _ : state) {
        state.PauseTiming();
        // Without this copy, every iteration after the first would sort data that is already in
        // order.
        std::memcpy(values, input().data(), 4 * count);
        state.ResumeTiming();
        call_guest(fn, args, 2);
    }
    guest_free(array);
}

void BM_Qsort_Native(benchmark::State& state) {
    std::vector<std::int32_t> values(count);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(values.data(), input().data(), 4 * count);
        state.ResumeTiming();
        std::qsort(values.data(), count, 4, host_compare);
        benchmark::ClobberMemory();
    }
}

// UseRealTime adds "/real_time" to the benchmark's name, so the pair in main has to spell it that
// way.
BENCHMARK(BM_Qsort_Guest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Qsort_Native)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_Qsort_Guest/real_time", "BM_Qsort_Native/real_time"}});
    return 0;
}
