// The null page: reads below 0x10000 give 0 and are counted and logged; writes and code
// fetches there end the process. Every null read happens in a child process, so that
// each child starts with the process-wide counter at 0.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/memory/guest_window.h"
#include "cpu_guest_code.h"

namespace {

std::uint64_t call(const char* fn, std::vector<std::uint32_t> args = {}) {
    return call_guest(guest_fn(fn), args.data(), static_cast<int>(args.size()));
}

// Child body: checks the log of 3049 null reads of mixed widths on two threads.
void null_read_log_child() {
    std::uint64_t values = 0;
    const std::string log = capture_stderr([&] {
        values |= call("read8", {0xffff});
        values |= call("read64", {0x8});
        std::thread([&] { values |= call("read_loop", {0x100, 2047}); }).join();  // reads 3 .. 2049
        values |= call("read16", {0x0});
        values |= call("read_loop", {0xfffc, 999});                              // up to 3049
    });
    std::vector<std::string> lines;  // without the dump lines
    int dumps = 0;
    const std::vector<std::string> messages = log_messages(log);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].rfind("  ", 0) == 0)
            continue;
        lines.push_back(messages[i]);
        dumps += i + 1 < messages.size() && messages[i + 1].rfind("  pc ", 0) == 0;
    }
    const std::vector<std::string> expected = {
        "guest read8 at null address 0000ffff -> 0 (tolerated)",
        "guest read64 at null address 00000008 -> 0 (tolerated)",
        "guest read32 at null address 00000100 -> 0 (tolerated)",
        "guest null reads tolerated: 1025",
        "guest null reads tolerated: 2049",
    };
    const bool ok = values == 0 && lines == expected && dumps == 3;
    if (!ok)
        std::fprintf(stderr, "unexpected log:\n%s\n", log.c_str());
    std::_Exit(ok ? 0 : 1);
}

TEST(NullPageDeathTest, ReadsGiveZeroAndLogFirstThreeThenEvery1024th) {
    EXPECT_EXIT(null_read_log_child(), testing::ExitedWithCode(0), "");
}

// Child body: the counter set just below 2^31 and 2^32, then 1026 reads each time. The
// lines go on with the 64-bit count: no negative numbers, and no first-three lines (or
// dumps) again after 2^32.
void null_read_count_child() {
    std::uint64_t values = 0;
    guest_fn("read_loop");  // the library loaded before the log is kept
    const std::string log = capture_stderr([&] {
        guest_null_reads_set_for_test((std::uint64_t{1} << 31) - 1);
        values |= call("read_loop", {0x100, 1026});
        guest_null_reads_set_for_test((std::uint64_t{1} << 32) - 1);
        values |= call("read_loop", {0x100, 1026});
    });
    const std::vector<std::string> expected = {
        "guest null reads tolerated: 2147483649",
        "guest null reads tolerated: 2147484673",
        "guest null reads tolerated: 4294967297",
        "guest null reads tolerated: 4294968321",
    };
    const bool ok = values == 0 && log_messages(log) == expected;
    if (!ok)
        std::fprintf(stderr, "unexpected log:\n%s\n", log.c_str());
    std::_Exit(ok ? 0 : 1);
}

TEST(NullPageDeathTest, CountGoesOnPast2To31And2To32) {
    EXPECT_EXIT(null_read_count_child(), testing::ExitedWithCode(0), "");
}

void threshold_child() {
    // A page at 0x10000 (the first address above the null page), in both views.
    if (!guest_window_map(0x10000, 0x1000))
        std::_Exit(2);
    std::memcpy(host_ptr<void>(0xfffc + 4), "\x11\x22\x33\x44", 4);
    bool ok = call("read32", {0x10000}) == 0x44332211u;
    ok &= call("read8", {0x10000}) == 0x11u;
    ok &= call("read8", {0xffff}) == 0;
    Cpu& cpu = active_cpu();
    ok &= cpu.MemoryRead32(0x10000) == 0x44332211u;
    ok &= cpu.MemoryRead8(0xffff) == 0;
    ok &= cpu.MemoryRead16(0xfffe) == 0;
    call("write32", {0x10000, 0xa1b2c3d4});
    ok &= *host_ptr(0x10000) == 0xa1b2c3d4u;
    cpu.MemoryWrite16(0x10002, 0x5566);
    ok &= *host_ptr(0x10000) == 0x5566c3d4u;
    std::_Exit(ok ? 0 : 1);
}

TEST(NullPageDeathTest, ThresholdIsExactly0x10000) {
    EXPECT_EXIT(threshold_child(), testing::ExitedWithCode(0), "");
}

struct BadAccess {
    const char* fn;
    GuestAddr address;
    const char* kind;
};

TEST(NullPageDeathTest, WritesEndTheProcess) {
    const BadAccess cases[] = {
        {"write8", 0x0, "write8"},
        {"write16", 0xfffe, "write16"},
        {"write32", 0x100, "write32"},
        {"write64", 0x8, "write64"},
    };
    for (const BadAccess& c : cases) {
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "guest %s at bad address %08x\n.*  pc [0-9a-f]{8}.*  r0=%08x.*\n.*guest null/bad pointer access %08x \\(%s\\)",
                      c.kind, c.address, c.address, c.address, c.kind);
        EXPECT_DEATH(call(c.fn, {c.address, 1, 2, 3}), expected) << c.fn;
    }
    // Direct callback use (the interpreter's path) follows the same rule.
    EXPECT_DEATH(active_cpu().MemoryWrite16(0xfffe, 1),
                 "guest write16 at bad address 0000fffe\n.*guest null/bad pointer access 0000fffe \\(write16\\)");
}

TEST(NullPageDeathTest, CodeFetchesEndTheProcess) {
    EXPECT_DEATH(call_guest(0x1000, nullptr, 0),
                 "guest exec at bad address 00001000\n.*  pc 00001000\n.*guest null/bad pointer access 00001000 \\(exec\\)");
    EXPECT_DEATH(call("jump_to", {0xfffd}),
                 "guest exec at bad address 0000fffc\n.*guest null/bad pointer access 0000fffc \\(exec\\)");
}

}  // namespace
