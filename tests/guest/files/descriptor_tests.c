/* Descriptor handlers from guest code: the in-memory /proc/cpuinfo, open flags in the ARM
 * numbering, fcntl (status flags, lock commands), writev, 64-bit offsets. */
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "../libc/harness.h"
#include "paths.h"

/* open as the guest sees it: the descriptor, or -errno. */
int open_or_errno(const char* path, int flags, unsigned mode) {
    errno = 0;
    int fd = open(path, flags, mode);
    return fd >= 0 ? fd : -errno;
}

int fcntl_of(int fd, int cmd, int arg) { return fcntl(fd, cmd, arg); }

static long read_all(int fd, char* buffer, long cap) {
    long total = 0;
    for (long n; total < cap && (n = read(fd, buffer + total, cap - total)) > 0;)
        total += n;
    return total;
}

/* expected: the cpuinfo text the host holds, length bytes. */
int cpuinfo_tests(const char* expected, unsigned length) {
    t_checks = 0;
    static char text[2048];
    int fd = open("/proc/cpuinfo", O_RDONLY, 0);
    check("cpuinfo open", 0, fd >= 0, 1);
    check("cpuinfo size", 0, (unsigned)read_all(fd, text, sizeof text), length);
    check_mem("cpuinfo text", 0, text, expected, length);
    check_mem("cpuinfo first line", 0, text, "Processor\t: ARMv7 Processor rev 4 (v7l)\n", 40);
    struct stat st;
    check("cpuinfo fstat", 0, (unsigned)fstat(fd, &st), 0);
    check64("cpuinfo fstat", 1, (unsigned long long)st.st_size, length);

    /* A second open is a file of its own, read from its start. */
    int again = open("/proc/cpuinfo", O_RDONLY, 0);
    check("cpuinfo second", 0, again >= 0 && again != fd, 1);
    char head[9];
    check("cpuinfo second", 1, (unsigned)read(again, head, sizeof head), sizeof head);
    check_mem("cpuinfo second", 2, head, "Processor", sizeof head);
    check("cpuinfo first at end", 0, (unsigned)read(fd, head, 1), 0);
    check("cpuinfo close", 0, (unsigned)close(fd), 0);
    check("cpuinfo close", 1, (unsigned)close(again), 0);

    /* Only the exact path is emulated: with a trailing slash it goes to the host. */
    check("cpuinfo slash", 0, (unsigned)open_or_errno("/proc/cpuinfo/", O_RDONLY, 0), (unsigned)-ENOTDIR);
    return t_checks;
}

/* plain: an existing regular file; largefile: O_LARGEFILE when the host kernel reports
 * its own bit, else 0. Status flags through F_GETFL and F_SETFL in the guest's numbering;
 * lock commands answered without a host call. Leaves the descriptor it opened
 * (O_RDWR | O_NONBLOCK) open and returns it through *fd_out. */
int fcntl_tests(const char* plain, int* fd_out, int largefile) {
    t_checks = 0;
    int fd = open(plain, O_RDWR | O_APPEND | O_NONBLOCK, 0);
    check("fcntl open", 0, fd >= 0, 1);
    int flags = fcntl(fd, F_GETFL);
    check("F_GETFL", 0, (unsigned)flags, O_RDWR | O_APPEND | O_NONBLOCK | largefile);
    check("F_SETFL", 0, (unsigned)fcntl(fd, F_SETFL, flags & ~O_APPEND), 0);
    check("F_GETFL", 1, (unsigned)fcntl(fd, F_GETFL), O_RDWR | O_NONBLOCK | largefile);

    static const int lock_commands[] = {F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW};
    unsigned char record[32], untouched[32];
    memset(untouched, 0x5A, sizeof untouched);
    for (unsigned i = 0; i < COUNT(lock_commands); ++i) {
        memset(record, 0x5A, sizeof record);
        check("lock command", (int)i, (unsigned)fcntl(fd, lock_commands[i], record), 0);
        check_mem("lock record", (int)i, record, untouched, sizeof record);
    }

    check("F_GETFD", 0, (unsigned)fcntl(fd, F_GETFD), 0);
    check("F_SETFD", 0, (unsigned)fcntl(fd, F_SETFD, FD_CLOEXEC), 0);
    check("F_GETFD", 1, (unsigned)fcntl(fd, F_GETFD), FD_CLOEXEC);
    int copy = fcntl(fd, F_DUPFD, 100);
    check("F_DUPFD", 0, copy >= 100, 1);
    check("F_DUPFD close", 0, (unsigned)close(copy), 0);
    errno = 0;
    check("fcntl bad fd", 0, (unsigned)fcntl(-1, F_GETFL), (unsigned)-1);
    check("fcntl bad fd", 1, (unsigned)errno, EBADF);
    *fd_out = fd;
    return t_checks;
}

