/* Minimal bionic-style <sys/select.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_SELECT_H
#define RAVIX_GUEST_SYS_SELECT_H

/* Shared with any other guest header that needs it: define it under this guard only. */
#ifndef RAVIX_GUEST_TIMEVAL_DEFINED
#define RAVIX_GUEST_TIMEVAL_DEFINED
struct timeval {
    long tv_sec;
    long tv_usec;
};
#endif

typedef struct {
    unsigned long fds_bits[32];
} fd_set;

int select(int nfds, fd_set* read_fds, fd_set* write_fds, fd_set* except_fds, struct timeval* timeout);

#endif
