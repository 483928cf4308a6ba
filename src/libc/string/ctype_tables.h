// The guest C library's character tables (data symbols _ctype_, _tolower_tab_, _toupper_tab_).
#pragma once
#include "core/types.h"

// 257 bytes of class bits (entry 0 is EOF, entry 1 + c is character c; ASCII only) in
// the guest heap (fatal when it has no room).
GuestAddr make_ctype_table();
// 257 little-endian 16-bit entries (entry 0 is -1 for EOF, entry 1 + c maps c), ASCII
// case mapping, in the guest heap.
GuestAddr make_tolower_table();
GuestAddr make_toupper_table();
