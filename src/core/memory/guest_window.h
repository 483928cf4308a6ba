// The guest window: guest memory is one sparse memory file, every reserved range mapped
// twice with the same pages:
//   - at the guest address itself (guest address = host address; handlers use this view),
//   - at guest_alias_base() + address, inside one 4 GB region that is PROT_NONE except for
//     the reserved ranges (the JIT's fast-memory base; address 0 to 0xffff and everything
//     unreserved fault there and reach the JIT's memory callbacks).
// A write through either view is seen through the other. A forked child gets its own
// copy of guest memory, as it would with private anonymous memory.
#pragma once
#include <cstddef>
#include <cstdint>

// The base B of the alias view (created on first use; never moves).
std::uint8_t* guest_alias_base();

// Maps len bytes (a multiple of 4096) of zero-filled guest memory at guest address a in
// both views. The guest-address view must not replace an existing mapping; returns false
// (mapping nothing) when it cannot be placed exactly at a.
bool guest_window_map(std::uint32_t a, std::uint32_t len);

// Maps a read-only page holding `len` bytes of `data` (rest zero) at alias address
// B + addr only (addr page-aligned, above the reservable space); for data reads of pages
// that the guest-address view cannot hold, such as the kernel helper page.
void guest_window_alias_constant_page(std::uint32_t addr, const void* data, std::size_t len);

// Sets the protection (PROT_* bits) of len bytes at guest address a (page-aligned,
// inside a mapped range) in both views.
void guest_window_protect(std::uint32_t a, std::uint32_t len, int prot);

// Gives back len bytes at guest address a (page-aligned, inside mapped ranges): the
// guest-address view is unmapped, the alias view made inaccessible again and the memory
// file's pages dropped, so nothing reaches the old content and the range can be
// reserved anew (reading as zero then).
void guest_window_release(std::uint32_t a, std::uint32_t len);
