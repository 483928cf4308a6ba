// read and write of 4 KB blocks (each after an lseek to offset 0) and stat of one path:
// from guest code through the HLE handlers and as native host calls on the same file.
// Each guest call runs a loop of `reps` operations; time_per_op is the time of one
// operation (seconds, with SI prefix).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "runtime/runtime.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

constexpr std::uint32_t block_size = 4096;
// Operations per guest call and per native iteration; both sides must use the same count for
// time_per_op to compare.
constexpr std::uint32_t reps = 100;

// The state shared by the guest and native benchmarks. fd, path and guest_path refer to the same
// temporary file, and block is the one buffer both sides read into and write from.
struct Setup {
    Module* module;
    int fd;
    std::string path;
    GuestAddr block, guest_path;
};

Setup& setup() {
    static Setup s = [] {
        test_heap_init();
        runtime_hle_init();
        // The initializers follow the field order. A failed load leaves module null, which
        // guest_loop turns into a skipped benchmark while the native ones still run.
        Setup r{elf_load(guest_library_path("fbench").c_str(), "libfbench.so"), -1, "", 0, 0};
        char name[] = "/tmp/ravix-bench-XXXXXX";
        // mkstemp replaces the X's in place, so name must be a writable array and can be copied to
        // path and guest_path only afterwards.
        r.fd = mkstemp(name);
        r.path = name;
        r.block = guest_memalign(64, block_size);
        std::memset(reinterpret_cast<void*>(std::uintptr_t{r.block}), 'b', block_size);
        // Gives the file one full block, so a read at offset 0 returns all 4096 bytes even when
        // the write benchmarks are filtered out. A failed mkstemp also ends here, as the write to
        // fd -1 fails.
        if (write(r.fd, reinterpret_cast<void*>(std::uintptr_t{r.block}), block_size) != block_size)
            std::abort();
        r.guest_path = guest_strdup(name);
        return r;
    }();
    return s;
}

// Counts single operations: 500 iterations of 100 reps are 50000, and over 50 ms the inverted rate
// gives 1 us each. Zero bytes, as for stat, leaves out the throughput figure.
void report(benchmark::State& state, std::uint32_t bytes) {
    const double ops = static_cast<double>(state.iterations()) * reps;
    if (bytes)
        state.SetBytesProcessed(static_cast<std::int64_t>(ops * bytes));
    state.counters["time_per_op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Looks up the guest function by name and passes the arguments its kind takes: descriptor, buffer,
// block size and count for read and write, or path and count for stat.
void guest_loop(benchmark::State& state, const char* fn, bool is_stat) {
    Setup& s = setup();
    const GuestAddr f = s.module ? module_lookup_symbol(*s.module, fn) : 0;
    if (f == 0) {
        state.SkipWithError("missing guest function");
        return;
    }
    std::uint32_t args[4] = {static_cast<std::uint32_t>(s.fd), s.block, block_size, reps};
    std::uint32_t stat_args[2] = {s.guest_path, reps};
    const std::uint32_t* a = is_stat ? stat_args : args;
    const int count = is_stat ? 2 : 4;
    call_guest(f, a, count);   // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, a, count));
    report(state, is_stat ? 0 : block_size);
}

void BM_GuestWrite4K(benchmark::State& s) { guest_loop(s, "bench_write", false); }
void BM_GuestRead4K(benchmark::State& s) { guest_loop(s, "bench_read", false); }
void BM_GuestStat(benchmark::State& s) { guest_loop(s, "bench_stat", true); }

void BM_NativeWrite4K(benchmark::State& state) {
    Setup& s = setup();
    const void* block = reinterpret_cast<void*>(std::uintptr_t{s.block});
    for (auto _ : state)
        for (std::uint32_t i = 0; i < reps; ++i) {
            // Without the rewind each write would extend the file, and each read after the first
            // would meet its end and return 0.
            lseek(s.fd, 0, SEEK_SET);
            benchmark::DoNotOptimize(write(s.fd, block, block_size));
        }
    report(state, block_size);
}

void BM_NativeRead4K(benchmark::State& state) {
    Setup& s = setup();
    void* block = reinterpret_cast<void*>(std::uintptr_t{s.block});
    for (auto _ : state)
        for (std::uint32_t i = 0; i < reps; ++i) {
            lseek(s.fd, 0, SEEK_SET);
            benchmark::DoNotOptimize(read(s.fd, block, block_size));
            // Makes the compiler treat the block as used, since nothing here looks at the bytes
            // read.
            benchmark::ClobberMemory();
        }
    report(state, block_size);
}

void BM_NativeStat(benchmark::State& state) {
    Setup& s = setup();
    struct stat st;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < reps; ++i) {
            benchmark::DoNotOptimize(stat(s.path.c_str(), &st));
            benchmark::ClobberMemory();
        }
    report(state, 0);
}

BENCHMARK(BM_GuestWrite4K);
BENCHMARK(BM_NativeWrite4K);
BENCHMARK(BM_GuestRead4K);
BENCHMARK(BM_NativeRead4K);
BENCHMARK(BM_GuestStat);
BENCHMARK(BM_NativeStat);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must equal the registered ones; these benchmarks do not use UseRealTime, so there
    // is no suffix.
    reporter.print_ratios({{"BM_GuestWrite4K", "BM_NativeWrite4K"},
                           {"BM_GuestRead4K", "BM_NativeRead4K"},
                           {"BM_GuestStat", "BM_NativeStat"}});
    // If a filter ran no benchmark, this call is what first creates the file, which is then
    // removed at once. unlink takes away only the name; the descriptor stays open until exit.
    if (setup().fd >= 0)
        unlink(setup().path.c_str());
    benchmark::Shutdown();
    return 0;
}
