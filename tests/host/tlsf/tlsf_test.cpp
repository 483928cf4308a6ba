// Allocator behaviour on fresh pools: sizes, list mapping, splitting, coalescing,
// realloc, memalign, pool addition and the consistency checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>

#include "tlsf_testing.h"

namespace {

// Pins down the allocator's exact results on known layouts: which block a request gets, how large
// it is and what stays free around it. Many tests run a table of cases, prepare a pool with
// carve() or fill_pool(), make one call and compare the walk of the pool with the expected blocks.
// The fixture checks consistency after each of its tests, so a test must leave the headers intact
// and remove pools whose memory it owns. Death tests make the failing call in a child process and
// match the assertion text.
constexpr std::size_t two_gb4 = std::size_t{1} << 32;

// The word in front of a user pointer holds the block size, a multiple of 8, with flags in the low
// bits: 1 for a free block, 2 for a free predecessor. A used block of 64 behind a used one reads
// 64, and 65 once it is freed.
std::size_t header_word(void* p) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 8); }
void set_header_word(void* p, std::size_t v) {
    *reinterpret_cast<std::size_t*>(static_cast<char*>(p) - 8) = v;
}

class Tlsf : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(tlsf_check(t), 0);
        EXPECT_EQ(tlsf_check_pool(pool), 0);
    }

    // Declared first, because the members below are initialised from it. 65536 bytes less 6536 for
    // the control structure and 16 of overhead leave a payload of 58984.
    Heap h{64 * 1024};
    tlsf_t t = h.t;
    pool_t pool = h.pool;
    std::size_t payload = h.payload;
};

TEST(TlsfParams, MatchTheBuild) {
    EXPECT_EQ(tlsf_size(), 6536u);
    EXPECT_EQ(tlsf_align_size(), 8u);
    EXPECT_EQ(tlsf_block_size_min(), 24u);
    EXPECT_EQ(tlsf_block_size_max(), two_gb4);
    EXPECT_EQ(tlsf_pool_overhead(), 16u);
    EXPECT_EQ(tlsf_alloc_overhead(), 8u);
}

TEST(TlsfPool, SixtyFourMegabytesIsOneFreeBlock) {
    Heap h(0x4000000);
    ASSERT_EQ(h.t, static_cast<void*>(h.arena.data()));
    EXPECT_EQ(h.pool, h.arena.data() + 6536);
    // 67102312 bytes. Lists in this range are 1 MB apart, so the block sits in the 63 MB list,
    // while a request for its full size starts looking at 64 MB. request_for_block() gives
    // 66060288, exactly 63 MB, which succeeds.
    const std::size_t payload = 0x4000000 - 6536 - 16;
    EXPECT_EQ(pool_blocks(h.pool), (std::vector<BlockInfo>{{h.first(), payload, false}}));
    EXPECT_EQ(tlsf_check(h.t), 0);

    // Good fit: a search rounds up to the next list, so the whole block is found only
    // by a request no larger than the smallest size of its list.
    EXPECT_EQ(tlsf_malloc(h.t, payload), nullptr);
    EXPECT_FALSE(tlsf_pool_fits(0x4000000 - 6536, payload));
    EXPECT_TRUE(tlsf_pool_fits(0x4000000 - 6536, request_for_block(payload)));
    void* p = tlsf_malloc(h.t, request_for_block(payload));
    EXPECT_EQ(p, h.first());
    tlsf_free(h.t, p);
    EXPECT_EQ(pool_blocks(h.pool), h.pristine());
}

struct PayloadCase {
    std::size_t request;
    std::size_t payload;  // 0: the request fails
};

