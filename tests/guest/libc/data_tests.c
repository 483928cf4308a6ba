/* The data symbols, read through relocations as a bionic library reads them. */
#include <string.h>

#include "harness.h"

/* Checks the values and addresses of libc data symbols, then the compare-and-exchange helper, and
   gives the host small getters for some of the same symbols. libc_test_data and libc_test_kuser
   each clear t_checks, run their checks and return the count, so they must not overlap. Pointers
   are cast to unsigned for comparison, which needs a 32-bit guest. */
extern int __page_size;
extern char** environ;
extern char* tzname[2];
extern int daylight;
extern long timezone;
extern char* optarg;
extern int optind;
extern const char* const sys_siglist[65];
extern const char* const sys_signame[65];
extern unsigned __stack_chk_guard;
int* __get_h_errno(void);

int libc_test_data(void) {
    t_checks = 0;
    check("__page_size", 0, (unsigned)__page_size, 4096);
    check("environ", 0, environ != 0, 1);
    /* The array itself exists, but its first entry is already the null terminator. */
    check("environ empty", 0, (unsigned)environ[0], 0);
    /* Both entries must be the same pointer, not just equal strings. */
    check("tzname same", 0, (unsigned)tzname[0], (unsigned)tzname[1]);
    check_str("tzname", 0, tzname[0], "UTC");
    check_str("tzname 1", 0, tzname[1], "UTC");
    check("daylight", 0, (unsigned)daylight, 0);
    check("timezone", 0, (unsigned)timezone, 0);
    check("optarg", 0, (unsigned)optarg, 0);
    check("optind", 0, (unsigned)optind, 1);
    check("sys_siglist is sys_signame", 0, (unsigned)sys_siglist, (unsigned)sys_signame);
    for (int i = 0; i < 65; ++i)
        check_str("sys_siglist", i, sys_siglist[i], "");
    check("sys_siglist shared", 0, (unsigned)sys_siglist[64], (unsigned)sys_signame[0]);
    int* h = __get_h_errno();
    check("__get_h_errno", 0, h != 0, 1);
    check("__get_h_errno same", 0, (unsigned)__get_h_errno(), (unsigned)h);
    check("h_errno", 0, (unsigned)*h, 0);
    return t_checks;
}

/* For the host: the canary as the guest reads it, and the addresses it sees. */
unsigned libc_stack_guard(void) { return __stack_chk_guard; }
unsigned libc_h_errno_address(void) { return (unsigned)__get_h_errno(); }
/* Returns the guest address of the symbol, not its value; an unknown index gives 0. */
unsigned libc_data_address(int which) {
    switch (which) {
    case 0: return (unsigned)&__page_size;
    case 1: return (unsigned)&environ;
    case 2: return (unsigned)tzname;
    case 3: return (unsigned)sys_siglist;
    case 4: return (unsigned)&optind;
    case 5: return (unsigned)&__stack_chk_guard;
    default: return 0;
    }
}

/* The 64-bit compare-and-exchange kernel helper, called at its fixed address. */
typedef int (*kuser_cmpxchg64_fn)(const long long* oldval, const long long* newval, volatile long long* ptr);
/* There is no symbol to link against, so the fixed address is cast to a function pointer; the
   result is 0 when the new value was stored. */
#define kuser_cmpxchg64 ((kuser_cmpxchg64_fn)0xffff0f60)

int libc_test_kuser(void) {
    t_checks = 0;
    volatile long long target = 0x1111111122222222ll;
    long long expected = 0x1111111122222222ll, desired = 0x3333333344444444ll;
    check("cmpxchg64 match", 0, (unsigned)kuser_cmpxchg64(&expected, &desired, &target), 0);
    check64("cmpxchg64 stored", 0, (unsigned long long)target, 0x3333333344444444ull);
    /* other holds the first value, which target no longer has, so the call must return 1 and store
       nothing. */
    long long other = 0x1111111122222222ll, next = 0x5555555566666666ll;
    check("cmpxchg64 mismatch", 0, (unsigned)kuser_cmpxchg64(&other, &next, &target), 1);
    check64("cmpxchg64 kept", 0, (unsigned long long)target, 0x3333333344444444ull);
    /* Only the high word differs. */
    long long high = 0x7333333344444444ll;
    check("cmpxchg64 high differs", 0, (unsigned)kuser_cmpxchg64(&high, &next, &target), 1);
    return t_checks;
}
