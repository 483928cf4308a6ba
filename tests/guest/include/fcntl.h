/* Minimal bionic-style <fcntl.h> for guest test code (32-bit ARM numbering). */
#ifndef RAVIX_GUEST_FCNTL_H
#define RAVIX_GUEST_FCNTL_H

/* Provides open and fcntl with their 32-bit ARM numbers, the open flags written in octal. O_RDONLY
   is zero, so it can only be tested by masking with O_ACCMODE. */
#define O_ACCMODE 00000003
#define O_RDONLY 00000000
#define O_WRONLY 00000001
#define O_RDWR 00000002
#define O_CREAT 00000100
#define O_EXCL 00000200
#define O_TRUNC 00001000
#define O_APPEND 00002000
#define O_NONBLOCK 00004000
#define O_DIRECTORY 00040000
#define O_NOFOLLOW 00100000
#define O_DIRECT 00200000
#define O_LARGEFILE 00400000
#define O_CLOEXEC 02000000
/* Contains the O_DIRECTORY bit, so a test for it must compare the whole mask, not just a non-zero
   result. */
#define O_TMPFILE (020000000 | O_DIRECTORY)

#define F_DUPFD 0
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define F_GETLK 5
#define F_SETLK 6
#define F_SETLKW 7
#define F_OFD_GETLK 36
#define F_OFD_SETLK 37
#define F_OFD_SETLKW 38
#define FD_CLOEXEC 1

int open(const char* path, int flags, ...);
int fcntl(int fd, int cmd, ...);

#endif
