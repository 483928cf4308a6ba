// Loader edge cases on small synthetic files: image span, zero fill, a lowest segment
// above the first page, export filters, DT_INIT.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "elf_build.h"
#include "loader_util.h"

namespace {

int synth_count = 0;

LoadResult load_synthetic(const SynthElf& desc) {
    guest_libs();
    const std::string name = "libsynth" + std::to_string(++synth_count);
    return load_logged(scratch_file(name + "_arm32.so", build_elf(desc)), name + ".so");
}

const std::uint8_t* at(GuestAddr a) { return reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(a)); }

struct SpanCase {
    const char* what;
    std::vector<SynthSegment> loads;
    std::uint32_t lo;
    std::uint32_t span;
};

TEST(Synthetic, SpanZeroFillAndAddressRange) {
    const SpanCase cases[] = {
        {"0x0 (0x1234) and 0x2000 (0x800)", {{0, 0x200, 0x1234}, {0x2000, 0x10, 0x800}}, 0, 0x3000},
        {"one page exactly", {{0, 0x200, 0x1000}}, 0, 0x1000},
        {"one byte past a page", {{0, 0x200, 0x1001}}, 0, 0x2000},
        {"segments out of address order", {{0x4000, 0x200, 0x200}, {0x1000, 0x10, 0x10}}, 0x1000, 0x4000},
        {"lowest segment above the first page", {{0x5000, 0x300, 0x300}, {0x7800, 0x10, 0x10}}, 0x5000, 0x3000},
        {"unaligned lowest address", {{0x10234, 0x200, 0x200}}, 0x10000, 0x1000},
    };
    for (const SpanCase& c : cases) {
        SynthElf desc{c.loads, {{"synth_fn", c.loads[0].vaddr + 0x40, 0x12, 1}}, 0, {}};
        const LoadResult r = load_synthetic(desc);
        ASSERT_NE(r.module, nullptr) << c.what << "\n" << r.log;
        const Module& m = *r.module;
        EXPECT_EQ(m.span, c.span) << c.what;
        EXPECT_EQ(m.base, m.bias + c.lo) << c.what;
        EXPECT_EQ(m.base & 0xFFF, 0u) << c.what;
        char line[128];
        std::snprintf(line, sizeof line, "loaded %s at %08x size %x (unresolved 0)", m.name.c_str(), m.base, m.span);
        EXPECT_NE(r.log.find(line), std::string::npos) << c.what << "\n" << r.log;
        EXPECT_EQ(module_lookup_symbol(m, "synth_fn"), m.bias + c.loads[0].vaddr + 0x40) << c.what;
        EXPECT_EQ(module_lookup_symbol(m, "synth_other"), 0u) << c.what;

        EXPECT_EQ(module_by_address(m.base), &m) << c.what;
        EXPECT_EQ(module_by_address(m.base + m.span - 1), &m) << c.what;
        EXPECT_NE(module_by_address(m.base + m.span), &m) << c.what;
        EXPECT_NE(module_by_address(m.base - 1), &m) << c.what;

        // File bytes copied, the rest of each segment zero.
        for (std::size_t i = 1; i < c.loads.size(); ++i) {
            const SynthSegment& s = c.loads[i];
            for (std::uint32_t k = 0; k < s.memsz; ++k)
                ASSERT_EQ(at(m.bias + s.vaddr)[k], k < s.filesz ? 0xA0 + i : 0) << c.what << " segment " << i << " +" << k;
        }
        const SynthSegment& s0 = c.loads[0];
        EXPECT_EQ(at(m.bias + s0.vaddr)[0], 0x7F) << c.what;
        for (std::uint32_t k = s0.filesz; k < s0.memsz; ++k)
            ASSERT_EQ(at(m.bias + s0.vaddr)[k], 0) << c.what << " +" << k;
    }
}

