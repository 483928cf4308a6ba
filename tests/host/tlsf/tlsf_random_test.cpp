// Long random sequences of malloc/free/realloc/memalign checked against a shadow model of
// the live blocks; pools are added while the sequence runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "tlsf_testing.h"

namespace {

// Drives one allocator through a long seeded sequence of calls and compares it with a record of
// what should be live. Each step allocates, frees or reallocates; a new block is checked for
// alignment, bounds and overlap, then filled with a pattern that later steps look for. live_ and
// order_ hold the same blocks, one by address and one for picking victims, so they must change
// together. At the end the blocks are freed in shuffled order and each pool must be one free block
// again.
struct Live {
    std::size_t requested;
    std::uint8_t seed;  // content: byte i is seed + i * 13
};

class RandomRun {
public:
    RandomRun() : first_(512 * 1024), rng_(0x7115F) {
        for (int i = 0; i < 3; ++i)
            spare_.emplace_back(256 * 1024 + 4096 * i + 8 * i);
        pools_.push_back(first_.pool);
        // The region starts at the pool, past the control structure that shares this arena.
        regions_.push_back({static_cast<char*>(first_.pool), first_.arena.data() + first_.arena.size()});
    }

    void run(int steps) {
        for (int step = 1; step <= steps; ++step) {
            this->step();
            if (step == steps / 3)
                add_pool();  // a pool while blocks are live, not only on exhaustion
            if (step % 2000 == 0)
                verify_all();
            // ASSERT_* returns only from the function it stands in, so a failure inside step() or
            // verify_all() has to be picked up here.
            if (testing::Test::HasFatalFailure())
                return;
        }
        verify_all();
        ASSERT_EQ(spare_used_, spare_.size()) << "the run should have used every pool";
        EXPECT_GT(failures_, 0) << "the run should have reached exhaustion";

        // release() reorders and shrinks order_, so the loop walks a copy.
        std::vector<char*> order = order_;
        std::shuffle(order.begin(), order.end(), rng_);
        for (char* p : order)
            release(p);
        ASSERT_EQ(tlsf_check(first_.t), 0);
        for (std::size_t i = 0; i < pools_.size(); ++i) {
            const auto blocks = pool_blocks(pools_[i]);
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_FALSE(blocks[0].used);
            EXPECT_EQ(blocks[0].ptr, static_cast<char*>(pools_[i]) + 8);
            EXPECT_EQ(blocks[0].size, regions_[i].payload());
        }
    }

private:
    struct Region {
        char* start;
        char* end;
        // A pool of 262144 bytes gives 262128: the size is cut to a multiple of 8, then 16 go to
        // overhead.
        std::size_t payload() const { return (static_cast<std::size_t>(end - start) & ~std::size_t{7}) - 16; }
    };

    std::size_t random_size() {
        const unsigned r = rng_() % 100;
        if (r < 70)
            return 1 + rng_() % 256;
        if (r < 95)
            return 257 + rng_() % 3840;
        return 4097 + rng_() % 28672;
    }

    void step() {
        const unsigned r = rng_() % 100;
        // Below 400 live blocks the split is 55% allocate, 25% free, 20% reallocate; from 400 on
        // it is 30, 50 and 20, which pulls the count back down.
        const int alloc_share = live_.size() < 400 ? 55 : 30;
        if (live_.empty() || r < static_cast<unsigned>(alloc_share)) {
            const bool aligned = rng_() % 5 == 0;
            const std::size_t size = random_size();
            const std::size_t align = std::size_t{8} << (rng_() % 10);  // 8 .. 4096
            void* p = aligned ? tlsf_memalign(first_.t, align, size) : tlsf_malloc(first_.t, size);
            // A failed request is repeated once after a spare pool is added; it counts as a
            // failure if no spare is left or the repeat fails too.
            if (!p && add_pool())
                p = aligned ? tlsf_memalign(first_.t, align, size) : tlsf_malloc(first_.t, size);
            if (!p) {
                ++failures_;
                return;
            }
            admit(static_cast<char*>(p), size, aligned ? align : 8);
            return;
        }
        // Victims are chosen by admission order, not by address, so the run does not
        // depend on where the arenas happen to lie.
        char* old = order_[rng_() % order_.size()];
        auto it = live_.find(old);
        if (r < 80) {
            release(old);
            return;
        }
        const Live was = it->second;
        const std::size_t size = random_size();
        check_content(old, was);
        // The model drops the block first: if realloc keeps the address, admit() would otherwise
        // find the old entry there and report an overlap.
        live_.erase(it);
        forget(old);
        char* p = static_cast<char*>(tlsf_realloc(first_.t, old, size));
        // random_size() is at least 1, so null means failure here and not a free by size 0.
        if (!p) {
            // The old block is left as it was.
            ++failures_;
            ASSERT_TRUE(tlsf_block_is_used(old));
            ASSERT_GE(tlsf_block_size(old), was.requested);
            live_[old] = was;
            order_.push_back(old);
            check_content(old, was);
            return;
        }
        // The common prefix survives, wherever the block now is.
        const Live kept{std::min(was.requested, size), was.seed};
        // Must come before admit(), which overwrites the block with a new pattern.
        check_content(p, kept);
        admit(p, size, 8);
    }

