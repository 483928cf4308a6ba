// Status records (the 32-bit ARM stat layout), the working directory, resolved paths,
// time stamps and fnmatch with the guest's flag numbering.
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/hle/args.h"
#include "core/keep_errno.h"
#include "core/memory/memory.h"
#include "libc/files/file_handlers.h"

namespace {

// The guest's stat record, 104 bytes.
struct GuestStat {
    std::uint64_t dev;
    std::uint32_t pad0;
    std::uint32_t ino32;
    std::uint32_t mode;
    std::uint32_t nlink;
    std::uint32_t uid;
    std::uint32_t gid;
    std::uint64_t rdev;
    std::uint64_t pad1;
    std::int64_t size;
    std::uint32_t blksize;
    std::uint32_t pad2;
    std::uint64_t blocks;
    std::uint32_t atime, atime_nsec;
    std::uint32_t mtime, mtime_nsec;
    std::uint32_t ctime, ctime_nsec;
    std::uint64_t ino;
};
static_assert(sizeof(GuestStat) == 104);
static_assert(offsetof(GuestStat, ino32) == 12 && offsetof(GuestStat, rdev) == 32 && offsetof(GuestStat, size) == 48 &&
              offsetof(GuestStat, blksize) == 56 && offsetof(GuestStat, blocks) == 64 &&
              offsetof(GuestStat, atime) == 72 && offsetof(GuestStat, ctime_nsec) == 92 &&
              offsetof(GuestStat, ino) == 96);

// Writes the whole guest record (padding as zero) from a host one.
void write_guest_stat(GuestAddr to, const struct stat& st) {
    GuestStat g{};
    g.dev = st.st_dev;
    g.ino32 = static_cast<std::uint32_t>(st.st_ino);
    g.mode = st.st_mode;
    g.nlink = static_cast<std::uint32_t>(st.st_nlink);
    g.uid = st.st_uid;
    g.gid = st.st_gid;
    g.rdev = st.st_rdev;
    g.size = st.st_size;
    g.blksize = static_cast<std::uint32_t>(st.st_blksize);
    g.blocks = static_cast<std::uint64_t>(st.st_blocks);
    g.atime = static_cast<std::uint32_t>(st.st_atim.tv_sec);
    g.atime_nsec = static_cast<std::uint32_t>(st.st_atim.tv_nsec);
    g.mtime = static_cast<std::uint32_t>(st.st_mtim.tv_sec);
    g.mtime_nsec = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    g.ctime = static_cast<std::uint32_t>(st.st_ctim.tv_sec);
    g.ctime_nsec = static_cast<std::uint32_t>(st.st_ctim.tv_nsec);
    g.ino = st.st_ino;
    std::memcpy(guest_ptr(to), &g, sizeof g);
}

// r0 = the host call's result; the guest record is written only when it succeeded.
void answer_stat(Cpu& cpu, int result, const struct stat& st) {
    if (result == 0)
        write_guest_stat(arg_word(cpu, 1), st);
    set_result(cpu, static_cast<std::uint32_t>(result));
}

// Answers a path result: copied into the guest's buffer when it gave one (the copy
// function decides how), else a guest heap copy.
template <typename Copy>
void answer_path(Cpu& cpu, const char* path, GuestAddr buffer, Copy copy) {
    if (buffer != 0) {
        set_result(cpu, copy(guest_ptr<char>(buffer)) ? buffer : 0);
        return;
    }
    GuestAddr copied;
    {
        KeepErrno keep;
        copied = guest_strdup(path);
    }
    if (copied == 0)
        errno = ENOMEM;
    set_result(cpu, copied);
}

// fnmatch flags: the guest's (BSD numbering) and glibc's.
struct FnmatchFlag {
    std::uint32_t guest;
    int host;
};
constexpr FnmatchFlag fnmatch_flags[] = {
    {0x01, FNM_NOESCAPE}, {0x02, FNM_PATHNAME}, {0x04, FNM_PERIOD}, {0x08, FNM_LEADING_DIR}, {0x10, FNM_CASEFOLD},
};

}  // namespace

namespace files {

void h_stat(Cpu& cpu) {
    struct stat st;
    answer_stat(cpu, stat(arg_ptr<const char>(cpu, 0), &st), st);
}

void h_lstat(Cpu& cpu) {
    struct stat st;
    answer_stat(cpu, lstat(arg_ptr<const char>(cpu, 0), &st), st);
}

void h_fstat(Cpu& cpu) {
    struct stat st;
    answer_stat(cpu, fstat(arg_int(cpu, 0), &st), st);
}

// A buffer too small for the path and its terminator: ERANGE and 0 (the buffer is not
// touched). Otherwise the path fills the buffer and zero bytes the rest of it.
void h_getcwd(Cpu& cpu) {
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr) {
        set_result(cpu, 0);
        return;
    }
    const std::uint32_t size = arg_word(cpu, 1);
    answer_path(cpu, path, arg_word(cpu, 0), [&](char* buffer) {
        if (std::strlen(path) >= size) {
            errno = ERANGE;
            return false;
        }
        std::strncpy(buffer, path, size);
        return true;
    });
}

void h_realpath(Cpu& cpu) {
    char resolved[PATH_MAX];
    if (realpath(arg_ptr<const char>(cpu, 0), resolved) == nullptr) {
        set_result(cpu, 0);
        return;
    }
    answer_path(cpu, resolved, arg_word(cpu, 1), [&](char* buffer) {
        std::strcpy(buffer, resolved);
        return true;
    });
}

// The guest's times are not read: both times become now.
void h_utime(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(utime(arg_ptr<const char>(cpu, 0), nullptr)));
}

void h_utimes(Cpu& cpu) {
    set_result(cpu, static_cast<std::uint32_t>(utimes(arg_ptr<const char>(cpu, 0), nullptr)));
}

void h_fnmatch(Cpu& cpu) {
    const std::uint32_t guest = arg_word(cpu, 2);
    int host = 0;
    for (const FnmatchFlag& f : fnmatch_flags)
        if (guest & f.guest)
            host |= f.host;
    set_result(cpu, static_cast<std::uint32_t>(fnmatch(arg_ptr<const char>(cpu, 0), arg_ptr<const char>(cpu, 1), host)));
}

}  // namespace files
