// Guest code calling handlers through thunks: arguments, results, errno, trace, fatal
// calls and raw system calls (SVC #0).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/loader/loader_internal.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "support.h"

namespace {

class Dispatch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_hle_init(); }
};

std::string unique_name(const char* base) {
    static int serial = 0;
    return std::string("hle_dispatch_") + base + "_" + std::to_string(++serial);
}

std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%x", v);
    return b;
}

GuestAddr make_thunk(HleHandler h) { return hle_thunk(unique_name("h").c_str(), h); }

std::uint64_t call6(GuestAddr thunk, const std::uint32_t (&args)[6]) {
    return call_guest(guest_call6(thunk), args, 6);
}

// --- arguments and results

std::uint32_t seen[6];
void record_args(Cpu& cpu) {
    for (int i = 0; i < 4; ++i)
        seen[i] = cpu.r(i);
    seen[4] = host_ptr(cpu.r(13))[0];
    seen[5] = host_ptr(cpu.r(13))[1];
    cpu.r(0) = seen[0] ^ seen[5];
    cpu.r(1) = seen[1] + seen[4];
}

TEST_F(Dispatch, ArgumentsReachTheHandlerAndResultsComeBack) {
    const GuestAddr thunk = make_thunk(record_args);
    const std::uint32_t cases[][6] = {
        {1, 2, 3, 4, 5, 6},
        {0xffffffff, 0x80000000, 0, 0xdeadbeef, 0x7fffffff, 0x12345678},
    };
    for (const auto& args : cases) {
        const std::uint64_t result = call6(thunk, args);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(seen[i], args[i]) << "word " << i;
        // The guest goes on after the call: it adds 1 to r0 and 2 to r1.
        EXPECT_EQ(static_cast<std::uint32_t>(result), (args[0] ^ args[5]) + 1);
        EXPECT_EQ(static_cast<std::uint32_t>(result >> 32), args[1] + args[4] + 2);
    }
}

// --- errno

void sets_einval(Cpu&) { errno = EINVAL; }
void sets_nothing(Cpu& cpu) { cpu.r(0) = 0; }
void sets_then_clears(Cpu&) {
    errno = EIO;
    errno = 0;
}
void forwards_close(Cpu& cpu) { cpu.r(0) = static_cast<std::uint32_t>(close(-1)); }

struct ErrnoCase {
    const char* what;
    HleHandler handler;
    std::uint32_t before;
    std::uint32_t after;
};

TEST_F(Dispatch, HandlerErrnoReachesTheGuestErrnoWord) {
    const ErrnoCase cases[] = {
        {"errno 22 set", sets_einval, 0, 22},
        {"errno 22 replaces an older value", sets_einval, 34, 22},
        {"nothing set leaves the word", sets_nothing, 7, 7},
        {"set and cleared leaves the word", sets_then_clears, 11, 11},
        {"a forwarded host call's errno", forwards_close, 0, EBADF},
    };
    std::uint32_t* word = host_ptr(guest_errno_location());
    for (const ErrnoCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GuestAddr thunk = make_thunk(c.handler);
        *word = c.before;
        errno = ENOENT;  // a stale host errno must not leak through
        call6(thunk, {0, 0, 0, 0, 0, 0});
        EXPECT_EQ(*word, c.after);
    }
}

// A handler that runs guest code (as pthread_once and qsort do) keeps its own errno: the
// errno of a handler that the guest code called has reached the guest word already and
// must not be copied there again, stale, when the outer handler returns.
GuestAddr inner_guest = 0;
int errno_after_guest = -1;
void calls_guest_between(Cpu&) {
    errno = 0;
    call_guest(inner_guest, nullptr, 0);
    errno_after_guest = errno;
}

