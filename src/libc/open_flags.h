// The guest's open(2) flags (32-bit ARM Linux numbering) as host flags.
#pragma once
#include <cstdint>

// Guest O_DIRECT (0x10000) and O_LARGEFILE (0x20000) are dropped; the ARM numbering of
// O_DIRECTORY (0x4000) and O_NOFOLLOW (0x8000) is translated to the host's; every other
// bit has the same value on both sides and passes unchanged.
int host_open_flags(std::uint32_t guest_flags);
