/* Shared by the pthread test libraries: the host's test handlers and small helpers. */
#ifndef PTEST_H
#define PTEST_H
#include <pthread.h>
#include <semaphore.h>

typedef unsigned int u32;

/* Test handlers registered by the host test. */
void ptest_realtime(struct timespec* ts);      /* the host's CLOCK_REALTIME */
void ptest_sleep_ms(u32 ms);                   /* the host thread sleeps */
void ptest_set_errno(int value);               /* the handler leaves the host errno set */
u32 ptest_atomic_add(volatile u32* word, u32 value); /* host atomic fetch-add on the word */

/* The guest's TLS register (TPIDRURO): the address of the thread's GuestThreadBlock. */
static inline u32* guest_tls(void) {
    u32* t;
    __asm__ volatile("mrc p15, 0, %0, c13, c0, 3" : "=r"(t));
    return t;
}

/* Starts fn(arg) on a new guest thread, joins it and returns its result. */
static inline u32 run_thread(void* (*fn)(void*), void* arg) {
    pthread_t t;
    void* result = 0;
    pthread_create(&t, 0, fn, arg);
    pthread_join(t, &result);
    return (u32)result;
}

static inline long long realtime_ns(void) {
    struct timespec ts;
    ptest_realtime(&ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

/* The realtime deadline ms milliseconds from now (no division: armv7-a has none). */
static inline struct timespec deadline_in_ms(u32 ms) {
    struct timespec ts;
    ptest_realtime(&ts);
    for (; ms >= 1000; ms -= 1000)
        ++ts.tv_sec;
    ts.tv_nsec += (long)ms * 1000000;
    if (ts.tv_nsec >= 1000000000) {
        ts.tv_nsec -= 1000000000;
        ++ts.tv_sec;
    }
    return ts;
}

#endif
