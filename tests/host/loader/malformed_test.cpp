// A corpus of malformed libraries made from one good library by (offset, value) patches
// and truncations: each is refused with its log line, without a crash, without writing
// outside the image and without registering a module.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/memory/memory.h"
#include "loader_util.h"
#include "support.h"

namespace {

constexpr std::uint32_t pt_load = 1, pt_dynamic = 2, pt_exidx = 0x70000001;
constexpr std::uint32_t dt_hash = 4, dt_strtab = 5, dt_symtab = 6, dt_strsz = 10, dt_rel = 17, dt_relsz = 18,
                        dt_init_array = 25;

void set32(Bytes& b, std::uint32_t at, std::uint32_t v) { std::memcpy(&b.at(at), &v, 4); }
void set16(Bytes& b, std::uint32_t at, std::uint16_t v) { std::memcpy(&b.at(at), &v, 2); }
std::uint32_t get32(const Bytes& b, std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, &b.at(at), 4);
    return v;
}

using Mutation = std::function<void(Bytes&, const ElfInfo&)>;

Mutation truncate_to(std::function<std::uint32_t(const ElfInfo&)> size) {
    return [size](Bytes& b, const ElfInfo& e) { b.resize(size(e)); };
}
// Sets the 32-bit word at a file offset computed from the good file.
Mutation word(std::function<std::uint32_t(const ElfInfo&)> offset, std::function<std::uint32_t(const ElfInfo&)> value) {
    return [offset, value](Bytes& b, const ElfInfo& e) { set32(b, offset(e), value(e)); };
}
Mutation word(std::function<std::uint32_t(const ElfInfo&)> offset, std::uint32_t value) {
    return word(std::move(offset), [value](const ElfInfo&) { return value; });
}
// Offsets of program header fields, dynamic values, table entries.
auto ph_field(std::uint32_t type, int nth, std::uint32_t field) {
    return [=](const ElfInfo& e) { return e.ph(type, nth) + field; };
}
auto dyn_value(std::uint32_t tag) {
    return [=](const ElfInfo& e) { return e.entry(tag) + 4; };
}
auto table_word(std::uint32_t tag, std::uint32_t byte) {
    return [=](const ElfInfo& e) { return e.file_offset(e.value(tag)) + byte; };
}

enum class Refusal { not_elf, no_hash, loads };

struct CorpusCase {
    const char* what;
    Mutation mutate;
    Refusal refusal;
};

