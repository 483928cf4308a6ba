// Real guest libraries (ARM and Thumb, needing each other) loaded, linked and run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "core/hle/hle.h"
#include "loader_util.h"
#include "support.h"

namespace {

std::string load_line(const Module* m, int unresolved) {
    char line[160];
    std::snprintf(line, sizeof line, "loaded %s at %08x size %x (unresolved %d)", m->name.c_str(), m->base, m->span,
                  unresolved);
    return line;
}

TEST(GuestLibs, LogTheLoadAndInitializerLines) {
    const GuestLibs& l = guest_libs();
    for (const Module* m : {l.core, l.thumb, l.top})
        EXPECT_NE(l.log.find(load_line(m, 0)), std::string::npos) << load_line(m, 0) << "\n" << l.log;
    EXPECT_NE(l.log.find("HLE: unimplemented import nobody_strong"), std::string::npos) << l.log;
    EXPECT_EQ(l.log.find("nobody_weak"), std::string::npos) << l.log;
    // init_array of ldcore: two functions, a 0 and a 0xFFFFFFFF entry, all counted.
    EXPECT_TRUE(testing::internal::RE::PartialMatch(l.log, "libldcore\\.so: ran 4 initializers in [0-9]+ ms")) << l.log;
    EXPECT_TRUE(testing::internal::RE::PartialMatch(l.log, "libldthumb\\.so: ran 0 initializers in [0-9]+ ms"));
    EXPECT_EQ(l.core->bias, l.core->base);  // lowest PT_LOAD in the first page
    EXPECT_EQ(l.core->init_count, 4u);
    EXPECT_NE(l.core->exidx, 0u);
}

struct RunCase {
    const char* library;  // core, thumb or top
    const char* function;
    std::vector<std::uint32_t> args;
    std::uint32_t result;
};

const Module* by_key(const std::string& key) {
    const GuestLibs& l = guest_libs();
    return key == "core" ? l.core : key == "thumb" ? l.thumb : l.top;
}

TEST(GuestLibs, CodeComputesWhatTheSourceSays) {
    const RunCase cases[] = {
        {"core", "core_add", {2, 3}, 5},
        {"core", "core_triple", {5}, 15},                     // local helper, RELATIVE data
        {"core", "core_init_calls", {}, 2},                   // both initializers ran once
        {"core", "core_call_malloc", {}, 0xDEAD0004},         // own malloc binds to itself
        {"thumb", "thumb_add3", {1, 2, 3}, 6},                // Thumb -> ARM import
        {"thumb", "thumb_read_core_value", {}, 1234},         // GLOB_DAT data import
        {"thumb", "thumb_greeting_char", {0}, 't'},           // RELATIVE pointer
        {"thumb", "thumb_greeting_char", {4}, 'b'},
        {"thumb", "thumb_call_weak", {}, 0xFFFFFFFF},         // weak import is 0
        {"thumb", "thumb_call_shared", {}, 2},                // own definition first
        {"top", "top_sum", {1, 2, 3, 4}, 10},                 // ARM -> Thumb -> ARM
        {"top", "top_call_shared", {}, 1},                    // first module in load order
    };
    for (const RunCase& c : cases) {
        const Module* m = by_key(c.library);
        const std::uint32_t r = static_cast<std::uint32_t>(call(m, c.function, c.args));
        EXPECT_EQ(r, c.result) << c.library << " " << c.function;
    }
    const GuestAddr flag = symbol(guest_libs().core, "core_init_flag");
    EXPECT_EQ(guest_word(flag), 42u);
    const GuestAddr order = symbol(guest_libs().core, "core_init_order");
    EXPECT_EQ(guest_word(order), 1u);  // init_array order
    EXPECT_EQ(guest_word(order + 4), 2u);
}

TEST(GuestLibs, BindingPrecedence) {
    const GuestLibs& l = guest_libs();
    const GuestAddr registry_malloc = hle_resolve("malloc");
    ASSERT_NE(registry_malloc, 0u);
    struct Binding {
        const char* what;
        GuestAddr bound;
        GuestAddr expected;
    };
    const Binding cases[] = {
        {"malloc imported by ldthumb binds to the registry, not to ldcore's export",
         static_cast<GuestAddr>(call(l.thumb, "thumb_malloc_address")), registry_malloc},
        {"ldcore's own reference to malloc binds to its own definition",
         static_cast<GuestAddr>(call(l.core, "core_malloc_address")), symbol(l.core, "malloc")},
        {"weak import nobody defines binds to 0", static_cast<GuestAddr>(call(l.thumb, "thumb_weak_address")), 0},
        {"ABS32 against an import", guest_word(symbol(l.thumb, "thumb_core_value_ptr")), symbol(l.core, "core_value")},
        {"ABS32 against an own symbol", guest_word(symbol(l.core, "core_value_ptr")), symbol(l.core, "core_value")},
        {"import of a name two libraries define: the first in load order",
         module_find_symbol("shared_name"), symbol(l.core, "shared_name")},
    };
    for (const Binding& b : cases)
        EXPECT_EQ(b.bound, b.expected) << b.what;
    // The call reaches the registry's handler, not ldcore's copy (which answers 0xDEAD0000 + n).
    EXPECT_NE(static_cast<std::uint32_t>(call(l.thumb, "thumb_call_malloc")), 0xDEAD0008u);

    // An import nobody supplies is bound to a thunk outside every module.
    const GuestAddr strong = static_cast<GuestAddr>(call(l.thumb, "thumb_strong_address"));
    EXPECT_NE(strong, 0u);
    EXPECT_EQ(module_by_address(strong), nullptr);
    // RELATIVE: the pointer lies in the image and points at the static's value.
    const GuestAddr p = guest_word(symbol(l.core, "core_private_ptr"));
    EXPECT_EQ(module_by_address(p), l.core);
    EXPECT_EQ(guest_word(p), 9u);
}

TEST(GuestLibs, CallingAnImportNobodySuppliesStopsTheProcess) {
    const GuestLibs& l = guest_libs();
    EXPECT_DEATH(call(l.thumb, "thumb_call_missing"), "call to unimplemented nobody_strong from libldthumb\\.so\\+[0-9a-f]+");
}

TEST(GuestLibs, SymbolAndAddressLookups) {
    const GuestLibs& l = guest_libs();
    EXPECT_EQ(module_find_symbol("thumb_add3"), symbol(l.thumb, "thumb_add3"));
    EXPECT_EQ(module_find_symbol("top_sum"), symbol(l.top, "top_sum"));
    EXPECT_EQ(module_find_symbol("no_such_symbol_anywhere"), 0u);
    EXPECT_EQ(module_lookup_symbol(*l.core, "thumb_add3"), 0u);
    // ldthumb's symbol table holds core_add as undefined: not a definition.
    EXPECT_EQ(module_lookup_symbol(*l.thumb, "core_add"), 0u);
    EXPECT_EQ(module_lookup_symbol(*l.thumb, ""), 0u);
    EXPECT_EQ(symbol(l.thumb, "thumb_add3") & 1, 1u);  // Thumb functions keep bit 0
    EXPECT_EQ(symbol(l.core, "core_add") & 1, 0u);

    struct AddressCase {
        GuestAddr address;
        const Module* module;
    };
    for (const Module* m : {l.core, l.thumb, l.top}) {
        const AddressCase cases[] = {
            {m->base, m}, {m->base + m->span - 1, m}, {m->base + m->span / 2, m},
        };
        for (const AddressCase& c : cases)
            EXPECT_EQ(module_by_address(c.address), c.module) << m->name << " " << std::hex << c.address;
        for (GuestAddr outside : {m->base - 1, m->base + m->span}) {
            const Module* found = module_by_address(outside);
            EXPECT_NE(found, m) << m->name << " " << std::hex << outside;
        }
    }
    EXPECT_EQ(module_by_address(0x1000), nullptr);
    const std::vector<Module*>& list = module_list();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], l.core);
    EXPECT_EQ(list[1], l.thumb);
    EXPECT_EQ(list[2], l.top);
}

