// Initializer reports: RAVIX_INITHASH against an FNV-1a 64 computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hle/hle.h"
#include "elf_build.h"
#include "loader_util.h"
#include "support.h"

namespace {

std::uint64_t fnv1a64(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t image_hash(const Module& m) {
    return fnv1a64(reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(m.base)), m.span);
}

// The hash logged for the module, or 0 when there is no INITHASH line.
std::uint64_t logged_hash(const std::string& log, const std::string& name) {
    const std::string key = "INITHASH " + name + " ";
    const std::size_t at = log.find(key);
    if (at == std::string::npos)
        return 0;
    EXPECT_EQ(log.substr(at + key.size(), 16).find_first_not_of("0123456789abcdef"), std::string::npos) << log;
    return std::strtoull(log.c_str() + at + key.size(), nullptr, 16);
}

TEST(Initializers, ReferenceHashMatchesPublishedVectors) {
    auto h = [](const char* s) { return fnv1a64(reinterpret_cast<const std::uint8_t*>(s), std::strlen(s)); };
    EXPECT_EQ(h(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(h("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(h("foobar"), 0x85944171f73967e8ull);
}

TEST(Initializers, InitHashIsTheImageAfterTheInitializers) {
    guest_libs();
    const LoadResult r = load_logged(scratch_file("libinithash_arm32.so", read_bytes(guest_library_path("ldcore"))),
                                     "libinithash.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    Module& m = *r.module;

    unsetenv("RAVIX_INITHASH");
    std::string log = logged([&] { module_run_initializers(m); });
    EXPECT_EQ(log.find("INITHASH"), std::string::npos) << log;
    EXPECT_TRUE(testing::internal::RE::PartialMatch(log, "libinithash\\.so: ran 4 initializers in [0-9]+ ms")) << log;

    setenv("RAVIX_INITHASH", "", 1);  // present counts, whatever the value
    log = logged([&] { module_run_initializers(m); });
    const std::uint64_t first = logged_hash(log, "libinithash.so");
    EXPECT_EQ(first, image_hash(m)) << log;
    EXPECT_LT(log.find("initializers in"), log.find("INITHASH libinithash.so ")) << log;
    // The initializers change the image each run (they count their calls): a new hash.
    log = logged([&] { module_run_initializers(m); });
    const std::uint64_t second = logged_hash(log, "libinithash.so");
    EXPECT_EQ(second, image_hash(m)) << log;
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<std::uint32_t>(call(&m, "core_init_calls")), 6u);
    unsetenv("RAVIX_INITHASH");
}

TEST(Initializers, InitHashOfAnImageAboveTheFirstPageStaysInsideIt) {
    guest_libs();
    SynthElf desc{{{0x6000, 0x200, 0x200}, {0x9000, 0x20, 0x1800}}, {{"hash_fn", 0x6040, 0x12, 1}}, 0, {}};
    const LoadResult r = load_logged(scratch_file("libinithigh_arm32.so", build_elf(desc)), "libinithigh.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    EXPECT_EQ(r.module->base, r.module->bias + 0x6000);
    EXPECT_EQ(r.module->span, 0x5000u);
    setenv("RAVIX_INITHASH", "1", 1);
    const std::string log = logged([&] { module_run_initializers(*r.module); });
    unsetenv("RAVIX_INITHASH");
    EXPECT_EQ(logged_hash(log, "libinithigh.so"), image_hash(*r.module)) << log;
    EXPECT_NE(log.find("libinithigh.so: ran 0 initializers in 0 ms"), std::string::npos) << log;
}

}  // namespace

namespace {

struct ProfLine {
    std::uint32_t offset;
    double ms;
};

std::vector<ProfLine> prof_init_lines(const std::string& log) {
    std::vector<ProfLine> lines;
    for (std::size_t at = 0; (at = log.find("PROF   init +", at)) != std::string::npos; ++at) {
        unsigned offset = 0;
        double ms = 0;
        EXPECT_EQ(std::sscanf(log.c_str() + at, "PROF   init +%x: %lf ms", &offset, &ms), 2);
        lines.push_back({offset, ms});
    }
    return lines;
}

TEST(Initializers, ProfilingReportsTheLongestInitializers) {
    guest_libs();
    const LoadResult r = load_logged(guest_library_path("ldinit"), "libldinit.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    const Module& m = *r.module;
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < m.init_count; ++i)
        offsets.push_back(guest_word(m.init_array + 4 * i) - m.bias);
    ASSERT_EQ(offsets.size(), 10u);

    hle_set_profiling(true);
    const std::string log = logged([&] { module_run_initializers(*r.module); });
    hle_set_profiling(false);
    EXPECT_TRUE(testing::internal::RE::PartialMatch(log, "libldinit\\.so: ran 10 initializers in [0-9]+ ms")) << log;
    const std::vector<ProfLine> lines = prof_init_lines(log);
    ASSERT_EQ(lines.size(), 8u) << log;  // the first 8 of 10
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(std::find(offsets.begin(), offsets.end(), lines[i].offset), offsets.end()) << std::hex << lines[i].offset;
        if (i > 0) {
            EXPECT_GE(lines[i - 1].ms, lines[i].ms) << log;
        }
    }
    // The two shortest initializers (spin 1 and 2 units) are the ones left out.
    EXPECT_LT(log.find("ran 10 initializers"), log.find("PROF   init")) << log;
    EXPECT_LT(log.find("PROF   init"), log.find("PROF libldinit.so: jit compile")) << log;

    const std::string quiet = logged([&] { module_run_initializers(*r.module); });
    EXPECT_EQ(quiet.find("PROF"), std::string::npos) << quiet;
}

}  // namespace
