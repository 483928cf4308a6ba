// An append-only table whose entries never move: grown under its owner's lock, read by
// index without it, by any thread, once the published size covers the index.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/log.h"

template <typename Entry, std::uint32_t ChunkEntries, std::uint32_t MaxChunks>
class StableTable {
public:
    static constexpr std::uint32_t capacity = ChunkEntries * MaxChunks;

    // Entries published so far.
    std::uint32_t size() const { return size_.load(std::memory_order_acquire); }
    Entry& operator[](std::uint32_t i) { return chunks_[i / ChunkEntries].load(std::memory_order_acquire)[i % ChunkEntries]; }
    const Entry& operator[](std::uint32_t i) const {
        return chunks_[i / ChunkEntries].load(std::memory_order_acquire)[i % ChunkEntries];
    }
    // With the owner's lock held: the slot behind the last entry (value-initialised when
    // its chunk is made), for the caller to fill and then publish. Fatal past capacity,
    // with `what` naming the entries in the message.
    Entry& next(const char* what) {
        const std::uint32_t i = size_.load(std::memory_order_relaxed);
        if (i == capacity)
            log_fatal("JNI: more than %u %s", capacity, what);
        make_chunk(i);
        return (*this)[i];
    }
    // With the owner's lock held: counts the slot that next() gave.
    void publish() { size_.store(size_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    // With the owner's lock held: publishes n more value-initialised entries at once;
    // false (nothing published) when they would pass capacity.
    bool grow(std::uint32_t n) {
        const std::uint32_t i = size_.load(std::memory_order_relaxed);
        if (n > capacity - i)
            return false;
        for (std::uint32_t k = i; k < i + n; ++k)
            make_chunk(k);
        size_.store(i + n, std::memory_order_release);
        return true;
    }

private:
    // Makes the chunk that entry i opens, unless it exists.
    void make_chunk(std::uint32_t i) {
        if (i % ChunkEntries == 0 && !chunks_[i / ChunkEntries].load(std::memory_order_relaxed))
            chunks_[i / ChunkEntries].store(new Entry[ChunkEntries](), std::memory_order_release);
    }

    std::atomic<Entry*> chunks_[MaxChunks] = {};
    std::atomic<std::uint32_t> size_{0};
};
