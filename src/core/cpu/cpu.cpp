#include "core/cpu/cpu.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dynarmic/interface/exclusive_monitor.h>

#include "core/cpu/call_guest.h"
#include "core/cpu/cp15.h"
#include "core/cpu/cpu_hooks.h"
#include "core/cpu/fault_handler.h"
#include "core/cpu/guest_code.h"
#include "core/cpu/jit_counters.h"
#include "core/cpu/jit_fp.h"
#include "core/cpu/jit_screen.h"
#include "core/cpu/kuser.h"
#include "core/cpu/translation_fault.h"
#include "core/log.h"
#include "core/memory/guest_access.h"
#include "core/memory/guest_window.h"

namespace {

// Base of the fast-memory alias view (the callbacks reach memory through guest_access).
std::uint8_t* alias = nullptr;

// Exclusive monitors and processor numbers (see cpu.h). Deliberately never destroyed:
// Cpus are never destroyed either, and guest threads may still run while the process
// exits. Plain arrays, so that threads can retire their Cpus during exit.
constexpr std::uint32_t monitor_count = cpu_max_live / cpu_monitor_processors;
Dynarmic::ExclusiveMonitor* monitors[monitor_count];
std::uint64_t used_processors[monitor_count];  // one bit per processor number
std::mutex processor_mutex;
constexpr std::uint32_t retired_processor = ~0u;

void process_init() {
    alias = guest_alias_base();
    kuser_map_data_page();
    guest_fault_handler_install();
    translation_fault_install();
}

// The lowest free processor number, with its monitor made if needed.
std::uint32_t take_processor() {
    std::lock_guard<std::mutex> lock(processor_mutex);
    for (std::uint32_t g = 0; g < monitor_count; ++g) {
        if (used_processors[g] == ~0ull)
            continue;
        const auto slot = static_cast<std::uint32_t>(std::countr_one(used_processors[g]));
        used_processors[g] |= 1ull << slot;
        if (!monitors[g])
            monitors[g] = new Dynarmic::ExclusiveMonitor(cpu_monitor_processors);
        return g * cpu_monitor_processors + slot;
    }
    log_fatal("guest cpu: more than %u live Cpus", cpu_max_live);
}

// OptimizationFlag's BlockLinking, ReturnStackBuffer and FastDispatch: ways from one
// block to the next that bypass the dispatcher.
constexpr std::uint32_t direct_dispatch = 0x7;

using guest_access::compare_exchange;
using guest_access::load;
using guest_access::store;

template <typename T>
T read_checked(Cpu& cpu, Dynarmic::A32::VAddr a, const char* kind) {
    jit_counters_translation_over();
    if (is_null_address(a)) [[unlikely]] {
        guest_null_read(cpu, kind, a);
        return 0;
    }
    return load<T>(a);
}

template <typename T>
void write_checked(Cpu& cpu, Dynarmic::A32::VAddr a, T v, const char* kind) {
    jit_counters_translation_over();
    if (is_null_address(a)) [[unlikely]]
        guest_bad_access(cpu, kind, a);
    store<T>(a, v);
}

}  // namespace

std::uint32_t parse_ravix_opt(const char* text) {
    return static_cast<std::uint32_t>(std::strtoull(text, nullptr, 0));
}

std::uint32_t cpu_optimization_mask() {
    const char* opt = std::getenv("RAVIX_OPT");
    return opt ? parse_ravix_opt(opt) : 0xffff;
}

