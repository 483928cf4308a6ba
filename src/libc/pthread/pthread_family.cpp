// Registration of the pthread handlers: the pthread family, and the parts of the misc
// and extras families. One unit, so that whatever links one of them links all three.
#include "core/hle/hle.h"
#include "libc/libc.h"
#include "libc/pthread/pthread_guest.h"
#include "libc/pthread/pthread_internal.h"

// The 28 handlers, in their order.
void hle_register_pthread() {
    hle_register("pthread_mutex_init", handle_pthread_mutex_init);
    hle_register("pthread_mutex_destroy", handle_pthread_mutex_destroy);
    hle_register("pthread_mutex_lock", handle_pthread_mutex_lock);
    hle_register("pthread_mutex_unlock", handle_pthread_mutex_unlock);
    hle_register("pthread_mutex_trylock", handle_pthread_mutex_trylock);
    hle_register("pthread_mutexattr_init", handle_pthread_mutexattr_init);
    hle_register("pthread_mutexattr_destroy", handle_pthread_mutexattr_destroy);
    hle_register("pthread_mutexattr_settype", handle_pthread_mutexattr_settype);
    hle_register("pthread_key_create", handle_pthread_key_create);
    hle_register("pthread_key_delete", handle_pthread_key_delete);
    hle_register("pthread_getspecific", handle_pthread_getspecific);
    hle_register("pthread_setspecific", handle_pthread_setspecific);
    hle_register("pthread_once", handle_pthread_once);
    // A thread that was never set up gets 1 here, through guest_thread_self, rather than 0.
    hle_register("pthread_self", handle_pthread_self);
    hle_register("gettid", handle_gettid);
    hle_register("pthread_attr_init", handle_pthread_attr_init);
    hle_register("pthread_attr_destroy", handle_pthread_attr_destroy);
    hle_register("pthread_attr_setdetachstate", handle_pthread_attr_setdetachstate);
    hle_register("pthread_attr_setstacksize", handle_pthread_attr_setstacksize);
    hle_register("pthread_attr_setschedpolicy", handle_pthread_attr_setschedpolicy);
    hle_register("pthread_attr_setschedparam", handle_pthread_attr_setschedparam);
    hle_register("pthread_create", handle_pthread_create);
    hle_register("pthread_join", handle_pthread_join);
    hle_register("pthread_detach", handle_pthread_detach);
    hle_register("sem_init", handle_sem_init);
    hle_register("sem_destroy", handle_sem_destroy);
    hle_register("sem_post", handle_sem_post);
    hle_register("sem_wait", handle_sem_wait);
}

void register_pthread_misc_handlers() {
    // Init is optional in practice: the signal, broadcast and wait handlers create the host
    // condition on first use, so a statically initialised guest condition works too. Repeating
    // init on a known address keeps the existing host object.
    hle_register("pthread_cond_init", handle_pthread_cond_init);
    hle_register("pthread_cond_destroy", handle_pthread_cond_destroy);
    // Signal and broadcast briefly take the condition's internal mutex before notifying. That
    // makes them wait until a thread that has released its guest mutex is really waiting, so the
    // wake-up is not lost.
    hle_register("pthread_cond_signal", handle_pthread_cond_signal);
    hle_register("pthread_cond_broadcast", handle_pthread_cond_broadcast);
    hle_register("pthread_cond_wait", handle_pthread_cond_wait);
    // The guest's absolute real-time deadline becomes a steady-clock wait: with the clock at 3 s
    // and a deadline of 5 s it waits up to 2 s. A deadline already reached answers 110 at once,
    // without releasing the mutex.
    hle_register("pthread_cond_timedwait", handle_pthread_cond_timedwait);
    // Compares the two id words directly, with no look-up, so ids of ended threads can be compared
    // as well.
    hle_register("pthread_equal", handle_pthread_equal);
}

void register_pthread_extras_handlers() { hle_register("pthread_getattr_np", handle_pthread_getattr_np); }
