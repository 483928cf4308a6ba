/* libptcases: the pthread edge cases, checked from guest code. Each case_* function writes
 * its observations into out[]; the host compares them with its table. */
#include "ptest.h"

/* ---- facts of a fresh process: ids and keys (run once, before anything else) ---- */

static void* report_self(void* arg) {
    (void)arg;
    return (void*)pthread_self();
}

void case_fresh_process(u32* out) {
    pthread_t t = 0;
    void* r = 0;
    pthread_key_t k1 = 0, k2 = 0;
    out[0] = (u32)pthread_self();
    out[1] = (u32)gettid();
    pthread_create(&t, 0, report_self, 0);
    pthread_join(t, &r);
    out[2] = (u32)t;
    out[3] = (u32)r;
    pthread_create(&t, 0, report_self, 0);
    pthread_join(t, &r);
    out[4] = (u32)t;
    pthread_key_create(&k1, 0);
    pthread_key_create(&k2, 0);
    out[5] = (u32)k1;
    out[6] = (u32)k2;
}

/* ---- mutexes ---- */

static pthread_mutex_t zero_mutex; /* zero-filled, never initialised */

void case_zero_filled_mutex(u32* out) {
    out[0] = pthread_mutex_lock(&zero_mutex);
    out[1] = pthread_mutex_unlock(&zero_mutex);
    out[2] = pthread_mutex_trylock(&zero_mutex);
    out[3] = pthread_mutex_unlock(&zero_mutex);
}

static void* trylock_other(void* m) {
    int r = pthread_mutex_trylock((pthread_mutex_t*)m);
    if (r == 0)
        pthread_mutex_unlock((pthread_mutex_t*)m);
    return (void*)r;
}

static void* unlock_other(void* m) { return (void*)pthread_mutex_unlock((pthread_mutex_t*)m); }

void case_recursive_default_mutex(u32* out) {
    pthread_mutex_t m;
    pthread_mutex_init(&m, 0);
    out[0] = pthread_mutex_lock(&m);
    out[1] = pthread_mutex_lock(&m);              /* a default mutex nests */
    out[2] = run_thread(trylock_other, &m);       /* held: 16 */
    out[3] = pthread_mutex_trylock(&m);           /* the owner counts up: 0 */
    out[4] = pthread_mutex_unlock(&m);
    out[5] = pthread_mutex_unlock(&m);
    out[6] = run_thread(trylock_other, &m);       /* one level left: 16 */
    out[7] = pthread_mutex_unlock(&m);
    out[8] = run_thread(trylock_other, &m);       /* free: 0 */
    pthread_mutex_destroy(&m);
}

void case_unlock_by_non_owner(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&m);
    out[0] = run_thread(unlock_other, &m);  /* returns 0, changes nothing */
    out[1] = run_thread(trylock_other, &m); /* still held: 16 */
    out[2] = pthread_mutex_unlock(&m);
    out[3] = run_thread(trylock_other, &m); /* free: 0 */
    out[4] = pthread_mutex_unlock(&m);      /* unlock of a free mutex: 0 */
    out[5] = run_thread(trylock_other, &m); /* still free: 0 */
}

/* type ~0: no attribute */
void case_mutex_init_type(u32* out) {
    static const u32 types[] = {1, 0, 2, ~0u};
    for (int i = 0; i < 4; ++i) {
        pthread_mutex_t m;
        pthread_mutexattr_t a = 0x5555;
        m.__private[0] = (int)0xdeadbeef;
        if (types[i] == ~0u) {
            out[2 * i] = pthread_mutex_init(&m, 0);
        } else {
            pthread_mutexattr_init(&a);
            pthread_mutexattr_settype(&a, (int)types[i]);
            out[2 * i] = pthread_mutex_init(&m, &a);
            pthread_mutexattr_destroy(&a);
        }
        out[2 * i + 1] = (u32)m.__private[0];
        pthread_mutex_destroy(&m);
    }
}

