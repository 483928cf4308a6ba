// dynarmic 6.4.5's x86-64 backend switches MXCSR to the host's value before it calls
// CallSVC and ExceptionRaised, and back to the guest's afterwards only when cycle
// counting is on. Without cycle counting the guest would go on computing on the host's
// MXCSR (no flush-to-zero, the host's rounding) until it left the JIT; and on leaving,
// the JIT would save that host value as the guest's. So those callbacks load the
// guest's MXCSR themselves before they return, built as the JIT builds it from FPSCR.
#include <xmmintrin.h>

#include "core/jit_fp.h"

namespace {

constexpr std::uint32_t masked = 0x1F80;             // every exception masked
constexpr std::uint32_t flush_to_zero = 0x8040;      // FTZ (bit 15) and DAZ (bit 6)
constexpr std::uint32_t fpscr_fz = 1u << 24;
// FPSCR RMode (bits 22-23: nearest, +inf, -inf, zero) as MXCSR RC (bits 13-14).
constexpr std::uint32_t rounding[4] = {0x0000, 0x4000, 0x2000, 0x6000};

}  // namespace

void jit_resume_guest_fp(std::uint32_t fpscr) {
    std::uint32_t mxcsr = masked | rounding[(fpscr >> 22) & 3];
    if (fpscr & fpscr_fz)
        mxcsr |= flush_to_zero;
    // Sticky flags: IOC -> IE; DZC, OFC, UFC, IXC (bits 1-4) -> ZE, OE, UE, PE (bits 2-5).
    mxcsr |= (fpscr & 0x1) | ((fpscr & 0x1E) << 1);
    _mm_setcsr(mxcsr);
}
