// The guest's wchar_t is unsigned: characters from 0x80000000 up sort after small ones,
// whatever the sign of the host's wchar_t.
#include <gtest/gtest.h>

#include "libc/string/wide_compare.h"

TEST(GuestWideCompare, HighCharactersSortAfterLowOnes) {
    const std::uint32_t high[] = {0x41, 0x80000000u, 0};
    const std::uint32_t low[] = {0x41, 0x1, 0};
    EXPECT_GT(guest_wmemcmp(high, low, 2), 0);
    EXPECT_LT(guest_wmemcmp(low, high, 2), 0);
    EXPECT_EQ(guest_wmemcmp(high, low, 1), 0);
    EXPECT_GT(guest_wcscmp(high, low), 0);
    EXPECT_LT(guest_wcscmp(low, high), 0);
    EXPECT_EQ(guest_wcscmp(low, low), 0);
    const std::uint32_t shorter[] = {0x41, 0};
    EXPECT_LT(guest_wcscmp(shorter, low), 0);
}
