// __kuser_cmpxchg64 called by guest code at its fixed address: single calls and guest
// threads incrementing one 64-bit counter.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/memory/memory.h"
#include "jump_guest.h"
#include "support.h"

namespace {

struct CasCase {
    std::uint64_t target;
    std::uint64_t expected;
    std::uint64_t desired;
    std::uint32_t result;  // 0 stored, 1 not
};

const CasCase cas_cases[] = {
    {0x100000002ull, 0x100000002ull, 0x300000004ull, 0},
    {0x100000002ull, 0x200000002ull, 0x300000004ull, 1},  // high word differs
    {0x100000002ull, 0x100000003ull, 0x300000004ull, 1},  // low word differs
    {0, 0, 0xffffffffffffffffull, 0},
};

std::uint64_t* guest_u64() { return reinterpret_cast<std::uint64_t*>(guest_words(2)); }

TEST(KuserCmpxchg64, StoresOnlyWhenTheTargetHoldsTheExpectedValue) {
    for (const CasCase& c : cas_cases) {
        std::uint64_t* target = guest_u64();
        *target = c.target;
        const auto low = [](std::uint64_t v) { return static_cast<std::uint32_t>(v); };
        const auto high = [](std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); };
        // cas64(target, expected, desired): the 64-bit arguments take r2:r3 and [sp]:[sp+4].
        EXPECT_EQ(call_jump("cas64", {guest_address_of(target), 0, low(c.expected), high(c.expected), low(c.desired),
                                      high(c.desired)}),
                  c.result);
        EXPECT_EQ(*target, c.result == 0 ? c.desired : c.target);
    }
}

TEST(KuserCmpxchg64, FourGuestThreadsLoseNoIncrement) {
    constexpr std::uint32_t threads = 4, rounds = 1000000;
    constexpr std::uint64_t start = 0xfffc0000ull;  // the total carries into the high word
    std::uint64_t* counter = guest_u64();
    *counter = start;
    call_jump("cas64_threads", {guest_address_of(counter), threads, rounds});
    EXPECT_EQ(*counter, start + std::uint64_t{threads} * rounds);
}

}  // namespace
