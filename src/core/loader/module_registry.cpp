// The module registry and look-ups over loaded modules. Filled during the boot on one
// thread; read without a lock afterwards.
#include <cstring>

#include "core/cpu/cpu_hooks.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader_internal.h"

namespace {

// Never destroyed: guest threads may look modules up while the process exits.
std::vector<Module*>& registry() {
    static auto* modules = new std::vector<Module*>;
    return *modules;
}

const std::uint8_t* symbol_at(const Module& m, std::uint32_t index) {
    return guest_bytes(m.symtab + index * elf::sym_size);
}

// The look-up the Cpu's crash dump and fault lines name images by.
bool image_at(GuestAddr address, GuestImage& image) {
    const Module* m = module_by_address(address);
    if (!m)
        return false;
    image = {m->name.c_str(), m->bias, m->base, m->span};
    return true;
}

}  // namespace

void module_register(Module* module) {
    registry().push_back(module);
    // The module is already in the list when the look-up is installed; later calls install the
    // same function again.
    cpu_install_image_lookup(image_at);
}

const std::vector<Module*>& module_list() { return registry(); }

std::uint32_t elf_sysv_hash(const char* name) {
    std::uint32_t h = 0;
    // Bytes are read as unsigned, so characters above 0x7F add a positive value. "ab" gives 0x61,
    // then 0x610 + 0x62 = 0x672.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        h = (h << 4) + *p;
        // The top four bits are folded into the low part and then cleared, which keeps h below
        // 2^28, so the next shift by 4 loses nothing.
        const std::uint32_t g = h & 0xF0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

GuestAddr module_lookup_symbol(const Module& m, const char* name) {
    if (m.hash == 0)
        return 0;
    const std::uint8_t* table = guest_bytes(m.hash);
    // The table holds two count words, the buckets, then the chains: with 3 buckets the chains
    // start at byte 8 + 12 = 20.
    const std::uint32_t nbucket = elf::read32(table);
    const std::uint32_t nchain = elf::read32(table + 4);
    if (nbucket == 0)
        return 0;
    const std::uint8_t* buckets = table + 8;
    const std::uint8_t* chains = buckets + 4ull * nbucket;
    const char* strtab = reinterpret_cast<const char*>(guest_bytes(m.strtab));
    // The bucket gives the first symbol index and each chain word the next one; index 0 ends the
    // chain.
    std::uint32_t i = elf::read32(buckets + 4ull * (elf_sysv_hash(name) % nbucket));
    // Bounded by nchain steps, so a chain that loops ends.
    for (std::uint32_t steps = 0; i != 0 && i < nchain && steps < nchain; ++steps) {
        const std::uint8_t* sym = symbol_at(m, i);
        // Undefined symbols are passed over even when the name matches; otherwise an import would
        // come back as an address in this module.
        if (elf::read16(sym + elf::st_shndx) != 0 && std::strcmp(strtab + elf::read32(sym + elf::st_name), name) == 0)
            return m.bias + elf::read32(sym + elf::st_value);
        i = elf::read32(chains + 4ull * i);
    }
    return 0;
}

GuestAddr module_find_symbol(const char* name) {
    for (const Module* m : registry())
        if (GuestAddr a = module_lookup_symbol(*m, name))
            return a;
    return 0;
}

const Module* module_by_address(GuestAddr address) {
    // The unsigned subtraction tests both bounds at once: for base 0x10000000, address 0x0FFFFFFF
    // wraps to 0xFFFFFFFF, which is not below the span.
    for (const Module* m : registry())
        if (address - m->base < m->span)
            return m;
    return nullptr;
}

void module_for_each_export(const std::function<void(const char*, GuestAddr)>& fn) {
    for (const Module* m : registry()) {
        const char* strtab = reinterpret_cast<const char*>(guest_bytes(m->strtab));
        // Symbol 0 is the reserved null entry.
        for (std::uint32_t i = 1; i < m->nsyms; ++i) {
            const std::uint8_t* sym = symbol_at(*m, i);
            const std::uint8_t info = sym[elf::st_info];
            // The high four bits of info are the binding, the low four the type: a global
            // function, 0x12, passes, while a local one, 0x02, does not.
            if (elf::read16(sym + elf::st_shndx) != 0 && info >= 0x10 && (info & 0xF) == elf::stt_func)
                fn(strtab + elf::read32(sym + elf::st_name), m->bias + elf::read32(sym + elf::st_value));
        }
    }
}
