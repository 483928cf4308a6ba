/* Minimal bionic-style <utime.h> for guest test code. */
#ifndef RAVIX_GUEST_UTIME_H
#define RAVIX_GUEST_UTIME_H

struct utimbuf {
    long actime;
    long modtime;
};

int utime(const char* path, const struct utimbuf* times);

#endif
