/* libptstress (Thumb): 32 guest threads hammering shared guest words through mutexes,
 * condition variables, semaphores and atomics. A lost update shows in the totals; a lost
 * wake-up leaves a thread waiting, and the host's watchdog ends the test. */
#include "ptest.h"

#define THREADS 32
#define ROUNDS 10000
#define BARRIER_ROUNDS 1000
/* Smaller than the 16 producers, so both sides have to block. As a power of two it keeps the
   unsigned % CAPACITY free of a division instruction. */
#define CAPACITY 8

/* Passes each thread its index 0..31 as the argument. Joining all of them before returning lets
   the callers read the totals without a lock. */
static void run_all(void* (*fn)(void*)) {
    pthread_t t[THREADS];
    for (u32 i = 0; i < THREADS; ++i)
        pthread_create(&t[i], 0, fn, (void*)i);
    for (u32 i = 0; i < THREADS; ++i)
        pthread_join(t[i], 0);
}

/* ---- mutex: plain read-modify-write of a shared counter under the lock ---- */

static pthread_mutex_t counter_mutex = PTHREAD_MUTEX_INITIALIZER;
static volatile u32 counter;

static void* counter_worker(void* arg) {
    (void)arg;
    for (u32 r = 0; r < ROUNDS; ++r) {
        pthread_mutex_lock(&counter_mutex);
        counter = counter + 1;
        pthread_mutex_unlock(&counter_mutex);
    }
    return 0;
}

void stress_mutex_counter(u32* out) {
    counter = 0;
    run_all(counter_worker);
    /* 32 threads * 10000 rounds: 320000 if no update is lost. */
    out[0] = counter;
}

/* ---- mutex + two conditions: bounded buffer, 16 producers and 16 consumers ---- */

static pthread_mutex_t buffer_mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t not_full = PTHREAD_COND_INITIALIZER;
static pthread_cond_t not_empty = PTHREAD_COND_INITIALIZER;
static u32 buffer[CAPACITY];
/* All of these, and the sums below, change only under buffer_mutex while the workers run. */
static u32 head, tail, fill, consumed;
static u32 produced_sum, consumed_sum;

static void* buffer_worker(void* arg) {
    u32 i = (u32)arg;
    if (i % 2 == 0) {
        for (u32 r = 0; r < ROUNDS; ++r) {
            /* Each producer has its own range: i = 2 gives 10001..20000, and all 16 together give
               1..160000 once each. */
            u32 v = (i / 2) * ROUNDS + r + 1;
            pthread_mutex_lock(&buffer_mutex);
            /* Tested again after each wake-up, since another producer may have taken the free slot
               before this one got the mutex back. */
            while (fill == CAPACITY)
                pthread_cond_wait(&not_full, &buffer_mutex);
            buffer[tail] = v;
            tail = (tail + 1) % CAPACITY;
            ++fill;
            produced_sum += v;
            pthread_cond_signal(&not_empty);
            pthread_mutex_unlock(&buffer_mutex);
        }
    } else {
        for (u32 r = 0; r < ROUNDS; ++r) {
            pthread_mutex_lock(&buffer_mutex);
            while (fill == 0)
                pthread_cond_wait(&not_empty, &buffer_mutex);
            u32 v = buffer[head];
            head = (head + 1) % CAPACITY;
            --fill;
            ++consumed;
            consumed_sum += v;
            pthread_cond_signal(&not_full);
            pthread_mutex_unlock(&buffer_mutex);
        }
    }
    return 0;
}

void stress_bounded_buffer(u32* out) {
    head = tail = fill = consumed = produced_sum = consumed_sum = 0;
    run_all(buffer_worker);
    out[0] = consumed;
    /* Both sums wrap modulo 2^32 in the same way (12800080000 becomes 4210145408), so they still
       have to match. consumed ends at 160000 and fill at 0. */
    out[1] = consumed_sum;
    out[2] = produced_sum;
    out[3] = fill;
}

/* ---- broadcast: a reusable barrier ---- */

static pthread_mutex_t barrier_mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t barrier_cond = PTHREAD_COND_INITIALIZER;
static u32 arrived, generation;

static void* barrier_worker(void* arg) {
    (void)arg;
    for (u32 r = 0; r < BARRIER_ROUNDS; ++r) {
        pthread_mutex_lock(&barrier_mutex);
        if (++arrived == THREADS) {
            /* Reset before the mutex is released, so threads that come round early count towards
               the next round. */
            arrived = 0;
            ++generation;
            pthread_cond_broadcast(&barrier_cond);
        } else {
            /* Waiters watch the generation, not arrived, which may already be rising again for the
               next round when they wake. */
            u32 g = generation;
            while (g == generation)
                pthread_cond_wait(&barrier_cond, &barrier_mutex);
        }
        pthread_mutex_unlock(&barrier_mutex);
    }
    return 0;
}

void stress_barrier(u32* out) {
    arrived = generation = 0;
    run_all(barrier_worker);
    /* One step per completed round: 1000. */
    out[0] = generation;
}

/* ---- semaphore as a lock ---- */

static sem_t sem_lock;
static volatile u32 sem_counter;

static void* sem_worker(void* arg) {
    (void)arg;
    for (u32 r = 0; r < ROUNDS; ++r) {
        sem_wait(&sem_lock);
        sem_counter = sem_counter + 1;
        sem_post(&sem_lock);
    }
    return 0;
}

void stress_semaphore(u32* out) {
    sem_counter = 0;
    /* A count of 1 admits one thread at a time; it must be set before the workers start. */
    sem_init(&sem_lock, 0, 1);
    run_all(sem_worker);
    out[0] = sem_counter;
}

/* ---- guest LDREX/STREX and the host's atomics on the same word ---- */

static volatile u32 atomic_word;

static void* atomic_worker(void* arg) {
    (void)arg;
    for (u32 r = 0; r < ROUNDS; ++r) {
        /* Odd rounds add through the host and even ones in guest code, 160000 each. The total is
           320000 only if the two are atomic towards each other. */
        if (r & 1)
            ptest_atomic_add(&atomic_word, 1);
        else
            __atomic_fetch_add(&atomic_word, 1, __ATOMIC_SEQ_CST);
    }
    return 0;
}

void stress_atomics(u32* out) {
    atomic_word = 0;
    run_all(atomic_worker);
    out[0] = atomic_word;
}
