// memory: the guest's memory in the low 4 GB of the process. Owns the guest window (one
// memory file seen at the guest address and through the JIT's alias view), the guest
// address space and its page allocator, the guest heap (TLSF pools, src/tlsf), guest
// stacks with their guard pages, and the check of host pointers handed to the guest.
//
// Uses only the core basics (types, log, errno keeping) and tlsf.
//
// Public: this header (pages and the heap), guest_window.h (the two views),
// guest_stack.h (stacks), guest_access.h (typed access through the alias view, for the
// cpu and the interpreter), guest_pointer.h (to_guest_pointer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/types.h"

// Guest address space [0x10000000, 0xF0000000) and the page allocator.

// Lowest and highest (exclusive) address that reservations may use.
constexpr GuestAddr guest_space_start = 0x10000000;
constexpr GuestAddr guest_space_end = 0xF0000000;

// Reserves len bytes of zero-filled guest memory, probing from the cursor; 0 when none.
// Callers hold guest_space_mutex(), except the heap's start-up during the boot.
GuestAddr guest_space_reserve(std::uint32_t len);
// Fresh zero-filled pages (size rounded up to 4096); exhaustion is fatal.
GuestAddr guest_alloc_pages(std::uint32_t size);

// The guest heap: TLSF pools in guest memory, one mutex shared with the page allocator.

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
