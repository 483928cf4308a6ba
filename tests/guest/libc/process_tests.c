/* Process, signal and system-identity calls as a bionic library makes them. */
#include <assert.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/system_properties.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "harness.h"

/* Runs process, signal, identity, errno and futex calls and compares the answers with what the
   guest must get. libc_test_process walks answer_cases, whose small call_ functions give the calls
   one shape, and then checks calls that write through pointers. The errno and futex tests each
   start a second thread and join it before returning. The functions from libc_syscall3 on make no
   checks: they let the host issue single calls and see what comes back. */
#define SYS_gettid 224
#define SYS_futex 240
#define FUTEX_WAIT 0
#define FUTEX_WAKE 1
#define FUTEX_WAIT_BITSET 9
#define FUTEX_PRIVATE_FLAG 128
#define EPERM 1
#define ECHILD 10
#define EAGAIN 11
#define ENOSYS 38
#define ETIMEDOUT 110

int fesetround(int mode);
int prctl(int option, ...);
int ptrace(int request, ...);
int waitpid(int pid, int* status, int options);
int sysinfo(void* info);
int epoll_ctl(int epfd, int op, int fd, void* event);
int epoll_wait(int epfd, void* events, int max, int timeout);
int eventfd(unsigned value, int flags);
int getopt_long(int argc, char* const argv[], const char* options, const void* longopts, int* index);
void* getpwuid(uid_t uid);
void* getpwnam(const char* name);
int __cxa_atexit(void (*fn)(void*), void* arg, void* dso);
int __aeabi_atexit(void* arg, void (*fn)(void*), void* dso);
int __register_atfork(void (*prepare)(void), void (*parent)(void), void (*child)(void), void* dso);
int pthread_attr_getstack(const pthread_attr_t* attr, void** base, size_t* size);
int pthread_attr_getstacksize(const pthread_attr_t* attr, size_t* size);
void __cxa_pure_virtual(void);
void __stack_chk_fail(void);

/* Counts runs of the hooks and the signal handler below; it must still be 0 after the table, as
   these are accepted but not called. */
static int hook_runs;
static void hook(void) { ++hook_runs; }
static void hook_arg(void* arg) { (void)arg; ++hook_runs; }
static void on_signal(int sig) { (void)sig; ++hook_runs; }

static char* const no_args[] = {0};
/* These wrappers fix the arguments and cast pointer results to int, so that one function type fits
   every table row. */
static int call_fork(void) { return fork(); }
static int call_execv(void) { return execv("/bin/true", no_args); }
static int call_execve(void) { return execve("/bin/true", no_args, no_args); }
static int call_execvp(void) { return execvp("true", no_args); }
static int call_system(void) { return system("true"); }
static int call_waitpid(void) { int status; return waitpid(-1, &status, 0); }
static int call_ptrace(void) { return ptrace(0, 0, 0, 0); }
static int call_epoll_ctl(void) { return epoll_ctl(0, 1, 0, 0); }
static int call_epoll_wait(void) { return epoll_wait(0, 0, 1, 0); }
static int call_eventfd(void) { return eventfd(0, 0); }
static int call_sysinfo(void) { char info[64]; return sysinfo(info); }
/* -x is a listed option, yet the table expects -1: no option is parsed. */
static int call_getopt_long(void) {
    char* const argv[] = {"prog", "-x", 0};
    return getopt_long(2, argv, "x", 0, 0);
}
static int call_fesetround(void) { return fesetround(0xC00000); }
static int call_signal(void) { return (int)signal(SIGSEGV, on_signal); }
static int call_bsd_signal(void) { return (int)bsd_signal(SIGSEGV, on_signal); }
static int call_sigaltstack(void) { stack_t s = {0, 0, 0}; return sigaltstack(&s, 0); }
static int call_prctl(void) { return prctl(15, "name", 0, 0, 0); }
/* The call targets the running thread, so the test can go on only if SIGKILL is not delivered. */
static int call_pthread_kill(void) { return pthread_kill(pthread_self(), SIGKILL); }
static int call_atexit(void) { return atexit(hook); }
static int call_cxa_atexit(void) { return __cxa_atexit(hook_arg, 0, 0); }
static int call_aeabi_atexit(void) { return __aeabi_atexit(0, hook_arg, 0); }
static int call_register_atfork(void) { return __register_atfork(hook, hook, hook, 0); }
static int call_getpwuid(void) { return (int)getpwuid(0); }
static int call_getpwnam(void) { return (int)getpwnam("root"); }
static int call_setuid(void) { return setuid(0); }
static int call_setgid(void) { return setgid(0); }
static int call_getpriority(void) { return getpriority(0, 0); }
static int call_setpriority(void) { return setpriority(0, 0, -20); }
static int call_sched_yield(void) { return sched_yield(); }
static int call_priority_max(void) { return sched_get_priority_max(1); }
static int call_priority_min(void) { return sched_get_priority_min(1); }
static int call_getscheduler(void) { return sched_getscheduler(0); }
static int call_setschedparam(void) {
    struct sched_param p = {50};
    return pthread_setschedparam(pthread_self(), 1, &p);
}
static int call_sysconf_page_size(void) { return (int)sysconf(_SC_PAGE_SIZE); }
static int call_sysconf_host_numbers(void) { return (int)sysconf(30); /* glibc's _SC_PAGESIZE */ }
static int call_unknown_syscall(void) { return (int)syscall(178, 1, 2, 3); }

