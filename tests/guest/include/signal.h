/* Minimal bionic-style <signal.h> for guest test code (32-bit ARM layouts). */
#ifndef RAVIX_GUEST_SIGNAL_H
#define RAVIX_GUEST_SIGNAL_H
#include <pthread.h>

/* Declares signal handling with 32-bit ARM layouts. */
typedef void (*sighandler_t)(int);
typedef unsigned long sigset_t;

/* The handler comes first, then a one-word mask, flags and restorer, 16 bytes in all. Signal n
   occupies mask bit n - 1, so SIGABRT (6) is 0x20. The mask cannot hold signals above 32. */
struct sigaction {
    sighandler_t sa_handler;
    sigset_t sa_mask;
    int sa_flags;
    void (*sa_restorer)(void);
};
typedef struct {
    void* ss_sp;
    int ss_flags;
    size_t ss_size;
} stack_t;

#define SIGABRT 6
#define SIGKILL 9
#define SIGSEGV 11
#define SIG_DFL ((sighandler_t)0)

sighandler_t signal(int sig, sighandler_t handler);
sighandler_t bsd_signal(int sig, sighandler_t handler);
int sigaction(int sig, const struct sigaction* action, struct sigaction* old);
int sigaltstack(const stack_t* stack, stack_t* old);
int kill(int pid, int sig);
int raise(int sig);
int pthread_kill(pthread_t thread, int sig);

#endif
