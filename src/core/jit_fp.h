// The guest's floating-point mode in the host's control register while translated code
// runs, for the callbacks after which the guest goes on without leaving the JIT.
#pragma once
#include <cstdint>

// Puts the mode of the guest FPSCR (rounding, flush-to-zero, with the sticky exception
// flags) into the host's control register, where the JIT's translated code expects it
// when a callback returns. A no-op on hosts whose JIT leaves that register alone
// around callbacks.
void jit_resume_guest_fp(std::uint32_t fpscr);
