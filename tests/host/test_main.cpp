#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Fork-style death tests: the threadsafe style re-executes the binary, which cannot
    // work under qemu-user without binfmt_misc.
    GTEST_FLAG_SET(death_test_style, "fast");
    return RUN_ALL_TESTS();
}
