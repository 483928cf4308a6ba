// The interpreter's executor: one A32 instruction at a time against a register file.
// It knows nothing of the loader or the JVM; what it does not execute itself it hands
// back to its caller as an outcome (a JIT step, a call, a JIT run, an SVC).
#pragma once
#include <cstdint>

#include "core/cpu/cpu.h"
#include "core/types.h"

struct InterpState {
    Cpu* cpu = nullptr;         // its tls; crash dumps of null accesses
    GuestRegs* regs = nullptr;  // r0-r14; r15 is written only for the JIT or a handler
    std::uint32_t pc = 0;
    std::uint8_t n = 0, z = 0, c = 0, v = 0;
    std::uint32_t cpsr_rest = 0x10;  // the CPSR without bits 31-28 (user mode, ARM)
    // Local exclusive monitor.
    bool monitor = false;
    std::uint32_t monitor_address = 0;
    std::uint64_t monitor_value = 0;

    std::uint32_t& r(unsigned i) { return (*regs)[i]; }
};

// N, Z, C, V in bits 31-28 over the CPSR rest.
std::uint32_t interp_cpsr(const InterpState& s);
// Takes N, Z, C, V from bits 31-28 and the rest from the other bits.
void interp_set_cpsr(InterpState& s, std::uint32_t cpsr);

enum class InterpAction : std::uint32_t {
    next,         // executed (or its condition failed); pc is the next instruction
    jit_step,     // not executed, nothing changed: one JIT step of the instruction at pc
    call,         // BL, or BLX to an even register: call target (hot-call rule); pc unchanged
    jit_call,     // call target (bit 0 = Thumb) on the JIT; pc unchanged
    loop_branch,  // a backward (or same-address) B: pc is target (hot-loop rule)
    jit_run,      // pc is odd: the rest of the call runs on the JIT
    svc,          // SVC with number target, condition passed; pc unchanged
};

// Calls return to pc + 4. Eight bytes, so that it is returned in one host register.
struct InterpOutcome {
    InterpAction action;
    std::uint32_t target = 0;
};

// Executes the instruction word insn found at s.pc (condition included).
InterpOutcome interp_execute(InterpState& s, std::uint32_t insn);

// Per-call counts: instructions fetched, handed to a JIT step, JIT calls.
struct InterpCounts {
    std::uint64_t fetched = 0;
    std::uint64_t stepped = 0;
    std::uint64_t jit_calls = 0;
};

// Runs the interpreter's main loop on s (s.regs must be s.cpu's registers) from s.pc
// until the call ends: pc reaches the return trap, an SVC #0xFFFFFF, or a JIT run that
// returned. Hand-overs use s.cpu's JIT. Hot-path counters are the process-wide ones.
void interp_run(InterpState& s, InterpCounts& counts);