/* A destroyed mutex comes back fresh at its next use, also after a destroy while held. */
void case_mutex_destroy(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&m);
    pthread_mutex_unlock(&m);
    out[0] = pthread_mutex_destroy(&m);
    out[1] = run_thread(trylock_other, &m); /* fresh and free: 0 */
    pthread_mutex_lock(&m);
    out[2] = pthread_mutex_destroy(&m);     /* held by the caller: 0 */
    out[3] = run_thread(trylock_other, &m); /* fresh again: 0 */
    out[4] = pthread_mutex_unlock(&m);      /* of the fresh one: 0 */
    out[5] = pthread_mutex_destroy(&m);
}

/* ---- keys ---- */

static pthread_key_t shared_key;

static void* key_on_other(void* arg) {
    u32 seen = (u32)pthread_getspecific(shared_key);
    pthread_setspecific(shared_key, arg);
    return (void*)(seen | (u32)pthread_getspecific(shared_key) << 16);
}

void case_keys(u32* out) {
    pthread_key_t k2;
    out[0] = pthread_key_create(&shared_key, (void (*)(void*))0x1234); /* destructor ignored */
    out[1] = pthread_key_create(&k2, 0);
    out[2] = (u32)(k2 - shared_key);
    out[3] = (u32)pthread_getspecific(shared_key);        /* never set: 0 */
    out[4] = pthread_setspecific(shared_key, (void*)0x1234);
    out[5] = (u32)pthread_getspecific(shared_key);
    out[6] = run_thread(key_on_other, (void*)0x99);       /* other thread: 0, then its own */
    out[7] = (u32)pthread_getspecific(shared_key);        /* still ours */
    out[8] = pthread_key_delete(shared_key);
    out[9] = (u32)pthread_getspecific(shared_key);        /* values stay */
}

/* ---- once ---- */

static pthread_once_t once_control = PTHREAD_ONCE_INIT;
static sem_t once_entered, once_release;
static volatile u32 once_runs, once_finished, second_caller_started;

static void slow_init(void) {
    ++once_runs;
    sem_post(&once_entered);
    sem_wait(&once_release);
    once_finished = 1;
}

static void* first_caller(void* arg) {
    (void)arg;
    return (void*)pthread_once(&once_control, slow_init);
}

static void* second_caller(void* arg) {
    (void)arg;
    second_caller_started = 1;
    u32 r = pthread_once(&once_control, slow_init);
    return (void*)(r | once_finished << 8);
}

void case_once_concurrent(u32* out) {
    pthread_t a, b;
    void *ra = 0, *rb = 0;
    sem_init(&once_entered, 0, 0);
    sem_init(&once_release, 0, 0);
    pthread_create(&a, 0, first_caller, 0);
    sem_wait(&once_entered); /* a is inside the init routine */
    pthread_create(&b, 0, second_caller, 0);
    while (!second_caller_started)
        ptest_sleep_ms(1);
    ptest_sleep_ms(50); /* b is waiting in pthread_once by now */
    out[0] = once_control;
    sem_post(&once_release);
    pthread_join(a, &ra);
    pthread_join(b, &rb);
    out[1] = (u32)ra;
    out[2] = (u32)rb; /* 0 | finished << 8: b returned only after the routine */
    out[3] = once_runs;
    out[4] = once_control;
    out[5] = pthread_once(&once_control, slow_init); /* done: at once */
    out[6] = once_runs;
}

static pthread_once_t nested_control = PTHREAD_ONCE_INIT;
static volatile u32 nested_runs, nested_inner_result = 0xff;

static void nested_init(void) {
    ++nested_runs;
    nested_inner_result = pthread_once(&nested_control, nested_init);
}

void case_once_from_own_init(u32* out) {
    out[0] = pthread_once(&nested_control, nested_init);
    out[1] = nested_inner_result;
    out[2] = nested_runs;
    out[3] = nested_control;
}

/* ---- threads ---- */

static void* return_value(void* arg) { return arg; }

