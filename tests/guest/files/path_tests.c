/* Path, status-record and plain-forward handlers from guest code. */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <malloc.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

#include "../libc/harness.h"
#include "paths.h"

int stat_of(const char* path, void* record) { return stat(path, record); }
int lstat_of(const char* path, void* record) { return lstat(path, record); }
int fstat_of(int fd, void* record) { return fstat(fd, record); }
int errno_value(void) { return errno; }

/* The record as the guest's own struct sees it; path: a file of size bytes (> 4 GB). */
int stat_struct_tests(const char* path, unsigned size_low, unsigned size_high) {
    t_checks = 0;
    struct stat st;
    memset(&st, 0xA5, sizeof st);
    check("stat", 0, (unsigned)stat(path, &st), 0);
    check64("st_size", 0, (unsigned long long)st.st_size, (unsigned long long)size_high << 32 | size_low);
    check("st_mode", 0, st.st_mode & S_IFMT, S_IFREG);
    check("st_nlink", 0, st.st_nlink, 1);
    check("__st_ino", 0, (unsigned)st.__st_ino, (unsigned)st.st_ino);
    check_mem("__pad0", 0, st.__pad0, "\0\0\0\0", 4);
    check_mem("__pad3", 0, st.__pad3, "\0\0\0\0", 4);

    struct stat missing;
    memset(&missing, 0xA5, sizeof missing);
    struct stat untouched;
    memset(&untouched, 0xA5, sizeof untouched);
    errno = 0;
    check("stat missing", 0, (unsigned)stat("/nonexistent/ravix", &missing), (unsigned)-1);
    check("stat missing", 1, (unsigned)errno, ENOENT);
    check_mem("stat missing record", 0, &missing, &untouched, sizeof missing);
    errno = 0;
    check("fstat bad fd", 0, (unsigned)fstat(-1, &missing), (unsigned)-1);
    check("fstat bad fd", 1, (unsigned)errno, EBADF);
    check_mem("fstat bad fd record", 0, &missing, &untouched, sizeof missing);
    return t_checks;
}

/* expect: the resolved path of dir, shorter than 60 characters; dir holds "sub/". */
int cwd_tests(const char* dir, const char* expect) {
    t_checks = 0;
    const unsigned len = strlen(expect);
    check("chdir", 0, (unsigned)chdir(dir), 0);
    char buffer[64];
    memset(buffer, 0x5A, sizeof buffer);
    check("getcwd", 0, (unsigned)getcwd(buffer, sizeof buffer), (unsigned)buffer);
    check_str("getcwd", 1, buffer, expect);
    static const char zeros[64];
    check_mem("getcwd zero fill", 0, buffer + len, zeros, sizeof buffer - len);

    /* Exactly the path's length leaves no room for the terminator. */
    char small[64];
    memset(small, 0x5A, sizeof small);
    char untouched[64];
    memset(untouched, 0x5A, sizeof untouched);
    errno = 0;
    check("getcwd small", 0, (unsigned)getcwd(small, len), 0);
    check("getcwd small", 1, (unsigned)errno, ERANGE);
    check_mem("getcwd small buffer", 0, small, untouched, sizeof small);
    check("getcwd exact", 0, (unsigned)getcwd(small, len + 1), (unsigned)small);
    check_str("getcwd exact", 1, small, expect);

    char* heap = getcwd(0, 0);
    check_str("getcwd heap", 0, heap, expect);
    free(heap);

    char resolved[4096];
    check("realpath", 0, (unsigned)realpath("sub/../sub/..", resolved), (unsigned)resolved);
    check_str("realpath", 1, resolved, expect);
    char* copy = realpath(".", 0);
    check_str("realpath heap", 0, copy, expect);
    free(copy);
    errno = 0;
    check("realpath missing", 0, (unsigned)realpath("missing/x", resolved), 0);
    check("realpath missing", 1, (unsigned)errno, ENOENT);
    return t_checks;
}

