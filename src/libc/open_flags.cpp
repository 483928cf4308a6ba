/*
 * Moves the two differently numbered bits to their host places: guest 0x24002 becomes 2 |
 * O_DIRECTORY.
 */
#include "libc/open_flags.h"

#include <fcntl.h>

namespace {

constexpr std::uint32_t guest_o_directory = 0x4000;
constexpr std::uint32_t guest_o_nofollow = 0x8000;
constexpr std::uint32_t guest_o_direct_largefile = 0x30000;

}  // namespace

int host_open_flags(std::uint32_t guest_flags) {
    std::uint32_t flags = guest_flags & ~guest_o_direct_largefile;
    std::uint32_t moved = flags & (guest_o_directory | guest_o_nofollow);
    // Both guest bits are cleared before host bits are added, because x86-64 Linux reads 0x4000 as
    // O_DIRECT.
    int host = static_cast<int>(flags & ~moved);
    if (moved & guest_o_directory)
        host |= O_DIRECTORY;
    if (moved & guest_o_nofollow)
        host |= O_NOFOLLOW;
    return host;
}
