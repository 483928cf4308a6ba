// qsort with guest comparators: results against the host's sort, stability, what the
// comparator sees, and the requests it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "jump_guest.h"
#include "support.h"

namespace {

std::vector<std::int32_t> random_ints(std::size_t n, std::int32_t lo, std::int32_t hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::int32_t> dist(lo, hi);
    std::vector<std::int32_t> v(n);
    for (auto& x : v)
        x = dist(gen);
    return v;
}

// The values in a fresh guest block.
std::int32_t* guest_ints(const std::vector<std::int32_t>& values) {
    auto* p = reinterpret_cast<std::int32_t*>(guest_words(static_cast<std::uint32_t>(values.size() + 1)));
    std::memcpy(p, values.data(), values.size() * 4);
    return p;
}

struct IntSortCase {
    const char* function;
    std::size_t count;
    std::int32_t lo, hi;
};

const IntSortCase int_sorts[] = {
    {"sort_ints", 100000, INT32_MIN, INT32_MAX},
    {"sort_ints", 100000, -50, 50},        // many equal values
    {"sort_ints", 129, 0, 1000},           // one element past the first run
    {"sort_ints", 2, 0, 1000},
    {"sort_by_difference", 200, -100000, 100000},
};

TEST(Qsort, IntsEqualTheHostSort) {
    unsigned seed = 1;
    for (const IntSortCase& c : int_sorts) {
        SCOPED_TRACE(std::string(c.function) + " of " + std::to_string(c.count));
        std::vector<std::int32_t> values = random_ints(c.count, c.lo, c.hi, seed++);
        std::int32_t* guest = guest_ints(values);
        const auto count = static_cast<std::uint32_t>(c.count);
        const std::uint32_t calls = call_jump(c.function, {guest_address_of(guest), count});
        std::sort(values.begin(), values.end());
        EXPECT_TRUE(std::equal(values.begin(), values.end(), guest));
        EXPECT_GT(calls, 0u);
        guest_free(guest_address_of(guest));
    }
}

struct Record {
    std::int32_t key;
    std::uint32_t sequence;
    std::uint32_t payload[4];
};
static_assert(sizeof(Record) == 24);

TEST(Qsort, RecordsWithEqualKeysKeepTheirOrder) {
    for (std::size_t count : {std::size_t{100000}, std::size_t{100}}) {
        SCOPED_TRACE(count);
        const std::vector<std::int32_t> keys = random_ints(count, 0, 99, 7);
        std::vector<Record> records(count);
        for (std::size_t i = 0; i < count; ++i)
            records[i] = {keys[i], static_cast<std::uint32_t>(i), {1, 2, 3, static_cast<std::uint32_t>(i * 7)}};
        auto* guest = reinterpret_cast<Record*>(guest_words(static_cast<std::uint32_t>(count * 6)));
        std::memcpy(guest, records.data(), count * sizeof(Record));
        call_jump("sort_records", {guest_address_of(guest), static_cast<std::uint32_t>(count)});
        std::stable_sort(records.begin(), records.end(),
                         [](const Record& a, const Record& b) { return a.key < b.key; });
        EXPECT_EQ(std::memcmp(guest, records.data(), count * sizeof(Record)), 0);
        guest_free(guest_address_of(guest));
    }
}

TEST(Qsort, FewerThanTwoElementsNeverCallTheComparator) {
    for (std::uint32_t count : {0u, 1u}) {
        const std::vector<std::int32_t> values = {3, 2, 1};
        std::int32_t* guest = guest_ints(values);
        EXPECT_EQ(call_jump("sort_ints", {guest_address_of(guest), count}), 0u) << count;
        EXPECT_TRUE(std::equal(values.begin(), values.end(), guest)) << count;
    }
}

TEST(Qsort, ComparatorSeesAGuestCopyWhileTheArrayKeepsItsInput) {
    const std::uint32_t count = 50;
    std::vector<std::int32_t> values = random_ints(count, -1000, 1000, 3);
    std::int32_t* guest = guest_ints(values);
    std::uint32_t* out = guest_words(5);
    call_jump("sort_watched", {guest_address_of(guest), count, guest_address_of(out)});
    EXPECT_GT(out[0], 0u) << "comparator calls";
    EXPECT_EQ(out[1], 0u) << "addresses inside the array";
    EXPECT_EQ(out[2], 0u) << "changes of the array during the sort";
    // All addresses lie in one block of count elements outside the array.
    EXPECT_LE(out[4] - out[3], (count - 1) * 4);
    EXPECT_TRUE(out[4] < guest_address_of(guest) || out[3] >= guest_address_of(guest + count));
    EXPECT_GE(guest_usable_size(out[3]), count * 4);
    std::sort(values.begin(), values.end());
    EXPECT_TRUE(std::equal(values.begin(), values.end(), guest));
}

TEST(Qsort, ComparatorMayNestQsortAndJumpWithinItsOwnCall) {
    std::vector<std::int32_t> values = random_ints(40, 0, 100, 11);
    std::int32_t* guest = guest_ints(values);
    EXPECT_EQ(call_jump("sort_nesting", {guest_address_of(guest), 40}), 0u);
    std::sort(values.begin(), values.end());
    EXPECT_TRUE(std::equal(values.begin(), values.end(), guest));
}

struct Refused {
    std::uint32_t count;
    std::uint32_t size;
};

// count * size wraps 32 bits, is exactly 4 GB, or runs past the guest space.
const Refused refused[] = {{0x40000001, 4}, {0x10000, 0x10000}, {0x3fffffff, 4}};

TEST(Qsort, RefusesArraysThatDoNotFitTheGuestSpace) {
    for (const Refused& c : refused) {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
        const std::vector<std::int32_t> values = {9, 8, 7, 6};
        std::int32_t* guest = guest_ints(values);
        std::uint32_t calls = ~0u;
        const std::string log = capture_stderr([&] {
            calls = call_jump("sort_sized", {guest_address_of(guest), c.count, c.size});
        });
        EXPECT_EQ(calls, 0u);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), guest));
        const std::string line = "qsort: " + std::to_string(c.count) + " elements of " + std::to_string(c.size) +
                                 " bytes at " + hex8(guest_address_of(guest)) + " do not fit the guest space";
        EXPECT_EQ(log_messages(log), std::vector<std::string>{line});
    }
}

}  // namespace