Cpu::Cpu(bool single_instruction) : single_instruction(single_instruction) {
    static std::once_flag once;
    std::call_once(once, process_init);

    Dynarmic::A32::UserConfig config;
    config.callbacks = this;
    processor = take_processor();
    config.processor_id = processor % cpu_monitor_processors;
    config.global_monitor = monitors[processor / cpu_monitor_processors];
    config.arch_version = Dynarmic::A32::ArchVersion::v7;
    // Without cycle counting the x86-64 backend leaves the host's MXCSR in place after
    // CallSVC and ExceptionRaised; they put the guest's back (jit_resume_guest_fp).
    // A single-instruction Cpu counts: each run gets one tick, so it ends after its first
    // block, and dispatches only through the dispatcher, which checks.
    config.enable_cycle_counting = single_instruction;
    config.code_cache_size = 64 * 1024 * 1024;
    for (std::size_t i = 0; i < 15; ++i)
        config.coprocessors[i] = absent_coprocessor(static_cast<unsigned>(i));
    config.coprocessors[15] = std::make_shared<Cp15>(&tls);
    // dynarmic 6.4.5 types the mask as OptimizationFlag.
    config.optimizations = static_cast<Dynarmic::OptimizationFlag>(
        cpu_optimization_mask() & (single_instruction ? ~direct_dispatch : ~0u));
    config.unsafe_optimizations = false;
    config.page_table = nullptr;
    // Guest address a is host address a, and also alias + a: 6.4.5 cannot take a null
    // fast-memory base, so the JIT gets the alias view, whose null page and unreserved
    // space are inaccessible; accesses that fault there are recompiled to the callbacks.
    config.fastmem_pointer = alias;
    config.recompile_on_fastmem_failure = true;
    config.fastmem_exclusive_access = false;
    config.recompile_on_exclusive_fastmem_failure = true;
    config.hook_isb = false;
    config.hook_hint_instructions = false;
    config.define_unpredictable_behaviour = false;
    config.wall_clock_cntpct = false;
    config.check_halt_on_memory_access = false;
    config.always_little_endian = false;
    config.very_verbose_debugging_output = false;

    jit = std::make_unique<Dynarmic::A32::Jit>(config);
    regs = &jit->Regs();
    jit->SetFpscr(guest_initial_fpscr);
}

Cpu::~Cpu() {
    cpu_retire(*this);
}

void cpu_retire(Cpu& cpu) {
    if (cpu.single_runner)
        cpu_retire(*cpu.single_runner);
    std::lock_guard<std::mutex> lock(processor_mutex);
    if (cpu.processor == retired_processor)
        return;
    const std::uint32_t g = cpu.processor / cpu_monitor_processors;
    const std::uint32_t slot = cpu.processor % cpu_monitor_processors;
    monitors[g]->ClearProcessor(slot);
    used_processors[g] &= ~(1ull << slot);
    cpu.processor = retired_processor;
}

void cpu_clear_reservation(Cpu& cpu) {
    std::lock_guard<std::mutex> lock(processor_mutex);
    if (cpu.processor != retired_processor)
        monitors[cpu.processor / cpu_monitor_processors]->ClearProcessor(cpu.processor % cpu_monitor_processors);
}

// Zero words fetched in a row on this thread (Thumb fetches each word twice). Zeros
// decode as andeq r0, r0, r0 (ARM) or movs r0, r0 (Thumb); no real code runs through a
// long stretch of them, while the JIT's time to translate one grows with the square of
// its length (and Thumb zeros make it recurse deep): past this many, zero-filled memory
// holds no word.
constexpr std::uint32_t longest_zero_run = 256;
thread_local std::uint32_t zero_words = 0;

// Asked only while the JIT translates. Code comes only from guest code: loaded images'
// executable segments, the thunks given out, the return trap, the helper page and what
// the guest mapped as code; anywhere else there is no word, and the JIT raises the
// guest's execute fault at that instruction.
std::optional<std::uint32_t> Cpu::MemoryReadCode(Dynarmic::A32::VAddr vaddr) {
    jit_counters_code_fetch(vaddr);
    if (vaddr >= kuser_page)
        return kuser_code_word(vaddr);
    if (is_null_address(vaddr)) [[unlikely]]
        guest_bad_access(*this, "exec", vaddr);
    // A single-instruction Cpu's block is the instruction at its start (the pc register):
    // the JIT raises its execute fault at the next, where ExceptionRaised stops.
    if (single_instruction && vaddr != (*regs)[15]) [[unlikely]]
        return std::nullopt;
    switch (cpu_thunk_fetch(vaddr)) {
    case ThunkFetch::thunk: return load<std::uint32_t>(vaddr);
    case ThunkFetch::no_thunk: return std::nullopt;
    case ThunkFetch::outside: break;
    }
    if (!guest_code_contains(vaddr))
        return std::nullopt;
    const std::uint32_t word = load<std::uint32_t>(vaddr);
    if (word != 0) [[likely]] {
        zero_words = 0;
        return jit_screen_fetch(*this, vaddr, word);
    }
    if (++zero_words <= longest_zero_run)
        return word;
    if (zero_words == longest_zero_run + 1)
        log_info("guest code runs through zero-filled memory up to %08x", vaddr);
    return std::nullopt;
}