    void admit(char* p, std::size_t size, std::size_t align) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << size;
        const std::size_t usable = tlsf_block_size(p);
        ASSERT_GE(usable, size);
        ASSERT_TRUE(tlsf_block_is_used(p));
        bool inside = false;
        for (const Region& r : regions_)
            inside |= p >= r.start + 8 && p + usable <= r.end;
        ASSERT_TRUE(inside) << static_cast<void*>(p);
        // No overlap with the live neighbours on either side.
        auto next = live_.lower_bound(p);
        // An entry at p itself fails too, so an address handed out twice is caught.
        if (next != live_.end()) {
            ASSERT_LE(p + usable, next->first);
        }
        if (next != live_.begin()) {
            auto prev = std::prev(next);
            ASSERT_LE(prev->first + tlsf_block_size(prev->first), p);
        }
        const Live l{size, static_cast<std::uint8_t>(rng_())};
        // 13 is odd, so the pattern repeats only after 256 bytes; with seed 250, byte 1 is 263 cut
        // to 7.
        for (std::size_t i = 0; i < size; ++i)
            p[i] = static_cast<char>(l.seed + i * 13);
        live_[p] = l;
        order_.push_back(p);
    }

    // The last entry takes the place of p, which avoids shifting the rest; p must be present.
    void forget(char* p) {
        auto at = std::find(order_.begin(), order_.end(), p);
        *at = order_.back();
        order_.pop_back();
    }

    void release(char* p) {
        check_content(p, live_.at(p));
        live_.erase(p);
        forget(p);
        tlsf_free(first_.t, p);
        ASSERT_FALSE(tlsf_block_is_used(p));
    }

    void check_content(const char* p, const Live& l) {
        for (std::size_t i = 0; i < l.requested; ++i)
            if (p[i] != static_cast<char>(l.seed + i * 13))
                FAIL() << "byte " << i << " of " << static_cast<const void*>(p) << " changed";
    }

    bool add_pool() {
        if (spare_used_ == spare_.size())
            return false;
        Arena& a = spare_[spare_used_++];
        pool_t p = tlsf_add_pool(first_.t, a.data(), a.size());
        EXPECT_EQ(p, a.data());
        // pools_ and regions_ share an index, which the payload checks rely on.
        pools_.push_back(p);
        regions_.push_back({a.data(), a.data() + a.size()});
        return true;
    }

    // The pools hold exactly the live blocks, free blocks never touch, every block is
    // accounted for, and the lists agree with the blocks.
    void verify_all() {
        ASSERT_EQ(tlsf_check(first_.t), 0);
        std::size_t used = 0;
        for (std::size_t i = 0; i < pools_.size(); ++i) {
            ASSERT_EQ(tlsf_check_pool(pools_[i]), 0);
            std::size_t total = 0;
            bool prev_free = false;
            for (const BlockInfo& b : pool_blocks(pools_[i])) {
                // Each block costs 8 bytes of header, so blocks of 104 and 40 sum to 160; less one
                // header, that is the 152 a single block would hold.
                total += b.size + 8;
                ASSERT_FALSE(prev_free && !b.used) << "adjacent free blocks";
                prev_free = !b.used;
                if (b.used) {
                    ++used;
                    ASSERT_EQ(live_.count(b.ptr), 1u) << static_cast<void*>(b.ptr);
                }
            }
            ASSERT_EQ(total - 8, regions_[i].payload());
        }
        // With each used block found in live_ above, equal counts mean that no live block is
        // missing from the pools.
        ASSERT_EQ(used, live_.size());
        for (const auto& [p, l] : live_)
            check_content(p, l);
    }

    Heap first_;
    std::vector<Arena> spare_;
    std::size_t spare_used_ = 0;
    std::vector<pool_t> pools_;
    std::vector<Region> regions_;
    std::map<char*, Live> live_;
    std::vector<char*> order_;  // live blocks in admission order
    std::mt19937_64 rng_;
    int failures_ = 0;
};

TEST(TlsfRandom, ShadowModelHolds) {
    RandomRun run;
    run.run(60000);
}

}  // namespace