TEST_F(Tlsf, RequestSizesAdjust) {
    // Sizes go up to a multiple of 8 and to at least 24. 2^32 - 7 rounds to 2^32, which is too
    // large, and SIZE_MAX - 6 would wrap to 0 when rounded, so both must fail instead of yielding
    // a small block.
    const PayloadCase cases[] = {
        {1, 24}, {8, 24}, {16, 24}, {24, 24}, {25, 32}, {31, 32}, {33, 40}, {255, 256},
        {257, 264}, {0, 0}, {two_gb4 - 7, 0}, {two_gb4, 0}, {SIZE_MAX, 0}, {SIZE_MAX - 6, 0},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.request);
        void* p = tlsf_malloc(t, c.request);
        if (c.payload == 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        EXPECT_EQ(tlsf_block_size(p), c.payload);
        tlsf_free(t, p);
    }
    EXPECT_EQ(tlsf_block_size(nullptr), 0u);
}

TEST_F(Tlsf, BlocksFollowEachOtherInThePool) {
    void* a = tlsf_malloc(t, 100);
    void* b = tlsf_malloc(t, 40);
    // Header 8 bytes before the pool, user pointer 16 bytes into the header.
    EXPECT_EQ(a, h.first());
    EXPECT_EQ(b, static_cast<char*>(a) + 104 + 8);
    EXPECT_EQ(pool_blocks(pool),
              (std::vector<BlockInfo>{{static_cast<char*>(a), 104, true},
                                      {static_cast<char*>(b), 40, true},
                                      {static_cast<char*>(b) + 48, payload - 104 - 40 - 16, false}}));
}

struct ListCase {
    const char* what;
    std::vector<std::size_t> blocks;  // carved in this order
    std::vector<int> freed;           // indices into blocks, freed in this order
    std::size_t request;
    int expected;  // index of the block that the request gets
    std::size_t usable;
};

// Free blocks sit between used ones, so each stays in its own list; which one a request
// gets shows the list mapping (lists are LIFO: the last freed block of a list is its head).
TEST_F(Tlsf, RequestsPickTheirList) {
    // Below 256 lists are 8 bytes apart; above, each power of two is cut into 32. From 512 the
    // step is 16: a block of 1000 lies in (1000 - 512) / 16 = 30, but a request for 1000 is raised
    // by 15 to 1015 and starts at 31. Splitting needs 32 spare bytes, 8 for a header and 24 for
    // the smallest payload: 56 - 24 is enough, 48 - 24 is not.
    const ListCase cases[] = {
        {"the last freed block of a list is its head", {64, 24, 64, 24}, {0, 2}, 64, 2, 64},
        {"248 (0,31) and 256 (1,0) are distinct lists", {248, 24, 256, 24}, {0, 2}, 241, 0, 248},
        {"255 searches (1,0)", {248, 24, 256, 24}, {2, 0}, 255, 2, 256},
        {"256 (1,0) and 264 (1,1) are distinct lists", {256, 24, 264, 24}, {0, 2}, 256, 0, 256},
        {"257 searches from (1,1) up", {256, 24, 264, 24}, {2, 0}, 257, 2, 264},
        {"1000 searches (2,31) and skips an exact fit in (2,30)", {1000, 24, 2048, 24}, {0, 2}, 1000, 2, 1000},
        {"992 searches (2,30)", {1000, 24, 2048, 24}, {2, 0}, 992, 0, 1000},
        {"a block of 48 is not split for 24", {48, 24}, {0}, 24, 0, 48},
        {"a block of 56 is split for 24", {56, 24}, {0}, 24, 0, 24},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        Heap f(64 * 1024);
        // carve() also takes the rest of the pool, so the blocks freed below are the only free
        // ones.
        std::vector<void*> blocks = carve(f, c.blocks);
        for (int i : c.freed)
            tlsf_free(f.t, blocks[i]);
        void* p = tlsf_malloc(f.t, c.request);
        EXPECT_EQ(p, blocks[c.expected]);
        EXPECT_EQ(tlsf_block_size(p), c.usable);
        EXPECT_EQ(tlsf_check(f.t), 0);
        EXPECT_EQ(tlsf_check_pool(f.pool), 0);
    }
}

enum class Order { forward, reverse, even_then_odd, shuffled_1, shuffled_2 };

