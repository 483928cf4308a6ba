// Guest heap blocks for the data symbols and tables that the families build at
// registration; they are never freed.
#pragma once
#include <cstdint>

#include "core/types.h"

// A zero-filled guest heap block of size bytes for `what`; fatal when the heap cannot give
// it (registration runs on a fresh heap, so that is a defect).
GuestAddr data_block(const char* what, std::uint32_t size);
// A 4-byte guest word holding value.
GuestAddr data_word(const char* what, std::uint32_t value);
