// Guest address space [0x10000000, 0xF0000000) and the page allocator.
#pragma once
#include <cstdint>

#include "core/types.h"

// Lowest and highest (exclusive) address that reservations may use.
constexpr GuestAddr guest_space_start = 0x10000000;
constexpr GuestAddr guest_space_end = 0xF0000000;

// Reserves len bytes of zero-filled guest memory, probing from the cursor; 0 when none.
// Callers hold guest_space_mutex(), except the heap's start-up during the boot.
GuestAddr guest_space_reserve(std::uint32_t len);
// Fresh zero-filled pages (size rounded up to 4096); exhaustion is fatal.
GuestAddr guest_alloc_pages(std::uint32_t size);
