// Mapping handlers from guest code: file and anonymous mappings, munmap of what mmap did
// and did not hand out, and a range that munmap gave back and mmap hands out again.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/guest_code.h"
#include "core/hle/args.h"
#include "core/memory/guest_window.h"
#include "core/memory/memory.h"
#include "files_guest.h"
#include "hle_support.h"

namespace {

constexpr std::uint32_t mib = 0x100000;

std::string small_file_bytes() {
    std::string s(100, '\0');
    for (int i = 0; i < 100; ++i)
        s[i] = static_cast<char>(i * 3 + 1);
    return s;
}

std::string page_file_bytes() {
    std::string s;
    for (int k = 0; k < 5; ++k)
        s += std::string(4096, static_cast<char>(k + 1));
    return s;
}

// Ends a child with a message when a condition fails (gtest's own checks do not reach the
// parent from there).
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        std::_Exit(1);
    }
}

TEST(FileMmap, FileAndAnonymousPages) {
    ScratchDir dir;
    const int small = open(dir.file("small", small_file_bytes()).c_str(), O_RDWR);
    const int pages = open(dir.file("pages", page_file_bytes()).c_str(), O_RDONLY);
    run_files_checks("mmap_tests", {static_cast<std::uint32_t>(small), static_cast<std::uint32_t>(pages)});
    close(small);
    close(pages);
}

TEST(FileMmap, AnonymousWithFdZeroReadsNothing) {
    ScratchDir dir;
    const std::string data = dir.file("data", "DATA");
    files_test_module();
    const ChildResult r = run_child([&] {
        const int fd = open(data.c_str(), O_RDONLY);
        dup2(fd, 0);
        run_files_checks("anonymous_fd0_tests");
        if (::testing::Test::HasFailure())
            _exit(1);
    });
    EXPECT_TRUE(r.exited && r.code == 0) << r.output;
}

TEST(FileMmap, MappedRangesMayHoldCode) {
    const GuestAddr block = call_files("map_anonymous", {3 * 4096});
    EXPECT_TRUE(guest_code_contains(block));
    EXPECT_TRUE(guest_code_contains(block + 3 * 4096 - 1));
    EXPECT_EQ(call_files("unmap", {block + 4096, 4096}), 0u);
    EXPECT_TRUE(guest_code_contains(block));
    EXPECT_FALSE(guest_code_contains(block + 4096));
    EXPECT_TRUE(guest_code_contains(block + 2 * 4096));
    EXPECT_EQ(call_files("unmap", {block, 3 * 4096}), 0u);
    EXPECT_FALSE(guest_code_contains(block));
    EXPECT_FALSE(guest_code_contains(block + 2 * 4096));

    // mprotect with PROT_EXEC makes a range a code range, whole pages of it.
    const GuestAddr data = guest_memalign(4096, 3 * 4096);
    EXPECT_EQ(call_files("protect", {data + 4096 + 100, 10, 1}), 0u);   // PROT_READ
    EXPECT_FALSE(guest_code_contains(data + 4096));
    EXPECT_EQ(call_files("protect", {data + 4096 + 100, 10, 5}), 0u);   // PROT_READ | PROT_EXEC
    EXPECT_TRUE(guest_code_contains(data + 4096));
    EXPECT_TRUE(guest_code_contains(data + 2 * 4096 - 1));
    EXPECT_FALSE(guest_code_contains(data + 2 * 4096));
    guest_code_remove(data + 4096, 4096);
    guest_free(data);
}

