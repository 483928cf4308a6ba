// The kernel user-helper page at 0xffff0000: the published Linux ARM helpers (memory
// barrier, compare-and-exchange, get-TLS, 64-bit compare-and-exchange) as the guest's
// code fetches and data reads see them.
#pragma once
#include <cstdint>

#include "core/types.h"

constexpr GuestAddr kuser_page = 0xffff0000;
// The helper-version word (data only): helpers from 0xffff0f60 on, (0x1000 - 0xf60) / 32.
constexpr std::uint32_t kuser_helper_version = 5;

// The instruction word a code fetch at address (>= kuser_page) sees; an unknown helper
// address logs "kuser: unknown helper %08x" and gives guest_undefined_filler.
std::uint32_t kuser_code_word(GuestAddr address);
// Maps the read-only data view of the page into the JIT's fast-memory window (once;
// idempotent), so data reads see the same words as code fetches plus the version word.
void kuser_map_data_page();
// Sets the word at 0xffff0f64 (the thunk of __kuser_cmpxchg64) in both views.
void kuser_set_cmpxchg64(GuestAddr thunk);