/* dir: an empty directory for the test's files; link: a symbolic link to "target". */
int forward_file_tests(const char* dir, const char* link) {
    t_checks = 0;
    char a[512], b[512];
    join(a, dir, "d");
    join(b, dir, "e");
    check("mkdir", 0, (unsigned)mkdir(a, 0755), 0);
    check("access", 0, (unsigned)access(a, F_OK), 0);
    check("rename", 0, (unsigned)rename(a, b), 0);
    errno = 0;
    check("access gone", 0, (unsigned)access(a, F_OK), (unsigned)-1);
    check("access gone", 1, (unsigned)errno, ENOENT);
    check("rmdir", 0, (unsigned)rmdir(b), 0);

    join(a, dir, "f");
    int fd = open(a, O_RDWR | O_CREAT | O_TRUNC, 0600);
    check("write", 0, (unsigned)write(fd, "hello", 5), 5);
    check("fsync", 0, (unsigned)fsync(fd), 0);
    check("lseek", 0, (unsigned)lseek(fd, 0, SEEK_SET), 0);
    char text[8] = {0};
    check("read", 0, (unsigned)read(fd, text, sizeof text), 5);
    check_str("read", 1, text, "hello");
    int other = dup(fd);
    check("dup", 0, other > fd, 1);
    check("dup2", 0, (unsigned)dup2(fd, 200), 200);
    check("close dup2", 0, (unsigned)close(200), 0);
    check("fchmod", 0, (unsigned)fchmod(other, 0640), 0);
    struct stat st;
    check("mode", 0, (unsigned)(stat(a, &st) == 0 ? st.st_mode & 0777 : 0), 0640);
    check("chmod", 0, (unsigned)chmod(a, 0604), 0);
    check("mode", 1, (unsigned)(stat(a, &st) == 0 ? st.st_mode & 0777 : 0), 0604);
    check("close", 0, (unsigned)close(other), 0);
    check("close", 1, (unsigned)close(fd), 0);
    errno = 0;
    check("close twice", 0, (unsigned)close(fd), (unsigned)-1);
    check("close twice", 1, (unsigned)errno, EBADF);
    check("access R_OK", 0, (unsigned)access(a, R_OK), 0);
    check("unlink", 0, (unsigned)unlink(a), 0);
    fd = open(a, O_WRONLY | O_CREAT, 0600);
    close(fd);
    check("remove", 0, (unsigned)remove(a), 0);
    check("remove gone", 0, (unsigned)access(a, F_OK), (unsigned)-1);

    unsigned old = umask(027);
    check("umask", 0, umask(old), 027);
    char target[16];
    check("readlink", 0, (unsigned)readlink(link, target, sizeof target), 6);
    check_mem("readlink", 1, target, "target", 6);
    errno = 0;
    check("readlink plain", 0, (unsigned)readlink(dir, target, sizeof target), (unsigned)-1);
    check("readlink plain", 1, (unsigned)errno, EINVAL);

    int fds[2] = {-1, -1};
    check("pipe", 0, (unsigned)pipe(fds), 0);
    check("pipe fds", 0, fds[0] >= 0 && fds[1] >= 0 && fds[0] != fds[1], 1);
    struct pollfd p[2] = {{fds[0], POLLIN, 0x5A5A}, {fds[1], POLLOUT, 0}};
    check("poll empty", 0, (unsigned)poll(p, 1, 0), 0);
    check("write pipe", 0, (unsigned)write(fds[1], "x", 1), 1);
    check("poll", 0, (unsigned)poll(p, 2, 0), 2);
    check("poll revents", 0, (unsigned)p[0].revents, POLLIN);
    check("poll revents", 1, (unsigned)p[1].revents, POLLOUT);
    close(fds[0]);
    close(fds[1]);
    return t_checks;
}

struct FnmatchCase {
    const char* pattern;
    const char* string;
    int flags;
    int result;
};

