// Load time of a large guest library: 20000 exported functions, 50000 relocations
// (30000 R_ARM_ABS32 against symbols, 20000 R_ARM_RELATIVE); and discovery's read of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/hle/hle.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader.h"
#include "runtime/runtime.h"
#include "support.h"

namespace {

const std::string library = std::string(RAVIX_GUEST_DIR) + "/loader/libldbench_arm32.so";

void BM_ElfLoadLargeLibrary(benchmark::State& state) {
    static bool ready = [] {
        test_heap_init();
        runtime_hle_init();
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

// Discovery's DT_NEEDED read of the same library, beside a read of the whole file (what
// discovery used to do).
void BM_ReadNeededLargeLibrary(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(elf_read_needed(library.c_str()));
}
BENCHMARK(BM_ReadNeededLargeLibrary)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeLargeLibrary(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(elf::read_file(library.c_str(), bytes));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadWholeLargeLibrary)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each load keeps its image (modules are never unloaded): a bounded iteration count.
BENCHMARK(BM_ElfLoadLargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(40);

BENCHMARK_MAIN();
