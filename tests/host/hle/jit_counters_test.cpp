// The JIT counters: the translation-run rules on synthetic callback sequences, and the
// counts the real JIT produces for small guest routines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/jit_counters.h"
#include "hle_support.h"

namespace {

JitCounters delta(const JitCounters& before) {
    const JitCounters now = jit_counters_snapshot();
    return {now.compile_ns - before.compile_ns, now.blocks - before.blocks, now.instructions - before.instructions,
            now.unique};
}

// One event of the Cpu's callbacks: 'i' a whole instruction (fetch, translate, ticks),
// 'o' another callback, 's' sleep for pc milliseconds.
struct Event {
    char kind;
    std::uint32_t pc;
};

void play(const std::vector<Event>& events) {
    for (const Event& e : events) {
        switch (e.kind) {
        case 'i':
            jit_counters_code_fetch(e.pc & ~3u);
            jit_counters_translate(e.pc);
            jit_counters_ticks(e.pc);
            break;
        case 'o': jit_counters_translation_over(); break;
        case 's': std::this_thread::sleep_for(std::chrono::milliseconds(e.pc)); break;
        }
    }
}

struct RunCase {
    const char* what;
    std::vector<Event> events;
    std::uint64_t blocks;
    std::uint64_t instructions;
};

TEST(JitCounters, TranslationRuns) {
    const RunCase cases[] = {
        {"ARM instructions in a row", {{'i', 0x1000}, {'i', 0x1004}, {'i', 0x1008}}, 1, 3},
        {"Thumb steps of 2 and 4", {{'i', 0x2000}, {'i', 0x2002}, {'i', 0x2006}}, 1, 3},
        {"a jump starts a new run", {{'i', 0x1000}, {'i', 0x1004}, {'i', 0x3000}}, 2, 3},
        {"going back starts a new run", {{'i', 0x1008}, {'i', 0x1000}}, 2, 2},
        {"another callback ends the run", {{'i', 0x1000}, {'o', 0}, {'i', 0x1004}}, 2, 2},
        {"an instruction left to the next block counts once",
         {{'i', 0x1000}, {'i', 0x1004}, {'i', 0x1004}, {'i', 0x1008}},
         2,
         3},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        jit_counters_translation_over();
        const JitCounters before = jit_counters_snapshot();
        play(c.events);
        jit_counters_translation_over();
        const JitCounters d = delta(before);
        EXPECT_EQ(d.blocks, c.blocks);
        EXPECT_EQ(d.instructions, c.instructions);
        EXPECT_EQ(d.unique, 0u);
    }
}

TEST(JitCounters, CompileTimeRunsFromFirstFetchToLastTicks) {
    jit_counters_translation_over();
    JitCounters before = jit_counters_snapshot();
    jit_counters_code_fetch(0x1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    jit_counters_translate(0x1000);
    jit_counters_ticks(0x1000);
    jit_counters_translation_over();
    EXPECT_GE(delta(before).compile_ns, 20000000u);

    // Time outside runs (emission, execution, other callbacks) is not counted.
    for (const std::vector<Event>& gap : {std::vector<Event>{{'i', 0x1000}, {'s', 40}, {'i', 0x5000}},
                                          std::vector<Event>{{'i', 0x1000}, {'o', 0}, {'s', 40}, {'i', 0x1004}}}) {
        jit_counters_translation_over();
        before = jit_counters_snapshot();
        play(gap);
        jit_counters_translation_over();
        EXPECT_LT(delta(before).compile_ns, 20000000u);
    }
}

struct GuestCase {
    const char* what;
    std::vector<std::uint32_t> words;
    std::uint32_t r0;
    std::uint64_t blocks;        // as counted: translation runs
    std::uint64_t instructions;
};

TEST(JitCounters, RealTranslations) {
    test_hle_init();
    const GuestCase cases[] = {
        {"straight line, one block",
         {0xe3a00001, 0xe2800001, 0xe2800001, 0xe2800001, 0xe2800001, 0xe2800001, 0xe2800001, 0xe2800001,
          0xe12fff1e},
         0, 1, 9},
        // cmp r0, #0; bne +8; mov r0, #5; bx lr; mov r0, #7; bx lr
        // Taken: [cmp] [bne] [mov, bx] - bne ends the first block on a change of condition
        // and starts the second, counted once.
        {"conditional branch taken", {0xe3500000, 0x1a000001, 0xe3a00005, 0xe12fff1e, 0xe3a00007, 0xe12fff1e}, 1, 3,
         4},
        // Not taken: [cmp] [bne] [mov, bx at the next address]: the third block follows the
        // second directly and continues its run (blocks is a lower bound).
        {"conditional branch not taken", {0xe3500000, 0x1a000001, 0xe3a00005, 0xe12fff1e, 0xe3a00007, 0xe12fff1e},
         0, 2, 4},
    };
    const GuestAddr warm = guest_arm_words({0xe12fff1e});
    call_guest(warm, nullptr, 0);  // this thread's Cpu and its return-trap block exist now
    for (const GuestCase& c : cases) {
        SCOPED_TRACE(c.what);
        const GuestAddr code = guest_arm_words(c.words);
        JitCounters before = jit_counters_snapshot();
        call_guest(code, &c.r0, 1);
        JitCounters d = delta(before);
        EXPECT_EQ(d.blocks, c.blocks);
        EXPECT_EQ(d.instructions, c.instructions);
        EXPECT_GT(d.compile_ns, 0u);
        // Translated once: running it again adds nothing.
        before = jit_counters_snapshot();
        call_guest(code, &c.r0, 1);
        d = delta(before);
        EXPECT_EQ(d.blocks, 0u);
        EXPECT_EQ(d.instructions, 0u);
        EXPECT_EQ(d.compile_ns, 0u);
    }
}

}  // namespace