/* fd: an empty file open for writing. */
int writev_tests(int fd) {
    t_checks = 0;
    char ab[] = "ab", cdef[] = "cdef";
    struct iovec parts[3] = {{ab, 2}, {cdef, 0}, {cdef, 4}};
    check("writev", 0, (unsigned)writev(fd, parts, 3), 6);
    check("writev none", 0, (unsigned)writev(fd, 0, 0), 0);
    static const int bad_counts[] = {-1, 1025, (int)0x80000000};
    for (unsigned i = 0; i < COUNT(bad_counts); ++i) {
        errno = 0;
        check("writev bad count", (int)i, (unsigned)writev(fd, parts, bad_counts[i]), (unsigned)-1);
        check("writev bad count errno", (int)i, (unsigned)errno, EINVAL);
    }
    /* The host's limit itself is accepted. */
    static struct iovec many[1024];
    for (unsigned i = 0; i < COUNT(many); ++i) {
        many[i].iov_base = ab;
        many[i].iov_len = i == 1023;
    }
    check("writev 1024", 0, (unsigned)writev(fd, many, 1024), 1);
    return t_checks;
}

/* fd: an empty file open for reading and writing. */
int offset_tests(int fd) {
    t_checks = 0;
    const long long far = 0x140000000ll, near4g = 0x100000010ll;
    check64("lseek64", 0, (unsigned long long)lseek64(fd, far, SEEK_SET), (unsigned long long)far);
    check64("lseek64 cur", 0, (unsigned long long)lseek64(fd, 0, SEEK_CUR), (unsigned long long)far);
    check("pwrite64", 0, (unsigned)pwrite64(fd, "xyz", 3, near4g), 3);
    char back[4] = {0};
    check("pread64", 0, (unsigned)pread64(fd, back, 3, near4g), 3);
    check_mem("pread64", 1, back, "xyz", 3);
    check("pread64 low half", 0, (unsigned)pread64(fd, back, 3, 0x10), 3);
    check_mem("pread64 low half", 1, back, "\0\0\0", 3);
    struct stat st;
    check("fstat", 0, (unsigned)fstat(fd, &st), 0);
    check64("fstat size", 0, (unsigned long long)st.st_size, (unsigned long long)near4g + 3);
    check("ftruncate64", 0, (unsigned)ftruncate64(fd, 0x180000000ll), 0);
    check64("lseek64 end", 0, (unsigned long long)lseek64(fd, 0, SEEK_END), 0x180000000ull);
    check("ftruncate", 0, (unsigned)ftruncate(fd, 100), 0);
    check64("lseek64 end", 1, (unsigned long long)lseek64(fd, 0, SEEK_END), 100);
    check("lseek", 0, (unsigned)lseek(fd, 10, SEEK_SET), 10);
    check("lseek back", 0, (unsigned)lseek(fd, -4, SEEK_CUR), 6);
    errno = 0;
    check("lseek negative", 0, (unsigned)lseek(fd, -200, SEEK_END), (unsigned)-1);
    check("lseek negative", 1, (unsigned)errno, EINVAL);
    return t_checks;
}
