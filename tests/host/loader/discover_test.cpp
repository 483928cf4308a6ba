// Library discovery and ordering over real guest libraries from the guest toolchain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/loader/loader.h"

namespace fs = std::filesystem;

namespace {

const std::string built = std::string(RAVIX_GUEST_DIR) + "/discover/";

struct DiscoverCase {
    const char* what;
    // (file name in the native directory, library built by the guest toolchain)
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> order;  // expected library names
};

std::vector<std::pair<std::string, std::string>> chain_files() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i <= 18; ++i) {
        const std::string f = "libchain" + std::to_string(i) + "_arm32.so";
        files.push_back({f, f});
    }
    return files;
}

std::vector<std::string> chain_order() {
    // chain0 -> chain1 -> ... -> chain18: the visit at depth 17 (chain17) places nothing,
    // so chain16..chain0 unwind first; chain17 is placed when the outer loop reaches it.
    std::vector<std::string> order;
    for (int i = 16; i >= 0; --i)
        order.push_back("libchain" + std::to_string(i) + ".so");
    order.push_back("libchain18.so");
    order.push_back("libchain17.so");
    return order;
}

const DiscoverCase cases[] = {
    {"dependency first",
     {{"liba_arm32.so", "libneeds_c_arm32.so"}, {"libb_arm32.so", "libplain_arm32.so"},
      {"libc_arm32.so", "liblibc_stub_arm32.so"}},
     {"libc.so", "liba.so", "libb.so"}},
    {"name rules",
     {{"_arm32.so", "libplain_arm32.so"}, {"x_arm32.so", "libplain_arm32.so"},
      {"libq_ARM32.SO", "libplain_arm32.so"}, {"libr_arm32.so.bak", "libplain_arm32.so"}},
     {"x.so"}},
    {"byte order, upper case first",
     {{"liba_arm32.so", "libplain_arm32.so"}, {"libZ_arm32.so", "libplain_arm32.so"}},
     {"libZ.so", "liba.so"}},
    {"cycle: both once, the one visited at depth 16 first",
     {{"libcyca_arm32.so", "libcyca_arm32.so"}, {"libcycb_arm32.so", "libcycb_arm32.so"}},
     {"libcyca.so", "libcycb.so"}},
    {"system names in DT_NEEDED change nothing",
     {{"libm_arm32.so", "libneeds_system_arm32.so"}, {"libk_arm32.so", "libplain_arm32.so"}},
     {"libk.so", "libm.so"}},
    {"chain deeper than 17", chain_files(), chain_order()},
    {"empty directory", {}, {}},
};

class Discover : public testing::TestWithParam<DiscoverCase> {};

TEST_P(Discover, Orders) {
    const DiscoverCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("ravix-discover-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, source] : c.files)
        fs::copy_file(built + source, dir / name);
    std::vector<std::string> got;
    for (const LibraryEntry& e : discover(dir.string())) {
        got.push_back(e.library_name);
        EXPECT_EQ(e.file_name.substr(0, e.file_name.size() - 9) + ".so", e.library_name);
    }
    EXPECT_EQ(c.order, got) << c.what;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Discover, testing::ValuesIn(cases));

TEST(DiscoverMissing, DirectoryThatCannotBeOpened) {
    EXPECT_TRUE(discover("/nonexistent/ravix").empty());
}

}  // namespace
