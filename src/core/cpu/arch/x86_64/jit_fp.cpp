// dynarmic 6.4.5's x86-64 backend switches MXCSR to the host's value before it calls
// CallSVC and ExceptionRaised, and back to the guest's afterwards only when cycle
// counting is on. Without cycle counting the guest would go on computing on the host's
// MXCSR (no flush-to-zero, the host's rounding) until it left the JIT; and on leaving,
// the JIT would save that host value as the guest's. So those callbacks load the
// guest's MXCSR themselves before they return, built as the JIT builds it from FPSCR.
//
// The JIT saves and loads MXCSR at every entry, exit and callback. A load that changes
// the sticky flags (bits 0-5) stalls for about a hundred cycles here, one that changes
// only mode bits does not: so from a guest call on, the host's value carries the
// guest's flags.
#include <xmmintrin.h>

#include <dynarmic/interface/A32/a32.h>

#include "core/cpu/arch/x86_64/mxcsr.h"
#include "core/cpu/jit_fp.h"

namespace {

constexpr std::uint32_t masked = mxcsr::default_mode;  // every exception masked
constexpr std::uint32_t flush_to_zero = 0x8040;  // FTZ (bit 15) and DAZ (bit 6)
constexpr std::uint32_t flag_bits = mxcsr::flag_bits;
constexpr std::uint32_t fpscr_fz = 1u << 24;
// FPSCR RMode (bits 22-23: nearest, +inf, -inf, zero) as MXCSR RC (bits 13-14).
constexpr std::uint32_t rounding[4] = {0x0000, 0x4000, 0x2000, 0x6000};

// Sticky flags: IOC -> IE; DZC, OFC, UFC, IXC (bits 1-4) -> ZE, OE, UE, PE (bits 2-5).
constexpr std::uint32_t mxcsr_flags(std::uint32_t fpscr) { return (fpscr & 0x1) | ((fpscr & 0x1E) << 1); }

}  // namespace

std::uint32_t jit_resume_guest_fp(Dynarmic::A32::Jit& jit) {
    const std::uint32_t fpscr = jit.Fpscr();
    std::uint32_t mxcsr = masked | rounding[(fpscr >> 22) & 3] | mxcsr_flags(fpscr);
    if (fpscr & fpscr_fz)
        mxcsr |= flush_to_zero;
    _mm_setcsr(mxcsr);
    return fpscr;
}

void jit_fp_enter(std::uint32_t fpscr) {
    const std::uint32_t host = _mm_getcsr();
    const std::uint32_t flags = mxcsr_flags(fpscr);
    if ((host & flag_bits) != flags)
        _mm_setcsr((host & ~flag_bits) | flags);
}
