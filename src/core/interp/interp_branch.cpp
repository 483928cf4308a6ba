// Interpreter handlers: branches and calls, SVC, the coprocessor accesses it answers,
// barriers, hints and preloads.
#include "core/interp/interp_ops.h"

namespace interp_ops {

namespace {

// pc + 8 + 4 * the signed 24-bit immediate.
std::uint32_t branch_target(const InterpState& s, std::uint32_t insn) {
    // The words shift left after sign extension, and the sum wraps modulo 2^32: an immediate of
    // 0xFFFFFE becomes -2, then -8, so the target is s.pc itself.
    return s.pc + 8 + (interp_alu::sign_extend(bits(insn, 0, 24), 24) << 2);
}

}  // namespace

InterpOutcome branch_exchange(InterpState& s, std::uint32_t insn) { return branch_to(s, reg(s, bits(insn, 0, 4))); }

InterpOutcome branch_link_exchange_register(InterpState& s, std::uint32_t insn) {
    const unsigned rm = bits(insn, 0, 4);
    if (rm == 15)
        return jit_step();
    // Bit 0 of the register selects Thumb, which only the JIT runs. s.pc and the link register
    // stay as they are, because the return address is still to be taken from s.pc.
    const std::uint32_t target = s.r(rm);
    if (target & 1)
        return {InterpAction::jit_call, target};
    return {InterpAction::call, target & ~3u};
}

InterpOutcome branch(InterpState& s, std::uint32_t insn) {
    const std::uint32_t target = branch_target(s, insn);
    // Compared before s.pc is overwritten; equality counts as backward, so a branch to itself is
    // also reported as a loop.
    const bool backward = target <= s.pc;
    s.pc = target;
    if (backward)
        return {InterpAction::loop_branch, target};
    return {InterpAction::next};
}

InterpOutcome branch_link(InterpState& s, std::uint32_t insn) {
    return {InterpAction::call, branch_target(s, insn)};
}

InterpOutcome branch_link_exchange_immediate(InterpState& s, std::uint32_t insn) {
    // Bit 24 adds a halfword, since Thumb targets need only 2-byte alignment; the final | 1 marks
    // the target as Thumb for jit_call.
    return {InterpAction::jit_call, (branch_target(s, insn) + 2 * bit(insn, 24)) | 1};
}

InterpOutcome supervisor_call(InterpState&, std::uint32_t insn) { return {InterpAction::svc, bits(insn, 0, 24)}; }

InterpOutcome read_tls(InterpState& s, std::uint32_t insn) {
    const unsigned rt = bits(insn, 12, 4);
    if (rt == 15)
        return jit_step();
    s.r(rt) = s.cpu->tls;
    return next(s);
}

InterpOutcome no_operation(InterpState& s, std::uint32_t) { return next(s); }

InterpOutcome clear_exclusive(InterpState& s, std::uint32_t) {
    s.monitor = false;
    return next(s);
}

InterpOutcome unhandled(InterpState&, std::uint32_t) { return jit_step(); }

}  // namespace interp_ops
