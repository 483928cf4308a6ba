// A32 arithmetic shared by the interpreter's instruction handlers: condition codes, the
// shifter operand (with its carry-out) and AddWithCarry. Everything is defined for every
// input (shifts by 32 and more included), so both hosts compute the same answers.
#pragma once
#include <array>
#include <cstdint>

namespace interp_alu {

// The four flag bytes as one number: N bit 3, Z bit 2, C bit 1, V bit 0.
constexpr unsigned nzcv(bool n, bool z, bool c, bool v) { return n << 3 | z << 2 | c << 1 | v; }

constexpr bool condition_holds(unsigned cond, unsigned flags) {
    const bool n = flags & 8, z = flags & 4, c = flags & 2, v = flags & 1;
    switch (cond) {
    case 0: return z;                    // EQ
    case 1: return !z;                   // NE
    case 2: return c;                    // CS
    case 3: return !c;                   // CC
    case 4: return n;                    // MI
    case 5: return !n;                   // PL
    case 6: return v;                    // VS
    case 7: return !v;                   // VC
    case 8: return c && !z;              // HI
    case 9: return !c || z;              // LS
    case 10: return n == v;              // GE
    case 11: return n != v;              // LT
    case 12: return !z && n == v;        // GT
    case 13: return z || n != v;         // LE
    default: return true;                // AL (15: the unconditional space, decoded apart)
    }
}

// Bit f of entry cond: whether the condition holds for the flags f (nzcv order).
constexpr std::array<std::uint16_t, 16> condition_table = [] {
    std::array<std::uint16_t, 16> t{};
    for (unsigned cond = 0; cond < 16; ++cond)
        for (unsigned f = 0; f < 16; ++f)
            if (condition_holds(cond, f))
                t[cond] |= static_cast<std::uint16_t>(1u << f);
    return t;
}();

constexpr bool condition_passed(unsigned cond, unsigned flags) { return condition_table[cond] >> flags & 1; }

struct ShiftResult {
    std::uint32_t value;
    bool carry;
};

enum ShiftType : unsigned { lsl = 0, lsr = 1, asr = 2, ror = 3 };

// A shift by an amount taken from a register (0-255): 0 leaves value and carry; LSL and
// LSR by 32 or more give 0, ASR gives the sign, ROR rotates by amount mod 32 (carry = bit 31).
constexpr ShiftResult shift_c(std::uint32_t x, unsigned type, std::uint32_t amount, bool carry_in) {
    if (amount == 0)
        return {x, carry_in};
    switch (type & 3) {
    case lsl:
        if (amount < 32)
            return {x << amount, (x >> (32 - amount) & 1) != 0};
        return {0, amount == 32 && (x & 1)};
    case lsr:
        if (amount < 32)
            return {x >> amount, (x >> (amount - 1) & 1) != 0};
        return {0, amount == 32 && (x >> 31)};
    case asr: {
        if (amount >= 32)
            return {(x >> 31) ? 0xFFFFFFFFu : 0u, (x >> 31) != 0};
        const std::uint32_t sign = (x >> 31) ? ~(0xFFFFFFFFu >> amount) : 0u;
        return {(x >> amount) | sign, (x >> (amount - 1) & 1) != 0};
    }
    default: {
        const unsigned m = amount & 31;
        const std::uint32_t r = m ? (x >> m | x << (32 - m)) : x;
        return {r, (r >> 31) != 0};
    }
    }
}

// RRX: rotate right by one through the carry.
constexpr ShiftResult rrx_c(std::uint32_t x, bool carry_in) {
    return {static_cast<std::uint32_t>(carry_in) << 31 | x >> 1, (x & 1) != 0};
}

// A shift by an immediate of 0-31 as encoded: LSR/ASR #0 mean 32, ROR #0 means RRX.
constexpr ShiftResult shift_imm_c(std::uint32_t x, unsigned type, unsigned imm5, bool carry_in) {
    if (imm5 == 0) {
        if (type == lsr || type == asr)
            return shift_c(x, type, 32, carry_in);
        if (type == ror)
            return rrx_c(x, carry_in);
    }
    return shift_c(x, type, imm5, carry_in);
}

// The rotated 8-bit immediate: carry-out is bit 31 of the result when rotated, else C.
constexpr ShiftResult expand_imm_c(std::uint32_t imm12, bool carry_in) {
    const unsigned rotation = 2 * (imm12 >> 8 & 15);
    if (rotation == 0)
        return {imm12 & 0xFF, carry_in};
    return shift_c(imm12 & 0xFF, ror, rotation, carry_in);
}

struct AddResult {
    std::uint32_t value;
    bool carry;
    bool overflow;
};

constexpr AddResult add_with_carry(std::uint32_t x, std::uint32_t y, bool carry_in) {
    const std::uint64_t unsigned_sum = std::uint64_t{x} + y + carry_in;
    const std::int64_t signed_sum = std::int64_t{static_cast<std::int32_t>(x)} + static_cast<std::int32_t>(y) + carry_in;
    const auto value = static_cast<std::uint32_t>(unsigned_sum);
    return {value, (unsigned_sum >> 32) != 0, signed_sum != static_cast<std::int32_t>(value)};
}

constexpr std::uint32_t sign_extend(std::uint32_t x, unsigned bits) {
    const std::uint32_t m = 1u << (bits - 1);
    x &= bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return (x ^ m) - m;
}

}  // namespace interp_alu
