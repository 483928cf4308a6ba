/* Benchmark loops of the time handlers: clock_gettime, gettimeofday and localtime_r
 * through their imports. */
#include <sys/time.h>
#include <time.h>

/* Times three clock and calendar calls in loops of reps rounds, summing a result field as the
   return value, while BARRIER makes the compiler assume memory changed in each round. */
#define BARRIER() __asm__ volatile("" ::: "memory")

unsigned bench_clock_gettime(unsigned reps) {
    struct timespec ts;
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        clock_gettime(CLOCK_MONOTONIC, &ts);
        total += (unsigned)ts.tv_nsec;
        BARRIER();
    }
    return total;
}

unsigned bench_gettimeofday(unsigned reps) {
    struct timeval tv;
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        gettimeofday(&tv, 0);
        total += (unsigned)tv.tv_usec;
        BARRIER();
    }
    return total;
}

unsigned bench_localtime_r(unsigned reps) {
    struct tm tm;
    unsigned total = 0;
    /* The counter doubles as the input, so the converted times run from 0 to reps - 1 seconds. */
    for (time_t t = 0; t < (time_t)reps; ++t) {
        localtime_r(&t, &tm);
        total += (unsigned)tm.tm_sec;
        BARRIER();
    }
    return total;
}