void case_join(u32* out) {
    pthread_t t, u, v;
    void* r = 0;
    pthread_create(&t, 0, return_value, (void*)0x12345678);
    out[0] = pthread_detach(t);
    out[1] = pthread_join(t, &r);
    out[2] = (u32)r;
    r = 0;
    out[3] = pthread_join(t, &r); /* again: same answer */
    out[4] = (u32)r;
    out[5] = pthread_join(t, 0);
    r = (void*)0xabcd;
    out[6] = pthread_join(0x3fffffff, &r); /* never handed out: 3, r untouched */
    out[7] = (u32)r;
    /* no thread-out pointer: the thread still runs and uses up an id */
    pthread_create(&u, 0, return_value, (void*)7);
    out[8] = pthread_create(0, 0, return_value, (void*)8);
    pthread_create(&v, 0, return_value, (void*)9);
    out[9] = (u32)(v - u);
    r = 0;
    pthread_join(u + 1, &r);
    out[10] = (u32)r;
    pthread_join(u, 0);
    pthread_join(v, 0);
    out[11] = pthread_equal(5, 5);
    out[12] = pthread_equal(5, 6);
}

void case_attr(u32* out) {
    pthread_attr_t a;
    u32* w = (u32*)&a;
    struct sched_param p = {3};
    for (int i = 0; i < 6; ++i)
        w[i] = 0xaaaaaaaa;
    out[0] = pthread_attr_init(&a);
    for (int i = 0; i < 6; ++i)
        out[1 + i] = w[i];
    out[7] = pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
    out[8] = pthread_attr_setstacksize(&a, 0x20000);
    out[9] = pthread_attr_setschedpolicy(&a, 1);
    out[10] = pthread_attr_setschedparam(&a, &p);
    out[11] = w[0];
    out[12] = w[2];
    out[13] = w[4];
    out[14] = pthread_attr_destroy(&a);
}

/* ---- condition variables ---- */

struct wake_data {
    pthread_mutex_t* m;
    pthread_cond_t* c;
    volatile u32* flag;
};

static void* wake_later(void* arg) {
    struct wake_data* d = arg;
    ptest_sleep_ms(20);
    pthread_mutex_lock(d->m);
    *d->flag = 1;
    pthread_cond_signal(d->c);
    pthread_mutex_unlock(d->m);
    return 0;
}

void case_timedwait(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c;
    struct timespec ts;
    volatile u32 flag = 0;
    struct wake_data d = {&m, &c, &flag};
    pthread_t t;
    out[0] = pthread_cond_init(&c, 0);
    pthread_mutex_lock(&m);
    ptest_realtime(&ts);
    ts.tv_sec -= 1;
    out[1] = pthread_cond_timedwait(&c, &m, &ts);  /* past: 110 at once */
    out[2] = run_thread(trylock_other, &m);        /* still held: 16 */
    ptest_realtime(&ts);
    ts.tv_sec -= 3;
    ts.tv_nsec = 1500000000;                       /* not normalised, still past */
    out[3] = pthread_cond_timedwait(&c, &m, &ts);
    ts.tv_sec = (long)0x80000000u;
    ts.tv_nsec = 0;
    out[4] = pthread_cond_timedwait(&c, &m, &ts);
    long long start = realtime_ns();
    ts = deadline_in_ms(60);
    out[5] = pthread_cond_timedwait(&c, &m, &ts);  /* reached during the wait: 110 */
    out[6] = realtime_ns() - start >= 50000000;
    out[7] = run_thread(trylock_other, &m);        /* held again: 16 */
    /* a signal before the deadline: 0 */
    pthread_create(&t, 0, wake_later, &d);
    ptest_realtime(&ts);
    ts.tv_sec += 30;
    u32 r = 0;
    while (!flag && r == 0)
        r = pthread_cond_timedwait(&c, &m, &ts);
    out[8] = r;
    out[9] = flag;
    pthread_mutex_unlock(&m);
    pthread_join(t, 0);
    out[10] = pthread_cond_destroy(&c);
}

