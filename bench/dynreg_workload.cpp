// The CPU-bound workload (list processing, matrix multiply, state machine, CRC) from one
// C source, three ways: as a guest native on the runtime's JIT, natively on the host,
// and as a static 32-bit ARM program under qemu-arm user mode. Ratios to native follow
// the table; every way must compute the same checksum.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "ratio_reporter.h"
#include "support.h"

// The host build of the workload: the same source, compiled here.
#include "../tests/guest/dynreg/workload.c"
#include "runtime/runtime.h"

extern char** environ;

namespace {

constexpr std::uint32_t rounds = 1000;  // workload iterations per benchmark iteration

std::uint32_t expected_checksum() {
    static const std::uint32_t crc = workload_run(rounds);
    return crc;
}

GuestAddr guest_workload() {
    static const GuestAddr fn = [] {
        test_heap_init();
        runtime_hle_init();
        Module* m = elf_load(guest_library_path("workload").c_str(), "libworkload.so");
        return m ? module_lookup_symbol(*m, "workload_run") : 0;
    }();
    return fn;
}

// Runs the static ARM program under qemu-arm; its checksum, or 0 on failure.
std::uint32_t run_qemu(std::uint32_t n) {
    const std::string program = std::string(RAVIX_GUEST_DIR) + "/workload_arm_static";
    const std::string count = std::to_string(n);
    int out[2];
    if (pipe(out) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>("qemu-arm"), const_cast<char*>(program.c_str()), const_cast<char*>(count.c_str()),
                    nullptr};
    pid_t pid;
    const int rc = posix_spawnp(&pid, "qemu-arm", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[32] = {};
    const ssize_t got = rc == 0 ? read(out[0], text, sizeof text - 1) : -1;
    close(out[0]);
    int status = 0;
    if (rc == 0)
        waitpid(pid, &status, 0);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 16));
}

void report(benchmark::State& state, std::uint32_t crc) {
    if (crc != expected_checksum())
        state.SkipWithError("checksum differs from the native run");
    state.SetItemsProcessed(state.iterations() * rounds);
}

void BM_Workload_Native(benchmark::State& state) {
    std::uint32_t crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = workload_run(rounds));
    report(state, crc);
}

void BM_Workload_Guest(benchmark::State& state) {
    const GuestAddr fn = guest_workload();
    if (!fn) {
        state.SkipWithError("libworkload_arm32.so not loaded");
        return;
    }
    const std::uint32_t args[1] = {rounds};
    std::uint32_t crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = static_cast<std::uint32_t>(call_guest(fn, args, 1)));
    report(state, crc);
}

void BM_Workload_QemuArm(benchmark::State& state) {
    std::uint32_t crc = 0;
    for (auto _ : state)
        crc = run_qemu(rounds);
    report(state, crc);
}

// qemu-arm's own start-up, included in BM_Workload_QemuArm (a run of no rounds).
void BM_QemuArm_StartOnly(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(run_qemu(0));
}

}  // namespace

BENCHMARK(BM_Workload_Native)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Workload_Guest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Workload_QemuArm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QemuArm_StartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_Workload_Guest/real_time", "BM_Workload_Native/real_time"},
                           {"BM_Workload_QemuArm/real_time", "BM_Workload_Native/real_time"}});
    const double native = reporter.time("BM_Workload_Native/real_time");
    const double qemu = reporter.time("BM_Workload_QemuArm/real_time") - reporter.time("BM_QemuArm_StartOnly/real_time");
    if (native > 0 && qemu > 0)
        std::printf("ratio qemu-arm without its start-up / native = %.2f\n", qemu / native);
    return 0;
}
