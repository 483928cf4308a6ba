// The scanf engine: rewrites a guest scan format so that every stored value has the guest's
// width, gathers the guest's pointers and makes one host sscanf call.
#pragma once
#include <cstdint>

#include "core/types.h"
#include "libc/stdio/guest_varargs.h"

// At most this many assigning conversions; a format with more is refused.
constexpr std::uint32_t guest_scan_max_pointers = 24;

// The host sscanf count of the guest input at `input` scanned with the guest format; -1
// (after an INFO line) for a format the engine refuses: more than 24 assigning
// conversions, an allocating %m conversion or a positional n$ argument.
std::int32_t guest_sscanf(GuestAddr input, GuestAddr format, GuestVarargs& args);
