/* The kernel user helper __kuser_cmpxchg64 at its fixed address, alone and from threads. */
#include <pthread.h>

typedef unsigned int u32;
typedef int (*cmpxchg64_fn)(const long long* expected, const long long* desired, volatile long long* target);
#define kuser_cmpxchg64 ((cmpxchg64_fn)0xffff0f60)

u32 cas64(volatile long long* target, long long expected, long long desired) {
    return (u32)kuser_cmpxchg64(&expected, &desired, target);
}

struct increments {
    volatile long long* counter;
    u32 rounds;
};

static void* increment(void* arg) {
    const struct increments* job = arg;
    for (u32 r = 0; r < job->rounds; ++r) {
        long long old, next;
        do {
            old = *job->counter;
            next = old + 1;
        } while (kuser_cmpxchg64(&old, &next, job->counter) != 0);
    }
    return 0;
}

/* threads (<= 16) guest threads, each adding rounds ones to the counter. */
void cas64_threads(volatile long long* counter, u32 threads, u32 rounds) {
    pthread_t t[16];
    struct increments job = {counter, rounds};
    for (u32 i = 0; i < threads; ++i)
        pthread_create(&t[i], 0, increment, &job);
    for (u32 i = 0; i < threads; ++i)
        pthread_join(t[i], 0);
}
