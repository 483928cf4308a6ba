/* libptbench: an uncontended lock/unlock pair, n times. */
#include "ptest.h"

static pthread_mutex_t bench_mutex = PTHREAD_MUTEX_INITIALIZER;

u32 bench_lock_unlock(u32 n) {
    for (u32 i = 0; i < n; ++i) {
        pthread_mutex_lock(&bench_mutex);
        pthread_mutex_unlock(&bench_mutex);
    }
    return n;
}
