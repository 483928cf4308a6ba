#include "elf_build.h"

#include <algorithm>
#include <cstring>

namespace {

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4)
        b.resize(at + 4);
    std::memcpy(&b[at], &v, 4);
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    if (b.size() < at + 2)
        b.resize(at + 2);
    std::memcpy(&b[at], &v, 2);
}

std::uint32_t sysv_hash(const std::string& name) {
    std::uint32_t h = 0;
    for (unsigned char c : name) {
        h = (h << 4) + c;
        const std::uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

}  // namespace

Bytes build_elf(SynthElf desc) {
    const std::uint32_t phnum = static_cast<std::uint32_t>(desc.loads.size()) + 1;
    const std::uint32_t nsyms = static_cast<std::uint32_t>(desc.symbols.size()) + 1;
    const std::uint32_t nbucket = 3;
    std::string strtab(1, '\0');
    std::vector<std::uint32_t> names;
    for (const SynthSymbol& s : desc.symbols) {
        names.push_back(static_cast<std::uint32_t>(strtab.size()));
        strtab += s.name;
        strtab += '\0';
    }
    const std::uint32_t dyn = 52 + phnum * 32;
    const std::uint32_t dyn_count = 5 + (desc.dt_init ? 1 : 0) + (desc.init_array.empty() ? 0 : 2);
    const std::uint32_t hash = dyn + dyn_count * 8;
    const std::uint32_t symtab = hash + 8 + 4 * (nbucket + nsyms);
    const std::uint32_t str = symtab + 16 * nsyms;
    const std::uint32_t init = (str + static_cast<std::uint32_t>(strtab.size()) + 3) & ~3u;
    const std::uint32_t tables_end = init + 4 * static_cast<std::uint32_t>(desc.init_array.size());
    SynthSegment& first = desc.loads.at(0);
    first.filesz = std::max(first.filesz, tables_end);
    first.memsz = std::max(first.memsz, first.filesz);
    const std::uint32_t v0 = first.vaddr;

    Bytes b(first.filesz, 0);
    const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    std::memcpy(b.data(), ident, sizeof ident);
    put16(b, 16, 3);   // ET_DYN
    put16(b, 18, 40);  // EM_ARM
    put32(b, 20, 1);
    put32(b, 28, 52);
    put16(b, 40, 52);
    put16(b, 42, 32);
    put16(b, 44, static_cast<std::uint16_t>(phnum));

    std::uint32_t data_offset = first.filesz;
    for (std::size_t i = 0; i < desc.loads.size(); ++i) {
        const SynthSegment& s = desc.loads[i];
        const std::uint32_t ph = 52 + 32 * static_cast<std::uint32_t>(i);
        const std::uint32_t offset = i == 0 ? 0 : data_offset;
        put32(b, ph, 1);
        put32(b, ph + 4, offset);
        put32(b, ph + 8, s.vaddr);
        put32(b, ph + 12, s.vaddr);
        put32(b, ph + 16, s.filesz);
        put32(b, ph + 20, s.memsz);
        put32(b, ph + 24, 6);
        put32(b, ph + 28, 0x1000);
        if (i > 0) {
            b.resize(data_offset + s.filesz, static_cast<std::uint8_t>(0xA0 + i));
            data_offset += s.filesz;
        }
    }
    const std::uint32_t dph = 52 + 32 * (phnum - 1);
    put32(b, dph, 2);
    put32(b, dph + 4, dyn);
    put32(b, dph + 8, v0 + dyn);
    put32(b, dph + 16, dyn_count * 8);
    put32(b, dph + 20, dyn_count * 8);

    std::uint32_t at = dyn;
    auto entry = [&](std::uint32_t tag, std::uint32_t value) {
        put32(b, at, tag);
        put32(b, at + 4, value);
        at += 8;
    };
    entry(4, v0 + hash);
    entry(6, v0 + symtab);
    entry(5, v0 + str);
    entry(10, static_cast<std::uint32_t>(strtab.size()));
    if (desc.dt_init)
        entry(12, desc.dt_init);
    if (!desc.init_array.empty()) {
        entry(25, v0 + init);
        entry(27, 4 * static_cast<std::uint32_t>(desc.init_array.size()));
    }
    entry(0, 0);

    std::vector<std::uint32_t> buckets(nbucket, 0), chains(nsyms, 0);
    for (std::uint32_t i = 1; i < nsyms; ++i) {
        const std::uint32_t h = sysv_hash(desc.symbols[i - 1].name) % nbucket;
        chains[i] = buckets[h];
        buckets[h] = i;
    }
    put32(b, hash, nbucket);
    put32(b, hash + 4, nsyms);
    for (std::uint32_t i = 0; i < nbucket; ++i)
        put32(b, hash + 8 + 4 * i, buckets[i]);
    for (std::uint32_t i = 0; i < nsyms; ++i)
        put32(b, hash + 8 + 4 * (nbucket + i), chains[i]);
    for (std::uint32_t i = 1; i < nsyms; ++i) {
        const SynthSymbol& s = desc.symbols[i - 1];
        const std::uint32_t sym = symtab + 16 * i;
        put32(b, sym, names[i - 1]);
        put32(b, sym + 4, s.value);
        b[sym + 12] = s.info;
        put16(b, sym + 14, s.shndx);
    }
    std::memcpy(&b[str], strtab.data(), strtab.size());
    for (std::size_t i = 0; i < desc.init_array.size(); ++i)
        put32(b, init + 4 * static_cast<std::uint32_t>(i), desc.init_array[i]);
    return b;
}
