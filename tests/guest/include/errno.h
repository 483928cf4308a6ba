/* Minimal bionic-style <errno.h> for guest test code (Linux error numbers). */
#ifndef RAVIX_GUEST_ERRNO_H
#define RAVIX_GUEST_ERRNO_H

int* __errno(void);
#define errno (*__errno())

#define EPERM 1
#define ENOENT 2
#define EBADF 9
#define ENOMEM 12
#define EEXIST 17
#define ENOTDIR 20
#define EINVAL 22
#define ENOTTY 25
#define ERANGE 34
#define ENOSYS 38
#define ELOOP 40
#define EILSEQ 84

#endif
