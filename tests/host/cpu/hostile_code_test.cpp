// Hostile guest code ends in the runtime's own answer: coprocessor instructions without a
// register behind them (and coprocessor transfers that write the pc back), encodings the
// JIT leaves to an interpreter, instructions its translator fails on, jumps into memory
// that holds no guest code (zero-filled heap, unused thunk slots, unknown helper
// addresses) and wild pointers handed to handlers all end in the crash dump and a fatal
// line, and the process aborts.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cp15.h"
#include "core/cpu/guest_code.h"
#include "core/hle/hle.h"
#include "core/interp/interp.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "support.h"

namespace {

constexpr std::uint32_t bx_lr = 0xE12FFF1E;
constexpr std::uint32_t mov_r0_1 = 0xE3A00001;
constexpr std::uint32_t tls_read = 0xEE1D0F70;  // mrc p15, 0, r0, c13, c0, 3

// Two Thumb half-words as they lie in memory, as one little-endian word.
constexpr std::uint32_t thumb_pair(std::uint16_t first, std::uint16_t second) {
    return static_cast<std::uint32_t>(second) << 16 | first;
}

std::string format(const char* fmt, std::uint32_t a, std::uint32_t b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

using GuestCall = std::uint64_t (*)(GuestAddr, const std::uint32_t*, int);

std::uint64_t interpreted(GuestAddr address, const std::uint32_t* args, int count) {
    return call_guest_interp(address, args, static_cast<unsigned>(count));
}

// Runs the guest call in a child; it must abort after writing every line, in order.
void expect_guest_abort(GuestAddr entry, const std::vector<std::uint32_t>& args, const std::vector<std::string>& lines,
                        GuestCall call = call_guest) {
    const ChildResult r = run_child([&] {
        call(entry, args.data(), static_cast<int>(args.size()));
        std::fprintf(stderr, "guest call returned\n");
    });
    EXPECT_FALSE(r.exited) << r.output;
    EXPECT_EQ(r.signal, SIGABRT) << r.output;
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = r.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing \"" << line << "\" in\n" << r.output;
        if (found != std::string::npos)
            at = found + line.size();
    }
    EXPECT_NE(r.output.find("  pc "), std::string::npos) << r.output;  // the crash dump
}

struct CoprocessorCase {
    const char* what;
    bool thumb;
    std::uint32_t memory_word;  // as stored
    std::uint32_t instruction;  // as logged
    unsigned coprocessor;
};

// A block whose third instruction is memory_word (bx lr after it): ARM words, or Thumb
// half-words after movs r0, #1; nop. A known CP15 read (TPIDRURO) comes second, so that a
// coprocessor instruction there is the block's second one. Thumb: bit 0 set.
GuestAddr third_in_block(bool thumb, std::uint32_t memory_word) {
    return thumb ? guest_arm_words({thumb_pair(0x2001, 0xBF00), thumb_pair(0xEE1D, 0x0F70), memory_word,
                                    thumb_pair(0x4770, 0xBF00)}) |
                       1
                 : guest_arm_words({mov_r0_1, tls_read, memory_word, bx_lr});
}

void expect_undefined_coprocessor(const CoprocessorCase& c) {
    SCOPED_TRACE(c.what);
    const GuestAddr code = third_in_block(c.thumb, c.memory_word);
    const GuestAddr pc = (code & ~1u) + 8;
    expect_guest_abort(code, {},
                       {format("guest undefined instruction %08x at pc=%08x", c.instruction, pc) +
                            format(" (coprocessor p%u)", c.coprocessor),
                        format("  pc %08x", pc), format("guest exception 0 at pc=%08x (?+0)", pc)});
}

TEST(HostileCode, CoprocessorInstructionsWithoutARegisterAreUndefined) {
    test_hle_init();
    const CoprocessorCase cases[] = {
        {"mrc p15, 0, r0, c0, c0, 0 (cpu id)", false, 0xEE100F10, 0xEE100F10, 15},
        {"mcr p14, 0, r0, c0, c0, 0", false, 0xEE000E10, 0xEE000E10, 14},
        {"ldc p5, c0, [r0]", false, 0xED900500, 0xED900500, 5},
        {"cdp p7, 0, c0, c0, c0, 0", false, 0xEE000700, 0xEE000700, 7},
        {"mrrc p15, 0, r0, r1, c2", false, 0xEC510F02, 0xEC510F02, 15},
        {"mrc2 p3, 0, r0, c0, c0, 0", false, 0xFE100310, 0xFE100310, 3},
        {"thumb mrc p15, 0, r0, c0, c0, 0", true, thumb_pair(0xEE10, 0x0F10), 0xEE100F10, 15},
        {"thumb stc p9, c1, [r2]", true, thumb_pair(0xED82, 0x1900), 0xED821900, 9},
    };
    for (const auto& c : cases)
        expect_undefined_coprocessor(c);
}

TEST(HostileCode, PcWritebackCoprocessorTransfersAreUndefined) {
    // Unpredictable, and the JIT's frontend cannot translate the write to the pc: the
    // answer of a coprocessor without registers, at that instruction.
    test_hle_init();
    const CoprocessorCase cases[] = {
        {"ldc p9, c6, [pc], #-632", false, 0xEC3F699E, 0xEC3F699E, 9},
        {"stc p9, c6, [pc], #-632", false, 0xEC2F699E, 0xEC2F699E, 9},
        {"ldc2 p3, c0, [pc, #4]!", false, 0xFDBF0301, 0xFDBF0301, 3},
        {"stc2l p14, c13, [pc], #1016", false, 0xFCEFDEFE, 0xFCEFDEFE, 14},
        {"ldcne p15, c0, [pc, #-8]! (condition passes)", false, 0x1D3F0F02, 0x1D3F0F02, 15},
        {"thumb stc2l p14, c13, [pc], #1016", true, thumb_pair(0xFCEF, 0xDEFE), 0xFCEFDEFE, 14},
        {"thumb ldc p5, c0, [pc, #-0]!", true, thumb_pair(0xED3F, 0x0500), 0xED3F0500, 5},
        {"thumb ldc2 p10, c0, [pc], #4", true, thumb_pair(0xFC3F, 0x0A01), 0xFC3F0A01, 10},
    };
    for (const auto& c : cases)
        expect_undefined_coprocessor(c);
    // One that starts in the upper half of a word: movs r0, #1; stc2l ...; bx lr.
    const GuestAddr odd = guest_arm_words({thumb_pair(0x2001, 0xFCEF), thumb_pair(0xDEFE, 0x4770)});
    expect_guest_abort(odd | 1, {},
                       {format("guest undefined instruction fcefdefe at pc=%08x (coprocessor p14)", odd + 2),
                        format("guest exception 0 at pc=%08x (?+0)", odd + 2)});
    // VFP transfers of coprocessors 10 and 11 keep the JIT's own answer (unpredictable).
    for (const bool thumb : {false, true}) {
        SCOPED_TRACE(thumb ? "thumb vldmia pc!, {d0}" : "vldmia pc!, {d0}");
        const GuestAddr code = third_in_block(thumb, thumb ? thumb_pair(0xECBF, 0x0B02) : 0xECBF0B02);
        expect_guest_abort(code, {}, {format("guest exception 1 at pc=%08x (?+0)", (code & ~1u) + 8)});
    }
}

TEST(HostileCode, PcWritebackTransfersKeepTheirConditionAndTheirNeighbours) {
    test_hle_init();
    // cmp r0, r0; ldcne p9, c6, [pc], #-632 (never executed); mov r0, #1; bx lr
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(guest_arm_words({0xE1500000, 0x1C3F699E, mov_r0_1, bx_lr}),
                                                    nullptr, 0)),
              1u);
    // Thumb: the second half-word of ldr.w lr, [r1, #-47] looks like the first of a
    // pc-writeback ldc and must stay as it is. mov r2, lr; ldr.w ...; mov r0, lr; bx r2
    const GuestAddr data = guest_malloc(256);
    for (std::uint32_t i = 0; i < 64; ++i)
        host_ptr(data)[i] = 0x1000 + i;
    const GuestAddr code = guest_arm_words({thumb_pair(0x4672, 0xF851), thumb_pair(0xEC2F, 0x4670),
                                            thumb_pair(0x4710, 0xBF00)});
    const std::uint32_t args[] = {0, data + 0x80};
    std::uint32_t want = 0;
    std::memcpy(&want, host_ptr<char>(data + 0x80 - 47), 4);
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code | 1, args, 2)), want);
}

