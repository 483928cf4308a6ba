// Initializers with real work (libinterpinit: loops, calls, imports, Thumb code, static
// objects) leave the same image interpreted, with every instruction stepped and on the
// JIT alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/interp/interp.h"
#include "core/loader/loader.h"
#include "core/loader/loader_internal.h"
#include "hle_support.h"
#include "support.h"

namespace {

// Copies the module's whole span into host memory, so that later runs can change the module
// without changing the copy. The guest address serves as the host pointer as it stands.
std::vector<std::uint8_t> image(const Module& m) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(m.base));
    return {p, p + m.span};
}

// The size comes from the vector, so bytes must be an image() of this same module. Only the
// module's own span is put back.
void restore(const Module& m, const std::vector<std::uint8_t>& bytes) {
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(m.base)), bytes.data(), bytes.size());
}

// index counts 4-byte words from the symbol, so index 15 reads 60 bytes past it.
std::uint32_t word(const Module& m, const char* symbol, std::uint32_t index = 0) {
    std::uint32_t v;
    const GuestAddr a = module_lookup_symbol(m, symbol) + 4 * index;
    std::memcpy(&v, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), 4);
    return v;
}

TEST(InterpInitializers, SameImageInterpretedSteppedAndOnTheJit) {
    test_hle_init();
    testing::internal::CaptureStderr();
    Module* m = elf_load(guest_library_path("interpinit").c_str(), "libinterpinit.so");
    ASSERT_NE(m, nullptr) << testing::internal::GetCapturedStderr();
    // Taken before any initializer has run: the common starting point of the three runs.
    const std::vector<std::uint8_t> loaded = image(*m);

    module_run_initializers(*m);  // interpreted, with fresh hot-path counts
    const std::vector<std::uint8_t> interpreted = image(*m);
    // Without this the second run would start from data that the first had already changed, and
    // the images could not be compared.
    restore(*m, loaded);
    interp_set_step_all(true);
    module_run_initializers(*m);
    // Off again, so that the third run differs from the first by interp_set_enabled alone.
    interp_set_step_all(false);
    const std::vector<std::uint8_t> stepped = image(*m);
    restore(*m, loaded);
    interp_set_enabled(false);
    module_run_initializers(*m);
    interp_set_enabled(true);
    const std::vector<std::uint8_t> jit = image(*m);
    const std::string log = testing::internal::GetCapturedStderr();

    // If the initializers changed nothing, the two comparisons below would hold without proving
    // anything.
    EXPECT_NE(interpreted, loaded);
    EXPECT_TRUE(interpreted == jit) << log;
    EXPECT_TRUE(stepped == jit) << log;
    // The module now holds what the JIT run left; the comparisons above carry these values over to
    // the other two runs.
    EXPECT_EQ(word(*m, "fib_values", 15), 610u);
    EXPECT_EQ(word(*m, "crc_table", 1), 0x77073096u);
    EXPECT_EQ(word(*m, "text_lengths", 6), 16u);
    EXPECT_NE(word(*m, "hot_calls"), 0u);
    // 99 * 100 / 2 + 5 = 4955.
    EXPECT_EQ(word(*m, "atomic_count"), 99u * 100 / 2 + 5);
    EXPECT_NE(word(*m, "thumb_initialized"), 0u);
    // Three reports: interpreted work with hand-overs, all stepped, nothing interpreted.
    EXPECT_TRUE(testing::internal::RE::PartialMatch(
        log, "libinterpinit\\.so: interp [1-9][0-9]+ insns, [1-9][0-9]* via JIT step, [1-9][0-9]* JIT calls"))
        << log;
    EXPECT_NE(log.find("libinterpinit.so: interp 0 insns, 0 via JIT step, 0 JIT calls"), std::string::npos) << log;
}

}  // namespace