/* The call, its answer and the errno it leaves (-1: errno untouched). */
struct answer_case {
    const char* name;
    int (*call)(void);
    int want;
    int want_errno;
};
/* Rows with an errno value also expect -1; the rest must leave errno alone, even system and
   getopt_long, which return -1 too. For pointer results a want of 0 means null. */
static const struct answer_case answer_cases[] = {
    {"fork", call_fork, -1, ENOSYS},
    {"execv", call_execv, -1, ENOSYS},
    {"execve", call_execve, -1, ENOSYS},
    {"execvp", call_execvp, -1, ENOSYS},
    {"system", call_system, -1, -1},
    {"waitpid", call_waitpid, -1, ECHILD},
    {"ptrace", call_ptrace, -1, EPERM},
    {"epoll_ctl", call_epoll_ctl, -1, ENOSYS},
    {"epoll_wait", call_epoll_wait, -1, ENOSYS},
    {"eventfd", call_eventfd, -1, ENOSYS},
    {"sysinfo", call_sysinfo, -1, ENOSYS},
    {"getopt_long", call_getopt_long, -1, -1},
    {"fesetround", call_fesetround, 0, -1},
    {"signal", call_signal, 0, -1},
    {"bsd_signal", call_bsd_signal, 0, -1},
    {"sigaltstack", call_sigaltstack, 0, -1},
    {"prctl", call_prctl, 0, -1},
    {"pthread_kill", call_pthread_kill, 0, -1},
    {"atexit", call_atexit, 0, -1},
    {"__cxa_atexit", call_cxa_atexit, 0, -1},
    {"__aeabi_atexit", call_aeabi_atexit, 0, -1},
    {"__register_atfork", call_register_atfork, 0, -1},
    {"getpwuid", call_getpwuid, 0, -1},
    {"getpwnam", call_getpwnam, 0, -1},
    {"setuid", call_setuid, 0, -1},
    {"setgid", call_setgid, 0, -1},
    {"getpriority", call_getpriority, 0, -1},
    {"setpriority", call_setpriority, 0, -1},
    {"sched_yield", call_sched_yield, 0, -1},
    {"sched_get_priority_max", call_priority_max, 0, -1},
    {"sched_get_priority_min", call_priority_min, 0, -1},
    {"sched_getscheduler", call_getscheduler, SCHED_OTHER, -1},
    {"pthread_setschedparam", call_setschedparam, 0, -1},
    {"sysconf(_SC_PAGE_SIZE)", call_sysconf_page_size, -1, EINVAL},
    {"sysconf(host number)", call_sysconf_host_numbers, -1, EINVAL},
    {"syscall(178)", call_unknown_syscall, -1, ENOSYS},
};

