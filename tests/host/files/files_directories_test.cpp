// Directory handles from guest code on real directories.
#include <dirent.h>

#include <gtest/gtest.h>

#include <string>

#include "core/hle/args.h"
#include "core/memory/memory.h"
#include "files_guest.h"

namespace {

TEST(FileDirectories, ThreeEntriesOneBuffer) {
    ScratchDir dir;
    dir.file("entry", "x");
    run_files_checks("directory_tests", {guest_string(dir.path()), guest_string("entry")});
}

TEST(FileDirectories, LongestNameAndType) {
    ScratchDir dir;
    const std::string longest(255, 'n');
    dir.file(longest, "x");
    dir.file("short", "x");
    const GuestAddr type = guest_malloc(4);
    EXPECT_EQ(call_files("longest_entry", {guest_string(dir.path()), type}), 255u);
    // The host's d_type (DT_UNKNOWN on file systems without it).
    const auto t = *guest_ptr<std::uint32_t>(type);
    EXPECT_TRUE(t == DT_REG || t == DT_UNKNOWN) << t;
    guest_free(type);
}

}  // namespace