TEST_F(Tlsf, FreeInAnyOrderCoalescesToOneBlock) {
    for (Order order : {Order::forward, Order::reverse, Order::even_then_odd, Order::shuffled_1,
                        Order::shuffled_2}) {
        SCOPED_TRACE(static_cast<int>(order));
        // Seeded anew for each order, so the same block sizes are freed each time.
        std::mt19937 rng(7);
        std::vector<void*> blocks;
        while (void* p = tlsf_malloc(t, 1 + rng() % 700))
            blocks.push_back(p);
        // The loop stops at the first size that does not fit; this takes what is still free, so
        // that no gap is left.
        const auto rest = fill_pool(t, pool);
        blocks.insert(blocks.end(), rest.begin(), rest.end());
        ASSERT_TRUE(free_blocks(pool).empty());
        ASSERT_GT(blocks.size(), 100u);

        std::vector<std::size_t> idx(blocks.size());
        std::iota(idx.begin(), idx.end(), 0);
        if (order == Order::reverse)
            std::reverse(idx.begin(), idx.end());
        // Five blocks go 0, 2, 4, 1, 3: the first three merge with nothing, then 1 and 3 each join
        // free blocks on both sides.
        if (order == Order::even_then_odd)
            std::stable_partition(idx.begin(), idx.end(), [](std::size_t i) { return i % 2 == 0; });
        if (order == Order::shuffled_1 || order == Order::shuffled_2)
            std::shuffle(idx.begin(), idx.end(), std::mt19937(order == Order::shuffled_1 ? 1 : 2));
        for (std::size_t i : idx) {
            tlsf_free(t, blocks[i]);
            ASSERT_FALSE(h.has_adjacent_free_blocks());
        }
        ASSERT_EQ(tlsf_check(t), 0);
        EXPECT_EQ(pool_blocks(pool), h.pristine());
    }
}

struct ReallocCase {
    bool next_free;  // layout [A 64][B 128][guard]; B freed or not
    std::size_t size;
    bool same;
    std::size_t usable;
};

TEST_F(Tlsf, ReallocInPlaceOrMoved) {
    // A and B with the header between them make 64 + 8 + 128 = 200 bytes. A size of 150 becomes
    // 152 and leaves 48, enough for a free block; 180 becomes 184 and leaves 16, less than the 32
    // a block needs, so all 200 are kept.
    const ReallocCase cases[] = {
        {true, 40, true, 64},    // shrink by less than a free block: kept whole
        {true, 32, true, 32},    // tail of 24 freed and merged with B
        {false, 32, true, 32},   // tail freed before a used neighbour
        {true, 64, true, 64},
        {true, 150, true, 152},  // grows into B, the rest of B stays free
        {true, 180, true, 200},  // grows into B, rest too small to split
        {true, 200, true, 200},  // exactly A + B
        {true, 201, false, 208}, // does not fit: moves
        {false, 72, false, 72},  // used neighbour: moves
    };
    for (const ReallocCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.next_free << " " << c.size);
        Heap f(64 * 1024);
        std::vector<void*> b = carve(f, {64, 128, 24, 512, 24});
        tlsf_free(f.t, b[3]);  // room for a moved block
        if (c.next_free)
            tlsf_free(f.t, b[1]);
        std::memset(b[0], 0x5A, 64);
        void* p = tlsf_realloc(f.t, b[0], c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p == b[0], c.same);
        EXPECT_EQ(tlsf_block_size(p), c.usable);
        const std::string want(std::min<std::size_t>(64, c.size), '\x5A');
        EXPECT_EQ(std::string(static_cast<char*>(p), want.size()), want);
        EXPECT_FALSE(f.has_adjacent_free_blocks());
        EXPECT_EQ(tlsf_check(f.t), 0);
        EXPECT_EQ(tlsf_check_pool(f.pool), 0);
        // Everything in front of the guard is accounted for.
        std::size_t front = 0;
        for (const BlockInfo& i : pool_blocks(f.pool)) {
            if (i.ptr == b[2])
                break;
            front += i.size + 8;
        }
        // A moved block lands behind the guard, so the sum stays 208 in each case. For size 32: 32
        // + 8 for A, then 24 + 8 + 128 + 8 for its tail merged with B.
        EXPECT_EQ(front, 64u + 128u + 16u);
    }
}

