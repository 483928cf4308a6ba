// The interpreter's instruction handlers (one per instruction class of the decode table)
// and the small helpers they share.
#pragma once
#include <cstdint>

#include "core/cpu/cpu.h"
#include "core/interp/interp_alu.h"
#include "core/interp/interp_exec.h"
#include "core/memory/guest_access.h"

namespace interp_ops {

using Handler = InterpOutcome (*)(InterpState& s, std::uint32_t insn);

constexpr std::uint32_t bits(std::uint32_t insn, unsigned lo, unsigned width) {
    return insn >> lo & ((1u << width) - 1);
}
constexpr bool bit(std::uint32_t insn, unsigned n) { return (insn >> n & 1) != 0; }

// Register i as an operand: r15 reads as the instruction's address + 8.
inline std::uint32_t reg(InterpState& s, unsigned i) { return i == 15 ? s.pc + 8 : s.r(i); }

inline unsigned flags(const InterpState& s) { return interp_alu::nzcv(s.n, s.z, s.c, s.v); }

inline void set_nz(InterpState& s, std::uint32_t result) {
    s.n = result >> 31;
    s.z = result == 0;
}

inline InterpOutcome next(InterpState& s) {
    s.pc += 4;
    return {InterpAction::next};
}
inline InterpOutcome jit_step() { return {InterpAction::jit_step}; }

// A branch to a value (BX, LDR pc, LDM with pc, data processing into pc): odd goes to
// Thumb code on the JIT, even stays interpreted at the word-aligned address.
inline InterpOutcome branch_to(InterpState& s, std::uint32_t value) {
    if (value & 1) {
        s.pc = value;
        return {InterpAction::jit_run};
    }
    s.pc = value & ~3u;
    return {InterpAction::next};
}

// Guest loads and stores with the null-page policy: reads below 0x10000 give 0 (counted
// and logged as the Cpu does), writes there are fatal. The crash dump sees pc in r15.
template <typename T>
T read(InterpState& s, GuestAddr a, const char* kind) {
    if (is_null_address(a)) [[unlikely]] {
        s.r(15) = s.pc;
        guest_null_read(*s.cpu, kind, a);
        return 0;
    }
    return guest_access::load<T>(a);
}

template <typename T>
void write(InterpState& s, GuestAddr a, T value, const char* kind) {
    if (is_null_address(a)) [[unlikely]] {
        s.r(15) = s.pc;
        guest_bad_access(*s.cpu, kind, a);
    }
    guest_access::store<T>(a, value);
}

// Handlers (interp_data.cpp)
InterpOutcome data_processing(InterpState& s, std::uint32_t insn);
InterpOutcome move_wide(InterpState& s, std::uint32_t insn);
InterpOutcome hint(InterpState& s, std::uint32_t insn);
InterpOutcome read_cpsr(InterpState& s, std::uint32_t insn);
InterpOutcome write_cpsr_flags(InterpState& s, std::uint32_t insn);
InterpOutcome count_leading_zeros(InterpState& s, std::uint32_t insn);
InterpOutcome multiply(InterpState& s, std::uint32_t insn);
InterpOutcome multiply_long(InterpState& s, std::uint32_t insn);
InterpOutcome extend(InterpState& s, std::uint32_t insn);
InterpOutcome reverse(InterpState& s, std::uint32_t insn);
InterpOutcome bit_field_extract(InterpState& s, std::uint32_t insn);
InterpOutcome bit_field_insert(InterpState& s, std::uint32_t insn);
InterpOutcome divide(InterpState& s, std::uint32_t insn);
// Handlers (interp_memory.cpp)
InterpOutcome swap(InterpState& s, std::uint32_t insn);
InterpOutcome load_exclusive(InterpState& s, std::uint32_t insn);
InterpOutcome store_exclusive(InterpState& s, std::uint32_t insn);
InterpOutcome load_store_extra(InterpState& s, std::uint32_t insn);
InterpOutcome load_store(InterpState& s, std::uint32_t insn);
InterpOutcome load_store_multiple(InterpState& s, std::uint32_t insn);
// Handlers (interp_branch.cpp)
InterpOutcome branch_exchange(InterpState& s, std::uint32_t insn);
InterpOutcome branch_link_exchange_register(InterpState& s, std::uint32_t insn);
InterpOutcome branch(InterpState& s, std::uint32_t insn);
InterpOutcome branch_link(InterpState& s, std::uint32_t insn);
InterpOutcome branch_link_exchange_immediate(InterpState& s, std::uint32_t insn);
InterpOutcome supervisor_call(InterpState& s, std::uint32_t insn);
InterpOutcome read_tls(InterpState& s, std::uint32_t insn);
InterpOutcome no_operation(InterpState& s, std::uint32_t insn);
InterpOutcome clear_exclusive(InterpState& s, std::uint32_t insn);
InterpOutcome unhandled(InterpState& s, std::uint32_t insn);

}  // namespace interp_ops