int libc_test_process(void) {
    t_checks = 0;
    const int untouched = 12345;
    for (unsigned i = 0; i < COUNT(answer_cases); ++i) {
        const struct answer_case* c = &answer_cases[i];
        /* Set before every call to a value no row expects, so a stray write shows and nothing
           carries over from the row before. */
        errno = untouched;
        check(c->name, i, (unsigned)c->call(), (unsigned)c->want);
        /* errno is read after the first check has already called out, so t_check must not change
           this thread's errno word. */
        check(c->name, i, (unsigned)errno, (unsigned)(c->want_errno < 0 ? untouched : c->want_errno));
    }
    check("hooks never run", 0, (unsigned)hook_runs, 0);

    struct sigaction action, old;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_signal;
    /* Filled with 0xAA so that the zero bytes compared below must come from the call; on_signal
       from the earlier signal rows must not appear as the old handler. */
    memset(&old, 0xAA, sizeof old);
    static const unsigned char zero16[16];
    check("sigaction", 0, (unsigned)sigaction(SIGSEGV, &action, &old), 0);
    check_mem("sigaction old", 0, &old, zero16, 16);
    check("sigaction no old", 0, (unsigned)sigaction(SIGSEGV, &action, 0), 0);

    struct sched_param param = {77};
    check("sched_getparam", 0, (unsigned)sched_getparam(0, &param), 0);
    check("sched_getparam priority", 0, (unsigned)param.sched_priority, 0);
    int policy = 77;
    param.sched_priority = 77;
    check("pthread_getschedparam", 0, (unsigned)pthread_getschedparam(pthread_self(), &policy, &param), 0);
    check("pthread_getschedparam policy", 0, (unsigned)policy, 0);
    check("pthread_getschedparam priority", 0, (unsigned)param.sched_priority, 0);
    check("pthread_getschedparam nulls", 0, (unsigned)pthread_getschedparam(pthread_self(), 0, 0), 0);

    pthread_attr_t attr;
    memset(&attr, 0, sizeof attr);
    /* The attribute fields are set by hand, so the getters are checked against known numbers
       without starting a thread. */
    attr.stack_base = (void*)0x12340000;
    attr.stack_size = 0x56000;
    void* base = 0;
    size_t size = 0;
    check("pthread_attr_getstack", 0, (unsigned)pthread_attr_getstack(&attr, &base, &size), 0);
    check("pthread_attr_getstack base", 0, (unsigned)base, 0x12340000);
    check("pthread_attr_getstack size", 0, (unsigned)size, 0x56000);
    size = 0;
    check("pthread_attr_getstacksize", 0, (unsigned)pthread_attr_getstacksize(&attr, &size), 0);
    check("pthread_attr_getstacksize size", 0, (unsigned)size, 0x56000);
    return t_checks;
}

struct property_case {
    const char* name;
    const char* value;
};
/* Names must match in full: abilist extends a known name and version.sd cuts one short, and both
   come back empty. */
static const struct property_case property_cases[] = {
    {"ro.product.cpu.abi", "armeabi-v7a"},
    {"ro.build.version.sdk", "28"},
    {"ro.product.cpu.abilist", ""},
    {"ro.build.version.sd", ""},
    {"", ""},
};

struct auxv_case {
    unsigned long type;
    unsigned long want;
};
/* The types with no value for the guest give 0, and the loop that uses this table also requires
   errno to stay 0. */
static const struct auxv_case auxv_cases[] = {
    {AT_HWCAP, 0x7B0D7}, {AT_PAGESZ, 4096}, {AT_HWCAP2, 0}, {0, 0}, {3, 0}, {0xFFFFFFFF, 0},
};

