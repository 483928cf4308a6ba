// Load time of a large guest library: 20000 exported functions, 50000 relocations
// (30000 R_ARM_ABS32 against symbols, 20000 R_ARM_RELATIVE).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/hle.h"
#include "core/loader.h"
#include "support.h"

namespace {

const std::string library = std::string(RAVIX_GUEST_DIR) + "/loader/libldbench_arm32.so";

void BM_ElfLoadLargeLibrary(benchmark::State& state) {
    static bool ready = [] {
        test_heap_init();
        hle_init();
        return true;
    }();
    (void)ready;
    std::uint32_t relocations = 0;
    for (auto _ : state) {
        Module* m = elf_load(library.c_str(), "libldbench.so");
        if (!m) {
            state.SkipWithError("libldbench_arm32.so did not load");
            return;
        }
        benchmark::DoNotOptimize(m);
        relocations = 50000;
    }
    state.counters["relocs/s"] =
        benchmark::Counter(static_cast<double>(relocations) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

}  // namespace

// Each load keeps its image (modules are never unloaded): a bounded iteration count.
BENCHMARK(BM_ElfLoadLargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(40);

BENCHMARK_MAIN();
