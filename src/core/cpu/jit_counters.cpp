// JIT counters from the translation-time callbacks of dynarmic 6.4.5.
//
// For every guest instruction it translates, the JIT calls, on the translating thread and
// in this order: MemoryReadCode for the instruction's word(s) (Thumb reads the aligned
// word, twice when a 32-bit instruction straddles it), PreCodeTranslationHook, then
// GetTicksForCode; it then decodes the instruction into IR and goes on with the next.
// After the block's last instruction come the IR passes and the host-code emission,
// which call nothing back, then the block runs. So each thread sees a run of
// fetch/translate/ticks calls per block, and nothing marks the end of the emission.
//
// What the numbers measure:
//  - instructions: guest instructions decoded by the translator, one per GetTicksForCode
//    call. An instruction that dynarmic decodes and then leaves to the next block (a
//    change of condition ends the block) is counted once when the next block starts
//    with it right away, as the JIT's own tick count has it; otherwise it is counted in
//    both blocks.
//  - blocks: translation runs. A run starts at an instruction that does not directly
//    follow (pc + 2 or pc + 4) the one translated last on this thread, or that repeats
//    it, or that comes after any other callback. A block that the JIT translates right
//    after the one ending just before it (the fall-through after a conditional branch,
//    an IT or CBZ, the return point of a call into code already translated) continues
//    the run and is not counted: blocks is a lower bound (measured: about 15% short on
//    ARM and 20% on Thumb-2 compiler output).
//  - compile_ns: monotonic time from the block's first code fetch to its last
//    GetTicksForCode call: fetching, decoding and IR generation of the block's
//    instructions but the last one's IR. The IR passes and the host-code emission are not
//    visible and not included (they took about two thirds of the first-run time of the
//    same code).
//  - unique: never fed, always 0.
// The counters are process-wide atomics, fed whatever RAVIX_PROFILE says.
#include "core/cpu/jit_counters.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<std::uint64_t> compile_ns{0};
std::atomic<std::uint64_t> blocks{0};
std::atomic<std::uint64_t> instructions{0};

// The translation run of the calling thread.
struct TranslationRun {
    bool active = false;         // translating; the last callback was a translation one
    bool fetch_pending = false;  // code fetched since the last ticks call
    bool repeat = false;         // the instruction is the one the last block left
    std::uint32_t last_pc = 0;   // pc of the instruction translated last
    std::uint64_t fetch_ns = 0;  // first fetch since the last ticks call
    std::uint64_t mark_ns = 0;   // time counted up to here
};
thread_local TranslationRun run;

std::uint64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace

void jit_counters_code_fetch(std::uint32_t /*pc*/) {
    if (!run.fetch_pending) {
        run.fetch_ns = now_ns();
        run.fetch_pending = true;
    }
}

void jit_counters_translate(std::uint32_t pc) {
    const std::uint32_t step = pc - run.last_pc;
    const bool continues = run.active && (step == 2 || step == 4);
    run.repeat = run.active && step == 0;
    if (!continues) {
        blocks.fetch_add(1, std::memory_order_relaxed);
        run.mark_ns = run.fetch_pending ? run.fetch_ns : now_ns();
    }
    run.active = true;
    run.last_pc = pc;
}

void jit_counters_ticks(std::uint32_t /*pc*/) {
    const std::uint64_t t = now_ns();
    compile_ns.fetch_add(t - run.mark_ns, std::memory_order_relaxed);
    run.mark_ns = t;
    if (!run.repeat)
        instructions.fetch_add(1, std::memory_order_relaxed);
    run.repeat = false;
    run.fetch_pending = false;
}

void jit_counters_translation_over() {
    run.active = false;
    run.fetch_pending = false;
}

bool jit_counters_translating(std::uint32_t& pc) {
    pc = run.last_pc;
    return run.active;
}

JitCounters jit_counters_snapshot() {
    return {compile_ns.load(std::memory_order_relaxed), blocks.load(std::memory_order_relaxed),
            instructions.load(std::memory_order_relaxed), 0};
}
