// Direct-buffer shadows: guest-heap copies of Java direct buffers that lie above 4 GB.
#pragma once
#include <cstdint>

#include "core/types.h"

// The guest copy of the n bytes at host address (made on first request for this address
// and length, refreshed from Java on every request unless it is already pending on the
// calling thread) and marks it for write-back at the calling thread's outermost frame
// pop; 0 when the guest heap has no block for it.
GuestAddr jni_shadow_direct_buffer(const void* host, std::uint32_t length);
// Puts shadow index on the calling thread's pending list (once).
void jni_mark_shadow_pending(std::uint64_t index);
// Copies the calling thread's pending shadows back to Java and empties the list.
void jni_write_back_shadows();
