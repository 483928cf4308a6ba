// The interpreter's hand-overs to the JIT end as the JIT's own run of the same code. One
// encoding of every top-level decode class (bits 27-20, and bits 7-4 where the decode
// splits there), under AL, a failing condition and the unconditional space, plus UDF,
// BKPT and branch-ending steps, runs in a forked child with every instruction handed over
// (RAVIX_INTERP_STEPALL) and in another on the JIT alone: both must end alike, with the
// same registers, flags and memory, or with the same crash dump and fatal line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/hle/hle.h"
#include "core/interp/interp.h"
#include "core/log.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "support.h"

namespace {

std::uint32_t data_hash() {
    const GuestRegisterFill& fill = guest_register_fill();
    std::uint32_t h = 2166136261u;
    for (std::uint32_t i = 0; i < fill.size; ++i)
        h = (h ^ host_ptr<std::uint8_t>(fill.data)[i]) * 16777619u;
    return h;
}

// The state the case left, in the log: r0-r15, CPSR and the data.
void snapshot(Cpu& cpu) {
    const GuestRegs& r = *cpu.regs;
    std::string line = "snapshot";
    char field[32];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(field, sizeof field, " %08x", r[i]);
        line += field;
    }
    std::snprintf(field, sizeof field, " cpsr %08x data %08x", cpu.jit->Cpsr(), data_hash());
    log_info("%s", (line + field).c_str());
}

// The SVC of the snapshot handler's thunk, made once (with the translation paths that
// every child would otherwise translate for itself under an emulator).
std::uint32_t snapshot_svc() {
    static const std::uint32_t svc = [] {
        guest_register_fill();
        const GuestAddr thunk = hle_thunk("test_hand_over_snapshot", snapshot);
        const GuestAddr warm = guest_arm_words({0xE3A00001, 0xE12FFF1E});
        call_guest(warm, nullptr, 0);
        call_guest_interp(warm, nullptr, 0);
        return 0xEF000000 | (thunk - hle_thunk_page()) / 8;
    }();
    return svc;
}

// A case's code: r0-r12 from the fill, a branch so that the case starts a block of its
// own, the case, the snapshot and the return trap.
GuestAddr place_case(std::uint32_t word) {
    return guest_arm_words({0xE8901FFF, 0xEAFFFFFF, word, snapshot_svc(), 0xEFFFFFFF});  // ldm r0, {r0-r12}; b
}

struct Case {
    std::string what;
    std::uint32_t word;
};

// bits 27-20 = op, 7-4 = low, Rn = r8, Rd = r0, Rs (and the coprocessor) = 1, Rm = r2.
std::uint32_t class_word(unsigned cond, unsigned op, unsigned low) {
    return cond << 28 | op << 20 | 0x8u << 16 | 0x0u << 12 | 0x1u << 8 | low << 4 | 0x2u;
}

// The values of bits 7-4 that the decode of a bits 27-20 class tells apart.
std::vector<unsigned> splits(unsigned op) {
    if (op >> 5 == 0) {  // data processing, multiplies, extra loads and stores, miscellaneous
        if ((op & 0xF9) == 0x10)
            return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        return {0x0, 0x1, 0x9, 0xB, 0xD, 0xF};
    }
    if (op >> 5 == 3)  // loads and stores with a register offset, media
        return {0x0, 0x1, 0x3, 0x5, 0x7, 0x9, 0xB, 0xD, 0xF};
    if (op >> 4 == 0xE)  // CDP, MCR and MRC
        return {0x0, 0x1};
    return {0x0};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    char what[64];
    for (const unsigned cond : {0xEu, 0x0u, 0xFu})  // AL, EQ (fails: Z is clear), unconditional
        for (unsigned op = 0; op < 256; ++op)
            for (const unsigned low : splits(op)) {
                const std::uint32_t word = class_word(cond, op, low);
                std::snprintf(what, sizeof what, "%08x (class %02x/%x)", word, op, low);
                all.push_back({what, word});
            }
    const Case named[] = {
        {"udf #0", 0xE7F000F0},
        {"bkpt #0", 0xE1200070},
        {"undefined unconditional encoding 0xf7f0a000", 0xF7F0A000},
        {"svc #0x1234 in the unconditional space", 0xFF001234},
        {"setend be", 0xF1010200},
        {"vmov.i32 d0, #0", 0xF2800010},
        {"b to the next instruction", 0xEAFFFFFF},
        {"bl to the next instruction", 0xEBFFFFFF},
        {"add pc, pc, #-4", 0xE24FF004},
        {"ldr pc, [pc, #-4]", 0xE51FF004},
        {"blx r9 (data)", 0xE12FFF39},
        {"bx r2 (Thumb, unmapped)", 0xE12FFF12},
        {"movs pc, lr", 0xE1B0F00E},
        {"stm sp, {r0, r1}^", 0xE8CD0003},
        {"ldc p9, c6, [pc], #-632", 0xEC3F699E},
    };
    all.insert(all.end(), std::begin(named), std::end(named));
    return all;
}