std::vector<CorpusCase> corpus() {
    auto span = [](const ElfInfo& e) { return e.span; };
    return {
        {"unmodified (control)", [](Bytes&, const ElfInfo&) {}, Refusal::loads},
        {"section headers cut off (control)", truncate_to([](const ElfInfo& e) { return get32(*e.bytes, 32); }),
         Refusal::loads},
        {"empty", truncate_to([](const ElfInfo&) { return 0u; }), Refusal::not_elf},
        {"truncated in the magic", truncate_to([](const ElfInfo&) { return 3u; }), Refusal::not_elf},
        {"truncated in the header", truncate_to([](const ElfInfo&) { return 51u; }), Refusal::not_elf},
        {"truncated in the program headers", truncate_to([](const ElfInfo& e) { return e.phoff + 40; }),
         Refusal::not_elf},
        {"truncated in the first segment", truncate_to([](const ElfInfo&) { return 0x200u; }), Refusal::not_elf},
        {"truncated in the dynamic section", truncate_to([](const ElfInfo& e) { return e.dynamic_offset + 12; }),
         Refusal::not_elf},
        {"wrong magic", [](Bytes& b, const ElfInfo&) { b[1] = 'e'; }, Refusal::not_elf},
        {"64-bit class", [](Bytes& b, const ElfInfo&) { b[4] = 2; }, Refusal::not_elf},
        {"machine x86", [](Bytes& b, const ElfInfo&) { set16(b, 18, 3); }, Refusal::not_elf},
        {"machine AArch64", [](Bytes& b, const ElfInfo&) { set16(b, 18, 183); }, Refusal::not_elf},
        {"program headers past the end", word([](const ElfInfo&) { return 28u; },
                                              [](const ElfInfo& e) { return std::uint32_t(e.bytes->size() - 16); }),
         Refusal::not_elf},
        {"program header count past the end", [](Bytes& b, const ElfInfo&) { set16(b, 44, 0xFFFF); },
         Refusal::not_elf},
        {"segment offset past the end", word(ph_field(pt_load, 1, 4), 0x7FFFFFF0u), Refusal::not_elf},
        {"segment file size past the end", word(ph_field(pt_load, 2, 16), 0x100000u), Refusal::not_elf},
        {"file size above memory size", word(ph_field(pt_load, 3, 20), 4u), Refusal::not_elf},
        {"huge p_memsz", word(ph_field(pt_load, 3, 20), 0xF0000000u), Refusal::not_elf},
        {"p_memsz wrapping 4 GB", word(ph_field(pt_load, 3, 20), 0xFFFFFFF0u), Refusal::not_elf},
        {"segment at the top of 4 GB", word(ph_field(pt_load, 3, 8), 0xFFFFF800u), Refusal::not_elf},
        {"no PT_LOAD",
         [](Bytes& b, const ElfInfo& e) {
             for (std::uint32_t i = 0; i < e.phnum; ++i)
                 if (get32(b, e.phoff + 32 * i) == pt_load)
                     set32(b, e.phoff + 32 * i, 6);
         },
         Refusal::not_elf},
        {"span 0",
         [](Bytes& b, const ElfInfo& e) {
             for (std::uint32_t i = 0; i < e.phnum; ++i)
                 if (get32(b, e.phoff + 32 * i) == pt_load)
                     for (std::uint32_t field : {8u, 16u, 20u})
                         set32(b, e.phoff + 32 * i + field, 0);
         },
         Refusal::not_elf},
        {"dynamic section outside the image", word(ph_field(pt_dynamic, 0, 8), 0x100000u), Refusal::not_elf},
        {"dynamic section across the image end", word(ph_field(pt_dynamic, 0, 8), [=](const ElfInfo& e) {
             return span(e) - 4;
         }),
         Refusal::not_elf},
        {"dynamic section without DT_HASH (zero page)", word(ph_field(pt_dynamic, 0, 8), [=](const ElfInfo& e) {
             return span(e) - 8;
         }),
         Refusal::no_hash},
        {"DT_HASH turned into DT_GNU_HASH", word([](const ElfInfo& e) { return e.entry(dt_hash); }, 0x6FFFFEF5u),
         Refusal::no_hash},
        {"hash table outside the image", word(dyn_value(dt_hash), 0x100000u), Refusal::not_elf},
        {"hash table at the image end", word(dyn_value(dt_hash), [=](const ElfInfo& e) { return span(e) - 4; }),
         Refusal::not_elf},
        {"nchain past the image", word(table_word(dt_hash, 4), 0x01000000u), Refusal::not_elf},
        {"nbucket past the image", word(table_word(dt_hash, 0), 0x01000000u), Refusal::not_elf},
        {"bucket names a symbol past nsyms", word(table_word(dt_hash, 8), 0x1000u), Refusal::not_elf},
        {"chain names a symbol past nsyms",
         word(
             [](const ElfInfo& e) {  // chain[1], after nbucket bucket words
                 const std::uint32_t hash = e.file_offset(e.value(dt_hash));
                 return hash + 8 + 4 * get32(*e.bytes, hash) + 4;
             },
             0xFFFFu),
         Refusal::not_elf},
        {"symbol table outside the image", word(dyn_value(dt_symtab), 0x100000u), Refusal::not_elf},
        {"symbol table across the image end", word(dyn_value(dt_symtab), [=](const ElfInfo& e) { return span(e) - 16; }),
         Refusal::not_elf},
        {"string table outside the image", word(dyn_value(dt_strtab), 0x100000u), Refusal::not_elf},
        {"DT_STRSZ past the image", word(dyn_value(dt_strsz), 0x100000u), Refusal::not_elf},
        {"DT_STRSZ shorter than a name offset", word(dyn_value(dt_strsz), 1u), Refusal::not_elf},
        {"string table not NUL-terminated",
         word(dyn_value(dt_strsz), [](const ElfInfo& e) { return e.value(dt_strsz) - 1; }), Refusal::not_elf},
        {"string offset past strtab", word(table_word(dt_symtab, 16 + 0), [](const ElfInfo& e) {
             return e.value(dt_strsz);
         }),
         Refusal::not_elf},
        {"string offset huge", word(table_word(dt_symtab, 32 + 0), 0xFFFFFFF0u), Refusal::not_elf},
        {"relocation table outside the image", word(dyn_value(dt_rel), 0x100000u), Refusal::not_elf},
        {"DT_RELSZ past the image", word(dyn_value(dt_relsz), 0x100000u), Refusal::not_elf},
        {"DT_RELSZ not a multiple of 8", word(dyn_value(dt_relsz), [](const ElfInfo& e) {
             return e.value(dt_relsz) + 4;
         }),
         Refusal::not_elf},
        {"symbol index equal to nsyms", word(table_word(dt_rel, 4), [](const ElfInfo& e) {
             return get32(*e.bytes, e.file_offset(e.value(dt_hash)) + 4) << 8 | 21;
         }),
         Refusal::not_elf},
        {"symbol index huge", word(table_word(dt_rel, 8 + 4), 0xFFFFFF15u), Refusal::not_elf},
        {"relocation place past the image", word(table_word(dt_rel, 0), span), Refusal::not_elf},
        {"relocation place across the image end", word(table_word(dt_rel, 0), [=](const ElfInfo& e) {
             return span(e) - 2;
         }),
         Refusal::not_elf},
        {"relocation place just below the image", word(table_word(dt_rel, 0), 0xFFFFFFF0u), Refusal::not_elf},
        {"relocation place far away", word(table_word(dt_rel, 8), 0x7FFF0000u), Refusal::not_elf},
        {"relocation place in the symbol table",
         word(table_word(dt_rel, 0), [](const ElfInfo& e) { return e.value(dt_symtab) + 20; }), Refusal::not_elf},
        {"relocation place in its own table",
         word(table_word(dt_rel, 0), [](const ElfInfo& e) { return e.value(dt_rel) + 8; }), Refusal::not_elf},
        {"relocation place in the dynamic section",
         word(table_word(dt_rel, 0), [](const ElfInfo& e) { return get32(*e.bytes, e.ph(pt_dynamic) + 8) + 8; }),
         Refusal::not_elf},
        {"init_array across the image end", word(dyn_value(dt_init_array), [=](const ElfInfo& e) {
             return span(e) - 8;
         }),
         Refusal::not_elf},
        {"exidx outside the image", word(ph_field(pt_exidx, 0, 8), span), Refusal::not_elf},
        {"exidx size past the image", word(ph_field(pt_exidx, 0, 20), 0x100000u), Refusal::not_elf},
    };
}

