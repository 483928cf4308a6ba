// elf_load: maps a library's PT_LOAD segments into fresh guest pages, reads its dynamic
// section and links it. A library file is outside input: every program header, segment,
// dynamic entry, table, name offset and relocation place is checked against the file or
// the image once, before the module is registered or any relocation is applied.
#include <algorithm>
#include <array>
#include <memory>

#include "core/cpu/guest_code.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader_internal.h"
#include "core/log.h"
#include "core/memory/memory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What the program headers say about the image, in file virtual addresses.
struct Layout {
    std::uint32_t lo = 0xFFFFFFFF;  // lowest PT_LOAD page
    std::uint32_t hi = 0;           // highest PT_LOAD end, rounded up to a page
    bool has_dynamic = false;
    std::uint32_t dynamic = 0;
    bool has_exidx = false;
    std::uint32_t exidx = 0;
    std::uint32_t exidx_size = 0;
};

// The tables named by the dynamic section, in file virtual addresses.
struct Dynamic {
    std::uint32_t end = 0;  // just past the terminating entry
    bool has_hash = false;
    bool has_symtab = false;
    bool has_strtab = false;
    std::uint32_t hash = 0, symtab = 0, strtab = 0, strsz = 0;
    std::uint32_t rel = 0, relsz = 0, jmprel = 0, pltrelsz = 0;
    bool has_init_array = false;
    std::uint32_t init_array = 0, init_arraysz = 0;
    std::uint32_t init = 0;
};

// A range of the image, as offsets from its first byte.
using Range = ByteRange;

// The mapped image: span bytes at base, which holds virtual address lo.
struct Image {
    std::uint32_t lo;
    std::uint32_t span;
    std::uint8_t* base;

    // Offset of a virtual address from the image start (wraps below lo, so never inside).
    std::uint32_t offset(std::uint32_t vaddr) const { return vaddr - lo; }
    bool holds(std::uint32_t vaddr, std::uint64_t length) const {
        const std::uint32_t off = offset(vaddr);
        return off <= span && length <= span - off;
    }
    Range range(std::uint32_t vaddr, std::uint64_t length) const { return {offset(vaddr), offset(vaddr) + length}; }
    const std::uint8_t* at(std::uint32_t vaddr) const { return base + offset(vaddr); }
};

bool file_holds(const Bytes& file, std::uint64_t offset, std::uint64_t length) {
    return offset <= file.size() && length <= file.size() - offset;
}

const std::uint8_t* program_header(const Bytes& file, std::uint32_t i) {
    return file.data() + elf::read32(&file[elf::e_phoff]) + i * elf::phdr_size;
}

std::uint32_t program_header_count(const Bytes& file) { return elf::read16(&file[elf::e_phnum]); }

// Reads the program headers: segments inside the file, image span within the guest
// space, exidx and dynamic section inside the image.
bool plan_layout(const Bytes& file, Layout& layout) {
    const std::uint32_t phnum = program_header_count(file);
    if (!file_holds(file, elf::read32(&file[elf::e_phoff]), static_cast<std::uint64_t>(phnum) * elf::phdr_size))
        return false;
    bool any_load = false;
    for (std::uint32_t i = 0; i < phnum; ++i) {
        const std::uint8_t* ph = program_header(file, i);
        const std::uint32_t type = elf::read32(ph + elf::p_type);
        const std::uint32_t vaddr = elf::read32(ph + elf::p_vaddr);
        const std::uint32_t memsz = elf::read32(ph + elf::p_memsz);
        if (type == elf::pt_load) {
            const std::uint32_t filesz = elf::read32(ph + elf::p_filesz);
            const std::uint64_t end = static_cast<std::uint64_t>(vaddr) + memsz;
            if (!file_holds(file, elf::read32(ph + elf::p_offset), filesz) || filesz > memsz || end > 0xFFFFF000u)
                return false;
            any_load = true;
            layout.lo = std::min(layout.lo, vaddr & ~0xFFFu);
            layout.hi = std::max(layout.hi, static_cast<std::uint32_t>((end + 0xFFF) & ~0xFFFull));
        } else if (type == elf::pt_dynamic) {
            layout.has_dynamic = true;
            layout.dynamic = vaddr;
        } else if (type == elf::pt_arm_exidx) {
            layout.has_exidx = true;
            layout.exidx = vaddr;
            layout.exidx_size = memsz;
        }
    }
    if (!any_load)
        return false;
    const std::uint32_t span = layout.hi - layout.lo;
    if (span == 0 || span > guest_space_end - guest_space_start)
        return false;
    const Image image{layout.lo, span, nullptr};
    if (layout.has_exidx && !image.holds(layout.exidx, layout.exidx_size))
        return false;
    return !layout.has_dynamic || image.holds(layout.dynamic, elf::dyn_size);
}

