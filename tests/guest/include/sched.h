/* Minimal bionic-style <sched.h> for guest test code (struct sched_param is in pthread.h). */
#ifndef RAVIX_GUEST_SCHED_H
#define RAVIX_GUEST_SCHED_H
#include <pthread.h>

#define SCHED_OTHER 0

int sched_yield(void);
int sched_get_priority_max(int policy);
int sched_get_priority_min(int policy);
int sched_getscheduler(int pid);
int sched_getparam(int pid, struct sched_param* param);
int pthread_getschedparam(pthread_t thread, int* policy, struct sched_param* param);
int pthread_setschedparam(pthread_t thread, int policy, const struct sched_param* param);

#endif
