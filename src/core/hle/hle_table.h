// The thunk table shared by the HLE units (registry side and dispatcher).
//
// Layout: a fixed array with room for all hle_max_thunks entries from the start, so
// entries never move. A new entry is filled under the thunk mutex and then published by
// a release store of the entry count; the dispatcher reads the count with acquire and
// the entry without the mutex. A handler given to an existing entry later is an atomic
// store, read with acquire. Names are written before publication and never change.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/hle/hle.h"

extern ThunkEntry hle_thunk_table[hle_max_thunks];
// Entries in use, the unused entry 0 included (so it starts at 1).
extern std::atomic<std::uint32_t> hle_thunk_entries;
