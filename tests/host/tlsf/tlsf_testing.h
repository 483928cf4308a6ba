// Helpers for the allocator tests: aligned scratch memory and views of a pool's blocks.
#pragma once
#include <tlsf.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

// Scratch memory aligned to 64 bytes; freed on destruction.
class Arena {
public:
    explicit Arena(std::size_t bytes)
        : mem_(static_cast<char*>(std::aligned_alloc(64, (bytes + 63) & ~std::size_t{63}))),
          size_(bytes) {}
    char* data() const { return mem_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> mem_;
    std::size_t size_;
};

struct BlockInfo {
    char* ptr;
    std::size_t size;
    bool used;
    bool operator==(const BlockInfo&) const = default;
};

// The blocks of a pool in address order.
inline std::vector<BlockInfo> pool_blocks(pool_t pool) {
    std::vector<BlockInfo> out;
    tlsf_walk_pool(
        pool,
        [](void* ptr, std::size_t size, int used, void* user) {
            static_cast<std::vector<BlockInfo>*>(user)->push_back(
                {static_cast<char*>(ptr), size, used != 0});
        },
        &out);
    return out;
}

inline std::vector<BlockInfo> free_blocks(pool_t pool) {
    std::vector<BlockInfo> out;
    for (const BlockInfo& b : pool_blocks(pool))
        if (!b.used)
            out.push_back(b);
    return out;
}

// The smallest request that a search maps to the list holding a free block of size.
inline std::size_t request_for_block(std::size_t size) {
    if (size < 256)
        return size;
    const int f = std::bit_width(size) - 1;
    return size & ~((std::size_t{1} << (f - 5)) - 1);
}

// Allocates until the pool has no free block left; returns the new pointers.
inline std::vector<void*> fill_pool(tlsf_t t, pool_t pool) {
    std::vector<void*> got;
    for (std::vector<BlockInfo> f = free_blocks(pool); !f.empty(); f = free_blocks(pool)) {
        void* p = tlsf_malloc(t, request_for_block(f.front().size));
        if (!p) {
            ADD_FAILURE() << "no block for a free block of " << f.front().size;
            break;
        }
        got.push_back(p);
    }
    return got;
}

// A control structure with one pool over the whole arena.
struct Heap {
    explicit Heap(std::size_t bytes)
        : arena(bytes),
          t(tlsf_create_with_pool(arena.data(), bytes)),
          pool(tlsf_get_pool(t)),
          payload(((bytes - tlsf_size()) & ~std::size_t{7}) - 16) {}
    // User pointer of the pool's first block.
    char* first() const { return static_cast<char*>(pool) + 8; }
    // The whole pool as one free block, as after creation.
    std::vector<BlockInfo> pristine() const { return {{first(), payload, false}}; }
    bool has_adjacent_free_blocks() const {
        const auto b = pool_blocks(pool);
        for (std::size_t i = 1; i < b.size(); ++i)
            if (!b[i - 1].used && !b[i].used)
                return true;
        return false;
    }

    Arena arena;
    tlsf_t t;
    pool_t pool;
    std::size_t payload;
};

// Allocates blocks of exactly these payloads one after the other from the front of the
// pool, then takes everything that is left.
inline std::vector<void*> carve(Heap& h, const std::vector<std::size_t>& sizes) {
    std::vector<void*> out;
    for (std::size_t s : sizes) {
        void* p = tlsf_malloc(h.t, s);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(tlsf_block_size(p), s);
        if (!out.empty()) {
            EXPECT_EQ(static_cast<char*>(p),
                      static_cast<char*>(out.back()) + tlsf_block_size(out.back()) + 8);
        }
        out.push_back(p);
    }
    fill_pool(h.t, h.pool);
    return out;
}
