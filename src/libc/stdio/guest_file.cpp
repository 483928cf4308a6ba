/*
 * Maps guest FILE addresses to host streams. Addresses inside __sF are resolved by offset alone,
 * others through a per-thread cache backed by a locked map. Each map change raises a generation
 * number, which makes the cached entries of all threads stale.
 */
#include "libc/stdio/guest_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "libc/common/data_blocks.h"

namespace {

GuestAddr sf_base = 0;

std::mutex file_map_mutex;
std::unordered_map<GuestAddr, FILE*> file_map;
// Increased after every change of the map; a cache entry holds for its generation only.
std::atomic<std::uint32_t> file_map_generation{0};

struct LookupCache {
    GuestAddr address = 0;
    std::uint32_t generation = 0;
    FILE* file = nullptr;
};
thread_local LookupCache lookup_cache;

}  // namespace

void stdio_make_sf() {
    sf_base = data_block("__sF", guest_sf_size);
    hle_register_data("__sF", sf_base);
}

GuestAddr stdio_sf_base() { return sf_base; }

// The subtraction is unsigned: an address below the base wraps to a huge offset, so one comparison
// checks both bounds.
bool stdio_is_sf(GuestAddr a) { return sf_base != 0 && a - sf_base < guest_sf_size; }

FILE* guest_file_lookup(GuestAddr a) {
    if (stdio_is_sf(a)) {
        std::uint32_t d = a - sf_base;
        // Offset 100, for example, lies in the second record (84 to 167) and gives stdout.
        return d < guest_file_size ? stdin : d < 2 * guest_file_size ? stdout : stderr;
    }
    // Read before the map is searched: a change in between leaves the entry with an old number, so
    // the next lookup searches again.
    const std::uint32_t generation = file_map_generation.load(std::memory_order_acquire);
    LookupCache& cache = lookup_cache;
    if (cache.address == a && cache.generation == generation)
        return cache.file;
    std::lock_guard lock(file_map_mutex);
    auto it = file_map.find(a);
    FILE* f = it == file_map.end() ? nullptr : it->second;
    cache = {a, generation, f};
    return f;
}

GuestAddr guest_file_register(FILE* f) {
    if (!f)
        return 0;
    GuestAddr a = guest_malloc(guest_file_size);
    if (a == 0) {
        errno = ENOMEM;
        return 0;
    }
    std::memset(guest_ptr(a), 0, guest_file_size);
    std::lock_guard lock(file_map_mutex);
    file_map[a] = f;
    file_map_generation.fetch_add(1, std::memory_order_acq_rel);
    return a;
}

void guest_file_unregister(GuestAddr a) {
    {
        std::lock_guard lock(file_map_mutex);
        file_map.erase(a);
        file_map_generation.fetch_add(1, std::memory_order_acq_rel);
    }
    // Freed only after the entry is gone; otherwise a new record could reuse the address and lose
    // its entry to this erase.
    guest_free(a);
}
