// Host-to-guest calls, the thread's Cpu chain, guest TLS register and crash dump.
#pragma once
#include <array>
#include <cstdint>

#include "core/types.h"

class Cpu;

// Calls the guest function at address (bit 0 = Thumb) with count 32-bit arguments on the
// calling thread; returns r0 | r1 << 32 once it returned. Nests inside a running call.
std::uint64_t call_guest(GuestAddr address, const std::uint32_t* args, int count);

// A guest call in progress on this thread: its Cpu and initial stack pointer, chosen as
// call_guest chooses them (nested: the inner Cpu, 256 bytes below the outer sp; else the
// root Cpu and the thread's stack top), and what guest_call_end puts back: the Cpu's
// registers and CPSR as they were, and the Cpu current before.
struct GuestCall {
    alignas(16) std::array<std::uint32_t, 16> saved;  // copied whole, twice per call
    Cpu* cpu;
    GuestAddr sp;
    std::uint32_t saved_cpsr;
    Cpu* previous;  // null for a top-level call
};
// Chooses the call's Cpu, makes it current and saves its registers and CPSR. The caller
// sets the arguments, sp, lr, pc and CPSR and runs the Cpu.
GuestCall guest_call_begin();
// The call's r0 | r1 << 32, once it returned; puts the saved registers and CPSR back and
// makes the previous Cpu current again.
std::uint64_t guest_call_end(const GuestCall& call);

// Clears the Cpu's returned flag and runs its JIT from the current state until the guest
// reaches the return trap.
void guest_run_to_return(Cpu& cpu);

// The guest address of the return-trap page (made on first use).
GuestAddr return_trap_address();

// The calling thread's active Cpu: the current one, else the root (made if missing).
Cpu& active_cpu();
// The Cpu of the guest call running on this thread, or null.
Cpu* current_cpu();

// The calling thread's guest stack (made if missing, with its root Cpu): lowest usable
// address and size; the guard page below it is not included.
struct GuestStackRange {
    GuestAddr base;
    std::uint32_t size;
};
GuestStackRange guest_stack_range();

// Hands the calling thread's Cpu chain and guest stack to the next thread that needs a
// root Cpu (reservations and TPIDRURO cleared, FPSCR back to its initial value). Call only
// outside any guest call, when the thread runs no more guest code. A thread that ends
// without it retires its Cpus' processor numbers instead (the Cpus stay, unused).
void guest_thread_release_context();

// Sets TPIDRURO of the active Cpu and every Cpu inside it.
void set_guest_tls(std::uint32_t value);
// Invalidates translated code in every Cpu of the calling thread's chain, root to innermost.
void invalidate_guest_code(std::uint32_t start, std::uint32_t length);
// The JIT's extension registers S0-S63 of that Cpu.
std::uint32_t* cpu_ext_regs(Cpu& cpu);

// Logs the crash dump of that Cpu (pc, lr, r0-r7, sp, back-trace) at INFO.
void dump_cpu_state(Cpu& cpu);
// dump_cpu_state of the active Cpu.
void dump_guest_state();