int libc_test_identity(void) {
    t_checks = 0;
    for (unsigned i = 0; i < COUNT(property_cases); ++i) {
        char value[PROP_VALUE_MAX];
        memset(value, 'x', sizeof value);
        const struct property_case* c = &property_cases[i];
        /* The return value is the length, such as 2 for "28" and 0 for an unknown name. */
        check(c->name, i, (unsigned)__system_property_get(c->name, value), (unsigned)strlen(c->value));
        check_str(c->name, i, value, c->value);
    }
    for (unsigned i = 0; i < COUNT(auxv_cases); ++i) {
        errno = 0;
        check("getauxval", i, (unsigned)getauxval(auxv_cases[i].type), (unsigned)auxv_cases[i].want);
        check("getauxval errno", i, (unsigned)errno, 0);
    }

    char name[64];
    memset(name, 0xAA, sizeof name);
    static const char localhost64[64] = "localhost";
    check("gethostname", 0, (unsigned)gethostname(name, sizeof name), 0);
    /* All 64 bytes are compared, so the space after the name must be filled with zeros. */
    check_mem("gethostname", 0, name, localhost64, sizeof name);
    memset(name, 0xAA, sizeof name);
    check("gethostname short", 0, (unsigned)gethostname(name, 4), 0);
    /* With a size of 4 the name is cut without a terminator, and the 0xAA in byte 4 shows that the
       call stopped at the size. */
    check_mem("gethostname short", 0, name, "loca\xAA", 5);

    check("syscall gettid same twice", 0, (unsigned)syscall(SYS_gettid), (unsigned)syscall(SYS_gettid));
    return t_checks;
}

/* __errno from two guest threads: each has its own word, which only its own calls change. */
static int* other_errno;
static int other_saw;

static void* errno_thread(void* arg) {
    (void)arg;
    /* The address is taken on this thread, since errno names a different word on each. */
    other_errno = &errno;
    errno = 7;
    sysconf(_SC_PAGE_SIZE); /* EINVAL, on this thread only */
    other_saw = errno;
    return 0;
}

int libc_test_errno_threads(void) {
    t_checks = 0;
    /* Set before the thread starts; the 5 must survive the failure on the other thread. */
    errno = 5;
    int* mine = __errno();
    pthread_t t;
    check("pthread_create", 0, (unsigned)pthread_create(&t, 0, errno_thread, 0), 0);
    /* The join comes before other_errno and other_saw are read, so both are written by then. */
    check("pthread_join", 0, (unsigned)pthread_join(t, 0), 0);
    check("own word", 0, other_errno != mine && other_errno != 0, 1);
    check("same word again", 0, (unsigned)__errno(), (unsigned)mine);
    check("other thread's failure", 0, (unsigned)other_saw, EINVAL);
    check("this thread's errno", 0, (unsigned)errno, 5);
    check("the other word", 0, (unsigned)*other_errno, EINVAL);
    errno = 0;
    return t_checks;
}

/* futex through syscall(): answers of the host futex, and a waiter that sleeps until it is
 * woken (a futex that never waits would spin here). */
static volatile int futex_word;
/* Counts trips round the wait loop, and tells the main thread that the waiter is running. */
static volatile int waiter_rounds;

static void* futex_waiter(void* arg) {
    (void)arg;
    /* The word is tested again after each return, and the futex's own compare with 0 closes the
       gap between this test and the sleep. */
    while (futex_word == 0) {
        ++waiter_rounds;
        syscall(SYS_futex, &futex_word, FUTEX_WAIT | FUTEX_PRIVATE_FLAG, 0, 0);
    }
    return 0;
}

