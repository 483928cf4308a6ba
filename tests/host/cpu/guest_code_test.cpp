// The code-range set: merging, splitting and look-up at range edges.
#include <gtest/gtest.h>

#include "core/cpu/guest_code.h"

TEST(GuestCode, AddRemoveAndEdges) {
    guest_code_add(0x70000000, 0x1000);
    guest_code_add(0x70001000, 0x1000);   // touches: one range
    guest_code_add(0x70003000, 0x1000);
    guest_code_add(0x70002800, 0x1000);   // bridges the gap
    struct { GuestAddr addr; bool in; } cases[] = {
        {0x6FFFFFFF, false}, {0x70000000, true}, {0x70001FFF, true}, {0x70002000, false},
        {0x700027FF, false}, {0x70002800, true}, {0x70003FFF, true}, {0x70004000, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(guest_code_contains(c.addr), c.in) << std::hex << c.addr;

    guest_code_remove(0x70000800, 0x3000);   // cuts the middle out of both ranges
    EXPECT_TRUE(guest_code_contains(0x700007FF));
    EXPECT_FALSE(guest_code_contains(0x70000800));
    EXPECT_FALSE(guest_code_contains(0x700037FF));
    EXPECT_TRUE(guest_code_contains(0x70003800));
    guest_code_remove(0x60000000, 0x20000000);
    EXPECT_FALSE(guest_code_contains(0x70003800));

    guest_code_add(0xFFFFF000, 0x1000);   // the top page of the guest space
    EXPECT_TRUE(guest_code_contains(0xFFFFFFFF));
    guest_code_remove(0xFFFFF000, 0x1000);
    EXPECT_FALSE(guest_code_contains(0xFFFFFFFF));
}
