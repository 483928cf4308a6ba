// Descriptor handlers: the in-memory /proc/cpuinfo, open and status flags in both
// numberings, fcntl, writev and 64-bit offsets, from guest code on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "libc/common/cpuinfo.h"
#include "libc/common/open_flags.h"
#include "files_guest.h"

namespace {

// The host kernel's own O_LARGEFILE bit, as F_GETFL reports it for a plain read-only file
// (0 under an emulator that reports none).
int kernel_largefile() {
    static const int bit = [] {
        const int fd = open("/proc/self/exe", O_RDONLY);
        const int flags = fcntl(fd, F_GETFL);
        close(fd);
        return flags & ~O_ACCMODE;
    }();
    return bit;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FileFlags, GuestOpenFlagsToHost) {
    // The host's numbering of O_LARGEFILE (glibc's header numbers it 0 on 64-bit hosts).
    const int largefile = host_status_flags(0x20000);
    EXPECT_TRUE(largefile == 0x8000 || largefile == 0x20000) << std::hex << largefile;
    if (kernel_largefile() != 0) {
        EXPECT_EQ(largefile, kernel_largefile());
    }
    struct Case {
        std::uint32_t guest;
        int open_host;     // host_open_flags
        int status_host;   // host_status_flags
    } cases[] = {
        {0x20042, O_RDWR | O_CREAT, O_RDWR | O_CREAT | largefile},
        {0x4000, O_DIRECTORY, O_DIRECTORY},
        {0x8000, O_NOFOLLOW, O_NOFOLLOW},
        {0x10000, 0, O_DIRECT},
        {0x404002, O_TMPFILE | O_RDWR, O_TMPFILE | O_RDWR},
        {0x80000 | 0x1000 | 0x800 | 0x400 | 0x200 | 0x1, O_CLOEXEC | O_DSYNC | O_NONBLOCK | O_APPEND | O_TRUNC | O_WRONLY,
         O_CLOEXEC | O_DSYNC | O_NONBLOCK | O_APPEND | O_TRUNC | O_WRONLY},
        {0x3C000, O_DIRECTORY | O_NOFOLLOW, O_DIRECTORY | O_NOFOLLOW | O_DIRECT | largefile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_open_flags(c.guest), c.open_host) << std::hex << c.guest;
        EXPECT_EQ(host_status_flags(c.guest), c.status_host) << std::hex << c.guest;
        EXPECT_EQ(guest_status_flags(c.status_host), c.guest) << std::hex << c.guest;
    }
    EXPECT_EQ(guest_status_flags(largefile | O_RDWR | O_APPEND), 0x20402u);
}

TEST(FileCpuinfo, ReadBackByteForByte) {
    EXPECT_EQ(guest_cpuinfo_size, 540u);
    run_files_checks("cpuinfo_tests", {guest_string(guest_cpuinfo_text), static_cast<std::uint32_t>(guest_cpuinfo_size)});
}

TEST(FileOpen, GuestFlagsOnRealFiles) {
    ScratchDir dir;
    const std::string plain = dir.file("plain", "x");
    const std::string link = dir.at("link");
    ASSERT_EQ(symlink(plain.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        std::uint32_t flags;
        int error;   // 0: opens
    } cases[] = {
        {dir.at("made"), 0x20042, 0},     // O_RDWR | O_CREAT | ARM O_LARGEFILE
        {plain, 0x4000, ENOTDIR},         // ARM O_DIRECTORY on a plain file
        {dir.path(), 0x4000, 0},
        {link, 0x8000, ELOOP},            // ARM O_NOFOLLOW on a link
        {plain, 0x8000, 0},
        {plain, 0x10000, 0},              // ARM O_DIRECT is dropped
        {plain, 0xC2, EEXIST},            // O_RDWR | O_CREAT | O_EXCL
        {dir.at("missing"), 0, ENOENT},
    };
    for (const Case& c : cases) {
        const auto fd = static_cast<std::int32_t>(
            call_files("open_or_errno", {guest_string(c.path), c.flags, 0600}));
        if (c.error != 0) {
            EXPECT_EQ(fd, -c.error) << c.path << " " << std::hex << c.flags;
            continue;
        }
        ASSERT_GE(fd, 0) << c.path << " " << std::hex << c.flags;
        const int host = fcntl(fd, F_GETFL);
        EXPECT_EQ(host & O_ACCMODE, static_cast<int>(c.flags & O_ACCMODE));
        EXPECT_EQ(host & O_DIRECT, 0) << std::hex << host;
        close(fd);
    }
    struct stat st;
    ASSERT_EQ(stat(dir.at("made").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileFcntl, StatusFlagsRoundTripAndLockCommands) {
    ScratchDir dir;
    const std::string plain = dir.file("plain", "data");
    GuestAddr fd_word = guest_malloc(4);
    // The guest sees the host kernel's O_LARGEFILE bit in its own numbering.
    const std::uint32_t largefile = kernel_largefile() ? 0x20000 : 0;
    run_files_checks("fcntl_tests", {guest_string(plain), fd_word, largefile});
    const int fd = *guest_ptr<int>(fd_word);
    const int host = fcntl(fd, F_GETFL);
    EXPECT_EQ(host & O_APPEND, 0);
    EXPECT_NE(host & O_NONBLOCK, 0);
    close(fd);
    guest_free(fd_word);
}

TEST(FileWritev, GuestIovecs) {
    ScratchDir dir;
    const std::string path = dir.at("out");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    run_files_checks("writev_tests", {static_cast<std::uint32_t>(fd)});
    close(fd);
    EXPECT_EQ(file_text(path), "abcdefa");
}

TEST(FileOffsets, BeyondFourGigabytes) {
    ScratchDir dir;
    const int fd = open(dir.at("sparse").c_str(), O_RDWR | O_CREAT, 0600);
    run_files_checks("offset_tests", {static_cast<std::uint32_t>(fd)});
    close(fd);
}

}  // namespace