int fnmatch_tests(void) {
    t_checks = 0;
    static const struct FnmatchCase cases[] = {
        {"*.txt", "notes.txt", 0, 0},
        {"*.txt", "notes.bin", 0, FNM_NOMATCH},
        {"a/*", "a/b/c", 0, 0},
        {"a/*", "a/b/c", FNM_PATHNAME, FNM_NOMATCH},
        {"a\\*", "a*", 0, 0},
        {"a\\*", "a\\x", 0, FNM_NOMATCH},
        {"a\\*", "a\\x", FNM_NOESCAPE, 0},
        {"*", ".hidden", 0, 0},
        {"*", ".hidden", FNM_PERIOD, FNM_NOMATCH},
        {"a", "a/b", FNM_LEADING_DIR, 0},
        {"ABC", "abc", FNM_CASEFOLD, 0},
        {"ABC", "abc", 0, FNM_NOMATCH},
    };
    for (unsigned i = 0; i < COUNT(cases); ++i)
        check("fnmatch", (int)i, (unsigned)fnmatch(cases[i].pattern, cases[i].string, cases[i].flags),
              (unsigned)cases[i].result);
    return t_checks;
}

struct Fixed {
    const char* name;
    int result;
    int error;   /* 0: errno not set */
};

/* path: an existing file; never: a path in a scratch directory that must not come to be. */
int fixed_answer_tests(const char* path, const char* never) {
    t_checks = 0;
    static const struct Fixed expect[] = {
        {"ioctl", -1, ENOTTY},  {"tcgetattr", -1, ENOTTY}, {"tcsetattr", -1, ENOTTY}, {"isatty", 0, 0},
        {"chown", 0, 0},        {"fchown", 0, 0},          {"symlink", -1, EPERM},     {"mknod", -1, EPERM},
        {"statfs", -1, ENOSYS}, {"scandir", -1, ENOSYS},   {"mremap", -1, ENOMEM},     {"madvise", 0, 0},
        {"mlock", 0, 0},        {"munlock", 0, 0},
    };
    char record[256];
    int results[COUNT(expect)], errors[COUNT(expect)];
    for (unsigned i = 0; i < COUNT(expect); ++i) {
        errno = 0;
        switch (i) {
        case 0: results[i] = ioctl(0, TCGETS, record); break;
        case 1: results[i] = tcgetattr(0, (struct termios*)record); break;
        case 2: results[i] = tcsetattr(0, 0, (const struct termios*)record); break;
        case 3: results[i] = isatty(1); break;
        case 4: results[i] = chown(path, 1, 1); break;
        case 5: results[i] = fchown(1, 1, 1); break;
        case 6: results[i] = symlink(path, never); break;
        case 7: results[i] = mknod(never, 0600, 0); break;
        case 8: results[i] = statfs(path, (struct statfs*)record); break;
        case 9: results[i] = scandir("/", 0, 0, 0); break;
        case 10: results[i] = (int)mremap(record, 4096, 8192, MREMAP_MAYMOVE); break;
        case 11: results[i] = madvise(record, 4096, MADV_DONTNEED); break;
        case 12: results[i] = mlock(record, 16); break;
        default: results[i] = munlock(record, 16); break;
        }
        errors[i] = errno;
    }
    for (unsigned i = 0; i < COUNT(expect); ++i) {
        check(expect[i].name, 0, (unsigned)results[i], (unsigned)expect[i].result);
        check(expect[i].name, 1, (unsigned)errors[i], (unsigned)expect[i].error);
    }
    check("nothing made", 0, (unsigned)access(never, F_OK), (unsigned)-1);
    return t_checks;
}

/* Both times of the file become now, whatever the guest passes. */
int touch_file(const char* path, int which) {
    static const struct utimbuf past = {1000, 1000};
    static const struct timeval past_times[2] = {{1000, 0}, {1000, 0}};
    return which == 0 ? utime(path, &past) : utimes(path, past_times);
}

int heap_query_tests(void) {
    t_checks = 0;
    void* block = 0;
    check("posix_memalign", 0, (unsigned)posix_memalign(&block, 64, 100), 0);
    check("posix_memalign aligned", 0, (unsigned)block % 64, 0);
    check("malloc_usable_size", 0, malloc_usable_size(block) >= 100, 1);
    free(block);
    void* kept = (void*)0x1234;
    errno = 0;
    check("posix_memalign huge", 0, (unsigned)posix_memalign(&kept, 16, 0xF0000000u), ENOMEM);
    check("posix_memalign huge kept", 0, (unsigned)kept, 0x1234);
    check("posix_memalign errno", 0, (unsigned)errno, 0);
    check("malloc_usable_size null", 0, malloc_usable_size(0), 0);
    return t_checks;
}