// 6.4.5 has no hook before an instruction's code is read; translation always proceeds.
void Cpu::PreCodeTranslationHook(bool is_thumb, Dynarmic::A32::VAddr pc, Dynarmic::A32::IREmitter&) {
    jit_counters_translate(pc);
    coprocessor_translating(is_thumb, pc);
}

std::uint64_t Cpu::GetTicksForCode(bool, Dynarmic::A32::VAddr vaddr, std::uint32_t) {
    jit_counters_ticks(vaddr);
    return 1;
}

std::uint8_t Cpu::MemoryRead8(Dynarmic::A32::VAddr a) { return read_checked<std::uint8_t>(*this, a, "read8"); }
std::uint16_t Cpu::MemoryRead16(Dynarmic::A32::VAddr a) { return read_checked<std::uint16_t>(*this, a, "read16"); }
std::uint32_t Cpu::MemoryRead32(Dynarmic::A32::VAddr a) { return read_checked<std::uint32_t>(*this, a, "read32"); }
std::uint64_t Cpu::MemoryRead64(Dynarmic::A32::VAddr a) { return read_checked<std::uint64_t>(*this, a, "read64"); }

void Cpu::MemoryWrite8(Dynarmic::A32::VAddr a, std::uint8_t v) { write_checked(*this, a, v, "write8"); }
void Cpu::MemoryWrite16(Dynarmic::A32::VAddr a, std::uint16_t v) { write_checked(*this, a, v, "write16"); }
void Cpu::MemoryWrite32(Dynarmic::A32::VAddr a, std::uint32_t v) { write_checked(*this, a, v, "write32"); }
void Cpu::MemoryWrite64(Dynarmic::A32::VAddr a, std::uint64_t v) { write_checked(*this, a, v, "write64"); }

// Exclusive stores: the monitor hands over the value the exclusive load saw; the store
// succeeds only if memory still holds it, against every other writer too.
bool Cpu::MemoryWriteExclusive8(Dynarmic::A32::VAddr a, std::uint8_t v, std::uint8_t expected) {
    jit_counters_translation_over();
    return compare_exchange(a, v, expected);
}
bool Cpu::MemoryWriteExclusive16(Dynarmic::A32::VAddr a, std::uint16_t v, std::uint16_t expected) {
    jit_counters_translation_over();
    return compare_exchange(a, v, expected);
}
bool Cpu::MemoryWriteExclusive32(Dynarmic::A32::VAddr a, std::uint32_t v, std::uint32_t expected) {
    jit_counters_translation_over();
    return compare_exchange(a, v, expected);
}
bool Cpu::MemoryWriteExclusive64(Dynarmic::A32::VAddr a, std::uint64_t v, std::uint64_t expected) {
    jit_counters_translation_over();
    return compare_exchange(a, v, expected);
}

bool Cpu::IsReadOnlyMemory(Dynarmic::A32::VAddr) { return false; }

void Cpu::InterpreterFallback(Dynarmic::A32::VAddr pc, std::size_t num_instructions) {
    jit_counters_translation_over();
    guest_interpreter_fallback(*this, pc, num_instructions);
}

void guest_interpreter_fallback(Cpu& cpu, GuestAddr pc, std::size_t count) {
    cpu.r(15) = pc;
    dump_cpu_state(cpu);
    log_fatal("InterpreterFallback pc=%08x n=%zu insn=%08x", pc, count, load<std::uint32_t>(pc));
}

