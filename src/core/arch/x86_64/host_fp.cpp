// MXCSR: the mode (FTZ bit 15, DAZ bit 6, rounding bits 13-14, exception masks 7-12) and
// the sticky flags (bits 0-5) in one register.
#include <xmmintrin.h>

#include "core/host_fp.h"

namespace {

constexpr std::uint32_t default_mxcsr = 0x1F80;  // all exceptions masked, round to nearest
constexpr std::uint32_t flag_bits = 0x3F;

}  // namespace

HostFpState host_fp_enter() {
    HostFpState s;
    const std::uint32_t mxcsr = _mm_getcsr();
    s.control = mxcsr;
    if ((mxcsr & ~flag_bits) == default_mxcsr)
        return s;
    _mm_setcsr(default_mxcsr | (mxcsr & flag_bits));
    s.switched = true;
    return s;
}

void host_fp_leave(const HostFpState& s) {
    if (s.switched)
        _mm_setcsr(static_cast<std::uint32_t>(s.control));
}
