// Two-level segregated fit allocator over caller-supplied memory (the 3.1 reference
// design, 64-bit host build, consistency checks on). No locks: callers serialise.
#pragma once
#include <cstddef>

using tlsf_t = void*;
using pool_t = void*;

// Builds the control structure at mem (8-aligned); null if misaligned.
tlsf_t tlsf_create(void* mem);
// Control structure at mem, first pool of (bytes - tlsf_size()) bytes behind it.
tlsf_t tlsf_create_with_pool(void* mem, std::size_t bytes);
// Nothing to release: the memory belongs to the caller.
void tlsf_destroy(tlsf_t tlsf);
// The first pool of an instance made by tlsf_create_with_pool (tlsf + tlsf_size()).
pool_t tlsf_get_pool(tlsf_t tlsf);

// Adds a pool of bytes at mem; returns mem, or null after a message on stdout.
pool_t tlsf_add_pool(tlsf_t tlsf, void* mem, std::size_t bytes);
// Removes a pool whose single block is free.
void tlsf_remove_pool(tlsf_t tlsf, pool_t pool);

// An 8-aligned block of at least bytes (at least 24); null for 0, for 2^32 - 7 and more,
// or when no free block is large enough.
void* tlsf_malloc(tlsf_t tlsf, std::size_t bytes);
// As tlsf_malloc, aligned to max(align, 8); align must be a power of two (else the
// process stops).
void* tlsf_memalign(tlsf_t tlsf, std::size_t align, std::size_t bytes);
// Resizes in place when the block or its free successor suffices, else moves the
// contents; null ptr allocates, size 0 frees (null); on failure null, block untouched.
void* tlsf_realloc(tlsf_t tlsf, void* ptr, std::size_t size);
// Returns a used block to the free lists, merged with free neighbours; null does nothing.
void tlsf_free(tlsf_t tlsf, void* ptr);

// Payload size of a block (its size word without the flag bits); 0 for null.
std::size_t tlsf_block_size(void* ptr);

std::size_t tlsf_size();             // 6536
std::size_t tlsf_align_size();       // 8
std::size_t tlsf_block_size_min();   // 24
std::size_t tlsf_block_size_max();   // 2^32
std::size_t tlsf_pool_overhead();    // 16
std::size_t tlsf_alloc_overhead();   // 8

// True when ptr is the user pointer of a block that the allocator marks as used; lets
// callers refuse a double free or a realloc of a free block instead of corrupting lists.
bool tlsf_block_is_used(void* ptr);

using tlsf_walker = void (*)(void* ptr, std::size_t size, int used, void* user);
// Calls walker (null: print each block to stdout) for each block of pool in address order.
void tlsf_walk_pool(pool_t pool, tlsf_walker walker, void* user);
// Checks free lists and bitmaps against the blocks in them; a mismatch stops the
// process, so the result is 0.
int tlsf_check(tlsf_t tlsf);
// Checks each block's previous-free flag against its predecessor; as tlsf_check.
int tlsf_check_pool(pool_t pool);

// True when a new pool of pool_bytes (as given to tlsf_add_pool) can satisfy a
// tlsf_malloc of request bytes, size-class rounding included.
bool tlsf_pool_fits(std::size_t pool_bytes, std::size_t request);
