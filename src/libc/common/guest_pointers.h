// Host strings handed to the guest: interned read-only copies and the shared text buffer.
// (to_guest_pointer, the check for host pointers, is declared in core/args.h.)
#pragma once
#include "core/types.h"

// Guest address of the process-wide guest copy of s; equal contents give one address.
// The copy is made on first request, never freed, and must not be changed by the guest.
GuestAddr intern_guest_string(const char* s);
// Copies s (null: "") into the one process-wide 1024-byte guest buffer, at most 1023
// characters and always terminated; returns the buffer's address. Each call overwrites it.
GuestAddr shared_guest_string(const char* s);
