// The SVC dispatcher, raw guest system calls, the guest errno word, the call trace and
// the profile report.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/cpu/cpu.h"
#include "core/cpu/fault_handler.h"
#include "core/cpu/jit_counters.h"
#include "core/hle/guest_syscall.h"
#include "core/hle/hle.h"
#include "core/hle/hle_table.h"
#include "core/log.h"
#include "core/memory/memory.h"

namespace {

// Set before any guest code runs and only read afterwards.
bool trace_on = false;
// Presence counts, not the value: RAVIX_PROFILE=0 also turns profiling on. Must stay above
// hooks_on, which is initialised from it in declaration order.
bool profiling_on = std::getenv("RAVIX_PROFILE") != nullptr;
// trace_on || profiling_on: the one flag test on the fast path.
bool hooks_on = profiling_on;

// Time of outermost handlers only, summed over all threads.
std::atomic<std::uint64_t> top_level_ns{0};

thread_local GuestAddr errno_word = 0;
// Profiled handlers now running on this thread; above 1 when a handler runs guest code that calls
// another handler.
thread_local std::int32_t hle_depth = 0;

// Linux ENOSYS, the same number on 32-bit ARM.
constexpr std::uint32_t guest_enosys = 38;

std::uint64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before the multiplication so that the product is 64-bit: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

void store_guest_errno(int value) {
    const GuestAddr a = guest_errno_location();
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), &v, 4);
}

// SVC #0: a raw Linux system call, number in r7, arguments in r0-r5, result (or -errno)
// in r0.
void raw_syscall(Cpu& cpu) {
    const std::uint32_t number = cpu.r(7);
    // The lambda captures nothing, so it converts to the plain function pointer SyscallArg. A
    // failure goes back as -errno in r0; the guest errno word is not touched on this path.
    if (const auto r = guest_syscall(cpu, number, [](Cpu& c, int i) { return c.r(i); })) {
        cpu.r(0) = static_cast<std::uint32_t>(*r);
        return;
    }
    static std::mutex reported_mutex;
    static std::unordered_set<std::uint32_t> reported;
    {
        std::lock_guard<std::mutex> lock(reported_mutex);
        // insert reports true only for a new number, so a guest that retries an unsupported call
        // in a loop logs it once.
        if (reported.insert(number).second)
            log_info("guest raw syscall %u not supported", number);
    }
    // -38 as a register word is 0xFFFFFFDA.
    cpu.r(0) = static_cast<std::uint32_t>(-static_cast<std::int32_t>(guest_enosys));
}

[[noreturn]] void unimplemented(Cpu& cpu, const ThunkEntry& e) {
    // The thunk is SVC then BX LR, so lr still holds the return address into the code that called
    // the import.
    const GuestAddr lr = cpu.r(14);
    if (GuestImage image; guest_image_at(lr, image))
        log_fatal("call to unimplemented %s from %s+%x", e.name, image.name, lr - image.bias);
    log_fatal("call to unimplemented %s from %s+%x", e.name, "?", lr);
}

// Times are inclusive: a 10 ms handler that spends 4 ms in a nested one gives rows of 10 and 4 ms,
// but adds only 10 ms to top_level_ns. The depth is lowered before it is tested, so 0 means this
// was the outermost call.
void call_profiled(Cpu& cpu, ThunkEntry& e, HleHandler h) {
    const std::uint64_t t0 = monotonic_ns();
    ++hle_depth;
    h(cpu);
    --hle_depth;
    const std::uint64_t dt = monotonic_ns() - t0;
    e.total_ns.fetch_add(dt, std::memory_order_relaxed);
    e.calls.fetch_add(1, std::memory_order_relaxed);
    if (hle_depth == 0)
        top_level_ns.fetch_add(dt, std::memory_order_relaxed);
}