TEST_F(Tlsf, ReallocEdgeCases) {
    void* p = tlsf_realloc(t, nullptr, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(tlsf_block_size(p), 104u);
    std::memset(p, 0x33, 100);
    // Sizes that cannot be adjusted fail and leave the block alone.
    for (std::size_t huge : {two_gb4 - 7, two_gb4, SIZE_MAX}) {
        EXPECT_EQ(tlsf_realloc(t, p, huge), nullptr);
        EXPECT_TRUE(tlsf_block_is_used(p));
        EXPECT_EQ(tlsf_block_size(p), 104u);
        EXPECT_EQ(tlsf_check(t), 0);
    }
    // No room anywhere: null, old block intact.
    const auto rest = fill_pool(t, pool);
    // fill_pool() has also taken the space behind p, so it can neither grow in place nor move.
    EXPECT_EQ(tlsf_realloc(t, p, 4096), nullptr);
    EXPECT_EQ(tlsf_block_size(p), 104u);
    EXPECT_EQ(std::string(static_cast<char*>(p), 100), std::string(100, '\x33'));
    for (void* r : rest)
        tlsf_free(t, r);
    // Size 0 frees.
    EXPECT_EQ(tlsf_realloc(t, p, 0), nullptr);
    EXPECT_FALSE(tlsf_block_is_used(p));
    EXPECT_EQ(pool_blocks(pool), h.pristine());
}

struct GapCase {
    std::size_t natural_gap;  // distance from the free block to the next 64-byte boundary
    std::size_t gap;          // gap actually cut off in front
};

TEST_F(Tlsf, MemalignReturnsTheGapToTheFreeLists) {
    // A gap goes back to the lists as a block, which takes at least 32 bytes. 8 and 24 are too
    // small, so the address moves on by another 64; 0, 32 and 56 stay as they are.
    const GapCase cases[] = {{0, 0}, {8, 72}, {24, 88}, {32, 32}, {56, 56}};
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.natural_gap);
        Heap f(64 * 1024);
        // The 128 in the sum below keeps the unsigned arithmetic from wrapping, as 64 - 56 - 56
        // would.
        const auto q = reinterpret_cast<std::uintptr_t>(f.first());
        // A first block that leaves the free block's user pointer natural_gap short of 64.
        std::size_t first = (64 - c.natural_gap - (q + 8) % 64 + 128) % 64;
        // The smallest payload is 24, so a shorter first block would be rounded up and spoil the
        // position; 64 more keeps the same remainder. With q 16 past a boundary and a gap of 24,
        // first is 16 and becomes 80.
        if (first < 24)
            first += 64;
        char* a = static_cast<char*>(tlsf_malloc(f.t, first));
        ASSERT_EQ(tlsf_block_size(a), first);
        char* free_start = a + first + 8;
        ASSERT_EQ((reinterpret_cast<std::uintptr_t>(free_start) + c.natural_gap) % 64, 0u);

        char* p = static_cast<char*>(tlsf_memalign(f.t, 64, 256));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        EXPECT_EQ(p, free_start + c.gap);
        EXPECT_EQ(tlsf_block_size(p), 256u);
        EXPECT_EQ(tlsf_check(f.t), 0);
        EXPECT_EQ(tlsf_check_pool(f.pool), 0);
        if (c.gap) {
            const auto blocks = pool_blocks(f.pool);
            ASSERT_GE(blocks.size(), 3u);
            // The distance c.gap includes the aligned block's own header, so 72 leaves a payload
            // of 64.
            EXPECT_EQ(blocks[1], (BlockInfo{free_start, c.gap - 8, false}));
            // It is on a free list: an exact request finds it.
            EXPECT_EQ(tlsf_malloc(f.t, c.gap - 8), free_start);
        }
    }
}

