// memcpy, strlen and memcmp of 16 B, 256 B and 64 KB: from guest code through the HLE
// handlers, as portable C compiled for the guest running on the JIT, and as native host
// calls. Each guest call runs a loop of `reps` operations; time_per_op is
// the time of one operation (seconds, with SI prefix).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "support.h"

namespace {

constexpr std::uint32_t max_size = 64 * 1024;

struct Buffers {
    GuestAddr a, b, text;   // a, b: max_size bytes each; text: max_size bytes of 'x' then 0
};

Module& bench_module() {
    static Module& m = []() -> Module& {
        test_hle_init();
        return load_guest_test_library("libcbench_arm32.so", "libcbench.so");
    }();
    return m;
}

Buffers& buffers() {
    static Buffers b = [] {
        bench_module();
        Buffers r{guest_memalign(64, max_size), guest_memalign(64, max_size), guest_memalign(64, max_size + 1)};
        for (std::uint32_t i = 0; i < max_size; ++i) {
            reinterpret_cast<std::uint8_t*>(std::uintptr_t{r.a})[i] = static_cast<std::uint8_t>(i * 7);
            reinterpret_cast<std::uint8_t*>(std::uintptr_t{r.b})[i] = static_cast<std::uint8_t>(i * 7);
        }
        std::memset(reinterpret_cast<void*>(std::uintptr_t{r.text}), 'x', max_size + 1);
        return r;
    }();
    return b;
}

std::uint32_t reps_for(std::uint32_t size) { return size <= 256 ? 1000 : 10; }

// The operation's string of `size` bytes (size - 1 characters and the terminator).
GuestAddr text_of(std::uint32_t size) {
    Buffers& b = buffers();
    auto* t = reinterpret_cast<char*>(std::uintptr_t{b.text});
    std::memset(t, 'x', max_size);
    t[size - 1] = 0;
    return b.text;
}

void report(benchmark::State& state, std::uint32_t size, std::uint32_t reps) {
    double ops = static_cast<double>(state.iterations()) * reps;
    state.SetBytesProcessed(static_cast<std::int64_t>(ops * size));
    state.counters["time_per_op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void guest_loop(benchmark::State& state, const char* fn, char op) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t reps = reps_for(size);
    Buffers& b = buffers();
    GuestAddr f = module_lookup_symbol(bench_module(), fn);
    if (f == 0) {
        state.SkipWithError("missing guest function");
        return;
    }
    std::uint32_t args[4];
    int count = 0;
    switch (op) {
    case 'c': args[0] = b.a; args[1] = b.b; args[2] = size; args[3] = reps; count = 4; break;   // memcpy(a, b, n)
    case 'm': args[0] = b.a; args[1] = b.b; args[2] = size; args[3] = reps; count = 4; break;   // memcmp(a, b, n)
    default: args[0] = text_of(size); args[1] = reps; count = 2; break;                        // strlen(text)
    }
    if (op == 'm')
        std::memcpy(reinterpret_cast<void*>(std::uintptr_t{b.a}), reinterpret_cast<void*>(std::uintptr_t{b.b}), size);
    call_guest(f, args, count);   // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, count));
    report(state, size, reps);
}

void native_loop(benchmark::State& state, char op) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t reps = reps_for(size);
    Buffers& b = buffers();
    auto* a = reinterpret_cast<char*>(std::uintptr_t{b.a});
    auto* c = reinterpret_cast<char*>(std::uintptr_t{b.b});
    const char* text = reinterpret_cast<const char*>(std::uintptr_t{text_of(size)});
    std::memcpy(a, c, size);
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < reps; ++i) {
            switch (op) {
            case 'c': std::memcpy(a, c, size); break;
            case 'm': benchmark::DoNotOptimize(std::memcmp(a, c, size)); break;
            default: benchmark::DoNotOptimize(std::strlen(text)); break;
            }
            benchmark::ClobberMemory();
        }
    }
    report(state, size, reps);
}

void BM_HleMemcpy(benchmark::State& s) { guest_loop(s, "bench_memcpy_hle", 'c'); }
void BM_GuestCMemcpy(benchmark::State& s) { guest_loop(s, "bench_memcpy_c", 'c'); }
void BM_NativeMemcpy(benchmark::State& s) { native_loop(s, 'c'); }
void BM_HleStrlen(benchmark::State& s) { guest_loop(s, "bench_strlen_hle", 's'); }
void BM_GuestCStrlen(benchmark::State& s) { guest_loop(s, "bench_strlen_c", 's'); }
void BM_NativeStrlen(benchmark::State& s) { native_loop(s, 's'); }
void BM_HleMemcmp(benchmark::State& s) { guest_loop(s, "bench_memcmp_hle", 'm'); }
void BM_GuestCMemcmp(benchmark::State& s) { guest_loop(s, "bench_memcmp_c", 'm'); }
void BM_NativeMemcmp(benchmark::State& s) { native_loop(s, 'm'); }

#define SIZES ->Arg(16)->Arg(256)->Arg(64 * 1024)
BENCHMARK(BM_HleMemcpy) SIZES;
BENCHMARK(BM_GuestCMemcpy) SIZES;
BENCHMARK(BM_NativeMemcpy) SIZES;
BENCHMARK(BM_HleStrlen) SIZES;
BENCHMARK(BM_GuestCStrlen) SIZES;
BENCHMARK(BM_NativeStrlen) SIZES;
BENCHMARK(BM_HleMemcmp) SIZES;
BENCHMARK(BM_GuestCMemcmp) SIZES;
BENCHMARK(BM_NativeMemcmp) SIZES;

}  // namespace

BENCHMARK_MAIN();
