// Process-wide JIT counters for the profile report, fed by the Cpu's translation-time
// callbacks (dynarmic 6.4.5 has no hook around the compilation of one block).
#pragma once
#include <cstdint>

struct JitCounters {
    std::uint64_t compile_ns;     // time spent translating blocks (see jit_counters.cpp)
    std::uint64_t blocks;         // translation runs, a lower bound of blocks (see .cpp)
    std::uint64_t instructions;   // guest instructions decoded
    std::uint64_t unique;         // not fed: always 0
};

// Cpu::MemoryReadCode: the JIT fetches an instruction word of the block it translates.
void jit_counters_code_fetch(std::uint32_t pc);
// Cpu::PreCodeTranslationHook: the JIT starts translating the instruction at pc.
void jit_counters_translate(std::uint32_t pc);
// Cpu::GetTicksForCode: the JIT is about to decode the instruction at pc into IR.
void jit_counters_ticks(std::uint32_t pc);
// Any other callback into the runtime (the JIT is no longer translating).
void jit_counters_translation_over();
// True while the calling thread's JIT translates or emits a block: from a translation
// hook up to the next other callback or the end of the run; pc is the instruction
// translated last.
bool jit_counters_translating(std::uint32_t& pc);
JitCounters jit_counters_snapshot();
