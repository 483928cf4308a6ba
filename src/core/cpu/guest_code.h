// The guest memory that guest code may be fetched from: executable segments of loaded
// images, the runtime's code pages and every range the guest mapped or made executable.
#pragma once
#include <cstdint>

#include "core/types.h"

// [start, start + size) may hold guest code from now on (overlaps merge).
void guest_code_add(GuestAddr start, std::uint32_t size);
// [start, start + size) no longer holds guest code.
void guest_code_remove(GuestAddr start, std::uint32_t size);
// True when the byte at addr lies in a range that may hold guest code.
bool guest_code_contains(GuestAddr addr);
// The range that holds addr as [start, end); false when none does.
bool guest_code_range(GuestAddr addr, std::uint64_t& start, std::uint64_t& end);
