// Process, signal and system-identity handlers on real guest calls: fixed answers, the
// host's ids and environment, errno per thread, syscall() and the raw call sharing one
// dispatch, and the fatal stops in child processes.
#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/guest_syscall.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "libc_guest.h"
#include "support.h"

namespace {

// Errno numbers as the guest reads them back. The C path delivers them through libc_errno, the raw
// system call returns them negated in its result.
constexpr std::uint32_t guest_einval = 22;
constexpr std::uint32_t guest_eagain = 11;
constexpr std::uint32_t guest_enosys = 38;

// Each test calls libc_test_module() before its body, so the bodies can go straight to guest
// functions and resolved thunks.
class LibcProcess : public testing::Test {
protected:
    void SetUp() override { libc_test_module(); }
};

// Keeps the low 32 bits of the result, which is all that a guest int or pointer needs. A guest -1
// therefore compares equal to 0xFFFFFFFF.
std::uint32_t call32(const char* name, std::initializer_list<std::uint32_t> args = {}) {
    return static_cast<std::uint32_t>(call_libc_test(name, args));
}

// The newline ties the match to the end of a log line, while the start stays open: a prefix before
// the text is accepted, but extra text after it is not.
bool has_line(const std::string& log, const std::string& line) {
    return log.find(line + "\n") != std::string::npos;
}

TEST_F(LibcProcess, FixedAnswers) {
    run_guest_checks("libc_test_process");
}

TEST_F(LibcProcess, SystemIdentity) {
    run_guest_checks("libc_test_identity");
}

TEST_F(LibcProcess, ErrnoPerGuestThread) {
    // The runtime's __errno took the place of the harness's during hle_init.
    const GuestAddr thunk = hle_resolve("__errno");
    ASSERT_NE(thunk, 0u);
    // Thunks lie 8 bytes apart, so the offset from the thunk page divided by 8 is the entry's
    // index: a thunk at page + 24 belongs to entry 3.
    const HleHandler h = hle_thunk_entry((thunk - hle_thunk_page()) / 8).handler.load();
    EXPECT_NE(h, nullptr);
    EXPECT_NE(h, &harness_errno);
    run_guest_checks("libc_test_errno_threads");
}

TEST_F(LibcProcess, FutexWaitsAndWakes) {
    std::string log = capture_stderr([] { run_guest_checks("libc_test_futex"); });
    EXPECT_TRUE(has_line(log, "guest futex syscall")) << log;
}

TEST_F(LibcProcess, Uname) {
    // Six fields of 65 bytes each make 390 bytes.
    const GuestAddr buffer = guest_malloc(390);
    ASSERT_NE(buffer, 0u);
    auto* bytes = guest_ptr<std::uint8_t>(buffer);
    // The filler is nonzero so that the padding check below can tell bytes the handler cleared
    // from bytes it never wrote.
    std::memset(bytes, 0xAA, 390);
    EXPECT_EQ(call32("libc_uname", {buffer}), 0u);
    utsname host{};
    ASSERT_EQ(uname(&host), 0);
    // Only release and version follow the host. The other four are fixed, so the guest sees an ARM
    // machine whatever the host is.
    const char* want[6] = {"Linux", "localhost", host.release, host.version, "armv7l", ""};
    for (int f = 0; f < 6; ++f) {
        const char* field = reinterpret_cast<const char*>(bytes + 65 * f);
        // A field holds at most 64 characters and a terminator, so a longer host string is
        // expected cut to 64. A field without a terminator would read as 65 characters and fail
        // here.
        EXPECT_EQ(std::string(field, strnlen(field, 65)), std::string(want[f]).substr(0, 64)) << f;
        // Starts at the terminator itself and runs to the end of the field, so everything behind
        // the text must be zero.
        for (std::size_t i = strnlen(field, 65); i < 65; ++i)
            ASSERT_EQ(bytes[65 * f + i], 0) << "field " << f << " byte " << i;
    }
    guest_free(buffer);
}

TEST_F(LibcProcess, SysconfNames) {
    // Pairs the guest's number for a name with the host's constant for the same name. The two
    // numberings differ, so a handler that passed the guest's number through unchanged would
    // answer wrongly.
    struct Forwarded {
        std::uint32_t guest;
        int host;
    };
    for (const Forwarded& c : {Forwarded{6, _SC_CLK_TCK}, Forwarded{39, _SC_PAGESIZE},
                               Forwarded{96, _SC_NPROCESSORS_CONF}, Forwarded{97, _SC_NPROCESSORS_ONLN}}) {
        EXPECT_EQ(call32("libc_sysconf", {c.guest}), static_cast<std::uint32_t>(sysconf(c.host))) << c.guest;
    }
    // _SC_PAGE_SIZE, the host's own numbers for the four, and numbers nobody has.
    for (std::uint32_t name : {40u, 2u, 30u, 83u, 84u, 0u, 0xFFFFFFFFu, 1000u}) {
        SCOPED_TRACE(name);
        std::uint32_t r = 0;
        const std::string log = capture_stderr([&] { r = call32("libc_sysconf", {name}); });
        EXPECT_EQ(r, 0xFFFFFFFFu);
        // The errno is read by a second guest call on the same thread, so no other guest call that
        // may set errno belongs between the two.
        EXPECT_EQ(call32("libc_errno"), guest_einval);
        // The log shows the number as signed: 0xFFFFFFFF appears as sysconf(-1).
        EXPECT_TRUE(has_line(log, "guest sysconf(" + std::to_string(static_cast<std::int32_t>(name)) +
                                      ") not supported"))
            << log;
    }
}

TEST_F(LibcProcess, HostIds) {
    // The position in this array is the selector given to libc_ids: 0 for the pid, 1 for the uid,
    // 2 for the parent's pid, 3 for the effective uid.
    const std::uint32_t host[] = {static_cast<std::uint32_t>(getpid()), getuid(), static_cast<std::uint32_t>(getppid()),
                                  geteuid()};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(call32("libc_ids", {i}), host[i]) << i;
}

TEST_F(LibcProcess, GetenvReadsTheHostEnvironment) {
    const GuestAddr name = guest_strdup("RAVIX_TEST_GUEST_ENV");
    // Clears a value the test process may have inherited, since the next check needs the variable
    // to be absent.
    unsetenv("RAVIX_TEST_GUEST_ENV");
    EXPECT_EQ(call32("libc_getenv", {name}), 0u);

    setenv("RAVIX_TEST_GUEST_ENV", "first value", 1);
    const GuestAddr first = call32("libc_getenv", {name});
    ASSERT_NE(first, 0u);
    EXPECT_STREQ(guest_ptr<const char>(first), "first value");
    // One shared buffer: the same address, now with the second value.
    const std::string longer(2000, 'v');
    setenv("RAVIX_TEST_GUEST_ENV", longer.c_str(), 1);
    EXPECT_EQ(call32("libc_getenv", {name}), first);
    // Of the 2000 characters the guest gets 1023, followed by the terminator that EXPECT_EQ relies
    // on to end the string.
    EXPECT_EQ(std::string(guest_ptr<const char>(first)), longer.substr(0, 1023));
    // A variable set to the empty string is still set: the answer is the buffer with an empty
    // string, not 0 as for an unset one.
    setenv("RAVIX_TEST_GUEST_ENV", "", 1);
    EXPECT_EQ(call32("libc_getenv", {name}), first);
    EXPECT_STREQ(guest_ptr<const char>(first), "");
    // strerror answers in the same buffer.
    const std::uint32_t enoent[1] = {2};
    // Because the buffer is shared, this call overwrites the text the last getenv left at the same
    // address.
    EXPECT_EQ(static_cast<GuestAddr>(call_guest(hle_resolve("strerror"), enoent, 1)), first);
    EXPECT_STREQ(guest_ptr<const char>(first), std::strerror(2));
    unsetenv("RAVIX_TEST_GUEST_ENV");
    guest_free(name);
}

TEST_F(LibcProcess, KillAndRaiseAreIgnored) {
    // Both start at 1 so that a 0 afterwards can only come from the calls.
    std::uint32_t killed = 1, raised = 1;
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    const std::string log = capture_stderr([&] {
        // The target is this very process and the signal is 9, so a kill passed on to the host
        // would end the test run.
        killed = call32("libc_kill", {pid, 9});
        raised = call32("libc_raise", {11});
    });
    EXPECT_EQ(killed, 0u);
    EXPECT_EQ(raised, 0u);
    EXPECT_TRUE(has_line(log, "guest kill(" + std::to_string(pid) + ", 9) ignored")) << log;
    // The raise line, then the crash dump of the caller.
    const std::size_t line = log.find("guest raise(11) ignored\n");
    ASSERT_NE(line, std::string::npos) << log;
    // Searching from the raise line onwards checks the order too: the dump must follow it. The lr
    // entry has to name libctest.so, the library that made the call, and r0 still holds the
    // argument, 11 or 0x0b.
    const std::size_t lr = log.find("  lr ", line);
    ASSERT_NE(lr, std::string::npos) << log;
    EXPECT_NE(log.find("libctest.so+0x", lr), std::string::npos) << log;
    EXPECT_NE(log.find("  r0=0000000b", line), std::string::npos) << log;
}

// Handlers of functions whose result the guest does not use leave r0 as it was.
TEST_F(LibcProcess, VoidHandlersLeaveR0) {
    for (const char* name : {"tzset", "__cxa_finalize", "__google_potentially_blocking_region_begin",
                             "__google_potentially_blocking_region_end"}) {
        const GuestAddr thunk = hle_resolve(name);
        ASSERT_NE(thunk, 0u) << name;
        // The first argument travels in r0, which is also where the result is read. An untouched
        // register therefore hands the same pattern back.
        const std::uint32_t args[1] = {0x12345678};
        EXPECT_EQ(static_cast<std::uint32_t>(call_guest(thunk, args, 1)), 0x12345678u) << name;
    }
}

// Every handler name of the time, process and identity sets.
const char* const handler_names[] = {
    // libc
    "time", "gettimeofday", "clock_gettime", "localtime", "gmtime", "localtime_r", "mktime", "strftime", "sleep",
    "usleep", "getrusage", "__errno", "abort", "exit", "raise", "bsd_signal", "signal", "getenv", "getpid", "getuid",
    "getpwuid", "syscall", "__cxa_atexit", "__aeabi_atexit", "atexit", "__cxa_finalize", "__cxa_pure_virtual",
    "__stack_chk_fail", "__google_potentially_blocking_region_begin", "__google_potentially_blocking_region_end",
    // misc
    "nanosleep", "__assert2", "__assert", "sysconf",
    // extras
    "difftime", "tzset", "gmtime_r", "strptime", "fesetround", "sysinfo", "fork", "execv", "execve", "execvp",
    "system", "waitpid", "kill", "pthread_kill", "_exit", "sigaction", "sigaltstack", "prctl", "ptrace", "geteuid",
    "getppid", "setuid", "setgid", "getpwnam", "getpriority", "setpriority", "gethostname", "uname",
    "__system_property_get", "getauxval", "__register_atfork", "getopt_long", "sched_yield", "sched_get_priority_max",
    "sched_get_priority_min", "sched_getparam", "sched_getscheduler", "pthread_getschedparam",
    "pthread_setschedparam", "pthread_attr_getstack", "pthread_attr_getstacksize", "epoll_ctl", "epoll_wait",
    "eventfd",
};

TEST_F(LibcProcess, HandlerNamesRegistered) {
    // The sum is 78, split by the sets the names come from. It catches a name dropped from the
    // list, which the loop below could not notice; adding a name means raising its term.
    EXPECT_EQ(sizeof handler_names / sizeof handler_names[0], 11u + 19u + 1u + 3u + 4u + 40u);
    for (const char* name : handler_names)
        EXPECT_NE(hle_resolve(name), 0u) << name;
}

// --- syscall() and the raw call: one dispatch, two return conventions

struct SyscallCase {
    const char* what;
    std::uint32_t number, a, b, c;
    std::uint32_t result;    // of syscall(); the raw call answers -errno instead of -1
    // Zero marks a case that succeeds, and errno is then not checked.
    std::uint32_t error;     // errno of syscall() when it answers -1
};

TEST_F(LibcProcess, SyscallAndRawCallShareOneDispatch) {
    const GuestAddr word = guest_malloc(4);
    ASSERT_NE(word, 0u);
    *guest_ptr<std::uint32_t>(word) = 5;
    // Guest calls run on the calling host thread, so its own thread id is the expected answer.
    const auto tid = static_cast<std::uint32_t>(gettid());
    // The word holds 5. The wait expects 6 and so returns EAGAIN at once; with 5 there it would
    // block the test, as nobody wakes it.
    const SyscallCase cases[] = {
        {"gettid", guest_sys_gettid, 0, 0, 0, tid, 0},
        {"futex wake", guest_sys_futex, word, 1, 1, 0, 0},
        {"futex wait, value differs", guest_sys_futex, word, 0, 6, 0xFFFFFFFF, guest_eagain},
        {"empty cacheflush", guest_sys_cacheflush, 0x10000, 0x10000, 0, 0, 0},
    };
    for (const SyscallCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(call32("libc_syscall3", {c.number, c.a, c.b, c.c}), c.result);
        if (c.error) {
            EXPECT_EQ(call32("libc_errno"), c.error);
        }
        const std::uint32_t raw = call32("libc_raw_syscall3", {c.number, c.a, c.b, c.c});
        // For EAGAIN the raw call must answer -11, which is 0xFFFFFFF5, where syscall() answers -1
        // and leaves 11 in errno.
        EXPECT_EQ(raw, c.error ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(c.error)) : c.result);
    }
    guest_free(word);

