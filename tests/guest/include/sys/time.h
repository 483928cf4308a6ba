/* Minimal bionic-style <sys/time.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_TIME_H
#define RAVIX_GUEST_SYS_TIME_H
#include <time.h>

struct timeval {
    long tv_sec;
    long tv_usec;
};
struct timezone {
    int tz_minuteswest;
    int tz_dsttime;
};

int gettimeofday(struct timeval* tv, struct timezone* tz);

int utimes(const char* path, const struct timeval times[2]);

#endif
