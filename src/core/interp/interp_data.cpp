// Interpreter handlers: data processing, moves, status register, multiplies, divides
// and the media instructions the interpreter executes itself.
#include <bit>

#include "core/interp/interp_ops.h"

namespace interp_ops {

using namespace interp_alu;

namespace {

// The order is the encoding of bits 24-21, so the enumerators cannot be rearranged; TST to CMN
// must stay adjacent for the range test in writes_register.
enum Opcode : unsigned { AND, EOR, SUB, RSB, ADD, ADC, SBC, RSC, TST, TEQ, CMP, CMN, ORR, MOV, BIC, MVN };

constexpr bool writes_register(unsigned opcode) { return opcode < TST || opcode > CMN; }

// The value and carry-out of operand 2, plus whether the handler may go on; when valid is false
// the caller must step before it changes any state.
struct Operand2 {
    ShiftResult shifted;
    bool valid;  // false: the register-shifted form names r15
};

// Operand 2 with its carry-out (returned by value: it stays in registers).
Operand2 shifter_operand(InterpState& s, std::uint32_t insn) {
    if (bit(insn, 25))
        return {expand_imm_c(bits(insn, 0, 12), s.c), true};
    const unsigned rm = bits(insn, 0, 4), type = bits(insn, 5, 2);
    if (!bit(insn, 4))
        return {shift_imm_c(reg(s, rm), type, bits(insn, 7, 5), s.c), true};
    const unsigned rs = bits(insn, 8, 4);
    // Rn and Rd are tested here too, although they are not part of operand 2, so that r15 in any
    // field of this form sends the whole instruction to the JIT.
    if (rm == 15 || rs == 15 || bits(insn, 16, 4) == 15 || bits(insn, 12, 4) == 15)
        return {{0, false}, false};
    // Only the low byte of Rs counts: 0x120 shifts by 32, so LSL gives 0 with bit 0 of Rm as
    // carry, while 0x100 shifts by 0 and keeps both the value and C.
    return {shift_c(s.r(rm), type, s.r(rs) & 0xFF, s.c), true};
}

}  // namespace

InterpOutcome data_processing(InterpState& s, std::uint32_t insn) {
    const unsigned opcode = bits(insn, 21, 4), rn = bits(insn, 16, 4), rd = bits(insn, 12, 4);
    const bool setflags = bit(insn, 20);
    // A flag-setting write to r15 is an exception return, not a plain branch. The compares pass
    // this test because they never write Rd. Both early exits come before any write, as a JIT step
    // requires unchanged state.
    if (rd == 15 && setflags && writes_register(opcode))
        return jit_step();
    const Operand2 operand = shifter_operand(s, insn);
    if (!operand.valid)
        return jit_step();
    const ShiftResult op2 = operand.shifted;
    // Rn goes through reg() because r15 may be named here, and the register file does not hold a
    // current r15 while interpreting.
    const std::uint32_t a = reg(s, rn), b = op2.value;
    std::uint32_t result = 0;
    AddResult sum{};
    bool arithmetic = true;
    switch (opcode) {
    // Subtraction is a + ~b + 1, so carry means no borrow: 5 - 3 gives 2 with C set, 3 - 5 gives
    // 0xFFFFFFFE with C clear.
    case SUB: case CMP: sum = add_with_carry(a, ~b, true); break;
    case RSB: sum = add_with_carry(b, ~a, true); break;
    case ADD: case CMN: sum = add_with_carry(a, b, false); break;
    case ADC: sum = add_with_carry(a, b, s.c); break;
    case SBC: sum = add_with_carry(a, ~b, s.c); break;
    case RSC: sum = add_with_carry(b, ~a, s.c); break;
    default: arithmetic = false; break;
    }
    if (arithmetic) {
        result = sum.value;
    } else {
        switch (opcode) {
        case AND: case TST: result = a & b; break;
        case EOR: case TEQ: result = a ^ b; break;
        case ORR: result = a | b; break;
        case MOV: result = b; break;
        case BIC: result = a & ~b; break;
        default: result = ~b; break;  // MVN
        }
    }
    // Flags are written only after the result is complete, because ADC, SBC, RSC and the shifter
    // read the old C. Logical operations take C from the shifter and leave V alone.
    if (setflags) {
        set_nz(s, result);
        if (arithmetic) {
            s.c = sum.carry;
            s.v = sum.overflow;
        } else {
            s.c = op2.carry;
        }
    }
    if (!writes_register(opcode))
        return next(s);
    // Only forms without S get here with Rd = r15. They are branches, so branch_to sets the
    // outcome in place of next().
    if (rd == 15)
        return branch_to(s, result);
    s.r(rd) = result;
    return next(s);
}

InterpOutcome move_wide(InterpState& s, std::uint32_t insn) {
    const unsigned rd = bits(insn, 12, 4);
    if (rd == 15)
        return jit_step();
    const std::uint32_t imm16 = bits(insn, 16, 4) << 12 | bits(insn, 0, 12);
    // MOVT keeps the low half, so MOVW 0x5678 followed by MOVT 0x1234 leaves 0x12345678; MOVW
    // clears the upper half.
    s.r(rd) = bit(insn, 22) ? (s.r(rd) & 0xFFFF) | imm16 << 16 : imm16;  // MOVT : MOVW
    return next(s);
}

// WFE and WFI also land here and complete at once, without waiting.
InterpOutcome hint(InterpState& s, std::uint32_t) { return next(s); }

InterpOutcome read_cpsr(InterpState& s, std::uint32_t insn) {
    const unsigned rd = bits(insn, 12, 4);
    if (rd == 15)
        return jit_step();
    s.r(rd) = interp_cpsr(s);
    return next(s);
}

InterpOutcome write_cpsr_flags(InterpState& s, std::uint32_t insn) {
    const unsigned rm = bits(insn, 0, 4);
    if (rm == 15)
        return jit_step();
    const std::uint32_t v = s.r(rm);
    s.n = v >> 31 & 1;
    s.z = v >> 30 & 1;
    s.c = v >> 29 & 1;
    s.v = v >> 28 & 1;
    // Of the remaining bits only Q is taken from Rm; the mode and state bits in cpsr_rest keep
    // their values whatever Rm holds.
    s.cpsr_rest = (s.cpsr_rest & ~0x08000000u) | (v & 0x08000000u);  // Q
    return next(s);
}

InterpOutcome count_leading_zeros(InterpState& s, std::uint32_t insn) {
    const unsigned rd = bits(insn, 12, 4), rm = bits(insn, 0, 4);
    if (rd == 15 || rm == 15)
        return jit_step();
    // std::countl_zero is defined for zero and returns 32, which is what CLZ must give.
    s.r(rd) = static_cast<std::uint32_t>(std::countl_zero(s.r(rm)));
    return next(s);
}

// MUL, MLA, MLS (UMAAL and MLS with S: JIT step). Rd bits 19-16, Ra 15-12, Rs 11-8, Rm 3-0.
InterpOutcome multiply(InterpState& s, std::uint32_t insn) {
    const unsigned op = bits(insn, 21, 3), rd = bits(insn, 16, 4), ra = bits(insn, 12, 4), rs = bits(insn, 8, 4),
                   rm = bits(insn, 0, 4);
    const bool setflags = bit(insn, 20);
    const bool mls = op == 3;
    // Ra matters only when op is not 0, since plain MUL has no accumulator and its field is
    // ignored.
    if (op == 2 || (mls && setflags) || rd == 15 || rs == 15 || rm == 15 || (op != 0 && ra == 15))
        return jit_step();
    // Unsigned arithmetic keeps the low 32 bits, which are the same for signed and unsigned
    // operands, and cannot overflow in the C++ sense. With S only N and Z change.
    const std::uint32_t product = s.r(rm) * s.r(rs);
    std::uint32_t result = product;
    if (op == 1)
        result = product + s.r(ra);
    else if (mls)
        result = s.r(ra) - product;
    s.r(rd) = result;
    if (setflags)
        set_nz(s, result);
    return next(s);
}

// UMULL, UMLAL, SMULL, SMLAL: RdLo bits 15-12, RdHi 19-16.
InterpOutcome multiply_long(InterpState& s, std::uint32_t insn) {
    const unsigned hi = bits(insn, 16, 4), lo = bits(insn, 12, 4), rs = bits(insn, 8, 4), rm = bits(insn, 0, 4);
    // Equal RdHi and RdLo would make the second write below destroy the first, so that form is
    // left to the JIT.
    if (hi == 15 || lo == 15 || rs == 15 || rm == 15 || hi == lo)
        return jit_step();
    // Operands are widened before multiplying. For 0xFFFFFFFF times 2 the signed form gives
    // 0xFFFFFFFFFFFFFFFE, the unsigned one 0x00000001FFFFFFFE.
    const bool is_signed = bit(insn, 22), accumulate = bit(insn, 21);
    std::uint64_t result;
    if (is_signed)
        result = static_cast<std::uint64_t>(std::int64_t{static_cast<std::int32_t>(s.r(rm))} *
                                            static_cast<std::int32_t>(s.r(rs)));
    else
        result = std::uint64_t{s.r(rm)} * s.r(rs);
    if (accumulate)
        result += std::uint64_t{s.r(hi)} << 32 | s.r(lo);
    // The 64-bit result is finished before either half is stored, so RdLo or RdHi may also be a
    // source register.
    s.r(lo) = static_cast<std::uint32_t>(result);
    s.r(hi) = static_cast<std::uint32_t>(result >> 32);
    if (bit(insn, 20)) {
        s.n = result >> 63;
        s.z = result == 0;
    }
    return next(s);
}

// SXTB, SXTH, UXTB, UXTH and their accumulating forms (Rn != r15).
InterpOutcome extend(InterpState& s, std::uint32_t insn) {
    const unsigned rn = bits(insn, 16, 4), rd = bits(insn, 12, 4), rm = bits(insn, 0, 4);
    if (rd == 15 || rm == 15)
        return jit_step();
    // The rotation is 0, 8, 16 or 24 and picks the byte or halfword to extend: with Rm =
    // 0x00800000 and rotation 16, SXTB sees 0x80 and gives 0xFFFFFF80.
    const unsigned rotation = 8 * bits(insn, 10, 2);
    const std::uint32_t x = shift_c(s.r(rm), ror, rotation, false).value;
    const bool half = bit(insn, 20), is_unsigned = bit(insn, 22);
    std::uint32_t value = half ? x & 0xFFFF : x & 0xFF;
    if (!is_unsigned)
        value = sign_extend(value, half ? 16 : 8);
    s.r(rd) = rn == 15 ? value : s.r(rn) + value;
    return next(s);
}

InterpOutcome reverse(InterpState& s, std::uint32_t insn) {
    const unsigned rd = bits(insn, 12, 4), rm = bits(insn, 0, 4);
    if (rd == 15 || rm == 15)
        return jit_step();
    const std::uint32_t x = s.r(rm);
    std::uint32_t value;
    // Bits 7 and 22 are enough to tell the three forms apart, because the decode table admits no
    // others. REVSH of 0x0180 swaps to 0x8001 and extends to 0xFFFF8001.
    if (!bit(insn, 7))
        value = __builtin_bswap32(x);  // REV
    else if (!bit(insn, 22))
        value = (x >> 8 & 0x00FF00FF) | (x << 8 & 0xFF00FF00);  // REV16
    else
        value = sign_extend((x >> 8 & 0xFF) | (x & 0xFF) << 8, 16);  // REVSH
    s.r(rd) = value;
    return next(s);
}

// SBFX, UBFX: width bits 20-16 (minus 1), lsb 11-7, Rd 15-12, Rn 3-0.
InterpOutcome bit_field_extract(InterpState& s, std::uint32_t insn) {
    const unsigned width = bits(insn, 16, 5) + 1, rd = bits(insn, 12, 4), lsb = bits(insn, 7, 5), rn = bits(insn, 0, 4);
    if (lsb + width > 32 || rd == 15 || rn == 15)
        return jit_step();
    // Width 32 has its own mask because shifting a 32-bit value by 32 is undefined. Extracting 4
    // bits at lsb 4 from 0xF0 gives 0xF for UBFX and 0xFFFFFFFF for SBFX.
    const std::uint32_t field = s.r(rn) >> lsb & (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1);
    s.r(rd) = bit(insn, 22) ? field : sign_extend(field, width);
    return next(s);
}

// BFI, BFC (Rn = r15): msb bits 20-16, lsb 11-7.
InterpOutcome bit_field_insert(InterpState& s, std::uint32_t insn) {
    const unsigned msb = bits(insn, 16, 5), rd = bits(insn, 12, 4), lsb = bits(insn, 7, 5), rn = bits(insn, 0, 4);
    // With msb below lsb the width would wrap around, so this test must precede the subtraction.
    if (msb < lsb || rd == 15)
        return jit_step();
    const unsigned width = msb - lsb + 1;
    const std::uint32_t low = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    const std::uint32_t source = rn == 15 ? 0 : s.r(rn);
    // Bits outside the field survive: BFC with lsb 8 and msb 15 on 0xFFFFFFFF leaves 0xFFFF00FF.
    s.r(rd) = (s.r(rd) & ~(low << lsb)) | (source & low) << lsb;
    return next(s);
}

// SDIV, UDIV: Rd bits 19-16, Rm 11-8, Rn 3-0. A zero divisor gives 0; the one signed
// overflow (INT_MIN / -1) gives INT_MIN, never a host trap.
InterpOutcome divide(InterpState& s, std::uint32_t insn) {
    const unsigned rd = bits(insn, 16, 4), rm = bits(insn, 8, 4), rn = bits(insn, 0, 4);
    if (rd == 15 || rm == 15 || rn == 15)
        return jit_step();
    // Both operands are held unsigned and cast only for SDIV, which truncates toward zero:
    // 0xFFFFFFF9 by 2 gives 0xFFFFFFFD (-3), while UDIV gives 0x7FFFFFFC.
    const std::uint32_t n = s.r(rn), m = s.r(rm);
    std::uint32_t q = 0;
    if (m == 0)
        q = 0;
    else if (bit(insn, 21))
        q = n / m;  // UDIV
    else if (n == 0x80000000u && m == 0xFFFFFFFFu)
        q = 0x80000000u;
    else
        q = static_cast<std::uint32_t>(static_cast<std::int32_t>(n) / static_cast<std::int32_t>(m));
    s.r(rd) = q;
    return next(s);
}

}  // namespace interp_ops