TEST(GuestLibs, ExportEnumerationGivesDefinedFunctionsOnly) {
    const GuestLibs& l = guest_libs();
    std::map<std::string, GuestAddr> core, thumb;
    module_for_each_export([&](const char* name, GuestAddr a) {
        const Module* m = module_by_address(a & ~1u);
        if (m == l.core)
            core[name] = a;
        else if (m == l.thumb)
            thumb[name] = a;
    });
    const std::set<std::string> core_functions = {"core_add",         "shared_name",         "malloc",
                                                  "core_call_malloc", "core_malloc_address", "core_triple",
                                                  "core_init_calls",  "core_trap",           "core_null_write"};
    std::set<std::string> got;
    for (const auto& [name, a] : core) {
        got.insert(name);
        EXPECT_EQ(a, symbol(l.core, name.c_str())) << name;
    }
    EXPECT_EQ(got, core_functions);  // no objects (core_value, core_init_flag ...), no symbol 0
    EXPECT_EQ(thumb.count("thumb_add3"), 1u);
    EXPECT_EQ(thumb["thumb_add3"] & 1, 1u);
    for (const char* absent : {"core_add", "malloc", "nobody_weak", "nobody_strong", "thumb_greeting", ""})
        EXPECT_EQ(thumb.count(absent), 0u) << absent;
}

