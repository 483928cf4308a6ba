/*
 * Serves the guest's allocation calls from TLSF pools placed in reserved guest memory, where a
 * block's host pointer and its guest address are the same number. guest_heap_init creates the
 * allocator and its first pool, and has to succeed before anything is allocated. An allocation
 * that finds no block adds a pool through guest_heap_grow and tries once more, all under one hold
 * of the mutex. Free and realloc first check the address against the recorded regions, then ask
 * the allocator whether the block is in use.
 */
#include "core/memory/memory.h"

#include <tlsf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/log.h"

namespace {

constexpr std::uint32_t first_pool_size = 0x4000000;
constexpr std::uint64_t min_region = 0x2000000;
constexpr std::uint64_t one_mb = 0x100000;
// Nothing larger than the whole guest space can ever be had.
constexpr std::uint64_t space_size = guest_space_end - guest_space_start;

tlsf_t heap = nullptr;
// Low 32 bits: start, high 32 bits: end (exclusive).
std::vector<std::uint64_t> regions;

void* host(GuestAddr a) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)); }

// Narrows an allocator pointer to a guest address; a value above 32 bits would silently become a
// different address, so it ends the process instead.
GuestAddr checked_result(void* p) {
    const auto v = reinterpret_cast<std::uintptr_t>(p);
    if (v > 0xFFFFFFFFu)
        log_fatal("host pointer %p escaped to guest", p);
    return static_cast<GuestAddr>(v);
}

// A hit means only that some pool covers the address, not that a block starts there.
bool in_heap(GuestAddr a) {
    for (std::uint64_t r : regions)
        if (a >= static_cast<std::uint32_t>(r) && a < static_cast<std::uint32_t>(r >> 32))
            return true;
    return false;
}

}  // namespace

// Built on first use, so it does not depend on the order of static initialisation.
std::mutex& guest_space_mutex() {
    static std::mutex m;
    return m;
}

bool guest_heap_init() {
    GuestAddr a = guest_space_reserve(first_pool_size);
    if (a == 0) {
        log_info("guest heap: no space in low 4GB");
        return false;
    }
    heap = tlsf_create_with_pool(host(a), first_pool_size);
    // A pool at 0x10000000 ends at 0x14000000 and is stored as 0x1400000010000000.
    regions.push_back(a | static_cast<std::uint64_t>(a + first_pool_size) << 32);
    return true;
}

bool guest_heap_ready() { return heap != nullptr; }

bool guest_heap_grow(std::uint64_t n) {
    // At least 32 MB, else the request plus 1 MB in whole MB; then as many more MB as the
    // allocator's size-class rounding needs for a request of n to fit the new pool.
    std::uint64_t size = ((n + one_mb) + 0xFFFFF) & ~(one_mb - 1);
    // A request of 100 bytes rounds to 2 MB and is raised to 32 MB here; one of 48 MB rounds to 49
    // MB and stays.
    if (size < min_region)
        size = min_region;
    while (size <= space_size && !tlsf_pool_fits(size, n))
        size += one_mb;
    if (size > space_size)
        return false;
    // The size is at most 0xE0000000 here, so the narrowing loses nothing.
    GuestAddr a = guest_space_reserve(static_cast<std::uint32_t>(size));
    if (a == 0)
        return false;
    if (!tlsf_add_pool(heap, host(a), size))
        return false;
    regions.push_back(a | (static_cast<std::uint64_t>(a) + size) << 32);
    return true;
}

GuestAddr guest_malloc(std::uint32_t length) {
    // A zero-byte request becomes one byte, so it still yields a block that can be freed.
    const std::uint32_t n = length <= 1 ? 1 : length;
    if (n > space_size)
        return 0;
    std::lock_guard<std::mutex> lock(guest_space_mutex());
    void* p = tlsf_malloc(heap, n);
    if (!p) {
        // The mutex stays held until the retry, so no other thread can use up the new pool first.
        if (!guest_heap_grow(n))
            return 0;
        p = tlsf_malloc(heap, n);
        if (!p)
            return 0;
    }
    return checked_result(p);
}

