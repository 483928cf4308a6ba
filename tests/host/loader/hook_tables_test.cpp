// elf_hook refuses a patch over the tables the loader reads (dynamic section, hash, symbol,
// string and relocation tables) with an INFO line and writes nothing there; symbol
// look-ups keep working afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "elf_build.h"
#include "loader_util.h"
#include "support.h"

namespace {

constexpr std::uint32_t dt_hash = 4, dt_strtab = 5, dt_symtab = 6, dt_rel = 17, dt_jmprel = 23;

std::uint32_t get32(const Bytes& b, std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, &b.at(at), 4);
    return v;
}

struct HookCase {
    std::string symbol;
    bool refused;
};

// Hooks each case's symbol to malloc's thunk and checks the answer, the log line and that a
// refused patch left its 16 bytes alone.
void expect_hooks(Module& m, const std::vector<HookCase>& cases) {
    for (const HookCase& c : cases) {
        const GuestAddr entry = module_lookup_symbol(m, c.symbol.c_str());
        ASSERT_NE(entry, 0u) << c.symbol;
        const GuestAddr a = entry & ~1u;
        std::uint8_t before[16], after[16];
        std::memcpy(before, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), 16);
        bool hooked = true;
        const std::string log = logged([&] { hooked = elf_hook(m, c.symbol.c_str(), "malloc"); });
        std::memcpy(after, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a)), 16);
        EXPECT_EQ(hooked, !c.refused) << c.symbol;
        const std::string line = "elf_hook: " + c.symbol + " lies in the loader's tables of " + m.name;
        EXPECT_EQ(log.find(line) != std::string::npos, c.refused) << c.symbol << "\n" << log;
        if (c.refused) {
            EXPECT_EQ(std::memcmp(before, after, 16), 0) << c.symbol;
        }
        EXPECT_EQ(module_lookup_symbol(m, c.symbol.c_str()), entry) << c.symbol << ": look-up after the hook";
    }
}

TEST(HookTables, PatchOverDynamicHashSymbolOrStringTableIsRefused) {
    // First segment at 0: file offsets are virtual addresses. Build once to learn where the
    // tables lie, then point the symbols into them.
    SynthElf desc{{{0, 0x200, 0x1000}},
                  {{"in_dynamic", 0, 0x12, 1},
                   {"in_buckets", 0, 0x12, 1},
                   {"in_symtab", 0, 0x12, 1},
                   {"in_strtab", 0, 0x12, 1},
                   {"thumb_into_hash", 0, 0x12, 1},
                   {"clear_fn", 0x800, 0x12, 1}},
                  0,
                  {}};
    const Bytes probe = build_elf(desc);
    const ElfInfo e = parse_elf(probe);
    const std::uint32_t hash = e.value(dt_hash);
    desc.symbols[0].value = e.dynamic_offset + 8;
    desc.symbols[1].value = hash + 8;
    desc.symbols[2].value = e.value(dt_symtab) + 16;
    desc.symbols[3].value = e.value(dt_strtab) + 1;
    desc.symbols[4].value = (hash - 6) | 1;  // a 10-byte Thumb patch that ends inside the table
    ASSERT_EQ((hash - 6) & 3, 2u);
    guest_libs();
    const LoadResult r = load_logged(scratch_file("libhooktables_arm32.so", build_elf(desc)), "libhooktables.so");
    ASSERT_NE(r.module, nullptr) << r.log;
    expect_hooks(*r.module, {{"in_dynamic", true},
                             {"in_buckets", true},
                             {"in_symtab", true},
                             {"in_strtab", true},
                             {"thumb_into_hash", true},
                             {"clear_fn", false}});
}

struct RetargetCase {
    const char* library;
    const char* symbol;    // made to point at the table's first entry
    std::uint32_t tag;     // DT_REL or DT_JMPREL
    const char* kept;      // a function of the same file that still hooks
};

// Copies of real libraries whose symbol points into one of their relocation tables.
TEST(HookTables, PatchOverARelocationTableIsRefused) {
    const RetargetCase cases[] = {
        {"ldcore", "core_add", dt_rel, "core_init_calls"},
        {"lddiv", "__aeabi_idiv", dt_jmprel, "__aeabi_idivmod"},
    };
    guest_libs();
    for (const RetargetCase& c : cases) {
        Bytes bytes = read_bytes(guest_library_path(c.library));
        const ElfInfo e = parse_elf(bytes);
        const std::uint32_t symtab = e.file_offset(e.value(dt_symtab));
        const std::uint32_t strtab = e.file_offset(e.value(dt_strtab));
        const std::uint32_t nsyms = get32(bytes, e.file_offset(e.value(dt_hash)) + 4);
        bool found = false;
        for (std::uint32_t i = 1; i < nsyms; ++i) {
            const std::uint32_t sym = symtab + 16 * i;
            if (std::strcmp(reinterpret_cast<const char*>(&bytes[strtab + get32(bytes, sym)]), c.symbol) == 0) {
                const std::uint32_t v = e.value(c.tag);
                std::memcpy(&bytes[sym + 4], &v, 4);
                found = true;
            }
        }
        ASSERT_TRUE(found) << c.symbol;
        const std::string name = std::string("libhookrel_") + c.library;
        const LoadResult r = load_logged(scratch_file(name + "_arm32.so", bytes), name + ".so");
        ASSERT_NE(r.module, nullptr) << r.log;
        expect_hooks(*r.module, {{c.symbol, true}, {c.kept, false}});
    }
}

}  // namespace
