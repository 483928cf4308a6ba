// Host pointers handed to the guest.
#pragma once
#include "core/types.h"

// The one check for host pointers handed to the guest: below 2^32 they pass, otherwise
// the process stops with "host pointer %p escaped to guest".
GuestAddr to_guest_pointer(const void* p);
