// cpu: guest code on the dynarmic JIT. Owns the Cpu (one JIT instance per thread and
// nesting level, its callbacks and configuration), the coprocessors, host-to-guest calls
// and the return trap, the guest TLS register, the kernel helper page, the ranges guest
// code may be fetched from and the screen of what the JIT cannot translate, the null-page
// rule, the fault handler, the catch of the translator's failures and the crash dump, and
// the floating-point modes around translated code (arch/<arch>).
//
// Uses memory and the core basics. The HLE layer and the loader hand it their parts
// through cpu_hooks.h; it names neither.
//
// Public: this header (the Cpu, guest registers, null accesses and guest exceptions),
// call_guest.h (host-to-guest calls, the thread's Cpu chain, TLS, crash dump),
// cpu_hooks.h (what the layers above install), guest_code.h (guest code ranges),
// kuser.h (the helper page), host_fp.h (the host's FP mode for handlers),
// jit_counters.h (profile counters), fault_handler.h (faults inside handlers).
//
// Cpu: binds one host thread, at one nesting level of host-to-guest calls, to one
// dynarmic A32 JIT instance. Every HLE handler receives the calling thread's Cpu.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <dynarmic/interface/A32/a32.h>
#include <dynarmic/interface/A32/config.h>

#include "core/types.h"

// The 16 guest core registers r0-r15 (r13 sp, r14 lr, r15 pc), kept in the JIT state.
using GuestRegs = std::array<std::uint32_t, 16>;

// FPSCR every Cpu starts with: flush-to-zero and default-NaN, round to nearest.
constexpr std::uint32_t guest_initial_fpscr = 0x03000000;
// The return trap instruction's SVC number (SVC #0xFFFFFF).
constexpr std::uint32_t return_trap_svc = 0xFFFFFF;

class Cpu final : public Dynarmic::A32::UserCallbacks {
public:
    // single_instruction: a single runner (cpu_step).
    explicit Cpu(bool single_instruction = false);
    ~Cpu() override;
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    std::unique_ptr<Dynarmic::A32::Jit> jit;
    GuestRegs* regs = nullptr;
    std::uint32_t tls = 0;
    std::uint8_t returned = 0;
    Cpu* outer = nullptr;
    Cpu* inner = nullptr;
    // Processor number (monitor and slot, see below); no two live Cpus share one.
    std::uint32_t processor = 0;
    // The guest FPSCR as the last return trap saw it (0 where the host need not know).
    std::uint32_t fpscr_seen = guest_initial_fpscr;
    // This Cpu runs single instructions of another's guest (cpu_step), the last one at
    // single_start.
    const bool single_instruction;
    GuestAddr single_start = 0;
    // The Cpu that runs this one's single instructions, made by cpu_step when first needed.
    Cpu* single_runner = nullptr;

    // Argument register / result shorthands.
    std::uint32_t& r(int i) { return (*regs)[i]; }

    std::optional<std::uint32_t> MemoryReadCode(Dynarmic::A32::VAddr vaddr) override;
    void PreCodeTranslationHook(bool is_thumb, Dynarmic::A32::VAddr pc, Dynarmic::A32::IREmitter& ir) override;
    std::uint64_t GetTicksForCode(bool is_thumb, Dynarmic::A32::VAddr vaddr, std::uint32_t instruction) override;

    std::uint8_t MemoryRead8(Dynarmic::A32::VAddr vaddr) override;
    std::uint16_t MemoryRead16(Dynarmic::A32::VAddr vaddr) override;
    std::uint32_t MemoryRead32(Dynarmic::A32::VAddr vaddr) override;
    std::uint64_t MemoryRead64(Dynarmic::A32::VAddr vaddr) override;
    void MemoryWrite8(Dynarmic::A32::VAddr vaddr, std::uint8_t value) override;
    void MemoryWrite16(Dynarmic::A32::VAddr vaddr, std::uint16_t value) override;
    void MemoryWrite32(Dynarmic::A32::VAddr vaddr, std::uint32_t value) override;
    void MemoryWrite64(Dynarmic::A32::VAddr vaddr, std::uint64_t value) override;
    bool MemoryWriteExclusive8(Dynarmic::A32::VAddr vaddr, std::uint8_t value, std::uint8_t expected) override;
    bool MemoryWriteExclusive16(Dynarmic::A32::VAddr vaddr, std::uint16_t value, std::uint16_t expected) override;
    bool MemoryWriteExclusive32(Dynarmic::A32::VAddr vaddr, std::uint32_t value, std::uint32_t expected) override;
    bool MemoryWriteExclusive64(Dynarmic::A32::VAddr vaddr, std::uint64_t value, std::uint64_t expected) override;
    bool IsReadOnlyMemory(Dynarmic::A32::VAddr vaddr) override;
    void InterpreterFallback(Dynarmic::A32::VAddr pc, std::size_t num_instructions) override;
    void CallSVC(std::uint32_t swi) override;
    void ExceptionRaised(Dynarmic::A32::VAddr pc, Dynarmic::A32::Exception exception) override;
    void InstructionSynchronizationBarrierRaised() override;
    void AddTicks(std::uint64_t ticks) override;
    std::uint64_t GetTicksRemaining() override;
};

