// The guest's struct tm (44 bytes, every field a 32-bit word) and its conversions to and
// from the host's.
#pragma once
#include <cstdint>
#include <ctime>

#include "core/types.h"

struct GuestTm {
    std::int32_t tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
    std::int32_t tm_gmtoff;
    GuestAddr tm_zone;  // guest address of the zone's name
};
static_assert(sizeof(GuestTm) == 44);

// The host record of the guest one at guest_tm: the nine int fields, tm_gmtoff
// sign-extended, tm_zone "UTC" (the zone the guest's records name, which %Z prints).
std::tm host_tm_from_guest(GuestAddr guest_tm);
// Writes all 44 bytes at guest_tm: the nine int fields, the low 32 bits of tm_gmtoff and
// zone as tm_zone.
void guest_tm_from_host(GuestAddr guest_tm, const std::tm& t, GuestAddr zone);
