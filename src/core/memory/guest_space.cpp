/*
 * Hands out guest address ranges by probing upward from a shared cursor until the guest window
 * accepts a mapping, then moves the cursor past it. The page allocator itself takes the mutex that
 * guards the cursor, so its callers must not already hold it.
 */
#include "core/memory/memory.h"

#include <mutex>

#include "core/keep_errno.h"
#include "core/log.h"
#include "core/memory/guest_window.h"

namespace {
GuestAddr space_cursor = guest_space_start;

bool try_reserve_at(std::uint64_t a, std::uint32_t len) {
    return guest_window_map(static_cast<GuestAddr>(a), len);
}
}  // namespace

GuestAddr guest_space_reserve(std::uint32_t len) {
    if (len == 0)
        return 0;
    // Probes that meet a mapping fail with EEXIST; none of that is the caller's error
    // (a handler's errno reaches the guest).
    KeepErrno keep_errno;
    const std::uint64_t step = len < 0x1000000 ? 0x100000 : 0x1000000;
    const std::uint64_t limit = 0xEFFFFFFF;
    // The address is 64-bit so that a + len cannot wrap past the limit test.
    auto pass = [&](std::uint64_t a) -> GuestAddr {
        for (; a + len <= limit; a += step) {
            if (try_reserve_at(a, len)) {
                // The cursor moves up to a 64 KiB boundary: an end of 0x10001000 gives 0x10010000.
                space_cursor = static_cast<GuestAddr>((a + len + 0xFFFF) & 0xFFFF0000);
                return static_cast<GuestAddr>(a);
            }
        }
        return 0;
    };
    if (GuestAddr a = pass(space_cursor))
        return a;
    // The second pass starts from the bottom to find gaps behind the cursor.
    if (len < 0xE0000000)
        return pass(guest_space_start);
    return 0;
}

GuestAddr guest_alloc_pages(std::uint32_t size) {
    std::lock_guard<std::mutex> lock(guest_space_mutex());
    // A size of 0, or one above 0xFFFFF000, rounds to 0 and ends in the fatal branch.
    const std::uint32_t rounded = (size + 0xFFF) & 0xFFFFF000;
    GuestAddr a = guest_space_reserve(rounded);
    if (a == 0)
        log_fatal("guest address space exhausted (%u bytes)", rounded);
    return a;
}