struct AlignCase {
    std::size_t align;
    std::size_t size;
    bool fails;
};

TEST_F(Tlsf, MemalignAlignsOrFails) {
    // Alignments under 8 act as 8. For 16384 the search size is 24 + 16384 + 32 rounded to 32768,
    // which fits in 58984; for 32768 it is 65536, which does not. With 2^63 that sum would wrap to
    // 0, yet the request must fail.
    const AlignCase cases[] = {
        {0, 10, false},  {1, 10, false},  {4, 10, false},   {8, 30, false},
        {16, 24, false}, {64, 256, false}, {4096, 100, false}, {16384, 1, false},
        {64, 0, true},
        {32768, 1, true},  // searches for size + align + 32 rounded to align: 64 KB
        {two_gb4, 8, true}, {std::size_t{1} << 40, 8, true}, {std::size_t{1} << 63, 8, true},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.align << " " << c.size);
        void* p = tlsf_memalign(t, c.align, c.size);
        if (c.fails) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % std::max<std::size_t>(c.align, 8), 0u);
        EXPECT_GE(tlsf_block_size(p), c.size);
        EXPECT_EQ(tlsf_check(t), 0);
        tlsf_free(t, p);
    }
    EXPECT_EQ(pool_blocks(pool), h.pristine());
}

struct AddPoolCase {
    std::size_t offset;
    std::size_t bytes;
    const char* message;
    std::size_t payload;  // 0: refused
};

TEST_F(Tlsf, AddPoolChecksAlignmentAndSize) {
    const char* bad_size =
        "tlsf_add_pool: Memory size must be between 0x28 and 0x100000000 bytes.\n";
    // The size is cut to a multiple of 8 and loses 16: 39 leaves 16, under the minimum of 24,
    // while 40 and 47 both leave 24. The oversized rows claim more than the arena holds, so they
    // must be refused before the memory is touched.
    const AddPoolCase cases[] = {
        {4, 1024, "tlsf_add_pool: Memory must be aligned by 8 bytes.\n", 0},
        {1, 1024, "tlsf_add_pool: Memory must be aligned by 8 bytes.\n", 0},
        {0, 0, bad_size, 0},
        {0, 15, bad_size, 0},
        {0, 39, bad_size, 0},
        {0, two_gb4 + 16, bad_size, 0},  // a single block of 2^32 has no list
        {0, SIZE_MAX, bad_size, 0},
        {0, 40, "", 24},
        {0, 47, "", 24},
        {0, 48, "", 32},
        {0, 1024, "", 1008},
    };
    for (const AddPoolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.bytes);
        Arena mem(2048);
        char* at = mem.data() + c.offset;
        testing::internal::CaptureStdout();
        pool_t p = tlsf_add_pool(t, at, c.bytes);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        if (c.payload == 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_EQ(p, at);
        EXPECT_EQ(pool_blocks(p), (std::vector<BlockInfo>{{at + 8, c.payload, false}}));
        // The sentinel closes the pool within bytes & ~7.
        EXPECT_EQ(header_word(at + (c.bytes & ~std::size_t{7})), 2u);
        EXPECT_EQ(tlsf_check(t), 0);
        // mem is released at the end of each round, so the pool must leave the free lists first.
        tlsf_remove_pool(t, p);
        EXPECT_EQ(tlsf_check(t), 0);
    }
}

