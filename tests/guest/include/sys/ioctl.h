/* Minimal bionic-style <sys/ioctl.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_IOCTL_H
#define RAVIX_GUEST_SYS_IOCTL_H

#define TCGETS 0x5401

int ioctl(int fd, int request, ...);

#endif
