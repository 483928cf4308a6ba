// The one check for host pointers handed to the guest.
#include "core/memory/guest_pointer.h"

#include <cstdint>

#include "core/log.h"

GuestAddr to_guest_pointer(const void* p) {
    auto v = reinterpret_cast<std::uintptr_t>(p);
    if (v > 0xFFFFFFFFu)
        log_fatal("host pointer %p escaped to guest", p);
    return static_cast<GuestAddr>(v);
}