TEST(HostileCode, EncodingsTheJitInterpretsEndWithTheFallbackLine) {
    // dynarmic's frontend leaves these to an interpreter, which the arm64 backend cannot
    // emit: both hosts end with the same line, on the JIT and through the interpreter.
    test_hle_init();
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"stm sp, {r0, r1}^", 0xE8CD0003},   {"ldm sp, {r0, r1}^", 0xE8DD0003},
        {"ldmia sp!, {r0, pc}^", 0xE8FD8001}, {"stmdb sp, {lr}^", 0xE94D4000},
        {"cps #16", 0xF1020010},              {"srsdb sp!, #19", 0xF96D0513},
        {"rfeia r0", 0xF8900A00},
    };
    for (const auto& [what, word] : cases)
        for (const GuestCall call : {call_guest, interpreted}) {
            SCOPED_TRACE(std::string(what) + (call == call_guest ? " on the JIT" : " interpreted"));
            const GuestAddr code = third_in_block(false, word);
            expect_guest_abort(code, {},
                               {format("  pc %08x", code + 8),
                                format("InterpreterFallback pc=%08x n=1 insn=%08x", code + 8, word)},
                               call);
        }
}

TEST(HostileCode, TranslatorAssertionsEndInTheCrashDumpNamingThePc) {
    // mrrc p0, #15, pc, r12, c2 in Thumb: dynarmic 6.4.5 asserts while it translates the
    // write to the pc. Whatever assertion the translator reaches ends the same way.
    test_hle_init();
    const GuestAddr code = third_in_block(true, thumb_pair(0xEC5C, 0xF0F2));
    const GuestAddr pc = (code & ~1u) + 8;
    expect_guest_abort(code, {},
                       {format("  pc %08x", pc), format("JIT cannot translate guest code at pc=%08x (?+0) lr=", pc)});
}

