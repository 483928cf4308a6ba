// The interpreter's decode table: instruction classes by mask and value, first match
// wins, indexed once by the bits that tell the classes apart.
#include <array>
#include <vector>

#include "core/interp/interp_ops.h"

namespace {

using namespace interp_ops;

struct Op {
    std::uint32_t mask;
    std::uint32_t value;
    Handler handler;
};

// Conditional space (condition 0-14). More specific classes come before the general
// ones they overlap; the catch-alls hand the rest of a space to a JIT step.
constexpr Op conditional_ops[] = {
    {0x0F8000F0, 0x00000090, multiply},                       // MUL, MLA, UMAAL, MLS
    {0x0F8000F0, 0x00800090, multiply_long},                  // UMULL, UMLAL, SMULL, SMLAL
    {0x0FB00FF0, 0x01000090, swap},                           // SWP, SWPB
    {0x0F900FF0, 0x01800F90, store_exclusive},                // STREX, STREXD, STREXB, STREXH
    {0x0F900FFF, 0x01900F9F, load_exclusive},                 // LDREX, LDREXD, LDREXB, LDREXH
    {0x0E0000F0, 0x000000B0, load_store_extra},               // STRH, LDRH
    {0x0E0000F0, 0x000000D0, load_store_extra},               // LDRD, LDRSB
    {0x0E0000F0, 0x000000F0, load_store_extra},               // STRD, LDRSH
    {0x0E000090, 0x00000090, unhandled},                      // rest of multiply and sync space
    {0x0FFFFFF0, 0x012FFF10, branch_exchange},                // BX Rm
    {0x0FFFFFF0, 0x012FFF30, branch_link_exchange_register},  // BLX Rm
    {0x0FFF0FFF, 0x010F0000, read_cpsr},                      // MRS Rd, CPSR
    {0x0FFFFFF0, 0x0128F000, write_cpsr_flags},               // MSR CPSR_f, Rm
    {0x0FFF0FF0, 0x016F0F10, count_leading_zeros},            // CLZ
    {0x0F900000, 0x01000000, unhandled},                      // rest of misc, halfword multiplies
    {0x0FF00000, 0x03000000, move_wide},                      // MOVW
    {0x0FF00000, 0x03400000, move_wide},                      // MOVT
    {0x0FFF0000, 0x03200000, hint},                           // MSR imm, mask 0: NOP, YIELD, WFE, WFI, SEV, DBG
    {0x0F900000, 0x03000000, unhandled},                      // MSR imm with a mask, SPSR form
    {0x0E000010, 0x00000000, data_processing},                // register, immediate shift
    {0x0E000090, 0x00000010, data_processing},                // register, register shift
    {0x0E000000, 0x02000000, data_processing},                // immediate
    {0x0FF003F0, 0x06A00070, extend},                         // SXTAB, SXTB
    {0x0FF003F0, 0x06B00070, extend},                         // SXTAH, SXTH
    {0x0FF003F0, 0x06E00070, extend},                         // UXTAB, UXTB
    {0x0FF003F0, 0x06F00070, extend},                         // UXTAH, UXTH
    {0x0FFF0FF0, 0x06BF0F30, reverse},                        // REV
    {0x0FFF0FF0, 0x06BF0FB0, reverse},                        // REV16
    {0x0FFF0FF0, 0x06FF0FB0, reverse},                        // REVSH
    {0x0FA00070, 0x07A00050, bit_field_extract},              // SBFX, UBFX
    {0x0FE00070, 0x07C00010, bit_field_insert},               // BFI, BFC
    {0x0FD0F0F0, 0x0710F010, divide},                         // SDIV, UDIV
    {0x0E000010, 0x06000010, unhandled},                      // rest of media space
    {0x0C000000, 0x04000000, load_store},                     // LDR, LDRB, STR, STRB
    {0x0E000000, 0x08000000, load_store_multiple},            // LDM, STM
    {0x0F000000, 0x0A000000, branch},                         // B
    {0x0F000000, 0x0B000000, branch_link},                    // BL
    {0x0FFF0FFF, 0x0E1D0F70, read_tls},                       // MRC p15, 0, Rt, c13, c0, 3
    {0x0FFF0F10, 0x0E070F10, no_operation},                   // MCR p15, 0, Rt, c7, ...: barriers, caches
    {0x0F000000, 0x0F000000, supervisor_call},                // SVC
};

// Unconditional space (condition 15).
constexpr Op unconditional_ops[] = {
    {0xFE000000, 0xFA000000, branch_link_exchange_immediate},  // BLX imm
    {0xFFFFFFF0, 0xF57FF040, no_operation},                    // DSB
    {0xFFFFFFF0, 0xF57FF050, no_operation},                    // DMB
    {0xFFFFFFF0, 0xF57FF060, no_operation},                    // ISB
    {0xFFFFFFFF, 0xF57FF01F, clear_exclusive},                 // CLREX
    {0xFF70F000, 0xF550F000, no_operation},                    // PLD imm
    {0xFF70F010, 0xF750F000, no_operation},                    // PLD register
};

// Key of a word: unconditional flag, bits 27-20, bits 7-4. Every class's mask and value
// are tested in full, the key only narrows the candidates.
constexpr std::uint32_t key_bits = 0x0FF000F0;
constexpr unsigned key_of(std::uint32_t insn) {
    return ((insn >> 28) == 15) << 12 | (insn >> 20 & 0xFF) << 4 | (insn >> 4 & 15);
}
constexpr unsigned key_count = 1u << 13;

struct Index {
    std::array<std::uint16_t, key_count + 1> start{};
    std::vector<Op> ops;  // copies, so that a look-up reads one array
};

Index build_index() {
    Index index;
    for (unsigned key = 0; key < key_count; ++key) {
        index.start[key] = static_cast<std::uint16_t>(index.ops.size());
        const bool unconditional = key >> 12;
        // A word with exactly the key's bits; a class is a candidate when its mask and
        // value agree with them on the key bits.
        const std::uint32_t word = (unconditional ? 0xF0000000u : 0u) | (key >> 4 & 0xFF) << 20 | (key & 15) << 4;
        auto add = [&](const auto& table) {
            for (const Op& op : table)
                if ((word & op.mask & (key_bits | 0xF0000000)) == (op.value & (key_bits | 0xF0000000)))
                    index.ops.push_back(op);
        };
        if (unconditional)
            add(unconditional_ops);
        else
            add(conditional_ops);
    }
    index.start[key_count] = static_cast<std::uint16_t>(index.ops.size());
    return index;
}

const Index decode_index = build_index();

Handler decode(std::uint32_t insn) {
    const unsigned key = key_of(insn);
    for (unsigned i = decode_index.start[key]; i < decode_index.start[key + 1]; ++i) {
        const Op& op = decode_index.ops[i];
        if ((insn & op.mask) == op.value)
            return op.handler;
    }
    return unhandled;
}

}  // namespace

std::uint32_t interp_cpsr(const InterpState& s) {
    return (s.n ? 0x80000000u : 0) | (s.z ? 0x40000000u : 0) | (s.c ? 0x20000000u : 0) | (s.v ? 0x10000000u : 0) |
           s.cpsr_rest;
}

void interp_set_cpsr(InterpState& s, std::uint32_t cpsr) {
    s.n = cpsr >> 31 & 1;
    s.z = cpsr >> 30 & 1;
    s.c = cpsr >> 29 & 1;
    s.v = cpsr >> 28 & 1;
    s.cpsr_rest = cpsr & 0x0FFFFFFF;
}

InterpOutcome interp_execute(InterpState& s, std::uint32_t insn) {
    const unsigned cond = insn >> 28;
    if (cond != 15 && !interp_alu::condition_passed(cond, flags(s)))
        return next(s);
    return decode(insn)(s, insn);
}
