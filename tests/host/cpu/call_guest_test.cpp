// Host-to-guest calls on the JIT: arguments, results, entry state, saved registers,
// nesting from SVC handlers, the thread's Cpu chain.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "cpu_guest_code.h"

namespace {

std::uint64_t call(const char* fn, std::vector<std::uint32_t> args = {}) {
    return call_guest(guest_fn(fn), args.data(), static_cast<int>(args.size()));
}

// Runs fn on a fresh host thread (a fresh root Cpu and guest stack).
template <typename F>
void on_new_thread(F fn) {
    std::thread t(fn);
    t.join();
}

struct ResultCase {
    const char* fn;
    std::vector<std::uint32_t> args;
    std::uint64_t expected;
};

TEST(CallGuest, ArgumentsAndResults) {
    const ResultCase cases[] = {
        {"ret_pair", {}, 0x0000000200000001ull},
        {"sum4", {1, 2, 3, 4}, 10},
        {"sum4", {0xffffffff, 1, 0, 0}, 0},
        {"sum6", {1, 2, 3, 4, 50, 600}, 660},
        {"sum6", {0, 0, 0, 0, 0x1000, 0x20000}, 0x21000},
    };
    for (const ResultCase& c : cases) {
        EXPECT_EQ(call(c.fn, c.args), c.expected) << c.fn;
    }
}

TEST(CallGuest, SixArgumentsLieOnTheStackBelowTheTop) {
    on_new_thread([] {
        // A top-level call with no arguments starts at the stack top T itself.
        const auto top = static_cast<std::uint32_t>(call("probe_sp"));
        EXPECT_EQ(top % 16, 0u);
        // Six arguments: S = (T - 8) & ~7, args[4] at S, args[5] at S + 4.
        const std::uint64_t r = call("probe_sp", {1, 2, 3, 4, 0xa5a5a5a5, 0x5a5a5a5a});
        EXPECT_EQ(static_cast<std::uint32_t>(r), (top - 8) & ~7u);
        EXPECT_EQ(r >> 32, 0xa5a5a5a5u);
        EXPECT_EQ(*host_ptr((top - 8) + 4), 0x5a5a5a5au);
        // Seven arguments: 12 bytes, aligned down to 8.
        EXPECT_EQ(static_cast<std::uint32_t>(call("probe_sp", {0, 0, 0, 0, 7, 8, 9})), (top - 12) & ~7u);
    });
}

TEST(CallGuest, ZeroArgumentsKeepR0ToR3) {
    on_new_thread([] {
        Cpu& cpu = active_cpu();
        cpu.r(0) = 0x11111111;
        cpu.r(1) = 0x22222222;
        EXPECT_EQ(call("nothing"), 0x2222222211111111ull);
        EXPECT_EQ(call("nothing", {5}), 0x2222222200000005ull);
    });
}

TEST(CallGuest, ThumbAndArmEntry) {
    const GuestAddr thumb = guest_fn("thumb_pc");
    ASSERT_EQ(thumb & 1, 1u);
    EXPECT_EQ(call("thumb_pc"), (thumb & ~1u) + 4);
    const GuestAddr arm = guest_fn("arm_pc");
    ASSERT_EQ(arm & 1, 0u);
    EXPECT_EQ(call("arm_pc"), arm + 8);
    // Thumb code calling ARM code and back.
    EXPECT_EQ(call("call_address_thumb", {guest_fn("ret_pair")}), 0x200000001ull);
    EXPECT_EQ(call("call_address", {thumb}), (thumb & ~1u) + 4);
}

TEST(CallGuest, RegistersAndCpsrAreRestored) {
    on_new_thread([] {
        Cpu& cpu = active_cpu();
        for (int i = 0; i < 16; ++i)
            cpu.r(i) = 0x1000 * (i + 1) + i;
        cpu.jit->SetCpsr(0x80000010);  // N set, ARM, user
        const GuestRegs before = *cpu.regs;
        const std::uint32_t cpsr = cpu.jit->Cpsr();
        for (const char* fn : {"clobber", "thumb_pc", "sum6"}) {
            call(fn, {1, 2, 3, 4, 5, 6});
            EXPECT_EQ(*cpu.regs, before) << fn;
            EXPECT_EQ(cpu.jit->Cpsr(), cpsr) << fn;
        }
        EXPECT_EQ(current_cpu(), nullptr);
    });
}

TEST(CallGuest, ExtensionRegistersAreTheJitsAndNotRestored) {
    call("set_d8", {0x89abcdef, 0x01234567});
    const std::uint32_t* ext = cpu_ext_regs(active_cpu());
    EXPECT_EQ(ext[16], 0x89abcdefu);  // S16 = low word of D8
    EXPECT_EQ(ext[17], 0x01234567u);
    EXPECT_EQ(ext, active_cpu().jit->ExtRegs().data());
}

TEST(CallGuest, TlsOnAFreshThreadMakesTheRootCpu) {
    on_new_thread([] {
        EXPECT_EQ(current_cpu(), nullptr);
        set_guest_tls(0xcafe0000);
        EXPECT_EQ(active_cpu().tls, 0xcafe0000u);
        EXPECT_EQ(active_cpu().outer, nullptr);
        EXPECT_EQ(call("read_tls"), 0xcafe0000u);
    });
}

TEST(CallGuest, InvalidationDropsTranslatedCode) {
    const GuestAddr fn = guest_fn("ret_const");
    std::uint32_t* insn = host_ptr(fn);
    const std::uint32_t original = *insn;
    EXPECT_EQ(call("ret_const"), 1u);
    *insn = 0xE3A00002;  // mov r0, #2
    EXPECT_EQ(call("ret_const"), 1u) << "the old translation is still in use";
    invalidate_guest_code(fn, 16);
    EXPECT_EQ(call("ret_const"), 2u);
    *insn = original;
    invalidate_guest_code(fn, 16);
    EXPECT_EQ(call("ret_const"), 1u);
}

TEST(CallGuest, ReleasedContextServesTheNextThread) {
    Cpu* root = nullptr;
    std::uint32_t top = 0;
    on_new_thread([&] {
        top = static_cast<std::uint32_t>(call("probe_sp"));
        const GuestStackRange range = guest_stack_range();
        EXPECT_EQ(range.size, 0x100000u);
        EXPECT_EQ(range.base + range.size - 16, top);
        set_guest_tls(0x1234);
        root = &active_cpu();
        guest_thread_release_context();
    });
    on_new_thread([&] {
        EXPECT_EQ(&active_cpu(), root);
        EXPECT_EQ(active_cpu().tls, 0u);
        EXPECT_EQ(call("probe_sp"), top);
        EXPECT_EQ(call("ret_pair"), 0x200000001ull);
    });
    // That thread ended without releasing: the next one makes a Cpu of its own.
    on_new_thread([&] { EXPECT_NE(&active_cpu(), root); });
}

// Code changed and invalidated while a chain sits in the pool (on another thread's chain)
// is not run stale by the thread that takes the chain next.
TEST(CallGuest, PooledContextSeesCodeChangedMeanwhile) {
    const GuestAddr fn = guest_fn("ret_const");
    std::uint32_t* insn = host_ptr(fn);
    const std::uint32_t original = *insn;
    EXPECT_EQ(call("ret_const"), 1u);  // this thread has a chain of its own
    Cpu* pooled = nullptr;
    on_new_thread([&] {
        EXPECT_EQ(call("ret_const"), 1u);
        pooled = &active_cpu();
        guest_thread_release_context();
    });
    *insn = 0xE3A00002;  // mov r0, #2
    invalidate_guest_code(fn, 16);
    on_new_thread([&] {
        EXPECT_EQ(&active_cpu(), pooled);
        EXPECT_EQ(call("ret_const"), 2u);
    });
    *insn = original;
    invalidate_guest_code(fn, 16);
}

// ---- nesting ------------------------------------------------------------------------

struct Level {
    Cpu* cpu;
    std::uint32_t sp_at_svc;     // r13 of the calling guest function at its SVC
    std::uint32_t tls;
};
std::vector<Level> levels;
GuestAddr nest_thunk = 0;

// Handler: records the level, then calls `nest` again one level deeper while depth > 0.
void nest_handler(Cpu& cpu) {
    const std::uint32_t depth = cpu.r(1);
    levels.push_back({&cpu, cpu.r(13), cpu.tls});
    EXPECT_EQ(cpu.r(2), cpu.r(13));
    EXPECT_EQ(current_cpu(), &cpu);
    std::uint32_t result = 100;
    if (depth > 0) {
        const std::uint32_t args[] = {nest_thunk, depth - 1};
        result = static_cast<std::uint32_t>(call_guest(guest_fn("nest"), args, 2)) + 1;
    }
    cpu.r(0) = result;
}

TEST(CallGuest, NestedCallsFromSvcHandlers) {
    nest_thunk = hle_thunk("test_cpu_nest", nest_handler);
    ASSERT_NE(nest_thunk, 0u);
    set_guest_tls(0x7e57);
    std::vector<Level> first;
    for (int round = 0; round < 2; ++round) {
        levels.clear();
        EXPECT_EQ(static_cast<std::uint32_t>(call("nest", {nest_thunk, 3})), 103u);
        ASSERT_EQ(levels.size(), 4u);
        EXPECT_EQ(levels[0].cpu, &active_cpu());
        for (std::size_t d = 1; d < levels.size(); ++d) {
            EXPECT_EQ(levels[d].cpu->outer, levels[d - 1].cpu);
            EXPECT_EQ(levels[d - 1].cpu->inner, levels[d].cpu);
            // nest pushes 8 bytes before its SVC: the inner call started 256 bytes below.
            EXPECT_EQ(levels[d].sp_at_svc + 8, (levels[d - 1].sp_at_svc & ~7u) - 256);
            EXPECT_EQ(levels[d].tls, 0x7e57u);
        }
        if (round == 0)
            first = levels;
        else
            for (std::size_t d = 0; d < levels.size(); ++d)
                EXPECT_EQ(levels[d].cpu, first[d].cpu) << "inner Cpus are reused";
    }
    EXPECT_EQ(current_cpu(), nullptr);
    // set_guest_tls reaches every Cpu inside the active one; invalidation runs outward.
    set_guest_tls(0x600d);
    for (Cpu* c = &active_cpu(); c; c = c->inner)
        EXPECT_EQ(c->tls, 0x600du);
}

}  // namespace