GuestAddr guest_memalign(std::uint32_t alignment, std::uint32_t length) {
    // A guest alignment that is not a power of two is rounded up to one, as the 32-bit
    // Android C library does.
    std::uint64_t align = alignment <= 8 ? 8 : std::bit_ceil(static_cast<std::uint64_t>(alignment));
    // Rounding in 64 bits turns 0x80000001 into 0x100000000, which is refused here instead of
    // wrapping to 0.
    if (align > space_size)
        return 0;
    const std::uint32_t n = length == 0 ? 1 : length;
    std::lock_guard<std::mutex> lock(guest_space_mutex());
    void* p = tlsf_memalign(heap, align, n);
    if (!p) {
        // The allocator looks for a block of the length plus the alignment plus a minimum
        // block, rounded up to the alignment: grow by that much, not just align + length.
        const std::uint64_t adjusted = (std::max<std::uint64_t>(n, 24) + 7) & ~std::uint64_t{7};
        // With n = 100 and align = 4096, adjusted is 104 and the sum 8327 is cut to 8192.
        if (!guest_heap_grow((adjusted + align + 32 + align - 1) & ~(align - 1)))
            return 0;
        p = tlsf_memalign(heap, align, n);
        if (!p)
            return 0;
    }
    return checked_result(p);
}

void guest_free(GuestAddr address) {
    if (address == 0)
        return;
    std::lock_guard<std::mutex> lock(guest_space_mutex());
    if (!in_heap(address)) {
        log_info("free() of non-heap pointer %08x ignored", address);
        return;
    }
    if (!tlsf_block_is_used(host(address))) {
        log_info("free() of unallocated block %08x ignored", address);
        return;
    }
    tlsf_free(heap, host(address));
}

GuestAddr guest_realloc(GuestAddr address, std::uint32_t length) {
    if (address == 0)
        return guest_malloc(length);
    if (length == 0) {
        guest_free(address);
        return 0;
    }
    std::uint32_t old_size;
    {
        std::lock_guard<std::mutex> lock(guest_space_mutex());
        if (!in_heap(address)) {
            log_info("realloc() of non-heap pointer %08x ignored", address);
            return 0;
        }
        if (!tlsf_block_is_used(host(address))) {
            log_info("realloc() of unallocated block %08x ignored", address);
            return 0;
        }
        // On null the old block is still intact, so the code below can move it to a new one.
        if (void* p = tlsf_realloc(heap, host(address), length))
            return checked_result(p);
        old_size = static_cast<std::uint32_t>(tlsf_block_size(host(address)));
    }
    // The lock scope has ended because guest_malloc and guest_free take the same non-recursive
    // mutex.
    GuestAddr fresh = guest_malloc(length);
    if (fresh == 0)
        return 0;
    // Copying the smaller size keeps the copy inside both blocks.
    std::memcpy(host(fresh), host(address), old_size < length ? old_size : length);
    guest_free(address);
    return fresh;
}

std::uint32_t guest_usable_size(GuestAddr address) {
    if (address == 0)
        return 0;
    return static_cast<std::uint32_t>(tlsf_block_size(host(address)));
}

GuestAddr guest_strdup(const char* s) {
    if (!s)
        return 0;
    // The terminator is counted, so "abc" takes 4 bytes.
    const std::size_t n = std::strlen(s) + 1;
    GuestAddr a = guest_malloc(static_cast<std::uint32_t>(n));
    if (a != 0)
        std::memcpy(host(a), s, n);
    return a;
}

// Returns a copy, which later growth of the heap cannot invalidate.
std::vector<std::pair<GuestAddr, GuestAddr>> guest_heap_regions() {
    std::lock_guard<std::mutex> lock(guest_space_mutex());
    std::vector<std::pair<GuestAddr, GuestAddr>> out;
    for (std::uint64_t r : regions)
        out.emplace_back(static_cast<GuestAddr>(r), static_cast<GuestAddr>(r >> 32));
    return out;
}