void Cpu::CallSVC(std::uint32_t swi) {
    jit_counters_translation_over();
    if (swi == return_trap_svc) {
        returned = 1;
        jit->HaltExecution(Dynarmic::HaltReason::UserDefined1);
        // Also here: the JIT saves the control register as the guest's when it stops.
        fpscr_seen = jit_resume_guest_fp(*jit);
        return;
    }
    cpu_dispatch_svc(*this, swi);
    jit_resume_guest_fp(*jit);
}

void Cpu::ExceptionRaised(Dynarmic::A32::VAddr pc, Dynarmic::A32::Exception exception) {
    jit_counters_translation_over();
    const auto number = static_cast<unsigned>(exception);
    // SEV, SEVL, WFI, WFE, YIELD, PLD, PLDW, PLI: skip the instruction.
    constexpr unsigned skipped = 0xef8;
    if (number < 12 && (skipped >> number & 1)) {
        (*regs)[15] = pc + ((jit->Cpsr() & 0x20) ? 2 : 4);
        jit_resume_guest_fp(*jit);
        return;
    }
    if (exception == Dynarmic::A32::Exception::NoExecuteFault) {
        // An encoding the screen kept from the JIT's interpreter fallback.
        if (!(jit->Cpsr() & 0x20) && guest_code_contains(pc) && jit_interprets(load<std::uint32_t>(pc)))
            guest_interpreter_fallback(*this, pc, 1);
        if (single_instruction && pc != single_start) {
            (*regs)[15] = pc;
            jit_resume_guest_fp(*jit);
            jit->HaltExecution(Dynarmic::HaltReason::UserDefined2);
            return;
        }
        log_info("guest exec outside guest code at %08x", pc);
    }
    guest_exception(*this, pc, number);
}

namespace {

// The instruction at the pc register on cpu's single runner (see cpu_step).
void run_single(Cpu& cpu) {
    if (!cpu.single_runner) [[unlikely]]
        cpu.single_runner = new Cpu(true);
    Cpu& one = *cpu.single_runner;
    *one.regs = *cpu.regs;
    one.jit->SetCpsr(cpu.jit->Cpsr());
    one.jit->SetFpscr(cpu.jit->Fpscr());
    one.jit->ExtRegs() = cpu.jit->ExtRegs();
    one.tls = cpu.tls;
    one.single_start = cpu.r(15);
    one.jit->Run();
    *cpu.regs = *one.regs;
    cpu.jit->SetCpsr(one.jit->Cpsr());
    cpu.jit->SetFpscr(one.jit->Fpscr());
    cpu.jit->ExtRegs() = one.jit->ExtRegs();
}

constexpr std::uint32_t clear_exclusive = 0xF57FF01F;

}  // namespace

void cpu_step(Cpu& cpu, std::uint32_t insn) {
    // CLREX clears the JIT's own monitor, and its single step translates it well.
    if ((insn >> 28) == 15 && insn != clear_exclusive)
        run_single(cpu);
    else
        cpu.jit->Step();
    jit_counters_translation_over();
}

void cpu_invalidate_code(Cpu& cpu, GuestAddr start, std::uint32_t length) {
    cpu.jit->InvalidateCacheRange(start, length);
    if (cpu.single_runner)
        cpu.single_runner->jit->InvalidateCacheRange(start, length);
}

void cpu_clear_code(Cpu& cpu) {
    cpu.jit->ClearCache();
    if (cpu.single_runner)
        cpu.single_runner->jit->ClearCache();
}

void guest_exception(Cpu& cpu, GuestAddr pc, unsigned number) {
    cpu.r(15) = pc;
    GuestImage image;
    const bool in_image = guest_image_at(pc, image);
    dump_cpu_state(cpu);
    log_fatal("guest exception %d at pc=%08x (%s+%x) lr=%08x", static_cast<int>(number), pc, in_image ? image.name : "?",
              in_image ? pc - image.bias : 0, cpu.r(14));
}

void Cpu::InstructionSynchronizationBarrierRaised() {}

void Cpu::AddTicks(std::uint64_t) {}

std::uint64_t Cpu::GetTicksRemaining() { return single_instruction ? 1 : 0x7fffffffffff; }
