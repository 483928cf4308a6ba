// Coprocessors of a JIT instance. Cp15 answers the TPIDRURO read with a plain load of the
// owning Cpu's tls word and the c7 barrier/cache MCRs with a call to a function that does
// nothing. Every other coprocessor access, of CP15 and of the coprocessors no guest may
// use (AbsentCoprocessor, installed as 0-14), compiles to a call that raises the guest's
// undefined-instruction exception at that instruction: crash dump and fatal line.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <dynarmic/interface/A32/coprocessor.h>

#include "core/types.h"

// A coprocessor without any register: every access is undefined. One object per
// coprocessor number (0-14) serves every JIT instance; Cp15 answers its own accesses and
// leaves every other one to this.
class AbsentCoprocessor : public Dynarmic::A32::Coprocessor {
public:
    explicit AbsentCoprocessor(unsigned number) : number(number) {}
    const unsigned number;

    std::optional<Callback> CompileInternalOperation(bool two, unsigned opc1, Dynarmic::A32::CoprocReg CRd,
                                                     Dynarmic::A32::CoprocReg CRn, Dynarmic::A32::CoprocReg CRm,
                                                     unsigned opc2) override;
    CallbackOrAccessOneWord CompileSendOneWord(bool two, unsigned opc1, Dynarmic::A32::CoprocReg CRn,
                                               Dynarmic::A32::CoprocReg CRm, unsigned opc2) override;
    CallbackOrAccessTwoWords CompileSendTwoWords(bool two, unsigned opc, Dynarmic::A32::CoprocReg CRm) override;
    CallbackOrAccessOneWord CompileGetOneWord(bool two, unsigned opc1, Dynarmic::A32::CoprocReg CRn,
                                              Dynarmic::A32::CoprocReg CRm, unsigned opc2) override;
    CallbackOrAccessTwoWords CompileGetTwoWords(bool two, unsigned opc, Dynarmic::A32::CoprocReg CRm) override;
    std::optional<Callback> CompileLoadWords(bool two, bool long_transfer, Dynarmic::A32::CoprocReg CRd,
                                             std::optional<std::uint8_t> option) override;
    std::optional<Callback> CompileStoreWords(bool two, bool long_transfer, Dynarmic::A32::CoprocReg CRd,
                                              std::optional<std::uint8_t> option) override;
};

class Cp15 final : public AbsentCoprocessor {
public:
    explicit Cp15(std::uint32_t* tls_word) : AbsentCoprocessor(15), tls(tls_word) {}
    ~Cp15() override = default;

    std::uint32_t* tls;

    CallbackOrAccessOneWord CompileSendOneWord(bool two, unsigned opc1, Dynarmic::A32::CoprocReg CRn,
                                               Dynarmic::A32::CoprocReg CRm, unsigned opc2) override;
    CallbackOrAccessOneWord CompileGetOneWord(bool two, unsigned opc1, Dynarmic::A32::CoprocReg CRn,
                                              Dynarmic::A32::CoprocReg CRm, unsigned opc2) override;
};

// The AbsentCoprocessor of a number (0-14).
std::shared_ptr<AbsentCoprocessor> absent_coprocessor(unsigned number);

// The JIT translates the instruction at pc on this thread (from PreCodeTranslationHook).
// Its coprocessor instructions are remembered until the block's code is emitted, when
// the coprocessors are asked about them, so that an undefined one is named with its pc.
void coprocessor_translating(bool is_thumb, GuestAddr pc);

// True when the instruction is one that dynarmic hands to a coprocessor object (CDP, MCR,
// MRC, MCRR, MRRC, LDC, STC and their "2" forms, any coprocessor but the VFP/NEON 10 and
// 11, which only Thumb's "2" forms but CDP2 reach). A Thumb instruction is its first
// half-word << 16 | its second.
bool is_coprocessor_instruction(bool is_thumb, std::uint32_t instruction);
