// Interpreter handlers: loads and stores, swaps, exclusives and load/store multiple.
#include <bit>

#include "core/interp/interp_ops.h"
#include "core/log.h"

namespace interp_ops {

using namespace interp_alu;

namespace {

// Offset addressing shared by the single loads and stores: P (bit 24), U (23), W (21).
struct Address {
    GuestAddr address;    // where the access goes
    GuestAddr writeback;  // Rn's new value
    bool wback;
};

Address address_of(InterpState& s, std::uint32_t insn, std::uint32_t offset) {
    const GuestAddr base = reg(s, bits(insn, 16, 4));
    const GuestAddr offset_address = bit(insn, 23) ? base + offset : base - offset;
    return {bit(insn, 24) ? offset_address : base, offset_address, !bit(insn, 24) || bit(insn, 21)};
}

void write_back(InterpState& s, std::uint32_t insn, const Address& a) {
    if (a.wback)
        s.r(bits(insn, 16, 4)) = a.writeback;
}

[[noreturn]] void unexpected_state(InterpState& s, std::uint32_t insn) {
    log_fatal("interp: unexpected state at %08x (%08x)", s.pc, insn);
}

}  // namespace

// SWP, SWPB: Rt bits 15-12 gets the old value, Rt2 (3-0) is stored, at Rn.
InterpOutcome swap(InterpState& s, std::uint32_t insn) {
    const unsigned rn = bits(insn, 16, 4), rt = bits(insn, 12, 4), rt2 = bits(insn, 0, 4);
    if (rn == 15 || rt == 15 || rt2 == 15)
        return jit_step();
    const GuestAddr a = s.r(rn);
    if (bit(insn, 22))
        s.r(rt) = guest_access::exchange<std::uint8_t>(a, static_cast<std::uint8_t>(s.r(rt2)));
    else
        s.r(rt) = guest_access::exchange<std::uint32_t>(a, s.r(rt2));
    return next(s);
}

// LDREX (bits 22-21: 0 word, 1 doubleword, 2 byte, 3 halfword).
InterpOutcome load_exclusive(InterpState& s, std::uint32_t insn) {
    const unsigned rn = bits(insn, 16, 4), rt = bits(insn, 12, 4), size = bits(insn, 21, 2);
    if (rn == 15 || rt == 15 || (size == 1 && (rt & 1 || rt == 14)))
        return jit_step();
    const GuestAddr a = s.r(rn);
    std::uint64_t value;
    switch (size) {
    case 0: value = read<std::uint32_t>(s, a, "read32"); break;
    case 1:
        value = guest_access::load<std::uint64_t>(a);
        s.r(rt + 1) = static_cast<std::uint32_t>(value >> 32);
        break;
    case 2: value = read<std::uint8_t>(s, a, "read8"); break;
    default: value = read<std::uint16_t>(s, a, "read16"); break;
    }
    s.r(rt) = static_cast<std::uint32_t>(value);
    s.monitor = true;
    s.monitor_address = a;
    s.monitor_value = value;
    return next(s);
}

// STREX: Rd bits 15-12 gets 0 on success, 1 otherwise; Rt (3-0) is stored at Rn.
InterpOutcome store_exclusive(InterpState& s, std::uint32_t insn) {
    const unsigned rn = bits(insn, 16, 4), rd = bits(insn, 12, 4), rt = bits(insn, 0, 4), size = bits(insn, 21, 2);
    if (rn == 15 || rd == 15 || rt == 15 || rd == rn || rd == rt ||
        (size == 1 && (rt & 1 || rt == 14 || rd == rt + 1)))
        return jit_step();
    const GuestAddr a = s.r(rn);
    bool stored = false;
    if (s.monitor && s.monitor_address == a) {
        const std::uint64_t expected = s.monitor_value;
        switch (size) {
        case 0:
            stored = guest_access::compare_exchange<std::uint32_t>(a, s.r(rt), static_cast<std::uint32_t>(expected));
            break;
        case 1:
            stored = guest_access::compare_exchange<std::uint64_t>(a, std::uint64_t{s.r(rt + 1)} << 32 | s.r(rt),
                                                                   expected);
            break;
        case 2:
            stored = guest_access::compare_exchange<std::uint8_t>(a, static_cast<std::uint8_t>(s.r(rt)),
                                                                  static_cast<std::uint8_t>(expected));
            break;
        default:
            stored = guest_access::compare_exchange<std::uint16_t>(a, static_cast<std::uint16_t>(s.r(rt)),
                                                                   static_cast<std::uint16_t>(expected));
            break;
        }
    }
    s.monitor = false;
    s.r(rd) = stored ? 0 : 1;
    return next(s);
}

// STRH, LDRH, LDRD, LDRSB, STRD, LDRSH: immediate (imm4:imm4, bit 22) or register offset.
InterpOutcome load_store_extra(InterpState& s, std::uint32_t insn) {
    const unsigned rt = bits(insn, 12, 4), op = bits(insn, 5, 2);
    const bool load = bit(insn, 20);
    if (!bit(insn, 22) && bits(insn, 8, 4) != 0)
        return jit_step();
    const bool doubleword = !load && op != 1;  // LDRD (op 2) and STRD (op 3) have L = 0
    if (doubleword && (rt & 1 || rt == 14))
        return jit_step();
    const std::uint32_t offset = bit(insn, 22) ? bits(insn, 8, 4) << 4 | bits(insn, 0, 4) : reg(s, bits(insn, 0, 4));
    const Address a = address_of(s, insn, offset);
    if (doubleword) {
        if (op == 2) {  // LDRD
            const std::uint32_t low = read<std::uint32_t>(s, a.address, "read32");
            const std::uint32_t high = read<std::uint32_t>(s, a.address + 4, "read32");
            write_back(s, insn, a);
            s.r(rt) = low;
            s.r(rt + 1) = high;
        } else {  // STRD
            write<std::uint32_t>(s, a.address, reg(s, rt), "write32");
            write<std::uint32_t>(s, a.address + 4, reg(s, rt + 1), "write32");
            write_back(s, insn, a);
        }
        return next(s);
    }
    if (!load) {  // STRH
        write<std::uint16_t>(s, a.address, static_cast<std::uint16_t>(reg(s, rt)), "write16");
        write_back(s, insn, a);
        return next(s);
    }
    std::uint32_t value;
    if (op == 1)
        value = read<std::uint16_t>(s, a.address, "read16");  // LDRH
    else if (op == 2)
        value = sign_extend(read<std::uint8_t>(s, a.address, "read8"), 8);  // LDRSB
    else
        value = sign_extend(read<std::uint16_t>(s, a.address, "read16"), 16);  // LDRSH
    write_back(s, insn, a);
    s.r(rt) = value;
    if (rt == 15)
        unexpected_state(s, insn);
    return next(s);
}

// LDR, LDRB, STR, STRB: 12-bit immediate or shifted register offset.
InterpOutcome load_store(InterpState& s, std::uint32_t insn) {
    const unsigned rt = bits(insn, 12, 4);
    const bool load = bit(insn, 20), byte = bit(insn, 22);
    if (byte && load && rt == 15)
        return jit_step();
    std::uint32_t offset;
    if (bit(insn, 25))
        offset = shift_imm_c(reg(s, bits(insn, 0, 4)), bits(insn, 5, 2), bits(insn, 7, 5), s.c).value;
    else
        offset = bits(insn, 0, 12);
    const Address a = address_of(s, insn, offset);
    if (!load) {
        const std::uint32_t value = reg(s, rt);
        if (byte)
            write<std::uint8_t>(s, a.address, static_cast<std::uint8_t>(value), "write8");
        else
            write<std::uint32_t>(s, a.address, value, "write32");
        write_back(s, insn, a);
        return next(s);
    }
    const std::uint32_t value =
        byte ? read<std::uint8_t>(s, a.address, "read8") : read<std::uint32_t>(s, a.address, "read32");
    write_back(s, insn, a);
    if (rt == 15)
        return branch_to(s, value);
    s.r(rt) = value;
    return next(s);
}

// LDM, STM (IA, IB, DA, DB), without the S bit and with a non-empty list.
InterpOutcome load_store_multiple(InterpState& s, std::uint32_t insn) {
    const unsigned list = bits(insn, 0, 16), rn = bits(insn, 16, 4);
    if (bit(insn, 22) || list == 0 || rn == 15)
        return jit_step();
    const std::uint32_t n = static_cast<std::uint32_t>(std::popcount(list));
    const GuestAddr base = s.r(rn);
    const bool up = bit(insn, 23), before = bit(insn, 24);
    GuestAddr address = up ? base + (before ? 4 : 0) : base - 4 * n + (before ? 0 : 4);
    const GuestAddr writeback = up ? base + 4 * n : base - 4 * n;
    const bool wback = bit(insn, 21);
    if (!bit(insn, 20)) {
        for (unsigned i = 0; i < 16; ++i)
            if (list >> i & 1) {
                write<std::uint32_t>(s, address, reg(s, i), "write32");
                address += 4;
            }
        if (wback)
            s.r(rn) = writeback;
        return next(s);
    }
    std::uint32_t values[16];
    for (unsigned i = 0; i < 16; ++i)
        if (list >> i & 1) {
            values[i] = read<std::uint32_t>(s, address, "read32");
            address += 4;
        }
    if (wback)
        s.r(rn) = writeback;
    for (unsigned i = 0; i < 15; ++i)
        if (list >> i & 1)
            s.r(i) = values[i];
    if (list & 0x8000)
        return branch_to(s, values[15]);
    return next(s);
}

}  // namespace interp_ops