TEST_F(Dispatch, GuestCodeRunByAHandlerLeavesItsErrnoAlone) {
    inner_guest = guest_call6(make_thunk(sets_einval));
    std::uint32_t* word = host_ptr(guest_errno_location());
    *word = 0;
    call6(make_thunk(calls_guest_between), {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(*word, 22u);  // the inner handler's report
    EXPECT_EQ(errno_after_guest, 0);
}

TEST_F(Dispatch, ErrnoWordIsPerThread) {
    const GuestAddr thunk = make_thunk(sets_einval);
    std::uint32_t* main_word = host_ptr(guest_errno_location());
    *main_word = 0;
    GuestAddr other = 0;
    std::uint32_t other_before = 1, other_after = 0;
    std::thread t([&] {
        other = guest_errno_location();
        other_before = *host_ptr(other);
        call6(thunk, {0, 0, 0, 0, 0, 0});
        other_after = *host_ptr(other);
    });
    t.join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, guest_errno_location());
    EXPECT_EQ(guest_errno_location(), guest_errno_location());
    EXPECT_EQ(other_before, 0u);
    EXPECT_EQ(other_after, 22u);
    EXPECT_EQ(*main_word, 0u);
}

void einval_when_asked(Cpu& cpu) {
    if (cpu.r(0))
        errno = EINVAL;
}

TEST_F(Dispatch, NoGuestHeapForTheErrnoWordIsFatal) {
    const GuestAddr thunk = make_thunk(einval_when_asked);
    // f(a0, a1, a2, target): blx target. No literal pool: filling the guest space below
    // may clear guest memory that its failed probes touch, but not the translations.
    const GuestAddr caller = guest_arm_words({0xe92d4010, 0xe12fff33, 0xe8bd8010});
    const ChildResult r = run_child([&] {
        std::thread t([&] {
            // The thread's stack, Cpu and translations exist now, its errno word not yet.
            const std::uint32_t quiet[4] = {0, 0, 0, thunk}, failing[4] = {1, 0, 0, thunk};
            call_guest(caller, quiet, 4);
            // Fill the guest space until no heap pool can grow, then the heap.
            for (std::uint32_t size = 0x40000000; size >= 0x1000000; size /= 2)
                while (guest_space_reserve(size) != 0) {
                }
            for (std::uint32_t size = 0x4000000; size >= 4; size /= 2)
                while (guest_malloc(size) != 0) {
                }
            std::fprintf(stderr, "heap full\n");
            call_guest(caller, failing, 4);
        });
        t.join();
    });
    EXPECT_EQ(r.signal, SIGABRT) << r.output;
    EXPECT_NE(r.output.find("heap full\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no guest heap for the guest errno word\n"), std::string::npos) << r.output;
}

// --- trace

void writes_marker(Cpu&) { std::fprintf(stderr, "HANDLER-RAN\n"); }

struct TraceCase {
    std::uint32_t args[6];
    const char* shown;
};

TEST_F(Dispatch, TraceLineComesBeforeTheHandler) {
    const std::string name = unique_name("traced");
    const GuestAddr thunk = hle_thunk(name.c_str(), writes_marker);
    const TraceCase cases[] = {
        {{1, 2, 3, 4, 5, 6}, "(1,2,3,4)"},
        {{0xdeadbeef, 0, 0xffffffff, 0x10, 0, 0}, "(deadbeef,0,ffffffff,10)"},
    };
    for (const TraceCase& c : cases) {
        hle_set_trace(true);
        const std::string log = capture_stderr([&] { call6(thunk, c.args); });
        hle_set_trace(false);
        const std::size_t line = log.find("-> " + name + c.shown + "\n");
        ASSERT_NE(line, std::string::npos) << log;
        EXPECT_LT(line, log.find("HANDLER-RAN"));
    }
    const std::string quiet = capture_stderr([&] { call6(thunk, cases[0].args); });
    EXPECT_EQ(quiet, "HANDLER-RAN\n");
}

// --- fatal calls

struct FatalCase {
    const char* what;
    bool unimplemented;  // else an SVC number outside the table:
    std::uint32_t past;  // thunk count + past, or
    std::uint32_t svc;   // this number when not 0
    bool in_module;
};

TEST_F(Dispatch, FatalCalls) {
    const FatalCase cases[] = {
        {"unimplemented, caller outside every module", true, 0, 0, false},
        {"unimplemented, caller inside a module", true, 0, 0, true},
        {"svc just past the table", false, 0, 0, false},
        {"svc far past the table", false, 100, 0, false},
        {"largest thunk number, never given out", false, 0, hle_max_thunks - 1, false},
        {"svc below the return trap", false, 0, 0xFFFFFE, false},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = unique_name("missing");
        GuestAddr caller;
        std::string expected;
        if (c.unimplemented) {
            capture_stderr([&] { caller = guest_call6(hle_make_thunk(name.c_str(), nullptr)); });
            const GuestAddr lr = caller + 0x20;  // after the BLX
            expected = "call to unimplemented " + name + " from " +
                       (c.in_module ? "libhle_fake.so+" + hex(lr - caller) : "?+" + hex(lr));
        } else {
            const std::uint32_t svc = c.svc ? c.svc : hle_thunk_count() + c.past;
            caller = guest_arm_words({0xEF000000 | svc, 0xE12FFF1E});
            expected = "bad svc " + std::to_string(svc);
        }
        const ChildResult r = run_child([&] {
            if (c.in_module) {
                auto* m = new Module;
                m->name = "libhle_fake.so";
                m->bias = m->base = caller;
                m->span = 0x100;
                module_register(m);
            }
            std::fprintf(stderr, "calling\n");
            const std::uint32_t args[6] = {};
            call_guest(caller, args, 6);
            std::fprintf(stderr, "returned\n");
        });
        EXPECT_EQ(r.signal, SIGABRT);
        EXPECT_NE(r.output.find("calling\n"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(expected + "\n"), std::string::npos) << r.output << "expected: " << expected;
        EXPECT_EQ(r.output.find("returned"), std::string::npos) << r.output;
    }
}

// --- raw system calls (SVC #0, number in r7)

std::uint32_t raw_syscall(std::uint32_t a0, std::uint32_t a1, std::uint32_t a2, std::uint32_t number) {
    static const GuestAddr routine = guest_raw_syscall();
    const std::uint32_t args[4] = {a0, a1, a2, number};
    return static_cast<std::uint32_t>(call_guest(routine, args, 4));
}

TEST_F(Dispatch, UnsupportedRawSyscallReturnsEnosysAndLogsOncePerNumber) {
    // Fresh numbers on every run of the test: each is logged once per process.
    static std::uint32_t base = 0x7000;
    base += 0x10;
    for (std::uint32_t number : {base, base + 1, base + 0xF}) {
        SCOPED_TRACE(number);
        std::uint32_t r1 = 0, r2 = 0;
        const std::string log = capture_stderr([&] {
            r1 = raw_syscall(1, 2, 3, number);
            r2 = raw_syscall(1, 2, 3, number);
        });
        EXPECT_EQ(r1, static_cast<std::uint32_t>(-38));
        EXPECT_EQ(r2, static_cast<std::uint32_t>(-38));
        const std::string line = "guest raw syscall " + std::to_string(number) + " not supported\n";
        const std::size_t first = log.find(line);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
}

GuestAddr nested_target = 0;
void runs_nested(Cpu& cpu) { cpu.r(0) = static_cast<std::uint32_t>(call_guest(nested_target, nullptr, 0)); }

TEST_F(Dispatch, CacheflushInvalidatesEveryJitOfTheThread) {
    const GuestAddr code = guest_arm_words({0xe3a00001, 0xe12fff1e});  // mov r0, #1; bx lr
    nested_target = code;
    const GuestAddr nested = guest_call6(make_thunk(runs_nested));
    auto top = [&] { return static_cast<std::uint32_t>(call_guest(code, nullptr, 0)); };
    auto via_handler = [&] {
        const std::uint32_t args[6] = {};
        return static_cast<std::uint32_t>(call_guest(nested, args, 6)) - 1;
    };
    EXPECT_EQ(top(), 1u);
    EXPECT_EQ(via_handler(), 1u);  // the inner Cpu has its own translation now

    host_ptr(code)[0] = 0xe3a00002;  // mov r0, #2, as code-generating guest code would
    EXPECT_EQ(raw_syscall(code, code + 8, 0, guest_sys_cacheflush), 0u);
    EXPECT_EQ(top(), 2u);
    EXPECT_EQ(via_handler(), 2u);

    // An empty or reversed range is accepted and does nothing.
    EXPECT_EQ(raw_syscall(code + 8, code, 0, guest_sys_cacheflush), 0u);
}

}  // namespace