/* A thread that holds a mutex twice keeps one level while it waits. */
static void* wait_holding_twice(void* arg) {
    struct wake_data* d = arg;
    u32 seen;
    pthread_mutex_lock(d->m);
    pthread_mutex_lock(d->m);
    *d->flag = 1;
    struct timespec ts = deadline_in_ms(300);
    seen = pthread_cond_timedwait(d->c, d->m, &ts);
    pthread_mutex_unlock(d->m);
    pthread_mutex_unlock(d->m);
    return (void*)seen;
}

void case_wait_keeps_one_level(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    volatile u32 flag = 0;
    struct wake_data d = {&m, &c, &flag};
    pthread_t t;
    void* r = 0;
    pthread_create(&t, 0, wait_holding_twice, &d);
    while (!flag)
        ptest_sleep_ms(1);
    ptest_sleep_ms(20);
    out[0] = pthread_mutex_trylock(&m); /* the waiter still holds one level: 16 */
    pthread_join(t, &r);
    out[1] = (u32)r;                    /* its wait timed out: 110 */
    out[2] = pthread_mutex_trylock(&m); /* free after its two unlocks: 0 */
    pthread_mutex_unlock(&m);
}

/* Destroying a condition that a thread waits on keeps it working for that waiter. */
void case_cond_destroy_while_waited(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t c = PTHREAD_COND_INITIALIZER;
    volatile u32 flag = 0;
    struct wake_data d = {&m, &c, &flag};
    pthread_t t;
    void* r = 0;
    pthread_create(&t, 0, wait_holding_twice, &d);
    while (!flag)
        ptest_sleep_ms(1);
    ptest_sleep_ms(20);
    out[0] = pthread_cond_destroy(&c);
    pthread_cond_signal(&c);
    pthread_join(t, &r);
    out[1] = (u32)r; /* woken by the signal, not timed out: 0 */
    out[2] = pthread_cond_destroy(&c);
}

/* ---- semaphores ---- */

static sem_t sem;
static volatile u32 posted;

static void* post_later(void* arg) {
    (void)arg;
    ptest_sleep_ms(30);
    posted = 1;
    sem_post(&sem);
    return 0;
}

void case_semaphore(u32* out) {
    pthread_t t;
    out[0] = sem_init(&sem, 0, 2);
    out[1] = sem_wait(&sem);
    out[2] = sem_wait(&sem);
    pthread_create(&t, 0, post_later, 0);
    out[3] = sem_wait(&sem); /* blocks until the post */
    out[4] = posted;
    pthread_join(t, 0);
    out[5] = sem_destroy(&sem);
    out[6] = sem_post(&sem); /* the record stays after destroy */
    out[7] = sem_wait(&sem);
}

/* ---- thread block, errno and stack bounds ---- */

struct block_report {
    u32 tls, self_word, id_word, id, errno_word, rest_zero;
};

static void report_block(struct block_report* r) {
    u32* t = guest_tls();
    u32 rest = 0;
    for (int i = 3; i < 64; ++i)
        rest |= t[i];
    r->tls = (u32)t;
    r->self_word = t[0];
    r->id_word = t[1];
    r->id = (u32)pthread_self();
    r->errno_word = t[2];
    r->rest_zero = rest == 0;
}

static void* block_on_thread(void* arg) {
    report_block(arg);
    return 0;
}

void case_thread_blocks(u32* out) {
    report_block((struct block_report*)out);
    run_thread(block_on_thread, out + 6);
    run_thread(block_on_thread, out + 12);
}

static sem_t errno_set[2];

static void* errno_thread(void* arg) {
    u32 i = (u32)arg;
    ptest_set_errno(11 * (int)(i + 1));
    sem_post(&errno_set[i]);
    sem_wait(&errno_set[1 - i]); /* both have set theirs */
    sem_post(&errno_set[1 - i]);
    return (void*)*(volatile u32*)guest_tls()[2];
}