// Everything but the plain call: missing handler, trace, profiling.
__attribute__((noinline)) void dispatch_slow(Cpu& cpu, ThunkEntry& e, HleHandler h) {
    if (!h)
        unimplemented(cpu, e);
    // Logged before the call, because the handler may overwrite r0-r3 with its result.
    if (trace_on)
        log_info("-> %s(%x,%x,%x,%x)", e.name, cpu.r(0), cpu.r(1), cpu.r(2), cpu.r(3));
    // Cleared after the trace line, whose output could itself set errno; a leftover value would be
    // taken for this handler's error.
    errno = 0;
    RunningHandler running(e.name);
    if (profiling_on)
        call_profiled(cpu, e, h);
    else
        h(cpu);
    // Zero means the handler reported no error, and the guest errno word then keeps its earlier
    // value, as C expects.
    if (const int err = errno)
        store_guest_errno(err);
}

__attribute__((noinline)) void svc_outside_table(Cpu& cpu, std::uint32_t n) {
    if (n == 0)
        return raw_syscall(cpu);
    log_fatal("bad svc %u", n);
}

}  // namespace

void hle_dispatch_svc(Cpu& cpu, std::uint32_t n) {
    // n - 1 wraps for SVC #0, so one comparison sends both 0 and numbers past the table
    // to the slow path.
    const std::uint32_t entries = hle_thunk_entries.load(std::memory_order_acquire);
    // With 5 entries, thunks 1..4 give 0..3 and pass; 5 gives 4 and 0 gives 0xFFFFFFFF, and both
    // leave. With only the unused entry 0, every number leaves.
    if (n - 1u >= entries - 1u) [[unlikely]]
        return svc_outside_table(cpu, n);
    ThunkEntry& e = hle_thunk_table[n];
    // Loaded once, so the null test and the call see the same handler.
    const HleHandler h = e.handler.load(std::memory_order_acquire);
    if (!h || hooks_on) [[unlikely]]
        return dispatch_slow(cpu, e, h);
    errno = 0;
    {
        RunningHandler running(e.name);
        h(cpu);
    }
    if (const int err = errno) [[unlikely]]
        store_guest_errno(err);
}

GuestAddr guest_errno_location() {
    // The word belongs to one thread, so no lock is needed. Its address stays the same for later
    // calls, and store_guest_errno writes through it.
    if (errno_word == 0) {
        const GuestAddr a = guest_heap_ready() ? guest_malloc(4) : 0;
        if (a == 0)
            log_fatal("no guest heap for the guest errno word");
        std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), 0, 4);
        errno_word = a;
    }
    return errno_word;
}

bool hle_profiling() { return profiling_on; }

void hle_set_trace(bool on) {
    trace_on = on;
    hooks_on = trace_on || profiling_on;
}

void hle_set_profiling(bool on) {
    profiling_on = on;
    hooks_on = trace_on || profiling_on;
}

void hle_prof_report(const char* label) {
    if (!profiling_on)
        return;
    // Pairs of total time and thunk number; time comes first because pairs compare by their first
    // member.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> rows;
    const std::uint32_t entries = hle_thunk_count();
    for (std::uint32_t n = 1; n < entries; ++n) {
        const ThunkEntry& e = hle_thunk_table[n];
        if (e.calls.load(std::memory_order_relaxed) != 0)
            rows.emplace_back(e.total_ns.load(std::memory_order_relaxed), n);
    }
    // Longest total first; equal totals, larger thunk number first.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a > b; });
    const JitCounters jit = jit_counters_snapshot();
    log_info("PROF %s: jit compile %.1f ms in %llu blocks (%llu insns, %llu unique), hle(top-level) %.1f ms", label,
             static_cast<double>(jit.compile_ns) / 1e6, static_cast<unsigned long long>(jit.blocks),
             static_cast<unsigned long long>(jit.instructions), static_cast<unsigned long long>(jit.unique),
             static_cast<double>(top_level_ns.load(std::memory_order_relaxed)) / 1e6);
    // At most the 25 longest are listed. Nothing is reset, so a later report includes the earlier
    // calls.
    for (std::size_t i = 0; i < rows.size() && i < 25; ++i) {
        const ThunkEntry& e = hle_thunk_table[rows[i].second];
        log_info("PROF   %-40s %8.2f ms %8llu calls", e.name, static_cast<double>(rows[i].first) / 1e6,
                 static_cast<unsigned long long>(e.calls.load(std::memory_order_relaxed)));
    }
}