struct Outcome {
    bool exited;
    int code;
    int signal;
    std::vector<std::string> messages;
    bool operator==(const Outcome&) const = default;
};

Outcome outcome(const ChildResult& r) { return {r.exited, r.code, r.signal, log_messages(r.output)}; }

unsigned parallel_children() { return std::max(2u, std::min(8u, std::thread::hardware_concurrency())); }

TEST(InterpHandOver, EveryDecodeClassEndsAsTheJitsOwnRun) {
    const GuestAddr fill = guest_register_fill().table;
    const std::vector<Case> all = cases();
    std::vector<GuestAddr> code;
    std::vector<std::function<void()>> bodies;
    for (const Case& c : all) {
        const GuestAddr at = place_case(c.word);
        code.push_back(at);
        bodies.push_back([at, fill] {
            alarm(60);
            call_guest(at, &fill, 1);
        });
        bodies.push_back([at, fill] {
            alarm(60);
            interp_set_step_all(true);
            call_guest_interp(at, &fill, 1);
        });
    }
    const std::vector<ChildResult> results = run_children(bodies, parallel_children());
    std::size_t ended_fatally = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].what);
        const ChildResult& jit = results[2 * i];
        const ChildResult& handed_over = results[2 * i + 1];
        const Outcome want = outcome(jit);
        ASSERT_FALSE(want.messages.empty()) << jit.output;
        const bool fatal = !want.exited && want.signal == SIGABRT && want.messages.back().find("snapshot") != 0;
        const bool returned = want.exited && want.code == 0 && want.messages.back().find("snapshot") == 0;
        EXPECT_TRUE(fatal || returned) << jit.output;
        ended_fatally += fatal;
        EXPECT_EQ(outcome(handed_over), want) << "on the JIT:\n" << jit.output << "handed over:\n"
                                               << handed_over.output;
        EXPECT_EQ(handed_over.output.find("assertion failed"), std::string::npos) << handed_over.output;
    }
    // Both kinds of ending are there.
    EXPECT_GT(ended_fatally, all.size() / 4);
    EXPECT_LT(ended_fatally, all.size());
}

TEST(InterpHandOver, UnconditionalInstructionsRunOneAtATime) {
    snapshot_svc();
    // setend le; vmov.i32 d0, #0; mov r0, #7; bx lr
    const GuestAddr code = guest_arm_words({0xF1010000, 0xF2800010, 0xE3A00007, 0xE12FFF1E});
    interp_report("before");
    EXPECT_EQ(call_guest_interp(code, nullptr, 0), 7u);
    const std::vector<std::string> report = log_messages(capture_stderr([] { interp_report("unconditional"); }));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0], "unconditional: interp 4 insns, 2 via JIT step, 0 JIT calls");
    // The JIT's own run of the same code does not stop after one instruction, and the
    // interpreter's next hand-over there does.
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 7u);
    EXPECT_EQ(call_guest_interp(code, nullptr, 0), 7u);
    // Rewritten and invalidated, the instruction runs as it is now. vmov.i32 d0, #1;
    // vmov r0, s0; bx lr
    const GuestAddr rewritten = guest_arm_words({0xF2800011, 0xEE100A10, 0xE12FFF1E});
    EXPECT_EQ(call_guest_interp(rewritten, nullptr, 0), 1u);
    *host_ptr(rewritten) = 0xF2800012;  // vmov.i32 d0, #2
    invalidate_guest_code(rewritten, 4);
    EXPECT_EQ(call_guest_interp(rewritten, nullptr, 0), 2u);
}

}  // namespace
