// Guest heap against the host's malloc on the same mix of sizes and operations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "core/memory/memory.h"
#include "support.h"

namespace {

// Replays one fixed list of operations on a table of 1024 slots, first with the guest heap and
// then with the host's malloc. A slot holds a live block or 0/null, and each operation acts on the
// slot it names. Both benchmarks empty the table at the end of an iteration, so each pass starts
// from the same state.
struct Op {
    int kind;         // 0 malloc, 1 free, 2 realloc
    std::size_t slot;
    std::uint32_t size;
};

// A fixed mix: mostly small blocks, some large, a fifth of them reallocated.
std::vector<Op> make_mix(std::size_t slots, std::size_t count) {
    std::mt19937 rng(1234);
    std::vector<Op> ops;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t r = rng() % 100;
        // With r below 80 the size is 8 to 255 bytes, from 80 to 96 it is 256 to 8447, and from 97
        // up it is 65536 to 327679.
        std::uint32_t size = r < 80 ? 8 + rng() % 248 : r < 97 ? 256 + rng() % 8192 : 65536 + rng() % 262144;
        // One in five is a realloc; the rest split evenly, so malloc and free get about two fifths
        // each.
        int kind = rng() % 5 == 0 ? 2 : rng() % 2;
        ops.push_back({kind, rng() % slots, size});
    }
    return ops;
}

const std::vector<Op>& mix() {
    static const std::vector<Op> ops = make_mix(1024, 100000);
    return ops;
}

void BM_GuestHeapMix(benchmark::State& state) {
    test_heap_init();
    std::vector<GuestAddr> slots(1024, 0);
    for (auto _ : state) {
        for (const Op& op : mix()) {
            GuestAddr& s = slots[op.slot];
            // A malloc on an occupied slot is skipped, since overwriting the address would lose
            // the block.
            if (op.kind == 0 && s == 0) s = guest_malloc(op.size);
            else if (op.kind == 1) { guest_free(s); s = 0; }
            else if (op.kind == 2) s = guest_realloc(s, op.size);
        }
        // Part of the timed work, as is the same sweep in the host version.
        for (GuestAddr& s : slots) { guest_free(s); s = 0; }
    }
    // Counts the 100000 listed operations per iteration, including skipped mallocs but not the
    // final sweep.
    state.SetItemsProcessed(state.iterations() * mix().size());
}

void BM_HostMallocMix(benchmark::State& state) {
    std::vector<void*> slots(1024, nullptr);
    for (auto _ : state) {
        for (const Op& op : mix()) {
            void*& s = slots[op.slot];
            // Same slot rules as the guest version. Empty slots need no test below: free(nullptr)
            // does nothing and realloc(nullptr, n) acts as malloc.
            if (op.kind == 0 && s == nullptr) s = std::malloc(op.size);
            else if (op.kind == 1) { std::free(s); s = nullptr; }
            else if (op.kind == 2) s = std::realloc(s, op.size);
            // Makes the pointer count as used, so the compiler cannot drop allocations whose
            // memory is never touched.
            benchmark::DoNotOptimize(s);
        }
        for (void*& s : slots) { std::free(s); s = nullptr; }
    }
    state.SetItemsProcessed(state.iterations() * mix().size());
}

}  // namespace

BENCHMARK(BM_GuestHeapMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostMallocMix)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
