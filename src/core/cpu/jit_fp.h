// The guest's floating-point mode and flags in the host's control register around the
// JIT's translated code.
#pragma once
#include <cstdint>

namespace Dynarmic::A32 {
class Jit;
}

// Puts the guest FPSCR's mode (rounding, flush-to-zero) and sticky exception flags
// into the host's control register, where the JIT's translated code expects them when
// a callback returns; returns that FPSCR. A no-op returning 0 on hosts whose JIT leaves
// that register alone around callbacks.
std::uint32_t jit_resume_guest_fp(Dynarmic::A32::Jit& jit);

// Before a JIT run: gives the host's control register the sticky exception flags of
// fpscr, the guest's as last seen, keeping the host's mode, so that the JIT's switches
// between the host's and the guest's register values change only mode bits, which costs
// the host far less than changing flags. The host's flags are not put back afterwards
// (that would cost the same again on every call): after a guest call the host's
// control register holds its own mode and the guest's flags, as the arm64 JIT leaves
// it too. A stale fpscr costs time only: the JIT loads the guest's own value all the
// same. A no-op where the JIT does not switch.
void jit_fp_enter(std::uint32_t fpscr);
