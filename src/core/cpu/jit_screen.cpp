// The encodings are those of dynarmic 6.4.5's A32 frontend: its decode tables and the
// handlers that assert or interpret.
#include "core/cpu/jit_screen.h"

#include "core/cpu/cpu.h"
#include "core/cpu/guest_code.h"
#include "core/memory/guest_access.h"

namespace {

constexpr std::uint32_t thumb_bit = 0x20;

// ARM LDC/STC/LDC2/STC2 (cccc 110P UDWL, W = 1) with Rn = 15, but for coprocessors 10 and
// 11, which the frontend decodes as VFP loads and stores (or, in the "2" forms, as
// undefined) and which handle the pc themselves.
bool arm_pc_writeback_transfer(std::uint32_t w) {
    const std::uint32_t cp = w >> 8 & 0xF;
    return (w & 0x0E2F0000) == 0x0C2F0000 && cp != 10 && cp != 11;
}

// The first half-word of a Thumb LDC/STC/LDC2/STC2 (111T 110P UDWL nnnn) with W = 1 and
// Rn = 15.
bool thumb_pc_writeback_transfer(std::uint16_t first) { return (first & 0xEE2F) == 0xEC2F; }

// A Thumb LDC/STC without the "2" bit on coprocessors 10 and 11 is a VFP load or store,
// which handles the pc itself; with it, the frontend translates it as a coprocessor
// transfer whatever the coprocessor.
bool thumb_vfp_transfer(std::uint16_t first, std::uint16_t second) {
    const unsigned cp = second >> 8 & 0xF;
    return (first & 0x1000) == 0 && (cp == 10 || cp == 11);
}

bool is_thumb32(std::uint16_t first) { return first >= 0xE800; }

std::uint16_t half_word(GuestAddr a) { return guest_access::load<std::uint16_t>(a); }

// The Thumb word at address (aligned) with the base of each pc-writeback transfer that
// starts in it set to r0. The block starts at start; instruction boundaries are found
// from there, as the JIT finds them.
std::uint32_t screen_thumb(GuestAddr start, GuestAddr address, std::uint32_t word) {
    GuestAddr p = start;
    while (p < address)
        p += is_thumb32(half_word(p)) ? 4 : 2;
    for (; p < address + 4; p += is_thumb32(half_word(p)) ? 4 : 2) {
        const unsigned shift = (p - address) * 8;
        const auto first = static_cast<std::uint16_t>(word >> shift);
        if (!thumb_pc_writeback_transfer(first) || !guest_code_contains(p + 2))
            continue;
        if (!thumb_vfp_transfer(first, half_word(p + 2)))
            word &= ~(0xFu << shift);
    }
    return word;
}

}  // namespace

bool jit_interprets(std::uint32_t w) {
    if ((w & 0x0E700000) == 0x08500000 || (w & 0x0E508000) == 0x08508000)
        return true;  // LDM (user registers), LDM (exception return)
    if ((w & 0x0E700000) == 0x08400000)
        return true;  // STM (user registers)
    if ((w & 0xFFF1FE20) == 0xF1000000)
        return true;  // CPS
    return (w & 0xFE50FFFF) == 0xF8100A00 || (w & 0xFE5FFFE0) == 0xF84D0500;  // RFE, SRS
}

std::optional<std::uint32_t> jit_screen_fetch(Cpu& cpu, GuestAddr address, std::uint32_t word) {
    const bool arm_candidate = arm_pc_writeback_transfer(word) || (word & 0x0E400000) == 0x08400000 ||
                               (word & 0xFE000000) == 0xF8000000 || (word & 0xFFF00000) == 0xF1000000;
    const bool thumb_candidate = thumb_pc_writeback_transfer(static_cast<std::uint16_t>(word)) ||
                                 thumb_pc_writeback_transfer(static_cast<std::uint16_t>(word >> 16));
    if (!arm_candidate && !thumb_candidate) [[likely]]
        return word;
    if (cpu.jit->Cpsr() & thumb_bit)
        return thumb_candidate ? screen_thumb(cpu.r(15), address, word) : word;
    if (jit_interprets(word))
        return std::nullopt;
    if (arm_pc_writeback_transfer(word))
        return word & ~0x000F0000u;
    return word;
}
