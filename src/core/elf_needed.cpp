// DT_NEEDED reader for library discovery. Works on the file bytes only; every structure
// and name is bounds-checked against the file, and a file that is short or malformed
// anywhere gives an empty list.
#include <optional>

#include "core/elf_file.h"
#include "core/loader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool fits(const Bytes& file, std::uint64_t offset, std::uint64_t length) {
    return offset <= file.size() && length <= file.size() - offset;
}

// File offset of the string table named by the dynamic section at dyn, through the
// PT_LOAD that holds its address (0 when none does); nullopt when the walk leaves the file.
std::optional<std::uint32_t> strtab_offset(const Bytes& file, std::uint32_t phoff, std::uint32_t phnum,
                                           std::uint32_t dyn) {
    std::uint32_t offset = 0;
    for (std::uint64_t at = dyn;; at += elf::dyn_size) {
        if (!fits(file, at, elf::dyn_size))
            return std::nullopt;
        const std::uint32_t tag = elf::read32(&file[at]);
        if (tag == elf::dt_null)
            return offset;
        if (tag != elf::dt_strtab)
            continue;
        const std::uint32_t address = elf::read32(&file[at + 4]);
        offset = 0;
        for (std::uint32_t i = 0; i < phnum; ++i) {
            const std::uint8_t* ph = &file[phoff + i * elf::phdr_size];
            const std::uint32_t vaddr = elf::read32(ph + elf::p_vaddr);
            if (elf::read32(ph + elf::p_type) == elf::pt_load && address >= vaddr &&
                address - vaddr < elf::read32(ph + elf::p_filesz)) {
                offset = address - vaddr + elf::read32(ph + elf::p_offset);
                break;
            }
        }
    }
}

// Appends the DT_NEEDED names of the dynamic section at dyn; false when a structure or a
// name lies outside the file.
bool append_needed(const Bytes& file, std::uint32_t dyn, std::uint32_t strtab, std::vector<std::string>& names) {
    for (std::uint64_t at = dyn;; at += elf::dyn_size) {
        if (!fits(file, at, elf::dyn_size))
            return false;
        const std::uint32_t tag = elf::read32(&file[at]);
        if (tag == elf::dt_null)
            return true;
        if (tag != elf::dt_needed)
            continue;
        const std::uint64_t name = static_cast<std::uint64_t>(strtab) + elf::read32(&file[at + 4]);
        if (name >= file.size())
            return false;
        const void* end = std::memchr(&file[name], 0, file.size() - name);
        if (!end)
            return false;
        names.emplace_back(reinterpret_cast<const char*>(&file[name]));
    }
}

}  // namespace

std::vector<std::string> elf_read_needed(const char* path) {
    Bytes file;
    if (elf::read_file(path, file) != elf::ReadResult::ok || !elf::is_arm32_header(file))
        return {};
    const std::uint32_t phoff = elf::read32(&file[elf::e_phoff]);
    const std::uint32_t phnum = elf::read16(&file[elf::e_phnum]);
    if (!fits(file, phoff, static_cast<std::uint64_t>(phnum) * elf::phdr_size))
        return {};
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < phnum; ++i) {
        const std::uint8_t* ph = &file[phoff + i * elf::phdr_size];
        if (elf::read32(ph + elf::p_type) != elf::pt_dynamic)
            continue;
        const std::uint32_t dyn = elf::read32(ph + elf::p_offset);
        const std::optional<std::uint32_t> strtab = strtab_offset(file, phoff, phnum, dyn);
        if (!strtab || !append_needed(file, dyn, *strtab, names))
            return {};
    }
    return names;
}
