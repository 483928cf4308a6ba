// Symbol resolution and REL relocation of one table.
#include <cstring>

#include "core/hle/hle.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader_internal.h"
#include "core/log.h"

namespace {

// S for an import (a symbol this module does not define), in the order: the unwinder's
// exidx bounds, the HLE registry, this module's hash table, every module in load order,
// then an unimplemented-import thunk (0 for a weak symbol).
GuestAddr resolve_import(const Module& m, const char* name, bool weak) {
    // Both exidx names are answered from this module's own fields before any look-up, so no other
    // module's definition can take their place.
    if (std::strcmp(name, "__exidx_start") == 0)
        return m.exidx;
    // The end lies 8 bytes per entry past the start: a table at 0x1000 with 3 entries ends at
    // 0x1018. Without a table both bounds are 0, an empty range.
    if (std::strcmp(name, "__exidx_end") == 0)
        return m.exidx ? m.exidx + 8 * m.exidx_count : 0;
    if (GuestAddr a = hle_resolve(name))
        return a;
    if (GuestAddr a = module_lookup_symbol(m, name))
        return a;
    if (GuestAddr a = module_find_symbol(name))
        return a;
    return weak ? 0 : hle_make_thunk(name, nullptr);
}

void resolve_symbol(const Module& m, std::uint32_t index, SymbolCache& cache) {
    const std::uint8_t* sym = guest_bytes(m.symtab + index * elf::sym_size);
    const std::uint8_t info = sym[elf::st_info];
    std::uint32_t value;
    bool unresolved = false;
    // Section index 0 marks an import; any other symbol is defined here and its value is relative
    // to the bias.
    if (elf::read16(sym + elf::st_shndx) != 0) {
        value = m.bias + elf::read32(sym + elf::st_value);
    } else {
        const char* name = reinterpret_cast<const char*>(guest_bytes(m.strtab + elf::read32(sym + elf::st_name)));
        const bool weak = (info >> 4) == elf::stb_weak;
        value = resolve_import(m, name, weak);
        // Zero is a valid result for a weak symbol, so only a strong one counts as unresolved.
        unresolved = value == 0 && !weak;
    }
    cache.value[index] = value;
    // State 2 is non-zero too, so a failed symbol is not looked up again, yet each relocation that
    // uses it still adds to the count.
    cache.state[index] = unresolved ? 2 : 1;
}

}  // namespace

void elf_relocate(Module& m, GuestAddr table, std::uint32_t count, SymbolCache& cache, int& unresolved) {
    const std::uint8_t* rel = guest_bytes(table);
    for (std::uint32_t i = 0; i < count; ++i, rel += elf::rel_size) {
        const std::uint32_t offset = elf::read32(rel);
        const std::uint32_t info = elf::read32(rel + 4);
        const std::uint32_t type = info & 0xFF;
        // The low byte is the type and the upper 24 bits the symbol index: 0x1502 gives type 2,
        // symbol 0x15.
        const std::uint32_t index = info >> 8;
        std::uint32_t s = 0;
        if (index != 0) {
            if (cache.state[index] == 0)
                resolve_symbol(m, index, cache);
            s = cache.value[index];
            unresolved += cache.state[index] == 2;
        }
        std::uint8_t* place = guest_bytes(m.bias + offset);
        switch (type) {
        case elf::r_arm_none:
            break;
        case elf::r_arm_abs32:
            // REL entries have no addend field; the word already in place is the addend. Applying
            // a table twice would therefore add S twice.
            elf::write32(place, elf::read32(place) + s);
            break;
        case elf::r_arm_glob_dat:
        case elf::r_arm_jump_slot:
            elf::write32(place, s);
            break;
        case elf::r_arm_relative:
            elf::write32(place, elf::read32(place) + m.bias);
            break;
        default:
            log_fatal("%s: unsupported reloc type %u", m.name.c_str(), type);
        }
    }
}