void copy_segments(const Bytes& file, const Image& image) {
    for (std::uint32_t i = 0, n = program_header_count(file); i < n; ++i) {
        const std::uint8_t* ph = program_header(file, i);
        if (elf::read32(ph + elf::p_type) == elf::pt_load)
            std::memcpy(image.base + image.offset(elf::read32(ph + elf::p_vaddr)),
                        file.data() + elf::read32(ph + elf::p_offset), elf::read32(ph + elf::p_filesz));
    }
}

// The executable PT_LOAD segments become guest code: the only parts of the image that
// the JIT may fetch from.
void add_code_segments(const Bytes& file, const Image& image, GuestAddr base) {
    for (std::uint32_t i = 0, n = program_header_count(file); i < n; ++i) {
        const std::uint8_t* ph = program_header(file, i);
        if (elf::read32(ph + elf::p_type) == elf::pt_load && (elf::read32(ph + elf::p_flags) & elf::pf_x))
            guest_code_add(base + image.offset(elf::read32(ph + elf::p_vaddr)), elf::read32(ph + elf::p_memsz));
    }
}

// Walks the dynamic entries until tag 0, which must lie inside the image.
bool read_dynamic(const Image& image, std::uint32_t vaddr, Dynamic& d) {
    for (std::uint32_t at = vaddr;; at += elf::dyn_size) {
        if (!image.holds(at, elf::dyn_size))
            return false;
        const std::uint32_t tag = elf::read32(image.at(at));
        const std::uint32_t value = elf::read32(image.at(at) + 4);
        switch (tag) {
        case elf::dt_null:
            d.end = at + elf::dyn_size;
            return true;
        case elf::dt_hash: d.has_hash = true; d.hash = value; break;
        case elf::dt_strtab: d.has_strtab = true; d.strtab = value; break;
        case elf::dt_symtab: d.has_symtab = true; d.symtab = value; break;
        case elf::dt_strsz: d.strsz = value; break;
        case elf::dt_init_array: d.has_init_array = true; d.init_array = value; break;
        case elf::dt_init_arraysz: d.init_arraysz = value; break;
        case elf::dt_rel: d.rel = value; break;
        case elf::dt_relsz: d.relsz = value; break;
        case elf::dt_jmprel: d.jmprel = value; break;
        case elf::dt_pltrelsz: d.pltrelsz = value; break;
        case elf::dt_init: d.init = value; break;
        default: break;
        }
    }
}

// Every value of a bucket or chain word is an end marker or a symbol index.
bool hash_words_ok(const std::uint8_t* words, std::uint64_t count, std::uint32_t nchain) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t v = elf::read32(words + 4 * i);
        if (v != 0 && v >= nchain)
            return false;
    }
    return true;
}

// Hash, symbol and string tables inside the image; every name inside the string table,
// which ends in NUL; init_array inside the image.
bool check_tables(const Image& image, const Dynamic& d) {
    if (!image.holds(d.hash, 8))
        return false;
    const std::uint32_t nbucket = elf::read32(image.at(d.hash));
    const std::uint32_t nchain = elf::read32(image.at(d.hash) + 4);
    if (!image.holds(d.hash, 8 + 4 * (static_cast<std::uint64_t>(nbucket) + nchain)))
        return false;
    const std::uint8_t* buckets = image.at(d.hash) + 8;
    if (!hash_words_ok(buckets, static_cast<std::uint64_t>(nbucket) + nchain, nchain))
        return false;
    if (nchain > 0) {
        if (!d.has_symtab || !d.has_strtab || d.strsz == 0 ||
            !image.holds(d.symtab, static_cast<std::uint64_t>(nchain) * elf::sym_size) ||
            !image.holds(d.strtab, d.strsz) || image.at(d.strtab)[d.strsz - 1] != 0)
            return false;
        const std::uint8_t* sym = image.at(d.symtab);
        for (std::uint32_t i = 0; i < nchain; ++i, sym += elf::sym_size)
            if (elf::read32(sym + elf::st_name) >= d.strsz)
                return false;
    }
    return !d.has_init_array || image.holds(d.init_array, d.init_arraysz & ~3u);
}

// Every entry of a REL table names a symbol below nsyms, and every place that a known
// type writes lies inside the image and outside the tables the loader itself reads.
bool check_relocations(const Image& image, std::uint32_t table, std::uint32_t size, std::uint32_t nsyms,
                       const Range* tables, std::size_t table_count) {
    if (size == 0)
        return true;
    if (size % elf::rel_size != 0 || !image.holds(table, size))
        return false;
    const std::uint8_t* rel = image.at(table);
    for (std::uint32_t i = 0; i < size / elf::rel_size; ++i, rel += elf::rel_size) {
        const std::uint32_t offset = elf::read32(rel);
        const std::uint32_t info = elf::read32(rel + 4);
        const std::uint32_t type = info & 0xFF;
        if ((info >> 8) >= std::max(nsyms, 1u))
            return false;
        if (type != elf::r_arm_abs32 && type != elf::r_arm_glob_dat && type != elf::r_arm_jump_slot &&
            type != elf::r_arm_relative)
            continue;
        if (!image.holds(offset, 4))
            return false;
        const Range place = image.range(offset, 4);
        for (std::size_t t = 0; t < table_count; ++t)
            if (ranges_overlap(place, tables[t]))
                return false;
    }
    return true;
}

