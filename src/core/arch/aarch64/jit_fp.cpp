// dynarmic's arm64 backend keeps the guest's FPCR in place around its callbacks.
#include "core/jit_fp.h"

void jit_resume_guest_fp(std::uint32_t) {}

JitFpEntry jit_fp_enter(std::uint32_t) { return {}; }

void jit_fp_leave(const JitFpEntry&) {}
