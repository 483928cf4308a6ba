// elf_hook: patches a guest function entry into a jump to an HLE thunk.
#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/elf_file.h"
#include "core/loader/loader_internal.h"
#include "core/log.h"

namespace {
constexpr std::uint16_t thumb_nop = 0xBF00;
constexpr std::uint16_t thumb_ldr_pc_lo = 0xF8DF;  // LDR.W PC, [PC, #0]
constexpr std::uint16_t thumb_ldr_pc_hi = 0xF000;
constexpr std::uint32_t arm_ldr_pc = 0xE51FF004;   // LDR PC, [PC, #-4]
}  // namespace

bool elf_hook(Module& module, const char* symbol, const char* handler) {
    const GuestAddr entry = module_lookup_symbol(module, symbol);
    if (entry == 0)
        return false;
    const GuestAddr thunk = hle_resolve(handler);
    if (thunk == 0) {
        log_info("elf_hook: no HLE %s", handler);
        return false;
    }
    const bool thumb = entry & 1;
    const GuestAddr a = entry & ~1u;
    const std::uint32_t length = thumb && (a & 2) ? 10 : 8;
    // The patch must stay inside the module's own image.
    if (a - module.base > module.span || length > module.span - (a - module.base))
        return false;
    // Nor over the tables the loader reads: the next symbol look-up would follow the patch.
    const ByteRange patch{a, static_cast<std::uint64_t>(a) + length};
    for (const ByteRange& table : module.loader_tables)
        if (ranges_overlap(patch, table)) {
            log_info("elf_hook: %s lies in the loader's tables of %s", symbol, module.name.c_str());
            return false;
        }
    std::uint8_t* p = guest_bytes(a);
    if (thumb) {
        if (a & 2) {
            elf::write16(p, thumb_nop);
            p += 2;
        }
        elf::write16(p, thumb_ldr_pc_lo);
        elf::write16(p + 2, thumb_ldr_pc_hi);
        elf::write32(p + 4, thunk);
    } else {
        elf::write32(p, arm_ldr_pc);
        elf::write32(p + 4, thunk);
    }
    invalidate_guest_code(a, 16);
    return true;
}
