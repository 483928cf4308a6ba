// The initializer interpreter's entry and main loop: hand-overs to the JIT, the hot-path
// rules, SVC dispatch and the per-library statistics.
#include "core/interp/interp.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/cpu/guest_code.h"
#include "core/cpu/kuser.h"
#include "core/hle/hle.h"
#include "core/interp/interp_exec.h"
#include "core/log.h"
#include "core/memory/guest_access.h"

namespace {

bool enabled = std::getenv("RAVIX_NOINTERP") == nullptr;
bool step_all = std::getenv("RAVIX_INTERP_STEPALL") != nullptr;

// One interpreted call at a time. Recursive, so that a handler dispatched by an
// interpreted call may run a library's initializers (on the JIT: a call is running)
// and write their report without waiting for itself.
std::recursive_mutex interp_mutex;
// Call keys: the word-aligned target; loop keys: the branch target OR 2. Never cleared.
std::unordered_map<std::uint32_t, std::uint32_t> hot_counts;
InterpCounts totals;

constexpr std::uint32_t jit_call_from = 7;  // the 7th call of a function runs on the JIT
constexpr std::uint32_t loop_passes = 300;  // the 301st backward branch hands the rest over
constexpr std::uint32_t thumb_bit = 0x20;

void take_cpsr(InterpState& s) { interp_set_cpsr(s, s.cpu->jit->Cpsr()); }

// The rest of the call on the JIT, from pc (bit 0 = Thumb).
void jit_run(InterpState& s) {
    s.r(15) = s.pc & ~1u;
    s.cpu->jit->SetCpsr((interp_cpsr(s) & ~thumb_bit) | ((s.pc & 1) ? thumb_bit : 0));
    guest_run_to_return(*s.cpu);
}

// One instruction (insn, at pc) on the JIT; false when it left Thumb state (the caller
// runs the rest on the JIT then).
bool jit_step(InterpState& s, InterpCounts& counts, std::uint32_t insn) {
    s.r(15) = s.pc;
    s.cpu->jit->SetCpsr(interp_cpsr(s));
    cpu_step(*s.cpu, insn);
    take_cpsr(s);
    s.pc = s.r(15);
    ++counts.stepped;
    if (s.cpsr_rest & thumb_bit) {
        s.pc |= 1;
        return false;
    }
    return true;
}

// A call of target (bit 0 = Thumb) on the JIT; interpretation goes on at ret.
void jit_call(InterpState& s, std::uint32_t target, std::uint32_t ret, InterpCounts& counts) {
    s.r(14) = return_trap_address();
    s.r(15) = target & ~1u;
    s.cpu->jit->SetCpsr((interp_cpsr(s) & ~thumb_bit) | ((target & 1) ? thumb_bit : 0));
    guest_run_to_return(*s.cpu);
    take_cpsr(s);
    s.cpsr_rest &= ~thumb_bit;
    s.pc = ret;
    ++counts.jit_calls;
}

// SVC n (not the return trap) through the dispatcher; false when the handler left the
// guest in Thumb state or at an odd pc.
bool dispatch_svc(InterpState& s, std::uint32_t number) {
    s.pc += 4;
    s.r(15) = s.pc;
    s.cpu->jit->SetCpsr(interp_cpsr(s));
    hle_dispatch_svc(*s.cpu, number);
    take_cpsr(s);
    s.pc = s.r(15);
    if ((s.cpsr_rest & thumb_bit) || (s.pc & 1)) {
        s.pc |= 1;
        s.cpsr_rest &= ~thumb_bit;
        return false;
    }
    return true;
}

}  // namespace

void interp_run(InterpState& s, InterpCounts& counts) {
    const GuestAddr trap = return_trap_address();
    std::uint64_t code_start = 0, code_end = 0;  // the guest code range fetched from last
    for (;;) {
        if (s.pc == trap)
            return;
        if (s.pc & 1)
            return jit_run(s);
        if (s.pc >= kuser_page) {
            const std::uint32_t ret = s.r(14);
            jit_call(s, s.pc, ret, counts);
            if (ret & 1)
                return jit_run(s);
            continue;
        }
        if (is_null_address(s.pc)) [[unlikely]] {
            s.r(15) = s.pc;
            guest_bad_access(*s.cpu, "exec", s.pc);
        }
        // Only guest code is run: elsewhere the JIT raises the guest's execute fault.
        if (s.pc - code_start >= code_end - code_start && !guest_code_range(s.pc, code_start, code_end) &&
            hle_thunk_fetch(s.pc) != ThunkFetch::thunk)
            return jit_run(s);
        const std::uint32_t insn = guest_access::load<std::uint32_t>(s.pc);
        ++counts.fetched;
        if (step_all && (insn & 0x0F000000) != 0x0F000000) {
            if (!jit_step(s, counts, insn))
                return jit_run(s);
            continue;
        }
        const InterpOutcome o = interp_execute(s, insn);
        switch (o.action) {
        case InterpAction::next:
            break;
        case InterpAction::jit_step:
            if (!jit_step(s, counts, insn))
                return jit_run(s);
            break;
        case InterpAction::call:
            if (++hot_counts[o.target] < jit_call_from) {
                s.r(14) = s.pc + 4;
                s.pc = o.target;
            } else {
                jit_call(s, o.target, s.pc + 4, counts);
            }
            break;
        case InterpAction::jit_call:
            jit_call(s, o.target, s.pc + 4, counts);
            break;
        case InterpAction::loop_branch:
            if (++hot_counts[o.target | 2] > loop_passes)
                return jit_run(s);
            break;
        case InterpAction::jit_run:
            return jit_run(s);
        case InterpAction::svc:
            if (o.target == return_trap_svc)
                return;
            if (!dispatch_svc(s, o.target))
                return jit_run(s);
            break;
        }
    }
}

std::uint32_t call_guest_interp(GuestAddr address, const std::uint32_t* args, unsigned count) {
    if (!enabled || (address & 1) || current_cpu())
        return static_cast<std::uint32_t>(call_guest(address, args, static_cast<int>(count)));
    std::lock_guard<std::recursive_mutex> lock(interp_mutex);
    const GuestAddr trap = return_trap_address();
    const GuestCall call = guest_call_begin();
    Cpu& cpu = *call.cpu;
    GuestRegs& r = *cpu.regs;
    if (count > 4)
        log_fatal("call_guest_interp: too many args");
    for (unsigned i = 0; i < count; ++i)
        r[i] = args[i];
    r[13] = call.sp;
    r[14] = trap;
    r[15] = address;

    InterpState s;
    s.cpu = &cpu;
    s.regs = &r;
    s.pc = address;
    InterpCounts counts;
    interp_run(s, counts);

    totals.fetched += counts.fetched;
    totals.stepped += counts.stepped;
    totals.jit_calls += counts.jit_calls;
    return static_cast<std::uint32_t>(guest_call_end(call));
}

void interp_report(const char* label) {
    std::lock_guard<std::recursive_mutex> lock(interp_mutex);
    log_info("%s: interp %llu insns, %llu via JIT step, %llu JIT calls", label,
             static_cast<unsigned long long>(totals.fetched), static_cast<unsigned long long>(totals.stepped),
             static_cast<unsigned long long>(totals.jit_calls));
    totals = {};
}

bool interp_enabled() { return enabled; }
bool interp_step_all() { return step_all; }
void interp_set_enabled(bool on) { enabled = on; }
void interp_set_step_all(bool on) { step_all = on; }
