/* Minimal bionic-style <sys/uio.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_UIO_H
#define RAVIX_GUEST_SYS_UIO_H
#include <stddef.h>

struct iovec {
    void* iov_base;
    size_t iov_len;
};

long writev(int fd, const struct iovec* iov, int count);

#endif
