// The file, directory and memory-mapping handlers of the libc, misc and extras families:
// plain forwards, fixed answers and the handlers of this folder.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "libc/files/file_handlers.h"
#include "libc/handler_sets.h"

namespace {

// Plain signatures for host functions declared with attributes (nonnull, unused-result),
// which a template argument cannot carry.
using path_fn = int (*)(const char*);
using path_int_fn = int (*)(const char*, int);
using path_mode_fn = int (*)(const char*, mode_t);
using readlink_fn = ssize_t (*)(const char*, char*, std::size_t);
// read, write and poll keep their access attributes even through a plain pointer type.
constexpr auto read_host = +[](int fd, void* buffer, std::size_t count) -> ssize_t { return read(fd, buffer, count); };
// The unary plus turns a lambda without captures into a plain function pointer, a constant that
// can stand as a template argument. Its type comes from the lambda's own signature, so write's
// attributes stay behind.
constexpr auto write_host = +[](int fd, const void* buffer, std::size_t count) -> ssize_t {
    return write(fd, buffer, count);
};
// The pollfd array goes to the host untouched: an int and two shorts take 8 bytes in the guest
// too, so revents lands where the guest reads it.
constexpr auto poll_host = +[](pollfd* fds, nfds_t count, int timeout) { return poll(fds, count, timeout); };

// Guest 64-bit offsets and lengths (the host's off64_t would read as one word).
constexpr auto lseek64_guest = +[](int fd, long long offset, int whence) -> long long {
    return lseek64(fd, offset, whence);
};
// The ARM calling convention starts a 64-bit argument at an even word, so length lies in words 2
// and 3 and word 1 is skipped.
constexpr auto ftruncate64_guest = +[](int fd, long long length) -> int { return ftruncate64(fd, length); };
// Words 0 to 2 hold fd, buffer and count; word 3 is skipped and the offset fills words 4 and 5.
// The result is long, not long long, because the guest's ssize_t is one word.
constexpr auto pread64_guest = +[](int fd, void* buffer, std::size_t count, long long offset) -> long {
    return pread64(fd, buffer, count, offset);
};
constexpr auto pwrite64_guest = +[](int fd, const void* buffer, std::size_t count, long long offset) -> long {
    return pwrite64(fd, buffer, count, offset);
};

}  // namespace

void register_file_handlers() {
    hle_register("getcwd", files::h_getcwd);
    hle_register("open", files::h_open);
    hle_register("close", forward<close>);
    hle_register("read", forward<read_host>);
    hle_register("write", forward<write_host>);
    hle_register("writev", files::h_writev);
    // The guest's plain off_t is one signed word; positions from 2 GB up need lseek64.
    hle_register("lseek", forward<lseek>);
    hle_register("lseek64", forward<lseek64_guest>);
    hle_register("ftruncate64", forward<ftruncate64_guest>);
    hle_register("fsync", forward<fsync>);
    hle_register("fcntl", files::h_fcntl);
    // No request code or argument block reaches the host. The refusal agrees with isatty's 0 and
    // with the ENOTTY of tcgetattr and tcsetattr.
    hle_register("ioctl", refuse<ENOTTY>);
    hle_register("isatty", answer<0>);
    hle_register("access", forward<path_int_fn{access}>);
    hle_register("stat", files::h_stat);
    hle_register("lstat", files::h_lstat);
    hle_register("fstat", files::h_fstat);
    hle_register("unlink", forward<path_fn{unlink}>);
    hle_register("remove", forward<path_fn{std::remove}>);
    hle_register("rename", forward<std::rename>);
    hle_register("mkdir", forward<path_mode_fn{mkdir}>);
    hle_register("chmod", forward<path_mode_fn{chmod}>);
    hle_register("chown", answer<0>);
    hle_register("utime", files::h_utime);
    hle_register("utimes", files::h_utimes);
    hle_register("poll", forward<poll_host>);
    hle_register("mmap", files::h_mmap);
    hle_register("munmap", files::h_munmap);
}

// The three directory calls belong together: opendir's handle is a key into the table of
// directories.cpp, not a host DIR pointer, so a plain forward of readdir or closedir could not use
// it.
void register_file_misc() {
    hle_register("ftruncate", forward<ftruncate>);
    hle_register("opendir", files::h_opendir);
    hle_register("readdir", files::h_readdir);
    hle_register("closedir", files::h_closedir);
}

void register_file_extras() {
    // The mmap variants differ in the offset alone: mmap takes bytes in one signed word, __mmap2
    // takes 4096-byte units (3 means byte 12288), and mmap64 takes a 64-bit byte offset.
    hle_register("__mmap2", files::h_mmap2);
    hle_register("mmap64", files::h_mmap64);
    // Mapped ranges change only through the mmap calls and munmap, which keep the record in
    // mapping.cpp; a resize by the host would bypass it.
    hle_register("mremap", refuse<ENOMEM>);
    hle_register("mprotect", files::h_mprotect);
    hle_register("madvise", answer<0>);
    hle_register("mlock", answer<0>);
    hle_register("munlock", answer<0>);
    hle_register("posix_memalign", files::h_posix_memalign);
    hle_register("malloc_usable_size", files::h_malloc_usable_size);
    hle_register("rmdir", forward<path_fn{rmdir}>);
    hle_register("readlink", forward<readlink_fn{readlink}>);
    hle_register("chdir", forward<path_fn{chdir}>);
    hle_register("dup", forward<dup>);
    hle_register("dup2", forward<dup2>);
    hle_register("umask", forward<umask>);
    hle_register("fchown", answer<0>);
    hle_register("fchmod", forward<fchmod>);
    hle_register("symlink", refuse<EPERM>);
    hle_register("mknod", refuse<EPERM>);
    hle_register("realpath", files::h_realpath);
    hle_register("pread64", forward<pread64_guest>);
    hle_register("pwrite64", forward<pwrite64_guest>);
    hle_register("pipe", forward<pipe>);
    hle_register("statfs", refuse<ENOSYS>);
    hle_register("scandir", refuse<ENOSYS>);
    hle_register("readdir_r", files::h_readdir_r);
    hle_register("fnmatch", files::h_fnmatch);
    hle_register("tcgetattr", refuse<ENOTTY>);
    hle_register("tcsetattr", refuse<ENOTTY>);
}