TEST(GuestLibs, NeededNamesOfTheBuiltLibraries) {
    EXPECT_EQ(elf_read_needed(guest_library_path("ldtop").c_str()),
              (std::vector<std::string>{"libldthumb.so", "libldcore.so"}));
    EXPECT_EQ(elf_read_needed(guest_library_path("ldthumb").c_str()), (std::vector<std::string>{"libldcore.so"}));
    EXPECT_TRUE(elf_read_needed(guest_library_path("ldcore").c_str()).empty());
}

// __exidx_start/__exidx_end imports: the module's exidx table, or 0 (unresolved) without one.
TEST(GuestLibs, ExidxBoundsBindToTheModuleTable) {
    guest_libs();
    const std::vector<std::pair<std::string, std::string>> names = {{"__exidx_xtart", "__exidx_start"},
                                                                   {"__exidx_xnd", "__exidx_end"}};
    Bytes with = patched_library("ldexidx", names);
    const ElfInfo info = parse_elf(with);
    std::uint32_t memsz;
    std::memcpy(&memsz, &with[info.ph(0x70000001) + 20], 4);

    LoadResult a = load_logged(scratch_file("libexidx_with_arm32.so", with), "libexidx_with.so");
    ASSERT_NE(a.module, nullptr) << a.log;
    EXPECT_NE(a.log.find(load_line(a.module, 0)), std::string::npos) << a.log;
    EXPECT_EQ(a.module->exidx_count, memsz / 8);
    EXPECT_EQ(call(a.module, "exidx_start"), a.module->exidx);
    EXPECT_EQ(call(a.module, "exidx_end"), a.module->exidx + 8 * a.module->exidx_count);
    EXPECT_EQ(module_by_address(a.module->exidx), a.module);

    Bytes without = with;
    const std::uint32_t ph = parse_elf(without).ph(0x70000001);
    std::fill(&without[ph], &without[ph] + 4, 0);  // PT_NULL
    LoadResult b = load_logged(scratch_file("libexidx_without_arm32.so", without), "libexidx_without.so");
    ASSERT_NE(b.module, nullptr) << b.log;
    EXPECT_EQ(b.module->exidx, 0u);
    EXPECT_NE(b.log.find(load_line(b.module, 2)), std::string::npos) << b.log;
    EXPECT_EQ(call(b.module, "exidx_start"), 0u);
    EXPECT_EQ(call(b.module, "exidx_end"), 0u);
}

}  // namespace
