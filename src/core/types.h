// Basic types shared by every layer of libravix.
#pragma once
#include <cstdint>

// An unsigned 32-bit guest address; the host address of the same byte is the same number.
using GuestAddr = std::uint32_t;

// The word the runtime fills guest code pages with where no instruction is: undefined in
// both states (ARM UDF #0xFFFE; Thumb UDF #0xFE in its first half-word, then b.n to the
// next word), so a stray jump there ends in the undefined-instruction exception.
constexpr std::uint32_t guest_undefined_filler = 0xE7FFDEFE;

class Cpu;
// Every HLE handler: reads its arguments from the Cpu's registers and guest memory,
// writes its result to r0 (and r1).
using HleHandler = void (*)(Cpu& cpu);
