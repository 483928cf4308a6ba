/* struct timespec (32-bit ARM: two longs), for the guest headers that need it. */
#ifndef RAVIX_GUEST_BITS_TIMESPEC_H
#define RAVIX_GUEST_BITS_TIMESPEC_H

struct timespec {
    long tv_sec;
    long tv_nsec;
};

#endif