TEST(Synthetic, ExportEnumerationFilters) {
    const std::uint32_t v = 0x100;
    SynthElf desc{{{0, 0x400, 0x400}},
                  {{"exp_global_func", v + 0x00, 0x12, 1},
                   {"exp_weak_func", v + 0x10, 0x22, 1},
                   {"exp_high_binding_func", v + 0x20, 0xA2, 1},
                   {"exp_thumb_func", v + 0x31, 0x12, 1},
                   {"exp_local_func", v + 0x40, 0x02, 1},
                   {"exp_object", v + 0x50, 0x11, 1},
                   {"exp_notype", v + 0x60, 0x10, 1},
                   {"exp_undefined_func", 0, 0x12, 0}},
                  0,
                  {}};
    const LoadResult r = load_synthetic(desc);
    ASSERT_NE(r.module, nullptr) << r.log;
    const Module* m = r.module;
    std::set<std::pair<std::string, GuestAddr>> got;
    module_for_each_export([&](const char* name, GuestAddr a) {
        if (module_by_address(a & ~1u) == m || std::string(name).rfind("exp_", 0) == 0)
            got.insert({name, a});
    });
    const std::set<std::pair<std::string, GuestAddr>> expected = {
        {"exp_global_func", m->bias + v},
        {"exp_weak_func", m->bias + v + 0x10},
        {"exp_high_binding_func", m->bias + v + 0x20},
        {"exp_thumb_func", m->bias + v + 0x31},
    };
    EXPECT_EQ(got, expected);
    // Look-up ignores type and binding, only undefined symbols are skipped.
    EXPECT_EQ(module_lookup_symbol(*m, "exp_local_func"), m->bias + v + 0x40);
    EXPECT_EQ(module_lookup_symbol(*m, "exp_object"), m->bias + v + 0x50);
    EXPECT_EQ(module_lookup_symbol(*m, "exp_undefined_func"), 0u);
}

TEST(Synthetic, DtInitIsLoggedAndNotRun) {
    SynthElf desc{{{0, 0x200, 0x1000}}, {}, 0x80, {0, 0xFFFFFFFF}};
    const LoadResult r = load_synthetic(desc);
    ASSERT_NE(r.module, nullptr) << r.log;
    EXPECT_NE(r.log.find(r.module->name + ": DT_INIT present (ignored)"), std::string::npos) << r.log;
    EXPECT_EQ(r.module->init_count, 2u);
    // Only skipped entries: nothing runs (DT_INIT at 0x80 holds no code), both are counted.
    const std::string log = logged([&] { module_run_initializers(*r.module); });
    EXPECT_TRUE(testing::internal::RE::PartialMatch(log, r.module->name + ": ran 2 initializers in [0-9]+ ms")) << log;
}

}  // namespace

namespace {

std::uint32_t sysv_bucket(const std::string& name, std::uint32_t nbucket) {
    std::uint32_t h = 0;
    for (unsigned char c : name) {
        h = (h << 4) + c;
        const std::uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h % nbucket;
}

TEST(Synthetic, HashChainThatLoopsEndsTheLookUp) {
    SynthElf desc{{{0, 0x200, 0x1000}}, {{"loop_sym", 0x40, 0x12, 1}}, 0, {}};
    Bytes bytes = build_elf(desc);
    const ElfInfo e = parse_elf(bytes);
    const std::uint32_t hash = e.file_offset(e.value(4));
    std::uint32_t nbucket;
    std::memcpy(&nbucket, &bytes[hash], 4);
    const std::uint32_t self = 1;
    std::memcpy(&bytes[hash + 8 + 4 * nbucket + 4], &self, 4);  // chain[1] = 1
    guest_libs();
    const LoadResult r = load_logged(scratch_file("libloopchain_arm32.so", bytes), "libloopchain.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    EXPECT_EQ(module_lookup_symbol(*r.module, "loop_sym"), r.module->bias + 0x40);
    std::string other = "other0";
    while (sysv_bucket(other, nbucket) != sysv_bucket("loop_sym", nbucket))
        other.back()++;
    EXPECT_EQ(module_lookup_symbol(*r.module, other.c_str()), 0u);  // returns instead of spinning
}

TEST(Synthetic, HookOfASymbolOutsideTheImageWritesNothing) {
    SynthElf desc{{{0, 0x200, 0x1000}}, {{"far_fn", 0x00800000, 0x12, 1}, {"edge_fn", 0xFFC, 0x12, 1}}, 0, {}};
    guest_libs();
    const LoadResult r = load_logged(scratch_file("libfarhook_arm32.so", build_elf(desc)), "libfarhook.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    EXPECT_FALSE(elf_hook(*r.module, "far_fn", "malloc"));
    EXPECT_FALSE(elf_hook(*r.module, "edge_fn", "malloc"));  // 8 bytes would cross the end
    EXPECT_EQ(guest_word(r.module->bias + 0xFFC), 0u);
}

}  // namespace
