// Calls shared by the loader's units (loading, relocation, registry).
#pragma once
#include <cstdint>

#include "core/loader/loader.h"

// Appends a loaded module to the registry (load order); the registry owns it.
void module_register(Module* module);

// True when the two ranges share a byte (an empty range shares none).
inline bool ranges_overlap(const ByteRange& a, const ByteRange& b) { return a.start < b.end && b.start < a.end; }

// SysV ELF hash of a symbol name.
std::uint32_t elf_sysv_hash(const char* name);

// The guest address as a host pointer.
inline std::uint8_t* guest_bytes(GuestAddr address) {
    return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
}

// Per-load cache of resolved symbols, indexed by symbol index (sized nsyms).
struct SymbolCache {
    std::uint32_t* value;     // resolved S per symbol
    std::uint8_t* state;      // 0 not resolved yet, 1 resolved, 2 resolved but unresolved (counts)
};

// Applies one REL table of count 8-byte entries at table (inside the image; every symbol
// index below nsyms and every written place inside the image, checked by the caller).
// Adds the unresolved symbol references to unresolved. An unknown type is fatal.
void elf_relocate(Module& module, GuestAddr table, std::uint32_t count, SymbolCache& cache, int& unresolved);