TEST(TlsfCreate, RefusesMisalignedMemory) {
    Arena mem(16384);
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create(mem.data() + 4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tlsf_create: Memory must be aligned to 8 bytes.\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(tlsf_create_with_pool(mem.data() + 4, 16000), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("tlsf_create: Memory must be aligned to 8 bytes.\n", 0), 0u) << out;
}

TEST_F(Tlsf, AddedPoolsServeAndRemovedPoolsDoNot) {
    fill_pool(t, pool);
    EXPECT_EQ(tlsf_malloc(t, 100), nullptr);
    Arena second(4096);
    ASSERT_EQ(tlsf_add_pool(t, second.data(), second.size()), second.data());
    tlsf_remove_pool(t, second.data());
    // Removing the pool must also take its free block off the lists, or this request would be
    // served from it.
    EXPECT_EQ(tlsf_malloc(t, 100), nullptr);
    EXPECT_EQ(tlsf_check(t), 0);

    ASSERT_EQ(tlsf_add_pool(t, second.data(), second.size()), second.data());
    char* p = static_cast<char*>(tlsf_malloc(t, 100));
    EXPECT_EQ(p, second.data() + 8);
    void* q = tlsf_memalign(t, 256, 100);
    ASSERT_NE(q, nullptr);
    EXPECT_GE(static_cast<char*>(q), second.data());
    EXPECT_LT(static_cast<char*>(q), second.data() + second.size());
    tlsf_free(t, p);
    tlsf_free(t, q);
    EXPECT_EQ(pool_blocks(second.data()),
              (std::vector<BlockInfo>{{second.data() + 8, 4096 - 16, false}}));
    EXPECT_EQ(tlsf_check_pool(second.data()), 0);
    // second is destroyed before TearDown() runs, so its pool has to go first; that needs its
    // first block to be free.
    tlsf_remove_pool(t, second.data());
}

struct FitCase {
    std::size_t pool_bytes;
    std::size_t request;
    bool fits;
};

TEST(TlsfPoolFits, AgreesWithAllocation) {
    // From 32 to 64 MB lists are 1 MB apart. 40 MB is the start of a list, and the 41 MB pool has
    // its block there; one byte more searches from 41 MB, which that pool misses by its 16 bytes
    // of overhead.
    const FitCase table[] = {
        {0x2900000, 0x2800000, true},       // 41 MB pool, 40 MB request
        {0x2900000, 0x2800000 + 1, false},  // rounding reaches the next list
        {0x2A00000, 0x2800000 + 1, true},
        {0x4000000 - 6536, 0x3FF0000, false},
        {40, 24, true}, {40, 25, false}, {39, 1, false}, {1024, 0, false},
        {two_gb4 + 16, 1, false},
    };
    for (const FitCase& c : table)
        EXPECT_EQ(tlsf_pool_fits(c.pool_bytes, c.request), c.fits)
            << c.pool_bytes << " " << c.request;

    // Exhaustively against the allocator itself for small pools.
    Arena control(tlsf_size());
    Arena mem(24 * 1024);
    tlsf_t t = tlsf_create(control.data());
    for (std::size_t bytes = 40; bytes <= mem.size(); bytes += bytes < 2048 ? 8 : 72) {
        const std::size_t payload = (bytes & ~std::size_t{7}) - 16;
        // Requests run from 700 below the payload to 8 above it, around the point where the answer
        // changes. Up to 24 KB lists are at most 512 apart, so rounding moves that point by less
        // than 700. The test on payload avoids an unsigned wrap.
        for (std::size_t r = payload > 700 ? payload - 700 : 1; r <= payload + 8; r += 5) {
            ASSERT_EQ(tlsf_add_pool(t, mem.data(), bytes), mem.data());
            void* p = tlsf_malloc(t, r);
            ASSERT_EQ(p != nullptr, tlsf_pool_fits(bytes, r)) << bytes << " " << r;
            // p is null when nothing fits, and the free then does nothing. Adding and removing the
            // pool for each request lets each one meet a single untouched block.
            tlsf_free(t, p);
            tlsf_remove_pool(t, mem.data());
        }
    }
}

TEST_F(Tlsf, DefaultWalkerPrintsEachBlock) {
    void* a = tlsf_malloc(t, 32);
    char* rest = static_cast<char*>(a) + 40;
    char line[128];
    std::string want;
    std::snprintf(line, sizeof line, "\t%p used size: %x (%p)\n", a, 32u, static_cast<char*>(a) - 16);
    want += line;
    // The address in brackets lies 16 bytes before the user pointer. The rest has 58984 - 40 =
    // 58944 bytes, printed in hex as e640.
    std::snprintf(line, sizeof line, "\t%p free size: %x (%p)\n", static_cast<void*>(rest),
                  static_cast<unsigned>(payload - 40), static_cast<void*>(rest - 16));
    want += line;
    testing::internal::CaptureStdout();
    tlsf_walk_pool(pool, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), want);
}

