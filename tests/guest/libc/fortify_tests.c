/* __open_2, __read_chk and the FD_SET helpers; errno values reach the guest errno word. */
#include <errno.h>
#include <string.h>

#include "harness.h"

/* Drives the checked open, read and descriptor-set calls through success, failure and range
   limits, and looks at errno after the failures. The two descriptors opened midway are reused by
   the read checks and stay open in libc_opened_fds, so the opening step must come first. */
int __open_2(const char* path, int flags);
int __read_chk(int fd, void* buf, size_t count, size_t buf_size);
void __FD_SET_chk(int fd, unsigned* set, size_t set_size);
int __FD_ISSET_chk(int fd, const unsigned* set, size_t set_size);

/* 32-bit ARM Linux open flags. */
#define GUEST_O_RDONLY 0
#define GUEST_O_DIRECTORY 0x4000
#define GUEST_O_LARGEFILE 0x20000

/* Descriptors opened here, for the host to close. */
int libc_opened_fds[2] = {-1, -1};

int libc_test_fortify(void) {
    t_checks = 0;
    errno = 0;
    int fd = __open_2("/nonexistent-dir/file", GUEST_O_RDONLY);
    /* errno is copied at once, before the checks make further calls. */
    int e = errno;
    check("__open_2 missing", 0, (unsigned)fd, (unsigned)-1);
    check("__open_2 ENOENT", 0, (unsigned)e, ENOENT);

    errno = 0;
    fd = __open_2("/dev/null", GUEST_O_DIRECTORY);
    e = errno;
    check("__open_2 O_DIRECTORY on a file", 0, (unsigned)fd, (unsigned)-1);
    check("__open_2 ENOTDIR", 0, (unsigned)e, 20);

    libc_opened_fds[0] = __open_2("/", GUEST_O_DIRECTORY | GUEST_O_LARGEFILE);
    check("__open_2 directory", 0, libc_opened_fds[0] >= 0, 1);
    libc_opened_fds[1] = __open_2("/dev/null", GUEST_O_RDONLY | GUEST_O_LARGEFILE);
    check("__open_2 file", 0, libc_opened_fds[1] >= 0, 1);

    char buf[16];
    /* /dev/null is at end of file from the start, so a read of 16 bytes gives 0. */
    check("__read_chk eof", 0, (unsigned)__read_chk(libc_opened_fds[1], buf, 16, 16), 0);
    errno = 0;
    int r = __read_chk(-1, buf, 16, 16);
    e = errno;
    check("__read_chk bad fd", 0, (unsigned)r, (unsigned)-1);
    check("__read_chk EBADF", 0, (unsigned)e, EBADF);
    /* A successful call leaves the errno word as it was. */
    errno = 77;
    __read_chk(libc_opened_fds[1], buf, 1, 16);
    check("errno kept", 0, (unsigned)errno, 77);

    /* The 128 bytes passed as the set size cover words 0 to 31, or descriptors 0 to 1023; word 32
       is a guard that bit 1024 would hit. */
    unsigned set[33];
    memset(set, 0, sizeof set);
    static const int fds[] = {0, 31, 32, 1023, 1024, 5000};
    for (unsigned i = 0; i < COUNT(fds); ++i)
        __FD_SET_chk(fds[i], set, 128);
    check("FD_SET 0/31", 0, set[0], 0x80000001);
    check("FD_SET 32", 0, set[1], 1);
    check("FD_SET 1023", 0, set[31], 0x80000000);
    check("FD_SET 1024 ignored", 0, set[32], 0);
    static const struct {
        int fd;
        int want;
    } isset[] = {{0, 1}, {1, 0}, {31, 1}, {32, 1}, {33, 0}, {1023, 1}, {1024, 0}, {-1, 0}};
    /* With the guard word all ones, descriptor 1024 reads as 0 only if the range is respected. */
    set[32] = 0xFFFFFFFF;
    for (unsigned i = 0; i < COUNT(isset); ++i)
        check("FD_ISSET", (int)i, (unsigned)__FD_ISSET_chk(isset[i].fd, set, 128), (unsigned)isset[i].want);
    return t_checks;
}