using LoaderTables = std::array<Range, 6>;

// The tables the loader itself reads, as image offsets (after check_tables passed).
LoaderTables loader_tables(const Image& image, const Layout& layout, const Dynamic& d) {
    const std::uint32_t nchain = elf::read32(image.at(d.hash) + 4);
    const std::uint32_t nbucket = elf::read32(image.at(d.hash));
    return {
        image.range(layout.dynamic, static_cast<std::uint64_t>(d.end - layout.dynamic)),
        image.range(d.hash, 8 + 4 * (static_cast<std::uint64_t>(nbucket) + nchain)),
        nchain ? image.range(d.symtab, static_cast<std::uint64_t>(nchain) * elf::sym_size) : Range{0, 0},
        nchain ? image.range(d.strtab, d.strsz) : Range{0, 0},
        d.relsz ? image.range(d.rel, d.relsz) : Range{0, 0},
        d.pltrelsz ? image.range(d.jmprel, d.pltrelsz) : Range{0, 0},
    };
}

// The whole check of the dynamic section's tables; false when the file is malformed.
// Leaves the loader's tables in `tables` once they are known to lie in the image.
bool check_dynamic(const Image& image, const Layout& layout, const Dynamic& d, LoaderTables& tables) {
    if (!check_tables(image, d))
        return false;
    const std::uint32_t nchain = elf::read32(image.at(d.hash) + 4);
    tables = loader_tables(image, layout, d);
    return check_relocations(image, d.rel, d.relsz, nchain, tables.data(), tables.size()) &&
           check_relocations(image, d.jmprel, d.pltrelsz, nchain, tables.data(), tables.size());
}

}  // namespace

Module* elf_load(const char* path, const char* library_name) {
    Bytes file;
    switch (elf::read_file(path, file)) {
    case elf::ReadResult::cannot_open:
        log_info("elf_load: cannot open %s", path);
        return nullptr;
    case elf::ReadResult::short_read:
        return nullptr;
    case elf::ReadResult::ok:
        break;
    }
    Layout layout;
    if (!elf::is_arm32_header(file) || !plan_layout(file, layout)) {
        log_info("elf_load: %s is not ARM32 ELF", path);
        return nullptr;
    }
    const std::uint32_t span = layout.hi - layout.lo;
    const GuestAddr base = guest_alloc_pages(span);
    const Image image{layout.lo, span, guest_bytes(base)};
    copy_segments(file, image);

    Dynamic d;
    if (layout.has_dynamic && !read_dynamic(image, layout.dynamic, d)) {
        log_info("elf_load: %s is not ARM32 ELF", path);
        return nullptr;
    }
    if (!d.has_hash) {
        log_info("elf_load: %s has no DT_HASH", path);
        return nullptr;
    }
    LoaderTables tables;
    if (!check_dynamic(image, layout, d, tables)) {
        log_info("elf_load: %s is not ARM32 ELF", path);
        return nullptr;
    }

    auto m = std::make_unique<Module>();
    m->name = library_name;
    m->bias = base - layout.lo;
    m->span = span;
    m->base = base;
    if (layout.has_exidx) {
        m->exidx = layout.exidx + m->bias;
        m->exidx_count = layout.exidx_size >> 3;
    }
    if (d.has_init_array) {
        m->init_array = d.init_array + m->bias;
        m->init_count = d.init_arraysz >> 2;
    }
    for (const Range& t : tables)
        m->loader_tables.push_back(t.end > t.start ? Range{base + t.start, base + t.end} : Range{});
    m->hash = d.hash + m->bias;
    m->nsyms = elf::read32(guest_bytes(m->hash) + 4);
    if (m->nsyms) {
        m->symtab = d.symtab + m->bias;
        m->strtab = d.strtab + m->bias;
    }
    if (d.init != 0)
        log_info("%s: DT_INIT present (ignored)", library_name);

    Module* module = m.release();
    module_register(module);
    add_code_segments(file, image, base);
    std::vector<std::uint32_t> values(module->nsyms);
    std::vector<std::uint8_t> states(module->nsyms);
    SymbolCache cache{values.data(), states.data()};
    int unresolved = 0;
    elf_relocate(*module, d.rel + module->bias, d.relsz / elf::rel_size, cache, unresolved);
    elf_relocate(*module, d.jmprel + module->bias, d.pltrelsz / elf::rel_size, cache, unresolved);
    log_info("loaded %s at %08x size %x (unresolved %d)", library_name, module->base, module->span, unresolved);
    return module;
}