TEST(HostileCode, KnownCoprocessorAnswersAndSkippedConditionsStillRun) {
    test_hle_init();
    set_guest_tls(0x5eed);
    // cmp r0, r0; mrcne p15, 0, r0, c0, c0, 0 (never executed); mrc TPIDRURO; bx lr
    const GuestAddr code = guest_arm_words({0xE1500000, 0x1E100F10, tls_read, bx_lr});
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 0x5eedu);
}

TEST(HostileCode, TheCoprocessorScanKnowsInstructionKinds) {
    const std::pair<std::uint32_t, bool> arm[] = {
        {0xEE100F10, true},  {0xED900500, true},  {0xEC510F02, true}, {0xFE100310, true},
        {0xEEB00A40, false},  // vmov.f32 (cp10)
        {0xED900B00, false},  // vldr d0 (cp11)
        {0xE3A00001, false},  {0xFA000000, false},  // blx immediate
    };
    for (const auto& [word, expected] : arm)
        EXPECT_EQ(is_coprocessor_instruction(false, word), expected) << std::hex << word;
    const std::pair<std::uint32_t, bool> thumb[] = {
        {0xEE100F10, true}, {0xFE100310, true}, {0xED821900, true},
        {0xEF000000, false},  // Advanced SIMD data processing
        {0xEE100A10, false},  // vmov r0, s0 (cp10)
        {0xFC3F0A01, true},   // ldc2 p10, c0, [pc], #4
        {0xFE100B10, true},   // mrc2 p11, 0, r0, c0, c0, 0
        {0xFE000A00, false},  // the CDP2 p10 space: vsel and other VFP instructions
        {0xF000F800, false},  // bl
    };
    for (const auto& [word, expected] : thumb)
        EXPECT_EQ(is_coprocessor_instruction(true, word), expected) << std::hex << word;
}

