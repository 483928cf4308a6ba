/* Minimal bionic-style <pthread.h> for guest test code (32-bit ARM layouts). */
#ifndef RAVIX_GUEST_PTHREAD_H
#define RAVIX_GUEST_PTHREAD_H
#include <stddef.h>

#include <bits/timespec.h>

/* Declares threads, locks, conditions, keys and one-time initialization with the object sizes
   32-bit bionic guests embed in their own data. Attribute objects are set up first and then passed
   to the matching init or create call. The pthread calls that return int report failure as an
   error number, not through errno. */
typedef long pthread_t;
/* Six 4-byte fields, 24 bytes in all; code that fills one must keep to this size. */
typedef struct {
    unsigned int flags;
    void* stack_base;
    size_t stack_size;
    size_t guard_size;
    int sched_policy;
    int sched_priority;
} pthread_attr_t;
/* A mutex is a single 4-byte word inside the guest's own object. Storing a larger host mutex there
   would overwrite whatever follows it. */
typedef struct { int __private[1]; } pthread_mutex_t;
typedef long pthread_mutexattr_t;
typedef struct { int __private[1]; } pthread_cond_t;
typedef long pthread_condattr_t;
typedef int pthread_key_t;
typedef int pthread_once_t;
struct sched_param {
    int sched_priority;
};

/* The outer braces are for the struct and the inner ones for its array. The value is all zero
   bits, so a zero-filled static mutex equals an initialized one. */
#define PTHREAD_MUTEX_INITIALIZER {{0}}
#define PTHREAD_COND_INITIALIZER {{0}}
#define PTHREAD_ONCE_INIT 0
#define PTHREAD_MUTEX_NORMAL 0
#define PTHREAD_MUTEX_RECURSIVE 1
#define PTHREAD_MUTEX_ERRORCHECK 2
#define PTHREAD_CREATE_JOINABLE 0
#define PTHREAD_CREATE_DETACHED 1

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* attr);
int pthread_mutex_destroy(pthread_mutex_t* mutex);
int pthread_mutex_lock(pthread_mutex_t* mutex);
int pthread_mutex_unlock(pthread_mutex_t* mutex);
int pthread_mutex_trylock(pthread_mutex_t* mutex);
int pthread_mutexattr_init(pthread_mutexattr_t* attr);
int pthread_mutexattr_destroy(pthread_mutexattr_t* attr);
int pthread_mutexattr_settype(pthread_mutexattr_t* attr, int type);

int pthread_cond_init(pthread_cond_t* cond, const pthread_condattr_t* attr);
int pthread_cond_destroy(pthread_cond_t* cond);
int pthread_cond_signal(pthread_cond_t* cond);
int pthread_cond_broadcast(pthread_cond_t* cond);
/* The caller must hold the mutex, which is released while waiting and taken again before return.
   Wakeups can be spurious, so the condition belongs in a loop. */
int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex);
/* The time is an absolute deadline, not a duration: to wait two seconds, add 2 to the current
   tv_sec. */
int pthread_cond_timedwait(pthread_cond_t* cond, pthread_mutex_t* mutex, const struct timespec* abstime);

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int pthread_key_delete(pthread_key_t key);
void* pthread_getspecific(pthread_key_t key);
int pthread_setspecific(pthread_key_t key, const void* value);
int pthread_once(pthread_once_t* once, void (*init)(void));

pthread_t pthread_self(void);
int pthread_equal(pthread_t a, pthread_t b);
int gettid(void);

int pthread_attr_init(pthread_attr_t* attr);
int pthread_attr_destroy(pthread_attr_t* attr);
int pthread_attr_setdetachstate(pthread_attr_t* attr, int state);
int pthread_attr_setstacksize(pthread_attr_t* attr, size_t size);
int pthread_attr_setschedpolicy(pthread_attr_t* attr, int policy);
int pthread_attr_setschedparam(pthread_attr_t* attr, const struct sched_param* param);
int pthread_getattr_np(pthread_t thread, pthread_attr_t* attr);

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg);
/* Joining releases a joinable thread's resources; a detached thread must not be joined. */
int pthread_join(pthread_t thread, void** result);
int pthread_detach(pthread_t thread);

#endif
