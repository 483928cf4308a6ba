// The guest heap: TLSF pools in guest memory, one mutex shared with the page allocator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/types.h"

// The space and heap mutex (not recursive).
std::mutex& guest_space_mutex();

// Reserves the 64 MB first pool; false (after an INFO line) when there is no room.
bool guest_heap_init();
// True once guest_heap_init succeeded.
bool guest_heap_ready();

GuestAddr guest_malloc(std::uint32_t length);
GuestAddr guest_memalign(std::uint32_t alignment, std::uint32_t length);
void guest_free(GuestAddr address);
GuestAddr guest_realloc(GuestAddr address, std::uint32_t length);
std::uint32_t guest_usable_size(GuestAddr address);
GuestAddr guest_strdup(const char* s);

// Grows the heap by a region that can satisfy a request of n bytes; called with the
// mutex held. Exposed for tests.
bool guest_heap_grow(std::uint64_t n);
// The heap regions made so far, (start, end) in the order made.
std::vector<std::pair<GuestAddr, GuestAddr>> guest_heap_regions();