// Parses a RAVIX_OPT value (auto base: 0x hex, leading 0 octal, else decimal), 32 bits.
std::uint32_t parse_ravix_opt(const char* text);
// The JIT optimisation mask a Cpu made now gets: RAVIX_OPT parsed, else 0xffff.
std::uint32_t cpu_optimization_mask();

// Exclusive monitors: each shared by up to 64 Cpus (processor numbers 64 g to 64 g + 63
// use monitor g, made when first needed). Numbers go to the lowest free one, so up to
// 64 live Cpus share one monitor; exclusive stores are compare-and-exchange operations,
// so Cpus of different monitors never lose each other's updates either.
constexpr std::uint32_t cpu_monitor_processors = 64;
// Most Cpus that can be alive (able to run) at once.
constexpr std::uint32_t cpu_max_live = 64 * 1024;
// Gives the Cpu's processor number back for reuse; the Cpu must never run again
// (its thread has ended). Idempotent.
void cpu_retire(Cpu& cpu);

// Drops the Cpu's exclusive reservation (before the Cpu serves another thread).
void cpu_clear_reservation(Cpu& cpu);

// A guest address in the null page (the first 64 KB): 0xffff is, 0x10000 is not.
constexpr bool is_null_address(GuestAddr address) { return (address >> 16) == 0; }
// The null-read rule for a read of `kind` ("read8" ...) at a null address: counts it
// process-wide and logs the first three (with a crash dump) and every 1024th. The
// read's value is 0.
void guest_null_read(Cpu& cpu, const char* kind, GuestAddr address);
// For tests only: sets the process-wide count of null reads (a 64-bit count).
void guest_null_reads_set_for_test(std::uint64_t count);
// A write or code fetch of `kind` at a bad address: info line, crash dump, fatal line.
[[noreturn]] void guest_bad_access(Cpu& cpu, const char* kind, GuestAddr address);
// Guest code the JIT leaves to an interpreter at pc (count instructions): crash dump and
// the InterpreterFallback fatal line.
[[noreturn]] void guest_interpreter_fallback(Cpu& cpu, GuestAddr pc, std::size_t count);
// Runs the one ARM instruction insn, at cpu's pc register, on the JIT, as the JIT's run of
// it runs it; the pc register then tells where the guest went. dynarmic 6.4.5's single
// step (Step) serves, but for the unconditional space (condition 15): there, a single
// step of an encoding that it decodes as a conditional one (condition NV) sets two block
// terminals and asserts, where a run ends in the unpredictable-instruction exception.
// Such an instruction runs on the cpu's single runner, a Cpu of its own (made on first
// need) that gets the guest state for it, translates each block as just the instruction
// at its start (the next fetch finds no code, and stops it there) and is given one tick
// a run; so its translations stay valid, and one of each instruction serves every later
// run of it.
void cpu_step(Cpu& cpu, std::uint32_t insn);
// InvalidateCacheRange and ClearCache on the cpu's JIT and on its single runner's.
void cpu_invalidate_code(Cpu& cpu, GuestAddr start, std::uint32_t length);
void cpu_clear_code(Cpu& cpu);
// A guest exception the runtime cannot continue from (number as dynarmic's Exception, 0
// undefined instruction) at pc: crash dump, then the fatal line with module and lr.
[[noreturn]] void guest_exception(Cpu& cpu, GuestAddr pc, unsigned number);
