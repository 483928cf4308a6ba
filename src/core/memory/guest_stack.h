// Guest stacks: each with an inaccessible guard page below it, so that an overflow
// faults (and ends in the crash dump) instead of running into the neighbouring stack.
#pragma once
#include <cstdint>

#include "core/types.h"

constexpr std::uint32_t guest_stack_guard_size = 0x1000;

// Fresh zero-filled stack of size bytes (a multiple of 4096) with a guard page right
// below it, in both views of the guest window; returns its lowest usable address.
// Exhausted guest space is fatal. Guards survive fork.
GuestAddr guest_stack_alloc(std::uint32_t size);
// True when address lies in the guard page of a guest stack.
bool guest_stack_is_guard(GuestAddr address);