int libc_test_futex(void) {
    t_checks = 0;
    int word = 3;
    errno = 0;
    check("wake, nobody waits", 0, (unsigned)syscall(SYS_futex, &word, FUTEX_WAKE, 1), 0);
    /* The word holds 3, not 4, so the wait returns at once. */
    check("wait, value differs", 0, (unsigned)syscall(SYS_futex, &word, FUTEX_WAIT, 4, 0), 0xFFFFFFFFu);
    check("wait, value differs errno", 0, (unsigned)errno, EAGAIN);
    struct timespec limit = {0, 10000000};
    errno = 0;
    check("wait, timed out", 0, (unsigned)syscall(SYS_futex, &word, FUTEX_WAIT, 3, &limit), 0xFFFFFFFFu);
    check("wait, timed out errno", 0, (unsigned)errno, ETIMEDOUT);
    errno = 0;
    /* The value matches and there is no time limit, so a real wait would block here; the expected
       answer is 0 without waiting. */
    check("other operation", 0, (unsigned)syscall(SYS_futex, &word, FUTEX_WAIT_BITSET, 3, 0, 0, ~0u), 0);
    check("other operation errno", 0, (unsigned)errno, 0);

    futex_word = 0;
    waiter_rounds = 0;
    pthread_t t;
    check("pthread_create", 0, (unsigned)pthread_create(&t, 0, futex_waiter, 0), 0);
    while (waiter_rounds == 0)
        sched_yield();
    /* The round is counted before the syscall, so the waiter gets 50 ms to fall asleep. */
    usleep(50000);
    /* Stored before the wake; otherwise the waiter could wake, see 0 and sleep again. */
    futex_word = 1;
    check("wakes the waiter", 0, (unsigned)syscall(SYS_futex, &futex_word, FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1), 1);
    check("pthread_join", 0, (unsigned)pthread_join(t, 0), 0);
    /* One round is the usual case and a second allows one early return; a wait that returned at
       once would run up many rounds in 50 ms. */
    check("the waiter slept", 0, waiter_rounds <= 2, 1);
    return t_checks;
}

/* For the host: syscall() and the raw call (SVC #0) with the same number and arguments
 * (the further three arguments 0). */
int libc_syscall3(int number, int a, int b, int c) { return (int)syscall(number, a, b, c, 0, 0, 0); }
/* Follows the ARM EABI system call: number in r7, arguments from r0 up, result in r0. The result
   is passed back as it is, without setting errno here. */
int libc_raw_syscall3(int number, int a, int b, int c) {
    register int r0 __asm__("r0") = a;
    register int r1 __asm__("r1") = b;
    register int r2 __asm__("r2") = c;
    register int r3 __asm__("r3") = 0;
    register int r4 __asm__("r4") = 0;
    register int r5 __asm__("r5") = 0;
    register int r7 __asm__("r7") = number;
    __asm__ volatile("svc #0" : "+r"(r0) : "r"(r1), "r"(r2), "r"(r3), "r"(r4), "r"(r5), "r"(r7) : "memory");
    return r0;
}
int libc_errno(void) { return errno; }
long libc_sysconf(int name) { return sysconf(name); }
/* An unknown index gives 0, which is also the user id of root. */
unsigned libc_ids(int which) {
    switch (which) {
    case 0: return (unsigned)getpid();
    case 1: return getuid();
    case 2: return (unsigned)getppid();
    case 3: return geteuid();
    default: return 0;
    }
}
const char* libc_getenv(const char* name) { return getenv(name); }
int libc_uname(struct utsname* buf) { return uname(buf); }
int libc_kill(int pid, int sig) { return kill(pid, sig); }
/* Not a tail call: the crash dump shows this function as the caller. */
int libc_raise(int sig) {
    /* The volatile store has to happen after raise returns, so the compiler cannot turn the call
       into a jump. */
    volatile int r = raise(sig);
    return r;
}

/* The guest's requests to end the process; none returns. */
void libc_fatal(int which, int status) {
    /* The cases need no break as long as the calls do not return; one that did would fall into the
       next. */
    switch (which) {
    case 0: exit(status);
    case 1: _exit(status);
    case 2: abort();
    /* status is passed as the line number here and in case 4. */
    case 3: __assert2("game/physics.c", status, "step_world", "body->mass > 0");
    case 4: __assert("game/world.c", status, "count < 16");
    case 5: __stack_chk_fail();
    case 6: __cxa_pure_virtual();
    /* Ends the process only for a nonzero status; with 0 the assertion holds and the function
       returns. */
    case 7: assert(status == 0);
    default: break;
    }
}
