// Guest address space, page allocator and guest heap. The tests of this binary share one
// process-wide heap; the first test checks the state of a fresh process.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "core/memory/guest_window.h"
#include "core/memory/memory.h"
#include "support.h"

namespace {

void* host(GuestAddr a) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)); }

TEST(GuestSpace, FirstReservationsOfTheProcess) {
    ASSERT_TRUE(guest_heap_init());
    auto regions = guest_heap_regions();
    ASSERT_EQ(1u, regions.size());
    EXPECT_EQ(0x10000000u, regions[0].first);
    EXPECT_EQ(0x14000000u, regions[0].second);
    // A 4 KB page block moves the cursor to the next 64 KB boundary.
    EXPECT_EQ(0x14000000u, guest_alloc_pages(1));
    EXPECT_EQ(0x14010000u, guest_alloc_pages(4096));
}

TEST(GuestSpace, BothViewsShareThePages) {
    GuestAddr a = guest_alloc_pages(8192);
    std::uint8_t* alias = guest_alias_base() + a;
    static_cast<std::uint8_t*>(host(a))[100] = 0x5A;
    EXPECT_EQ(0x5A, alias[100]);
    alias[5000] = 0xA5;
    EXPECT_EQ(0xA5, static_cast<std::uint8_t*>(host(a))[5000]);
    EXPECT_EQ(0, alias[4999]);
    // A probe over a range in use fails and leaves its content alone.
    EXPECT_FALSE(guest_window_map(a, 4096));
    EXPECT_EQ(0x5A, alias[100]);
}

// A foreign mapping right at the cursor makes the probe step over it: by 1 MB for small
// requests, by 16 MB from 16 MB on.
TEST(GuestSpace, ProbeSteps) {
    struct Step { std::uint32_t len; std::uint32_t step; } steps[] = {{0x100000, 0x100000}, {0x4000000, 0x1000000}};
    for (const Step& s : steps) {
        GuestAddr probe = guest_alloc_pages(4096);  // learn the cursor: next is probe + 64 KB
        const std::uintptr_t cursor = probe + 0x10000;
        void* blocker = mmap(reinterpret_cast<void*>(cursor), 4096, PROT_NONE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        ASSERT_EQ(reinterpret_cast<void*>(cursor), blocker);
        errno = 0;
        EXPECT_EQ(cursor + s.step, guest_alloc_pages(s.len)) << s.len;
        EXPECT_EQ(0, errno) << "a probe that met a mapping is no error of the caller";
        munmap(blocker, 4096);
    }
}

TEST(GuestHeap, SmallBlocks) {
    GuestAddr a = guest_malloc(0), b = guest_malloc(1);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_NE(a, b);
    EXPECT_GE(guest_usable_size(a), 24u);
    EXPECT_GE(guest_usable_size(b), 24u);
    EXPECT_EQ(0u, a % 8);
    EXPECT_EQ(0u, guest_usable_size(0));
    guest_free(a);
    guest_free(b);
}

TEST(GuestHeap, Alignment) {
    struct Case { std::uint32_t align, expect; } cases[] = {{4, 8}, {8, 8}, {64, 64}, {4096, 4096},
                                                           {24, 32}, {100, 128}};
    for (const Case& c : cases) {
        GuestAddr p = guest_memalign(c.align, 100);
        ASSERT_NE(0u, p) << c.align;
        EXPECT_EQ(0u, p % c.expect) << c.align;
        guest_free(p);
    }
}

TEST(GuestHeap, ReallocRules) {
    GuestAddr p = guest_realloc(0, 40);
    ASSERT_NE(0u, p);
    std::memset(host(p), 0x33, 40);
    GuestAddr q = guest_realloc(p, 4000);
    ASSERT_NE(0u, q);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(0x33, static_cast<std::uint8_t*>(host(q))[i]);
    EXPECT_EQ(0u, guest_realloc(q, 0));
}

TEST(GuestHeap, StrdupCopies) {
    GuestAddr e = guest_strdup("");
    ASSERT_NE(0u, e);
    EXPECT_EQ('\0', *static_cast<char*>(host(e)));
    GuestAddr s = guest_strdup("ravix");
    EXPECT_STREQ("ravix", static_cast<char*>(host(s)));
    EXPECT_EQ(0u, guest_strdup(nullptr));
}

TEST(GuestHeap, ForeignAddressesAreRefusedAndLogged) {
    GuestAddr page = guest_alloc_pages(4096);
    static_cast<std::uint8_t*>(host(page))[0] = 9;
    struct Case { const char* what; std::function<void()> call; std::string line; } cases[] = {
        {"free of a page", [&] { guest_free(page); }, "free() of non-heap pointer " + hex8(page) + " ignored"},
        {"realloc of a page", [&] { EXPECT_EQ(0u, guest_realloc(page, 64)); },
         "realloc() of non-heap pointer " + hex8(page) + " ignored"},
    };
    for (auto& c : cases) {
        testing::internal::CaptureStderr();
        c.call();
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(c.line)) << c.what;
    }
    EXPECT_EQ(9, static_cast<std::uint8_t*>(host(page))[0]);
    guest_free(0);  // nothing
}

TEST(GuestHeap, DoubleFreeIsRefused) {
    GuestAddr p = guest_malloc(64);
    GuestAddr keep = guest_malloc(64);  // keeps p from merging away
    guest_free(p);
    testing::internal::CaptureStderr();
    guest_free(p);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("free() of unallocated block"));
    GuestAddr again = guest_malloc(64);
    EXPECT_NE(0u, again);
    guest_free(again);
    guest_free(keep);
}

// Growth: the first pool full, a small request adds 32 MB; 40 MB adds 41 MB; 64 MB + 8
// still fits after its own growth; a request larger than the guest space fails at once.
TEST(GuestHeap, Growth) {
    std::vector<GuestAddr> fill;
    while (guest_heap_regions().size() == 1)
        fill.push_back(guest_malloc(0x100000));
    auto regions = guest_heap_regions();
    ASSERT_EQ(2u, regions.size());
    EXPECT_EQ(0x2000000u, regions[1].second - regions[1].first);
    // Fill the 32 MB region too, then ask for 40 MB.
    while (guest_heap_regions().size() == 2)
        fill.push_back(guest_malloc(0x100000));
    regions = guest_heap_regions();
    const std::size_t before = regions.size();
    GuestAddr big = guest_malloc(40u << 20);
    ASSERT_NE(0u, big);
    regions = guest_heap_regions();
    ASSERT_EQ(before + 1, regions.size());
    EXPECT_EQ(41u << 20, regions.back().second - regions.back().first);
    GuestAddr huge = guest_malloc(0x4000008);
    EXPECT_NE(0u, huge);
    // An aligned request that needs a region of its own gets one big enough for the
    // allocator's aligned search.
    GuestAddr aligned = guest_memalign(0x10000, 48u << 20);
    ASSERT_NE(0u, aligned);
    EXPECT_EQ(0u, aligned % 0x10000);
    guest_free(aligned);
    const std::size_t count = guest_heap_regions().size();
    EXPECT_EQ(0u, guest_malloc(0xF0000000u));
    EXPECT_EQ(0u, guest_memalign(16, 0xFFFFFFF0u));
    EXPECT_EQ(count, guest_heap_regions().size());
    guest_free(huge);
    guest_free(big);
    for (GuestAddr a : fill)
        guest_free(a);
}

}  // namespace
