// The crash dump (pc, lr, registers, back-trace through ARM and Thumb frames) and the
// guest fault handler (faults of callbacks and handlers, stack overflow into the guard).
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/memory/guest_stack.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "support.h"

namespace {

std::uint64_t call(const char* fn, std::vector<std::uint32_t> args = {}) {
    return call_guest(guest_fn(fn), args.data(), static_cast<int>(args.size()));
}

// A dump line of an address inside the test module, as text or as a regex.
std::string module_line(const std::string& label, GuestAddr a, bool regex = false) {
    char line[96];
    std::snprintf(line, sizeof line, regex ? "  %s %08x  libcpu_code.so\\+0x%x\n" : "  %s %08x  libcpu_code.so+0x%x\n",
                  label.c_str(), a, a - guest_code_base());
    return line;
}

// The frames of frames_arm -> frames_thumb -> frames_mid -> frames_leaf seen from the
// leaf's block: lr returns into frames_mid, the stack holds a Thumb and an ARM return.
std::string frames_regex() {
    return module_line("lr", guest_fn("frames_ret_mid"), true) + ".*" +
           module_line("#0", guest_fn("frames_ret_thumb") | 1, true) + ".*" +
           module_line("#1", guest_fn("frames_ret_arm"), true);
}

TEST(CrashDumpDeathTest, NullWriteShowsRegistersAndFrames) {
    const std::string expected = "guest write32 at bad address 00000000\n.*  pc [0-9a-f]{8}  libcpu_code.so\\+0x[0-9a-f]+\n"
                                 ".*" + frames_regex() + ".*guest null/bad pointer access 00000000 \\(write32\\)";
    EXPECT_DEATH(call("frames_arm", {0}), expected);
}

TEST(CrashDumpDeathTest, UnmappedWriteEndsInTheDump) {
    // 0x0f000000 lies below the guest space: a fast-memory fault, recompiled to the
    // write callback, whose host access faults in turn.
    const std::string expected = "guest memory fault at 0f000000 \\(signal (11|7)\\)\n.*" + frames_regex() +
                                 ".*guest null/bad pointer access 0f000000 \\(fault\\)";
    EXPECT_DEATH(call("frames_arm", {0x0f000000}), expected);
}

void bad_read_handler(Cpu& cpu) { cpu.r(0) = cpu.MemoryRead32(cpu.r(0)); }
void bad_host_access_handler(Cpu& cpu) { cpu.r(0) = *host_ptr(cpu.r(0)); }

TEST(CrashDumpDeathTest, FaultsOfCallbacksAndHandlersEndInTheDump) {
    const GuestAddr read_thunk = hle_thunk("test_cpu_bad_read", bad_read_handler);
    const GuestAddr host_thunk = hle_thunk("test_cpu_bad_host_access", bad_host_access_handler);
    EXPECT_DEATH(call("call_address", {read_thunk, 0x0e000000}),
                 "guest memory fault at 0e000000.*  lr [0-9a-f]{8}  libcpu_code.so.*\\(fault\\)");
    EXPECT_DEATH(call("call_address_thumb", {host_thunk, 0x0e001000}),
                 "guest memory fault at 0e001000.*  lr [0-9a-f]{8}  libcpu_code.so.*\\(fault\\)");
}

TEST(CrashDumpDeathTest, StackOverflowHitsTheGuard) {
    EXPECT_DEATH(std::thread([] { call("recurse"); }).join(),
                 "guest stack overflow at [0-9a-f]{8}\n.*guest memory fault at.*\\(fault\\)");
}

TEST(CrashDumpDeathTest, HostFaultsOutsideGuestCallsAreNotClaimed) {
    call("ret_pair");  // the handler is installed
    EXPECT_EXIT(*host_ptr<volatile std::uint32_t>(0x0f000000) = 1, testing::KilledBySignal(SIGSEGV), "");
}

// A Cpu (not running) with a fake stack of words.
struct FakeStack {
    Cpu cpu;
    GuestAddr base;
    explicit FakeStack(const std::vector<std::uint32_t>& words) {
        test_heap_init();
        base = guest_memalign(16, 4096);
        std::memcpy(host_ptr(base), words.data(), words.size() * 4);
        cpu.r(13) = base;
        cpu.r(15) = guest_fn("sum4") + 4;
        cpu.r(14) = 0x12345678;
        for (int i = 0; i < 8; ++i)
            cpu.r(i) = 0xa0 + i;
    }
};

TEST(CrashDump, FormsAndAtMostSixteenFrames) {
    const GuestAddr ret_arm = guest_fn("frames_ret_arm");
    std::vector<std::uint32_t> words(40, ret_arm);
    FakeStack s(words);
    const std::string log = capture_stderr([&] { dump_cpu_state(s.cpu); });
    char regs[128];
    std::snprintf(regs, sizeof regs, "  r0=000000a0 r1=000000a1 r2=000000a2 r3=000000a3 r4=000000a4 r5=000000a5 "
                                     "r6=000000a6 r7=000000a7 sp=%08x\n", s.base);
    EXPECT_NE(log.find(module_line("pc", guest_fn("sum4") + 4)), std::string::npos) << log;
    EXPECT_NE(log.find("  lr 12345678\n"), std::string::npos) << log;
    EXPECT_NE(log.find(regs), std::string::npos) << log;
    for (int i = 0; i < 16; ++i) {
        const std::string line = module_line("#" + std::to_string(i), ret_arm);
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(log.find("#16"), std::string::npos);
}

TEST(CrashDump, OnlyReturnAddressesAfterCallsCount) {
    const std::vector<std::uint32_t> words = {
        guest_fn("sum4"),                      // function entry: the word before is no call
        guest_code_base() + 2,                 // inside the module's first 4 bytes
        guest_fn("frames_ret_thumb"),          // even: ARM rules do not match Thumb code
        guest_fn("frames_ret_thumb") | 1,      // after a Thumb BLX
        0x00001234,                            // outside every module
        guest_fn("frames_ret_arm"),            // after an ARM BLX
    };
    FakeStack s(words);
    const std::string log = capture_stderr([&] { dump_cpu_state(s.cpu); });
    EXPECT_EQ(std::count(log.begin(), log.end(), '#'), 2) << log;
    EXPECT_NE(log.find(module_line("#0", guest_fn("frames_ret_thumb") | 1)), std::string::npos) << log;
    EXPECT_NE(log.find(module_line("#1", guest_fn("frames_ret_arm"))), std::string::npos) << log;
}

void unmapped_page_child() {
    const GuestAddr region = guest_alloc_pages(0x2000);
    munmap(host_ptr<void>(region + 0x1000), 0x1000);
    Cpu cpu;
    cpu.r(13) = region + 0x1000 - 8;
    *host_ptr(region + 0x1000 - 8) = guest_fn("frames_ret_arm");
    *host_ptr(region + 0x1000 - 4) = 0;
    const std::string log = capture_stderr([&] { dump_cpu_state(cpu); });
    std::_Exit(log.find("  #0 ") != std::string::npos && log.find("#1") == std::string::npos ? 0 : 1);
}

TEST(CrashDumpDeathTest, UnmappedStackPageEndsTheBacktrace) {
    EXPECT_EXIT(unmapped_page_child(), testing::ExitedWithCode(0), "");
}

TEST(CrashDump, GuardPageEndsTheBacktrace) {
    GuestAddr top = 0;
    std::thread([&] { top = static_cast<GuestAddr>(call("probe_sp")); }).join();
    const GuestAddr guard = top + 16 - 0x100000 - guest_stack_guard_size;
    ASSERT_TRUE(guest_stack_is_guard(guard));
    ASSERT_FALSE(guest_stack_is_guard(guard + guest_stack_guard_size));
    Cpu cpu;
    cpu.r(13) = guard + 0xff8;
    const std::string log = capture_stderr([&] { dump_cpu_state(cpu); });
    EXPECT_NE(log.find("  r0="), std::string::npos);
    EXPECT_EQ(log.find('#'), std::string::npos);
}

}  // namespace
