// The guest's floating-point mode and flags in the host's control register around the
// JIT's translated code.
#pragma once
#include <cstdint>

// Puts the mode of the guest FPSCR (rounding, flush-to-zero, with the sticky exception
// flags) into the host's control register, where the JIT's translated code expects it
// when a callback returns. A no-op on hosts whose JIT leaves that register alone
// around callbacks.
void jit_resume_guest_fp(std::uint32_t fpscr);

// What jit_fp_enter changed.
struct JitFpEntry {
    std::uint32_t host = 0;  // the host's control register before
    bool switched = false;
};
// Before a JIT run: gives the host's control register the guest's sticky exception
// flags (keeping the host's mode), so that the JIT's switches between the host's and
// the guest's register values change only mode bits, which costs the host far less
// than changing flags. A no-op where the JIT does not switch.
JitFpEntry jit_fp_enter(std::uint32_t fpscr);
// After the run: the host's control register as jit_fp_enter found it.
void jit_fp_leave(const JitFpEntry& entry);
