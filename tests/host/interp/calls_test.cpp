// Interpreted calls of guest code: the hot-call and hot-loop rules, the report line of a
// known initializer (interpreted, and with every instruction stepped), hand-overs of
// Thumb, VFP and helper-page code, SVCs reaching the dispatcher, and the fatal stops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/interp/interp.h"
#include "core/loader/loader.h"
#include "core/loader/loader_internal.h"
#include "core/memory/memory.h"
#include "hle_support.h"
#include "support.h"

namespace {

struct Report {
    unsigned long long insns = 0, stepped = 0, jit_calls = 0;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Report& r) {
    return o << r.insns << " insns, " << r.stepped << " stepped, " << r.jit_calls << " JIT calls";
}

// What interp_report logs for the interpreted calls that fn makes.
template <typename Fn>
Report report_of(Fn&& fn) {
    testing::internal::CaptureStderr();
    interp_report("before");
    (void)testing::internal::GetCapturedStderr();
    fn();
    testing::internal::CaptureStderr();
    interp_report("probe");
    const std::string log = testing::internal::GetCapturedStderr();
    Report r;
    const std::size_t at = log.find("probe: interp ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos) {
        EXPECT_EQ(std::sscanf(log.c_str() + at, "probe: interp %llu insns, %llu via JIT step, %llu JIT calls", &r.insns,
                              &r.stepped, &r.jit_calls),
                  3)
            << log;
    }
    return r;
}

class InterpCalls : public testing::Test {
protected:
    static void SetUpTestSuite() { test_hle_init(); }
    void TearDown() override {
        interp_set_enabled(true);
        interp_set_step_all(false);
    }
    static std::uint32_t run(GuestAddr f, std::initializer_list<std::uint32_t> args = {}) {
        return call_guest_interp(f, args.begin(), static_cast<unsigned>(args.size()));
    }
};

// f(n): counts n down to 0 (n >= 1): 2 instructions a pass, then BX LR.
GuestAddr count_down() {
    return guest_arm_words({
        0xE2500001,  // subs r0, r0, #1
        0x1AFFFFFD,  // bne the subs
        0xE12FFF1E,  // bx lr
    });
}

// f(n): calls a leaf that adds 1 to r0, n times (n >= 1); returns n.
GuestAddr call_leaf_n_times() {
    return guest_arm_words({
        0xE92D4010,  // push {r4, lr}
        0xE1A04000,  // mov r4, r0
        0xE3A00000,  // mov r0, #0
        0xEB000002,  // bl leaf
        0xE2544001,  // subs r4, r4, #1
        0x1AFFFFFC,  // bne the bl
        0xE8BD8010,  // pop {r4, pc}
        0xE2800001,  // leaf: add r0, r0, #1
        0xE12FFF1E,  // bx lr
    });
}

TEST_F(InterpCalls, SixthCallIsInterpretedAndTheSeventhRunsOnTheJit) {
    const GuestAddr f = call_leaf_n_times();
    std::uint32_t result = 0;
    // push, 2 movs, 6 x (bl, add, bx, subs, bne), pop.
    EXPECT_EQ(report_of([&] { result = run(f, {6}); }), (Report{3 + 6 * 5 + 1, 0, 0}));
    EXPECT_EQ(result, 6u);
    // The counts persist across calls: the 7th call goes to the JIT, the caller goes on.
    EXPECT_EQ(report_of([&] { result = run(f, {2}); }), (Report{3 + 2 * 3 + 1, 0, 2}));
    EXPECT_EQ(result, 2u);
}

TEST_F(InterpCalls, LoopIsHandedOverAtItsThreeHundredAndFirstBackwardBranch) {
    const GuestAddr a = count_down(), b = count_down();
    // 301 passes: 300 backward branches, all interpreted, then BX LR.
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(a, {301}), 0u); }), (Report{2 * 301 + 1, 0, 0}));
    // 302 passes: the 301st backward branch runs the rest of the call on the JIT.
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(b, {302}), 0u); }), (Report{2 * 301, 0, 0}));
    // A hot loop goes to the JIT at its first backward branch in later calls.
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(b, {5}), 0u); }), (Report{2, 0, 0}));
}

TEST_F(InterpCalls, ThumbCodeAndNoInterpRunOnTheJit) {
    const GuestAddr loop = count_down();
    interp_set_enabled(false);
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(loop, {10}), 0u); }), Report{});
    interp_set_enabled(true);
    // add r0, r0, r1; bx lr in Thumb: 0x1840, 0x4770.
    const GuestAddr thumb = guest_arm_words({0x47701840}) | 1;
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(thumb, {40, 2}), 42u); }), Report{});
}

// Interpreted calls on several threads at once (each on its own root Cpu, one at a time
// under the interpreter's mutex, sharing the hot-path counts).
TEST_F(InterpCalls, ThreadsInterpretAtTheSameTime) {
    const GuestAddr f = call_leaf_n_times();
    std::vector<std::thread> threads;
    std::vector<std::uint32_t> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::uint32_t i = 1; i <= 30; ++i)
                wrong[t] += run(f, {i}) != i;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<std::uint32_t>(4, 0));
}

TEST_F(InterpCalls, VfpInstructionsAreSingleJitSteps) {
    const GuestAddr f = guest_arm_words({
        0xEE000A10,  // vmov s0, r0
        0xEE300A00,  // vadd.f32 s0, s0, s0
        0xEE100A10,  // vmov r0, s0
        0xE12FFF1E,  // bx lr
    });
    float x = 1.25f, twice = 0;
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    std::uint32_t result = 0;
    EXPECT_EQ(report_of([&] { result = run(f, {bits}); }), (Report{4, 3, 0}));
    std::memcpy(&twice, &result, 4);
    EXPECT_EQ(twice, 2.5f);
}

