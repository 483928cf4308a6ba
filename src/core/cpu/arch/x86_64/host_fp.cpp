// The host's default floating-point mode in MXCSR.
#include <xmmintrin.h>

#include "core/cpu/arch/x86_64/mxcsr.h"
#include "core/cpu/host_fp.h"

namespace {

constexpr std::uint32_t default_mxcsr = mxcsr::default_mode;
constexpr std::uint32_t flag_bits = mxcsr::flag_bits;

}  // namespace

HostFpState host_fp_enter() {
    HostFpState s;
    const std::uint32_t mxcsr = _mm_getcsr();
    s.control = mxcsr;
    // Sticky flags don't count as a mode difference: 0x1FA0 (inexact raised) returns without a
    // write, while 0x9FC0 (FTZ and DAZ on) is switched to 0x1F80.
    if ((mxcsr & ~flag_bits) == default_mxcsr)
        return s;
    _mm_setcsr(default_mxcsr | (mxcsr & flag_bits));
    s.switched = true;
    return s;
}

// After a switch this restores the whole entry value, sticky flags included.
void host_fp_leave(const HostFpState& s) {
    if (s.switched)
        _mm_setcsr(static_cast<std::uint32_t>(s.control));
}
