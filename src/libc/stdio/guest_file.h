// Guest FILE records: an 84-byte zeroed guest record whose address stands for a host
// stream. The three records of __sF stand for the host's standard input, output and
// error; every other record is in the FILE map from its open until its fclose.
#pragma once
#include <cstdio>

#include "core/types.h"

constexpr std::uint32_t guest_file_size = 84;
constexpr std::uint32_t guest_sf_size = 3 * guest_file_size;

// Makes __sF (three zeroed records) and registers it as a data symbol; once, from the
// stdio registration.
void stdio_make_sf();
// The guest address of __sF, 0 before stdio_make_sf.
GuestAddr stdio_sf_base();
// True when the address lies inside one of the three __sF records.
bool stdio_is_sf(GuestAddr a);
// The host stream the address stands for, or null. Any address inside an __sF record
// counts; other addresses go through this thread's one-entry cache, which a change of the
// FILE map anywhere in the process invalidates.
FILE* guest_file_lookup(GuestAddr a);
// A new record that stands for f; 0 (nothing allocated) when f is null, and 0 with errno
// ENOMEM when the guest heap has no room for the record (f is left to the caller).
GuestAddr guest_file_register(FILE* f);
// Removes the record from the FILE map and frees it (not for __sF records).
void guest_file_unregister(GuestAddr a);