TEST_F(InterpCalls, HelperPageCallsRunOnTheJit) {
    const GuestAddr cmpxchg = guest_arm_words({
        0xE52DE004,  // push {lr}
        0xE3003FC0,  // movw r3, #0x0fc0
        0xE34F3FFF,  // movt r3, #0xffff
        0xE12FFF33,  // blx r3: __kuser_cmpxchg (r0 old, r1 new, r2 pointer)
        0xE49DF004,  // pop {pc}
    });
    const GuestAddr word = guest_arm_words({5});
    auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(word));
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(cmpxchg, {5, 9, word}), 0u); }), (Report{5, 0, 1}));
    EXPECT_EQ(*p, 9u);
    EXPECT_NE(run(cmpxchg, {5, 11, word}), 0u);
    EXPECT_EQ(*p, 9u);
}

void add_hundred_through_guest(Cpu& cpu) {
    // Guest code called back from a handler of an interpreted call: the inner Cpu.
    const GuestAddr add_one = guest_arm_words({0xE2800001, 0xE12FFF1E});  // add r0, r0, #1; bx lr
    const std::uint32_t arg = cpu.r(0);
    EXPECT_EQ(current_cpu(), &cpu);
    cpu.r(0) = static_cast<std::uint32_t>(call_guest(add_one, &arg, 1)) + 99;
}

TEST_F(InterpCalls, SvcReachesTheDispatcherAndHandlersMayCallGuestCode) {
    const GuestAddr strlen_thunk = hle_resolve("strlen");
    ASSERT_NE(strlen_thunk, 0u);
    const GuestAddr text = guest_arm_words({0x6c6c6568, 0x0000006f});  // "hello"
    EXPECT_EQ(report_of([&] { EXPECT_EQ(run(strlen_thunk, {text}), 5u); }), (Report{2, 0, 0}));
    const GuestAddr nested = hle_thunk("t_interp_nested", add_hundred_through_guest);
    EXPECT_EQ(run(nested, {5}), 105u);
    EXPECT_EQ(current_cpu(), nullptr);
}

TEST_F(InterpCalls, CallerStateIsRestoredAndArgumentsArrive) {
    Cpu& root = active_cpu();
    (*root.regs)[4] = 0x4444;
    const GuestAddr sum = guest_arm_words({0xE0800001, 0xE0800002, 0xE0800003, 0xE12FFF1E});  // r0+r1+r2+r3
    EXPECT_EQ(run(sum, {1, 20, 300, 4000}), 4321u);
    EXPECT_EQ((*root.regs)[4], 0x4444u);
    EXPECT_EQ(current_cpu(), nullptr);
}

TEST_F(InterpCalls, NullReadsGiveZero) {
    const GuestAddr f = guest_arm_words({0xE5900000, 0xE12FFF1E});  // ldr r0, [r0]; bx lr
    EXPECT_EQ(run(f, {0x20}), 0u);
}

TEST_F(InterpCalls, FatalStops) {
    const GuestAddr loop = count_down();
    const struct {
        GuestAddr code;
        std::uint32_t arg;
        const char* line;
    } cases[] = {
        {guest_arm_words({0xE3A0FC01}), 0, "guest null/bad pointer access 00000100 (exec)"},  // mov pc, #0x100
        {guest_arm_words({0xE5800000}), 0x10, "guest null/bad pointer access 00000010 (write32)"},  // str r0, [r0]
        {guest_arm_words({0xE1D0F0B0}), loop, "interp: unexpected state at "},  // ldrh pc, [r0]
    };
    for (const auto& c : cases) {
        const ChildResult r = run_child([&] { run(c.code, {c.arg}); });
        EXPECT_FALSE(r.exited) << c.line;
        EXPECT_EQ(r.signal, SIGABRT) << c.line;
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
    // A jump out of guest code (into the zero-filled heap): the execute fault at once.
    const GuestAddr zeros = guest_malloc(4096);
    std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(zeros)), 0, 4096);
    const ChildResult z = run_child([&] { run(guest_arm_words({0xE1A0F000}), {zeros}); });  // mov pc, r0
    EXPECT_EQ(z.signal, SIGABRT);
    EXPECT_NE(z.output.find("guest exception 12 at pc=" + hex8(zeros)), std::string::npos) << z.output;
    const ChildResult r = run_child([&] { run(loop, {1, 2, 3, 4, 5}); });
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_NE(r.output.find("call_guest_interp: too many args"), std::string::npos) << r.output;
}

// The known initializer's report, interpreted and with every instruction stepped; the
// Thumb initializer is never interpreted.
TEST_F(InterpCalls, ReportLineOfAKnownInitializer) {
    const struct {
        const char* name;
        bool step_all;
        const char* line;
    } cases[] = {
        {"libinterpknown.so", false, "libinterpknown.so: interp 16 insns, 1 via JIT step, 1 JIT calls"},
        {"libinterpknown2.so", true, "libinterpknown2.so: interp 12 insns, 12 via JIT step, 0 JIT calls"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        interp_report("earlier calls");
        Module* m = elf_load(guest_library_path("interpknown").c_str(), c.name);
        ASSERT_NE(m, nullptr);
        interp_set_step_all(c.step_all);
        module_run_initializers(*m);
        interp_set_step_all(false);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_LT(log.find("ran 2 initializers"), log.find(c.line)) << log;
        EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(module_lookup_symbol(*m, "known_result"))),
                  42u);
        EXPECT_EQ(
            *reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(module_lookup_symbol(*m, "thumb_init_ran"))),
            7u);
    }
}

}  // namespace
