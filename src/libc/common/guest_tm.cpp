/*
 * Converts between the guest's time record and std::tm by way of a local GuestTm, copied whole
 * with memcpy, so the guest address needs no particular alignment.
 */
#include "libc/common/guest_tm.h"

#include <cstring>

#include "core/hle/args.h"

std::tm host_tm_from_guest(GuestAddr guest_tm) {
    GuestTm g;
    std::memcpy(&g, guest_ptr(guest_tm), sizeof g);
    // Zero-initialised, so a host field not assigned below holds no garbage.
    std::tm t{};
    t.tm_sec = g.tm_sec;
    t.tm_min = g.tm_min;
    t.tm_hour = g.tm_hour;
    t.tm_mday = g.tm_mday;
    t.tm_mon = g.tm_mon;
    t.tm_year = g.tm_year;
    t.tm_wday = g.tm_wday;
    t.tm_yday = g.tm_yday;
    t.tm_isdst = g.tm_isdst;
    t.tm_gmtoff = g.tm_gmtoff;
    // Every guest record names "UTC" (a null zone would make %Z print the host's).
    t.tm_zone = "UTC";
    return t;
}

void guest_tm_from_host(GuestAddr guest_tm, const std::tm& t, GuestAddr zone) {
    // The initialisers are positional and must follow GuestTm's declaration order.
    const GuestTm g{t.tm_sec,  t.tm_min,  t.tm_hour,  t.tm_mday,
                    t.tm_mon,  t.tm_year, t.tm_wday,  t.tm_yday,
                    t.tm_isdst, static_cast<std::int32_t>(t.tm_gmtoff), zone};
    std::memcpy(guest_ptr(guest_tm), &g, sizeof g);
}