TEST(HostileCode, JumpsIntoZeroFilledHeapAreExecuteFaults) {
    test_hle_init();
    const GuestAddr zeros = guest_malloc(256 * 1024);
    std::memset(host_ptr<char>(zeros), 0, 256 * 1024);
    for (const bool thumb : {false, true}) {
        SCOPED_TRACE(thumb ? "thumb" : "arm");
        expect_guest_abort(zeros | (thumb ? 1 : 0), {},
                           {format("guest exec outside guest code at %08x", zeros),
                            format("guest exception 12 at pc=%08x", zeros)});
    }
}

TEST(HostileCode, LongZeroRunsInsideGuestCodeAreExecuteFaults) {
    // Zero-filled memory the guest may execute (mapped memory, say): 256 fetches of zero
    // words translate (ARM: 256 words; Thumb fetches each word twice), the next is no word.
    test_hle_init();
    for (const bool thumb : {false, true}) {
        SCOPED_TRACE(thumb ? "thumb" : "arm");
        const GuestAddr zeros = guest_alloc_pages(0x10000);
        guest_code_add(zeros, 0x10000);
        const GuestAddr end = zeros + (thumb ? 0x200 : 0x400);
        expect_guest_abort(zeros | (thumb ? 1 : 0), {},
                           {format("guest code runs through zero-filled memory up to %08x", end),
                            format("guest exception 12 at pc=%08x", end)});
    }
    // Fewer zeros than that run; a word that is not zero starts the count again.
    const GuestAddr code = guest_alloc_pages(0x1000);
    guest_code_add(code, 0x1000);
    for (std::uint32_t i = 0; i < 3; ++i)
        *host_ptr(code + 4 * (200 * i + i)) = 0xE1A00000;  // mov r0, r0 between runs of 200 zeros
    *host_ptr(code + 4 * 603) = mov_r0_1;
    *host_ptr(code + 4 * 604) = bx_lr;
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 1u);
}

TEST(HostileCode, CodeRunningOffItsRangeFaultsAtTheFirstWordPast) {
    test_hle_init();
    const GuestAddr page = guest_alloc_pages(0x1000);
    for (GuestAddr a = page; a < page + 0x1000; a += 4)
        *host_ptr(a) = 0xE1A00000;  // mov r0, r0
    guest_code_add(page, 0x800);
    expect_guest_abort(page, {}, {format("guest exception 12 at pc=%08x", page + 0x800)});
}

TEST(HostileCode, RemovedCodeRangesNoLongerRun) {
    test_hle_init();
    const GuestAddr page = guest_alloc_pages(0x1000);
    *host_ptr(page) = mov_r0_1;
    *host_ptr(page + 4) = bx_lr;
    guest_code_add(page, 0x1000);
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(page, nullptr, 0)), 1u);
    guest_code_remove(page, 0x1000);
    invalidate_guest_code(page, 0x1000);
    expect_guest_abort(page, {}, {format("guest exception 12 at pc=%08x", page)});
}

