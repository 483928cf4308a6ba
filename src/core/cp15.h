// Cp15: the coprocessor-15 object of a JIT instance. Answers the TPIDRURO read with a
// plain load of the owning Cpu's tls word and the c7 barrier/cache MCRs with a call to a
// function that does nothing; everything else compiles to the coprocessor exception.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <dynarmic/interface/A32/coprocessor.h>

class Cp15 final : public Dynarmic::A32::Coprocessor {
public:
    explicit Cp15(std::uint32_t* tls_word) : tls(tls_word) {}
    ~Cp15() override = default;

    std::uint32_t* tls;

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