// A guest read of pages that munmap gave back faults; it never sees their old content.
TEST(FileMmap, UnmappedPagesAreGoneForTranslatedCode) {
    files_test_module();
    const ChildResult r = run_child([] {
        const GuestAddr block = call_files("map_anonymous", {4096});
        call_files("fill_words", {block, 1024, 0x01010101});
        require(call_files("sum_words", {block, 1024}) != 0, "mapped pages read back");
        require(call_files("unmap", {block, 4096}) == 0, "munmap answers 0");
        std::fprintf(stderr, "released\n");
        call_files("sum_words", {block, 1024});
        std::fprintf(stderr, "read the released pages\n");
    });
    EXPECT_EQ(r.signal, SIGABRT) << r.output;
    EXPECT_NE(r.output.find("released\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("guest memory fault at"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("read the released pages"), std::string::npos) << r.output;
}

// The page allocator hands a released range out again once the rest of the guest space
// is full: the new mapping reads as zero through the handlers' view and in translated
// code that read the old pages, and code written there is translated anew.
TEST(FileMmap, ReusedRangeShowsZerosEverywhere) {
    files_test_module();
    const ChildResult r = run_child([] {
        const std::uint32_t words = mib / 4;
        constexpr std::uint32_t mov_r0_42 = 0xE3A0002A, mov_r0_7 = 0xE3A00007, bx_lr = 0xE12FFF1E;
        // One 1 MB hole at a 1 MB boundary inside a reservation of our own, the rest of
        // the space full: every probe for 1 MB meets a mapping except at the hole.
        GuestAddr hole;
        {
            std::lock_guard lock(guest_space_mutex());
            const GuestAddr own = guest_space_reserve(16 * mib);
            require(own != 0, "room for the reservation");
            hole = ((own + mib - 1) & ~(mib - 1)) + mib;
            for (std::uint32_t size = 0x40000000; size >= mib; size /= 2)
                while (guest_space_reserve(size) != 0) {
                }
        }
        guest_window_release(hole, mib);

        const GuestAddr first = call_files("map_anonymous", {mib});
        require(first == hole, "mmap takes the hole");
        call_files("fill_words", {first, words, 0x10203040});
        require(call_files("sum_words", {first, words}) != 0, "the pattern reads back");
        *guest_ptr<std::uint32_t>(first + 0x1000) = mov_r0_42;
        *guest_ptr<std::uint32_t>(first + 0x1004) = bx_lr;
        require(static_cast<std::uint32_t>(call_guest(first + 0x1000, nullptr, 0)) == 42, "code in the mapping runs");
        require(call_files("unmap", {first, mib}) == 0, "munmap answers 0");

        const GuestAddr second = call_files("map_anonymous", {mib});
        require(second == hole, "mmap takes the hole again");
        const std::vector<std::uint8_t> zeros(mib);
        require(std::memcmp(guest_ptr(second), zeros.data(), mib) == 0, "zero in the handlers' view");
        require(call_files("sum_words", {second, words}) == 0, "zero in translated code");
        *guest_ptr<std::uint32_t>(second + 0x1000) = mov_r0_7;
        *guest_ptr<std::uint32_t>(second + 0x1004) = bx_lr;
        require(static_cast<std::uint32_t>(call_guest(second + 0x1000, nullptr, 0)) == 7, "new code is translated");
    });
    EXPECT_TRUE(r.exited && r.code == 0) << r.output;
}

// Guest threads that map, use and unmap pages at the same time each see only their own
// pages, and every page given back is gone from the code ranges.
TEST(FileMmap, ThreadsMapAndUnmapAtOnce) {
    files_test_module();
    constexpr int threads = 4, rounds = 200;
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                const std::uint32_t pages = 1 + (i + t) % 3;
                const GuestAddr block = call_files("map_anonymous", {pages * 4096});
                const std::uint32_t words = pages * 1024, base = static_cast<std::uint32_t>(t << 24 | i);
                if (call_files("sum_words", {block, words}) != 0)
                    ++wrong;
                call_files("fill_words", {block, words, base});
                // sum of base + k for k < words
                if (call_files("sum_words", {block, words}) != base * words + words * (words - 1) / 2)
                    ++wrong;
                if (call_files("unmap", {block, pages * 4096}) != 0 || guest_code_contains(block))
                    ++wrong;
            }
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