TEST_F(Tlsf, BlockIsUsedTracksTheFreeBit) {
    void* a = tlsf_malloc(t, 50);
    void* b = tlsf_memalign(t, 128, 50);
    EXPECT_FALSE(tlsf_block_is_used(nullptr));
    EXPECT_TRUE(tlsf_block_is_used(a));
    EXPECT_TRUE(tlsf_block_is_used(b));
    tlsf_free(t, a);
    EXPECT_FALSE(tlsf_block_is_used(a));
    EXPECT_TRUE(tlsf_block_is_used(b));
    tlsf_free(t, b);
    EXPECT_FALSE(tlsf_block_is_used(b));
}

using TlsfDeathTest = Tlsf;

// Matches what assert prints in front of its message; the line number is left open so that edits
// to the source do not break the tests.
constexpr const char* where = R"(\.\./src/tlsf/tlsf\.cpp:[0-9]+: )";

TEST_F(TlsfDeathTest, DoubleFreeAborts) {
    void* a = tlsf_malloc(t, 50);
    // Keeps a from merging with the free rest, so it stays a free block of its own.
    tlsf_malloc(t, 50);
    tlsf_free(t, a);
    EXPECT_DEATH(tlsf_free(t, a), std::string(where) +
                     R"(tlsf_free: Assertion `!block_is_free\(block\) && "block already marked as free"' failed)");
    EXPECT_DEATH(tlsf_realloc(t, a, 10), std::string(where) +
                     R"(tlsf_realloc: Assertion `!block_is_free\(block\) && "block already marked as free"' failed)");
}

TEST_F(TlsfDeathTest, AlignmentMustBeAPowerOfTwo) {
    // 48 & 47 is 32, not 0, so 48 is no power of two; 0 itself is accepted.
    EXPECT_DEATH(tlsf_memalign(t, 48, 10), std::string(where) +
                     R"(tlsf_memalign: Assertion `is_power_of_two_or_zero\(align\) && "must align to a power of two"' failed)");
}

TEST_F(TlsfDeathTest, ChecksCatchCorruptHeaders) {
    void* a = tlsf_malloc(t, 64);
    void* b = tlsf_malloc(t, 64);
    void* c = tlsf_malloc(t, 64);
    // A used fourth block keeps c from merging into the free rest when it is freed.
    tlsf_malloc(t, 64);
    tlsf_free(t, c);
    const std::size_t b_word = header_word(b);
    set_header_word(b, b_word | 2);  // claims a free predecessor
    EXPECT_DEATH(tlsf_check_pool(pool), std::string(where) +
                     "integrity_walker: Assertion `integ->prev_status == this_prev_status");
    // Restored because the child of the next death test starts from this process's memory, and
    // TearDown() checks the same headers.
    set_header_word(b, b_word);
    const std::size_t c_word = header_word(c);
    set_header_word(c, c_word & ~std::size_t{1});  // listed but marked used
    EXPECT_DEATH(tlsf_check(t), std::string(where) + R"(tlsf_check: Assertion `block_is_free\(block\) && "block should be free")");
    set_header_word(c, c_word);
    // a, the pool's first block, is in use, and a pool can be removed only when that block is
    // free.
    EXPECT_DEATH(tlsf_remove_pool(t, pool), std::string(where) + "tlsf_remove_pool: Assertion `block_is_free");
    (void)a;
}

}  // namespace
