// to_guest_pointer, interned guest strings and the shared guest text buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/hle/args.h"
#include "libc/common/guest_pointers.h"
#include "support.h"

namespace {

TEST(GuestPointers, BelowFourGigabytesPass) {
    const std::uintptr_t passing[] = {0, 1, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    for (std::uintptr_t p : passing)
        EXPECT_EQ(to_guest_pointer(reinterpret_cast<const void*>(p)), static_cast<GuestAddr>(p));
}

TEST(GuestPointersDeathTest, AboveFourGigabytesStop) {
    EXPECT_DEATH(to_guest_pointer(reinterpret_cast<const void*>(std::uintptr_t{0x100000000})),
                 "host pointer 0x100000000 escaped to guest");
    int on_host_stack = 0;
    if (reinterpret_cast<std::uintptr_t>(&on_host_stack) > 0xFFFFFFFFu) {
        EXPECT_DEATH(to_guest_pointer(&on_host_stack), "host pointer 0x[0-9a-f]+ escaped to guest");
    }
}

TEST(GuestPointers, InternedStrings) {
    test_heap_init();
    GuestAddr utc = intern_guest_string("UTC");
    ASSERT_NE(utc, 0u);
    EXPECT_EQ(intern_guest_string(std::string("UT").append("C").c_str()), utc);
    EXPECT_STREQ(guest_ptr<const char>(utc), "UTC");
    GuestAddr empty = intern_guest_string("");
    GuestAddr dot = intern_guest_string(".");
    EXPECT_NE(empty, dot);
    EXPECT_NE(empty, 0u);
    EXPECT_STREQ(guest_ptr<const char>(empty), "");
    EXPECT_STREQ(guest_ptr<const char>(dot), ".");
}

TEST(GuestPointers, SharedGuestString) {
    test_heap_init();
    GuestAddr a = shared_guest_string("first");
    ASSERT_NE(a, 0u);
    EXPECT_STREQ(guest_ptr<const char>(a), "first");
    EXPECT_EQ(shared_guest_string(nullptr), a);
    EXPECT_STREQ(guest_ptr<const char>(a), "");
    std::string longer(3000, 'x');
    EXPECT_EQ(shared_guest_string(longer.c_str()), a);
    EXPECT_EQ(std::strlen(guest_ptr<const char>(a)), 1023u);
}

}  // namespace