    // A number neither answers: each path keeps its own line and convention.
    std::uint32_t c_path = 0, raw = 0;
    const std::string log = capture_stderr([&] {
        c_path = call32("libc_syscall3", {178, 1, 2, 3});
        raw = call32("libc_raw_syscall3", {178, 1, 2, 3});
    });
    EXPECT_EQ(c_path, 0xFFFFFFFFu);
    EXPECT_EQ(raw, static_cast<std::uint32_t>(-static_cast<std::int32_t>(guest_enosys)));
    EXPECT_TRUE(has_line(log, "guest syscall 178 not supported")) << log;
}

TEST_F(LibcProcess, SyscallCacheflushInvalidates) {
    const GuestAddr code = guest_arm_words({0xe3a00001, 0xe12fff1e});  // mov r0, #1; bx lr
    // This call has to come before the patch: it makes the runtime execute the old instruction, so
    // whatever it keeps for that code exists when the flush arrives.
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 1u);
    host_ptr(code)[0] = 0xe3a00002;  // mov r0, #2
    // The second argument is the end address, not a length: code + 8 covers both instruction
    // words.
    EXPECT_EQ(call32("libc_syscall3", {guest_sys_cacheflush, code, code + 8, 0}), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 2u);
}

// --- the guest's requests to end the process

