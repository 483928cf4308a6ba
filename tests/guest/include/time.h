/* Minimal bionic-style <time.h> for guest test code (32-bit time_t and long). */
#ifndef RAVIX_GUEST_TIME_H
#define RAVIX_GUEST_TIME_H
#include <stddef.h>

/* Declares clocks, calendar conversion and time formatting. Signed 32-bit seconds run out in
   January 2038. */
typedef long time_t;
typedef int clockid_t;

#include <bits/timespec.h>

/* Years count from 1900 and months from zero, so March 2024 is tm_year 124 and tm_mon 2. */
struct tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;
    int tm_year;
    int tm_wday;
    int tm_yday;
    int tm_isdst;
    long tm_gmtoff;
    const char* tm_zone;
};

#define CLOCK_REALTIME 0
#define CLOCK_MONOTONIC 1

time_t time(time_t* t);
double difftime(time_t t1, time_t t0);
time_t mktime(struct tm* tm);
/* The result is shared storage that a later call may overwrite; localtime_r fills the caller's
   record. */
struct tm* localtime(const time_t* t);
struct tm* localtime_r(const time_t* t, struct tm* result);
struct tm* gmtime(const time_t* t);
struct tm* gmtime_r(const time_t* t, struct tm* result);
size_t strftime(char* s, size_t max, const char* format, const struct tm* tm);
char* strptime(const char* s, const char* format, struct tm* tm);
void tzset(void);
int clock_gettime(clockid_t clock, struct timespec* ts);
/* If a signal interrupts the sleep, remain receives the time left. */
int nanosleep(const struct timespec* request, struct timespec* remain);

#endif