void case_errno_per_thread(u32* out) {
    pthread_t a, b;
    void *ra = 0, *rb = 0;
    sem_init(&errno_set[0], 0, 0);
    sem_init(&errno_set[1], 0, 0);
    pthread_create(&a, 0, errno_thread, (void*)0);
    pthread_create(&b, 0, errno_thread, (void*)1);
    pthread_join(a, &ra);
    pthread_join(b, &rb);
    out[0] = (u32)ra;
    out[1] = (u32)rb;
}

static void report_stack(u32* out) {
    pthread_attr_t a;
    volatile u32 local = 0;
    out[0] = pthread_getattr_np(pthread_self(), &a);
    out[1] = (u32)a.stack_base;
    out[2] = a.stack_size;
    out[3] = (u32)&local;
    out[4] = a.flags | a.guard_size | (u32)a.sched_policy | (u32)a.sched_priority;
}

static void* stack_on_thread(void* out) {
    report_stack(out);
    return 0;
}

void case_stack_bounds(u32* out) {
    report_stack(out);
    run_thread(stack_on_thread, out + 5);
    run_thread(stack_on_thread, out + 10);
}

/* Short-lived threads one after another: each ends before the next starts. */
static void* stack_base_of_thread(void* arg) {
    pthread_attr_t a;
    (void)arg;
    pthread_getattr_np(pthread_self(), &a);
    return a.stack_base;
}

void case_many_threads(u32* out) {
    u32 n = out[0];
    u32 distinct = 0, first = run_thread(stack_base_of_thread, 0), last = first;
    pthread_t t = 0;
    for (u32 i = 1; i < n; ++i) {
        void* base = 0;
        pthread_create(&t, 0, stack_base_of_thread, 0);
        pthread_join(t, &base);
        if ((u32)base != last)
            ++distinct;
        last = (u32)base;
    }
    out[1] = first;
    out[2] = distinct;
    out[3] = (u32)t;
}

/* ---- ids outside pthread_create ---- */

u32 guest_self(void) { return (u32)pthread_self() | (u32)gettid() << 16; }

void ptest_attach(void); /* the host's guest_thread_attach, as dynreg calls it */

static void* attach_then_report(void* arg) {
    u32* out = arg;
    u32* before = guest_tls();
    ptest_attach();
    out[1] = (u32)pthread_self();
    out[2] = guest_tls() == before;
    return 0;
}

void case_attach_keeps_id(u32* out) {
    pthread_t t;
    pthread_create(&t, 0, attach_then_report, out);
    pthread_join(t, 0);
    out[0] = (u32)t;
}

static void* lock_then_return(void* m) {
    pthread_mutex_lock(m);
    pthread_mutex_unlock(m);
    return (void*)0x77;
}

/* A destroy while another thread waits in the lock keeps the mutex for that waiter. */
void case_mutex_destroy_while_waited(u32* out) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_t t;
    void* r = 0;
    pthread_mutex_lock(&m);
    pthread_create(&t, 0, lock_then_return, &m);
    ptest_sleep_ms(30);
    out[0] = pthread_mutex_destroy(&m);
    out[1] = pthread_mutex_unlock(&m);
    pthread_join(t, &r);
    out[2] = (u32)r;
}

/* ---- a new thread's floating-point state ---- */

static void* set_round_to_zero(void* arg) {
    (void)arg;
    u32 fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    fpscr |= 3u << 22; /* RMode: towards zero */
    __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr));
    return 0;
}

static void* read_fpscr(void* arg) {
    (void)arg;
    u32 fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    return (void*)fpscr;
}

/* The second thread runs on the first one's pooled Cpus and must not inherit its mode. */
void case_fpscr_of_new_thread(u32* out) {
    out[0] = run_thread(read_fpscr, 0);
    run_thread(set_round_to_zero, 0);
    out[1] = run_thread(read_fpscr, 0);
}