struct FatalCase {
    std::uint32_t which;
    // Handed to libc_fatal as its second argument. It is the exit status for exit and _exit, and
    // shows up as the source line in the cases with 42 and 7.
    std::int32_t status;
    // Looked up as a substring, so the last case can stop right before the file path.
    const char* line;
};

// Runs the call in a child between two markers. The first shows that the child got as far as the
// call, and the missing second one that the call never came back.
void expect_fatal(const std::function<void()>& call, const std::string& line) {
    const ChildResult r = run_child([&] {
        std::fprintf(stderr, "calling\n");
        call();
        std::fprintf(stderr, "returned\n");
    });
    // Even exit(0) is expected to end in SIGABRT, not in a normal exit with the guest's status.
    EXPECT_EQ(r.signal, SIGABRT) << r.output;
    EXPECT_NE(r.output.find("calling\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(line), std::string::npos) << r.output << "expected: " << line;
    EXPECT_EQ(r.output.find("returned"), std::string::npos) << r.output;
}

TEST_F(LibcProcess, FatalStopsInAChild) {
    const FatalCase cases[] = {
        {0, 0, "guest called exit(0)\n"},
        {0, 3, "guest called exit(3)\n"},
        {0, -1, "guest called exit(-1)\n"},
        {1, 1, "guest called _exit(1)\n"},
        {2, 0, "guest called abort()\n"},
        {3, 42, "guest assertion failed: body->mass > 0 at game/physics.c:42 (step_world)\n"},
        {4, 7, "guest assertion failed: count < 16 at game/world.c:7\n"},
        {5, 0, "guest stack smashing detected\n"},
        {6, 0, "pure virtual call\n"},
        {7, 1, "guest assertion failed: status == 0 at "},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.line);
        expect_fatal([&] { call_libc_test("libc_fatal", {c.which, static_cast<std::uint32_t>(c.status)}); }, c.line);
    }
}

// A real overflow past a local buffer of code built with the stack protector.
TEST_F(LibcProcess, StackProtectorStops) {
    static Module* smash = elf_load(guest_library_path("csmash").c_str(), "libcsmash.so");
    ASSERT_NE(smash, nullptr);
    const GuestAddr fn = module_lookup_symbol(*smash, "libc_smash_stack");
    ASSERT_NE(fn, 0u);
    const std::uint32_t fits[1] = {4};
    // A length that fits must return normally first; this shows that the stop below comes from the
    // overflow and not from the function itself.
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(fn, fits, 1)), static_cast<std::uint32_t>('A'));
    expect_fatal([&] {
        const std::uint32_t overflows[1] = {24};
        call_guest(fn, overflows, 1);
    }, "guest stack smashing detected\n");
}

}  // namespace
