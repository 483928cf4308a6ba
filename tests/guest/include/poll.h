/* Minimal bionic-style <poll.h> for guest test code. */
#ifndef RAVIX_GUEST_POLL_H
#define RAVIX_GUEST_POLL_H

struct pollfd {
    int fd;
    short events;
    short revents;
};

#define POLLIN 0x0001
#define POLLOUT 0x0004

int poll(struct pollfd* fds, unsigned count, int timeout);

#endif
