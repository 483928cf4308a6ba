// stdio from guest code against the host's own calls: snprintf of a mixed format (ints, a
// double, a string), fgetc over a 64 KB stream and fwrite of 4 KB blocks. Each guest call
// runs a loop of `reps` operations; time_per_op is the time of one operation.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "libc/stdio/guest_file.h"
#include "runtime/runtime.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

constexpr std::uint32_t snprintf_reps = 1000;
constexpr std::uint32_t read_size = 64 * 1024;
constexpr std::uint32_t block_size = 4096;
constexpr std::uint32_t write_blocks = 256;

struct Setup {
    Module* module;
    GuestAddr buffer;    // 128 bytes for snprintf
    GuestAddr block;     // one 4 KB block to write
    FILE* read_file;     // read_size bytes
    FILE* write_file;
    GuestAddr read_record, write_record;
};

Setup& setup() {
    static Setup s = [] {
        test_heap_init();
        runtime_hle_init();
        Setup r{};
        r.module = elf_load(guest_library_path("cbench").c_str(), "libcbench.so");
        r.buffer = guest_malloc(128);
        r.block = guest_malloc(block_size);
        std::memset(reinterpret_cast<void*>(std::uintptr_t{r.block}), 'b', block_size);
        r.read_file = std::tmpfile();
        for (std::uint32_t i = 0; i < read_size; ++i)
            std::fputc('a' + static_cast<int>(i % 26), r.read_file);
        std::fflush(r.read_file);
        r.write_file = std::tmpfile();
        r.read_record = guest_file_register(r.read_file);
        r.write_record = guest_file_register(r.write_file);
        return r;
    }();
    return s;
}

GuestAddr function(benchmark::State& state, const char* name) {
    GuestAddr f = setup().module ? module_lookup_symbol(*setup().module, name) : 0;
    if (f == 0)
        state.SkipWithError("missing guest function");
    return f;
}

void per_op(benchmark::State& state, double ops_per_iteration) {
    state.counters["time_per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * ops_per_iteration,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GuestSnprintf(benchmark::State& state) {
    GuestAddr f = function(state, "bench_snprintf_hle");
    if (!f)
        return;
    const std::uint32_t args[2] = {setup().buffer, snprintf_reps};
    call_guest(f, args, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 2));
    per_op(state, snprintf_reps);
}

void BM_NativeSnprintf(benchmark::State& state) {
    char buffer[128];
    for (auto _ : state) {
        unsigned total = 0;
        for (std::uint32_t i = 0; i < snprintf_reps; ++i) {
            total += static_cast<unsigned>(std::snprintf(buffer, sizeof buffer,
                                                         "id=%d count=%u hex=%x value=%.3f name=%s",
                                                         static_cast<int>(i), snprintf_reps, 0xbeefu, 3.14159, "player"));
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(total);
    }
    per_op(state, snprintf_reps);
}

void BM_GuestFgetc(benchmark::State& state) {
    GuestAddr f = function(state, "bench_fgetc_hle");
    if (!f)
        return;
    const std::uint32_t args[1] = {setup().read_record};
    if (static_cast<std::uint32_t>(call_guest(f, args, 1)) != read_size)
        state.SkipWithError("short read");
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 1));
    per_op(state, read_size);
}

void BM_NativeFgetc(benchmark::State& state) {
    FILE* file = setup().read_file;
    for (auto _ : state) {
        std::rewind(file);
        unsigned n = 0;
        while (std::fgetc(file) != EOF)
            ++n;
        benchmark::DoNotOptimize(n);
    }
    per_op(state, read_size);
}

void BM_GuestFwrite4K(benchmark::State& state) {
    GuestAddr f = function(state, "bench_fwrite_hle");
    if (!f)
        return;
    const std::uint32_t args[3] = {setup().write_record, setup().block, write_blocks};
    call_guest(f, args, 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 3));
    per_op(state, write_blocks);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * write_blocks * block_size);
}

void BM_NativeFwrite4K(benchmark::State& state) {
    FILE* file = setup().write_file;
    const void* block = reinterpret_cast<const void*>(std::uintptr_t{setup().block});
    for (auto _ : state) {
        std::rewind(file);
        std::size_t n = 0;
        for (std::uint32_t i = 0; i < write_blocks; ++i)
            n += std::fwrite(block, 1, block_size, file);
        benchmark::DoNotOptimize(n);
    }
    per_op(state, write_blocks);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * write_blocks * block_size);
}

BENCHMARK(BM_GuestSnprintf);
BENCHMARK(BM_NativeSnprintf);
BENCHMARK(BM_GuestFgetc);
BENCHMARK(BM_NativeFgetc);
BENCHMARK(BM_GuestFwrite4K);
BENCHMARK(BM_NativeFwrite4K);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_GuestSnprintf", "BM_NativeSnprintf"},
                           {"BM_GuestFgetc", "BM_NativeFgetc"},
                           {"BM_GuestFwrite4K", "BM_NativeFwrite4K"}});
    benchmark::Shutdown();
    return 0;
}