TEST(Malformed, EachFileIsRefusedWithoutWritingOutsideItsImage) {
    const GuestLibs& libs = guest_libs();
    (void)libs;
    const Bytes good = read_bytes(guest_library_path("ldcore"));
    ASSERT_GT(good.size(), 0u);
    const ElfInfo info = parse_elf(good);
    int n = 0;
    for (const CorpusCase& c : corpus()) {
        Bytes bytes = good;
        c.mutate(bytes, info);
        const std::string name = "libcorpus" + std::to_string(++n);
        const std::string path = scratch_file(name + "_arm32.so", bytes);
        // Canary pages just below where the image goes (the page allocator hands out
        // ascending ranges); a stray write there or into unmapped space would show.
        const GuestAddr canary = guest_alloc_pages(0x10000);
        std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(canary)), 0xCC, 0x10000);
        const std::size_t modules = module_list().size();

        const LoadResult r = load_logged(path, name + ".so");
        const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(canary));
        EXPECT_TRUE(std::all_of(p, p + 0x10000, [](std::uint8_t v) { return v == 0xCC; })) << c.what;
        switch (c.refusal) {
        case Refusal::loads:
            EXPECT_NE(r.module, nullptr) << c.what << "\n" << r.log;
            EXPECT_EQ(module_list().size(), modules + 1) << c.what;
            break;
        case Refusal::not_elf:
        case Refusal::no_hash:
            EXPECT_EQ(r.module, nullptr) << c.what;
            EXPECT_EQ(module_list().size(), modules) << c.what;
            EXPECT_NE(r.log.find("elf_load: " + path +
                                 (c.refusal == Refusal::not_elf ? " is not ARM32 ELF" : " has no DT_HASH")),
                      std::string::npos)
                << c.what << "\n" << r.log;
            EXPECT_EQ(r.log.find("loaded "), std::string::npos) << c.what;
            break;
        }
    }
}

TEST(Malformed, LibraryBuiltWithOnlyGnuHashIsRefused) {
    guest_libs();
    const std::string path = std::string(RAVIX_GUEST_DIR) + "/loader/libldgnuhash_arm32.so";
    const LoadResult r = load_logged(path, "libldgnuhash.so");
    EXPECT_EQ(r.module, nullptr);
    EXPECT_NE(r.log.find("elf_load: " + path + " has no DT_HASH"), std::string::npos) << r.log;
}

TEST(Malformed, MissingFileIsLogged) {
    const LoadResult r = load_logged("/nonexistent/libnothing_arm32.so", "libnothing.so");
    EXPECT_EQ(r.module, nullptr);
    EXPECT_NE(r.log.find("elf_load: cannot open /nonexistent/libnothing_arm32.so"), std::string::npos) << r.log;
}

TEST(Malformed, UnsupportedRelocationTypeIsFatal) {
    guest_libs();
    Bytes bytes = read_bytes(guest_library_path("ldcore"));
    const ElfInfo info = parse_elf(bytes);
    const std::uint32_t rel = info.file_offset(info.value(dt_rel));
    set32(bytes, rel + 4, (get32(bytes, rel + 4) & ~0xFFu) | 3);  // R_ARM_REL32
    const std::string path = scratch_file("libreltype_arm32.so", bytes);
    EXPECT_DEATH(elf_load(path.c_str(), "libreltype.so"), "libreltype\\.so: unsupported reloc type 3");
}

}  // namespace
