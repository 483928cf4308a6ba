// Path handlers: the guest stat record field by field, the working directory and
// resolved paths, plain forwards, fnmatch flags, fixed answers, time stamps and the
// heap queries, from guest code on real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "files_guest.h"
#include "hle_support.h"

namespace {

std::uint64_t field(const std::uint8_t* record, std::uint32_t offset, std::uint32_t width) {
    std::uint64_t v = 0;
    std::memcpy(&v, record + offset, width);
    return v;
}

// Every field of the 104-byte guest record at its offset, against the host's record.
void expect_guest_stat(const std::uint8_t* record, const struct stat& st) {
    struct Field {
        std::uint32_t offset, width;
        std::uint64_t want;
        const char* name;
    } fields[] = {
        {0, 8, st.st_dev, "st_dev"},
        {8, 4, 0, "pad"},
        {12, 4, static_cast<std::uint32_t>(st.st_ino), "__st_ino"},
        {16, 4, st.st_mode, "st_mode"},
        {20, 4, st.st_nlink, "st_nlink"},
        {24, 4, st.st_uid, "st_uid"},
        {28, 4, st.st_gid, "st_gid"},
        {32, 8, st.st_rdev, "st_rdev"},
        {40, 8, 0, "pad"},
        {48, 8, static_cast<std::uint64_t>(st.st_size), "st_size"},
        {56, 4, static_cast<std::uint32_t>(st.st_blksize), "st_blksize"},
        {60, 4, 0, "pad"},
        {64, 8, static_cast<std::uint64_t>(st.st_blocks), "st_blocks"},
        {72, 4, static_cast<std::uint32_t>(st.st_atim.tv_sec), "st_atim.tv_sec"},
        {76, 4, static_cast<std::uint32_t>(st.st_atim.tv_nsec), "st_atim.tv_nsec"},
        {80, 4, static_cast<std::uint32_t>(st.st_mtim.tv_sec), "st_mtim.tv_sec"},
        {84, 4, static_cast<std::uint32_t>(st.st_mtim.tv_nsec), "st_mtim.tv_nsec"},
        {88, 4, static_cast<std::uint32_t>(st.st_ctim.tv_sec), "st_ctim.tv_sec"},
        {92, 4, static_cast<std::uint32_t>(st.st_ctim.tv_nsec), "st_ctim.tv_nsec"},
        {96, 8, st.st_ino, "st_ino"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(field(record, f.offset, f.width), f.want) << f.name << " at " << f.offset;
}

TEST(FileStat, RecordOfASparseFileBeyondFourGigabytes) {
    ScratchDir dir;
    const std::string path = dir.at("sparse");
    const std::uint64_t size = 0x140000123ull;
    std::filesystem::resize_file(dir.file("sparse", ""), size);
    const std::string link = dir.at("link");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    const GuestAddr record = guest_malloc(104);
    auto* bytes = guest_ptr<std::uint8_t>(record);

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_EQ(static_cast<std::uint64_t>(st.st_size), size);
    std::memset(bytes, 0xA5, 104);
    EXPECT_EQ(call_files("stat_of", {guest_string(path), record}), 0u);
    expect_guest_stat(bytes, st);

    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    std::memset(bytes, 0xA5, 104);
    EXPECT_EQ(call_files("lstat_of", {guest_string(link), record}), 0u);
    expect_guest_stat(bytes, st);
    EXPECT_EQ(field(bytes, 16, 4) & S_IFMT, static_cast<std::uint64_t>(S_IFLNK));

    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(fstat(fd, &st), 0);
    std::memset(bytes, 0xA5, 104);
    EXPECT_EQ(call_files("fstat_of", {static_cast<std::uint32_t>(fd), record}), 0u);
    expect_guest_stat(bytes, st);
    close(fd);
    guest_free(record);

    run_files_checks("stat_struct_tests", {guest_string(path), static_cast<std::uint32_t>(size),
                                           static_cast<std::uint32_t>(size >> 32)});
}

// In a child: the guest changes its working directory.
TEST(FilePaths, WorkingDirectoryAndRealpath) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.at("sub"));
    const std::string real = std::filesystem::canonical(dir.path()).string();
    ASSERT_LT(real.size(), 60u);
    const GuestAddr dir_arg = guest_string(dir.path()), expect_arg = guest_string(real);
    files_test_module();
    const ChildResult r = run_child([&] {
        run_files_checks("cwd_tests", {dir_arg, expect_arg});
        if (::testing::Test::HasFailure())
            _exit(1);
    });
    EXPECT_TRUE(r.exited && r.code == 0) << r.output;
}

TEST(FilePaths, PlainForwards) {
    ScratchDir dir;
    ASSERT_EQ(symlink("target", dir.at("link").c_str()), 0);
    const std::string work = dir.at("work");
    std::filesystem::create_directory(work);
    run_files_checks("forward_file_tests", {guest_string(work), guest_string(dir.at("link"))});
}

TEST(FilePaths, FnmatchWithTheGuestsFlagNumbers) {
    run_files_checks("fnmatch_tests");
}

TEST(FilePaths, FixedAnswers) {
    ScratchDir dir;
    run_files_checks("fixed_answer_tests", {guest_string(dir.file("plain", "x")), guest_string(dir.at("never"))});
}

TEST(FilePaths, UtimeAndUtimesSetNow) {
    ScratchDir dir;
    const std::string path = dir.file("stamped", "x");
    for (std::uint32_t which : {0u, 1u}) {
        const timeval old[2] = {{1000, 0}, {1000, 0}};
        ASSERT_EQ(utimes(path.c_str(), old), 0);
        const std::time_t before = std::time(nullptr);
        EXPECT_EQ(call_files("touch_file", {guest_string(path), which}), 0u) << which;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_GE(st.st_mtim.tv_sec, before - 1) << which;
        EXPECT_GE(st.st_atim.tv_sec, before - 1) << which;
    }
}

TEST(FilePaths, HeapQueries) {
    run_files_checks("heap_query_tests");
}

}  // namespace
