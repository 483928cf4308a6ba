/*
 * Translates flag words with one table, read in either direction by swapping the member pointers
 * given to translate.
 */
#include "libc/common/open_flags.h"

// The kernel's numbering of this host (glibc's <fcntl.h> numbers O_LARGEFILE 0 on 64-bit
// hosts, while the kernel still reports its own bit).
#include <asm/fcntl.h>

namespace {

struct MovedFlag {
    std::uint32_t guest;
    std::uint32_t host;
};

constexpr MovedFlag moved_flags[] = {
    {0x4000, O_DIRECTORY},
    {0x8000, O_NOFOLLOW},
    {0x10000, O_DIRECT},
    {0x20000, O_LARGEFILE},
};

constexpr std::uint32_t guest_o_direct_largefile = 0x30000;

std::uint32_t translate(std::uint32_t flags, std::uint32_t MovedFlag::*from, std::uint32_t MovedFlag::*to) {
    std::uint32_t out = flags;
    // Source bits are all cleared before targets are set, because the numberings overlap: on
    // x86_64 guest 0x4000 becomes 0x10000, itself a guest bit. Testing flags, not out, keeps it
    // from being translated twice.
    for (const MovedFlag& f : moved_flags)
        out &= ~(f.*from);
    for (const MovedFlag& f : moved_flags)
        if (flags & f.*from)
            out |= f.*to;
    return out;
}

}  // namespace

int host_open_flags(std::uint32_t guest_flags) {
    // Masked before translation: on x86_64 the same two bits mean O_DIRECTORY and O_NOFOLLOW
    // afterwards.
    return host_status_flags(guest_flags & ~guest_o_direct_largefile);
}

int host_status_flags(std::uint32_t guest_flags) {
    return static_cast<int>(translate(guest_flags, &MovedFlag::guest, &MovedFlag::host));
}

std::uint32_t guest_status_flags(int host_flags) {
    return translate(static_cast<std::uint32_t>(host_flags), &MovedFlag::host, &MovedFlag::guest);
}
