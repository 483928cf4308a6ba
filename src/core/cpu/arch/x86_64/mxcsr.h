// MXCSR: the mode (FTZ bit 15, DAZ bit 6, rounding bits 13-14, exception masks 7-12) and
// the sticky flags (bits 0-5) in one register.
#pragma once
#include <cstdint>

namespace mxcsr {

constexpr std::uint32_t default_mode = 0x1F80;  // all exceptions masked, round to nearest
constexpr std::uint32_t flag_bits = 0x3F;

}  // namespace mxcsr
