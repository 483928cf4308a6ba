/* Minimal bionic-style <errno.h> for guest test code (Linux error numbers). */
#ifndef RAVIX_GUEST_ERRNO_H
#define RAVIX_GUEST_ERRNO_H

int* __errno(void);
#define errno (*__errno())

#define ENOENT 2
#define EBADF 9
#define EINVAL 22
#define ERANGE 34
#define EILSEQ 84

#endif
