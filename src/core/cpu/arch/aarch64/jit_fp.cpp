// dynarmic's arm64 backend keeps the guest's FPCR in place around its callbacks, and
// leaves the guest's FPSR flags in the host's after a run.
#include "core/cpu/jit_fp.h"

std::uint32_t jit_resume_guest_fp(Dynarmic::A32::Jit&) { return 0; }

void jit_fp_enter(std::uint32_t) {}
