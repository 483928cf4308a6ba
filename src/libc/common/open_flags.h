// The guest's open(2) and file-status flags (32-bit ARM Linux numbering) and the host's.
// Four bits are numbered differently on the hosts (x86_64 permutes them; aarch64 shares
// ARM's numbering): O_DIRECTORY, O_NOFOLLOW, O_DIRECT and O_LARGEFILE (O_TMPFILE carries
// O_DIRECTORY). Every other bit has the same value on both sides and passes unchanged.
#pragma once
#include <cstdint>

// Flags of the guest's open: guest O_DIRECT (0x10000) and O_LARGEFILE (0x20000) are
// dropped, the rest translated.
int host_open_flags(std::uint32_t guest_flags);
// File-status flags the guest hands to fcntl(F_SETFL), as host flags.
int host_status_flags(std::uint32_t guest_flags);
// File-status flags the host reports (fcntl(F_GETFL)), as the guest's; the host kernel's
// own O_LARGEFILE bit becomes the guest's.
std::uint32_t guest_status_flags(int host_flags);
