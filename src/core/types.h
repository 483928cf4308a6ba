// Basic types shared by every layer of libravix.
#pragma once
#include <cstdint>

// An unsigned 32-bit guest address; the host address of the same byte is the same number.
using GuestAddr = std::uint32_t;

class Cpu;
// Every HLE handler: reads its arguments from the Cpu's registers and guest memory,
// writes its result to r0 (and r1).
using HleHandler = void (*)(Cpu& cpu);