TEST(HostileCode, ThunkPagePlacesWithoutAThunkAreExecuteFaults) {
    test_hle_init();
    const GuestAddr page = hle_thunk_page();
    const GuestAddr unused = page + 8 * (hle_thunk_count() + 16);
    const std::pair<GuestAddr, bool> cases[] = {
        {page, false}, {page, true}, {unused, false}, {unused, true}, {page + hle_thunk_page_size - 8, true}};
    for (const auto& [a, thumb] : cases) {
        SCOPED_TRACE(format("%08x thumb %u", a, thumb));
        expect_guest_abort(a | (thumb ? 1 : 0), {}, {format("guest exception 12 at pc=%08x", a)});
    }
    // Fetches of given-out thunks still see their words.
    const GuestAddr thunk = hle_resolve("strlen");
    ASSERT_NE(thunk, 0u);
    EXPECT_EQ(hle_thunk_fetch(thunk), ThunkFetch::thunk);
    EXPECT_EQ(hle_thunk_fetch(thunk + 4), ThunkFetch::thunk);
    EXPECT_EQ(hle_thunk_fetch(unused), ThunkFetch::no_thunk);
    EXPECT_EQ(hle_thunk_fetch(page - 4), ThunkFetch::outside);
    EXPECT_EQ(hle_thunk_fetch(page + hle_thunk_page_size), ThunkFetch::outside);
}

TEST(HostileCode, TheFillerIsUndefinedInBothStates) {
    test_hle_init();
    const GuestAddr filler = guest_arm_words({guest_undefined_filler, guest_undefined_filler});
    for (const bool thumb : {false, true}) {
        SCOPED_TRACE(thumb ? "thumb" : "arm");
        expect_guest_abort(filler | (thumb ? 1 : 0), {}, {format("guest exception 0 at pc=%08x", filler)});
    }
    // Unknown helper addresses give the filler: ARM and Thumb jumps there end at once.
    for (const bool thumb : {false, true}) {
        SCOPED_TRACE(thumb ? "thumb helper" : "arm helper");
        expect_guest_abort(0xffff0f00u | (thumb ? 1 : 0), {},
                           {"kuser: unknown helper ffff0f00", "guest exception 0 at pc=ffff0f00"});
    }
}

// An address in the guest window that nothing maps; page-aligned, since the host's string
// functions may read or write a whole aligned word first, and the fault reports that.
GuestAddr unmapped_guest_address() {
    constexpr GuestAddr wild = 0x00200000;
    unsigned char v;
    EXPECT_NE(mincore(reinterpret_cast<void*>(static_cast<std::uintptr_t>(wild)), 4096, &v), 0);
    return wild;
}

TEST(HostileCode, WildPointersInHandlersAreTheGuestsFaults) {
    test_hle_init();
    const GuestAddr wild = unmapped_guest_address();
    const GuestAddr buffer = guest_malloc(16);
    struct Case {
        const char* handler;
        std::vector<std::uint32_t> args;
    };
    const Case cases[] = {
        {"strlen", {wild}},
        {"strncpy", {buffer, wild, 8}},
        {"memcpy", {buffer, wild, 16}},
        {"memset", {wild, 0, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        const GuestAddr thunk = hle_resolve(c.handler);
        ASSERT_NE(thunk, 0u);
        const GuestAddr fault = c.args[0] == buffer ? c.args[1] : c.args[0];
        expect_guest_abort(thunk, c.args,
                           {format("guest memory fault at %08x in handler ", fault) + c.handler + " (signal 11)",
                            "  pc ", format("guest null/bad pointer access %08x (fault)", fault)});
    }
}

TEST(HostileCode, HandlersGuestCallbacksFaultAsGuestCode) {
    test_hle_init();
    // pthread_once's routine is guest code: its wild load is the JIT's fault, recompiled
    // to the memory callbacks, not a fault of the handler.
    const GuestAddr wild = unmapped_guest_address();
    const GuestAddr routine = guest_arm_words({0xE59F0004, 0xE5900000, bx_lr, wild});  // ldr r0, =wild; ldr r0, [r0]
    const GuestAddr once = guest_malloc(4);
    *host_ptr(once) = 0;
    ASSERT_NE(hle_resolve("pthread_once"), 0u);
    expect_guest_abort(hle_resolve("pthread_once"), {once, routine},
                       {format("guest memory fault at %08x (signal 11)", wild),
                        format("guest null/bad pointer access %08x (fault)", wild)});
}

}  // namespace
