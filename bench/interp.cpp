// The initializer interpreter: interpreted instructions per second on straight-line
// compute code (beside the same code on the JIT and natively), and the start-up of a
// library whose 100 initializers make 10000 short calls, interpreted against
// RAVIX_NOINTERP (the JIT alone).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/interp/interp.h"
#include "core/loader/loader.h"
#include "core/loader/loader_internal.h"
#include "hle_support.h"
#include "ratio_reporter.h"
#include "support.h"

namespace {

constexpr std::uint32_t rounds = 1024;
constexpr double block_instructions = 4 * rounds + 1;

// f(n): 1024 rounds of add, eor, add, sub (the compute loop's body, unrolled: no
// backward branch hands it to the JIT), then BX LR.
GuestAddr compute_block() {
    static const GuestAddr block = [] {
        std::vector<std::uint32_t> words;
        for (std::uint32_t i = 0; i < rounds; ++i) {
            words.push_back(0xE0811002);  // add r1, r1, r2
            words.push_back(0xE0222181);  // eor r2, r2, r1, lsl #3
            words.push_back(0xE0822000);  // add r2, r2, r0
            words.push_back(0xE2400001);  // sub r0, r0, #1
        }
        words.push_back(0xE12FFF1E);  // bx lr
        return guest_arm_words(words);
    }();
    return block;
}

void count_instructions(benchmark::State& state) {
    state.counters["guest_ips"] = benchmark::Counter(block_instructions * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_InterpCompute(benchmark::State& state) {
    test_hle_init();
    const GuestAddr f = compute_block();
    const std::uint32_t args[] = {rounds, 0, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest_interp(f, args, 3));
    count_instructions(state);
}
BENCHMARK(BM_InterpCompute);

void BM_JitCompute(benchmark::State& state) {
    test_hle_init();
    const GuestAddr f = compute_block();
    const std::uint32_t args[] = {rounds, 0, 1};
    call_guest(f, args, 3);  // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 3));
    count_instructions(state);
}
BENCHMARK(BM_JitCompute);

void BM_NativeCompute(benchmark::State& state) {
    for (auto _ : state) {
        std::uint32_t r0 = rounds, r1 = 0, r2 = 1;
        for (std::uint32_t i = 0; i < rounds; ++i) {
            r1 += r2;
            r2 ^= r1 << 3;
            r2 += r0;
            --r0;
            benchmark::DoNotOptimize(r2);
        }
        benchmark::DoNotOptimize(r1);
    }
    count_instructions(state);
}
BENCHMARK(BM_NativeCompute);

// Loading (not timed) and running the initializers of a fresh copy of libinterpbench.
void startup(benchmark::State& state, bool interpreted) {
    test_hle_init();
    const std::string path = std::string(RAVIX_GUEST_DIR) + "/interp/libinterpbench_arm32.so";
    // The loader's and initializers' log lines go nowhere meanwhile.
    const int log_fd = dup(2), null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    for (auto _ : state) {
        state.PauseTiming();
        Module* m = elf_load(path.c_str(), "libinterpbench.so");
        interp_set_enabled(interpreted);
        state.ResumeTiming();
        if (m)
            module_run_initializers(*m);
        state.PauseTiming();
        interp_set_enabled(true);
        interp_report("bench");
        state.ResumeTiming();
        if (!m) {
            state.SkipWithError("libinterpbench_arm32.so did not load");
            break;
        }
    }
    dup2(log_fd, 2);
    close(log_fd);
    close(null_fd);
    state.counters["calls/s"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StartupInterp(benchmark::State& state) { startup(state, true); }
void BM_StartupNoInterp(benchmark::State& state) { startup(state, false); }
// Every load keeps its image: a bounded iteration count.
BENCHMARK(BM_StartupInterp)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupNoInterp)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_InterpCompute", "BM_JitCompute"},
                           {"BM_InterpCompute", "BM_NativeCompute"},
                           {"BM_StartupInterp/iterations:20", "BM_StartupNoInterp/iterations:20"}});
    benchmark::Shutdown();
    return 0;
}
