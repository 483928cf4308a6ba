/* Minimal bionic-style <sys/resource.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_RESOURCE_H
#define RAVIX_GUEST_SYS_RESOURCE_H
#include <sys/time.h>

/* Reports resource usage and scheduling priority. The record is two 8-byte timevals and fourteen
   longs, 72 bytes on the guest. */
struct rusage {
    struct timeval ru_utime;
    struct timeval ru_stime;
    long ru_maxrss, ru_ixrss, ru_idrss, ru_isrss, ru_minflt, ru_majflt, ru_nswap;
    long ru_inblock, ru_oublock, ru_msgsnd, ru_msgrcv, ru_nsignals, ru_nvcsw, ru_nivcsw;
};

#define RUSAGE_SELF 0
#define RUSAGE_CHILDREN (-1)
#define RUSAGE_THREAD 1

int getrusage(int who, struct rusage* usage);
/* -1 can be a valid priority, so clear errno first and check it afterwards. */
int getpriority(int which, int who);
int setpriority(int which, int who, int prio);

#endif
