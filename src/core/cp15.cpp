/*
 * Answers the JIT while it translates a coprocessor instruction, so each choice is fixed in the
 * translated code. A callback or a pointer becomes a call or a memory access there; an empty
 * optional or monostate means no such operation exists.
 */
#include "core/cp15.h"

using Dynarmic::A32::CoprocReg;

namespace {
std::uint64_t ignore_operation(void*, std::uint32_t, std::uint32_t) { return 0; }
}  // namespace

std::optional<Cp15::Callback> Cp15::CompileInternalOperation(bool, unsigned, CoprocReg, CoprocReg, CoprocReg,
                                                             unsigned) {
    return std::nullopt;
}

// CRm and opc2 are left unnamed because they play no part: c7, c10, 5 (DMB) and c7, c5, 4 (ISB)
// match alike.
Cp15::CallbackOrAccessOneWord Cp15::CompileSendOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg, unsigned) {
    // c7: DMB/DSB/ISB and cache maintenance; nothing to do on the host.
    if (!two && opc1 == 0 && CRn == CoprocReg::C7)
        return Callback{ignore_operation, std::optional<void*>{nullptr}};
    return std::monostate{};
}

Cp15::CallbackOrAccessTwoWords Cp15::CompileSendTwoWords(bool, unsigned, CoprocReg) { return std::monostate{}; }

// Hands out the word's address, not its value, so a later change of TLS needs no retranslation,
// but the word must outlive the translated code.
Cp15::CallbackOrAccessOneWord Cp15::CompileGetOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg CRm,
                                                      unsigned opc2) {
    // MRC p15, 0, Rt, c13, c0, 3: TPIDRURO.
    if (!two && opc1 == 0 && CRn == CoprocReg::C13 && CRm == CoprocReg::C0 && opc2 == 3)
        return tls;
    return std::monostate{};
}

Cp15::CallbackOrAccessTwoWords Cp15::CompileGetTwoWords(bool, unsigned, CoprocReg) { return std::monostate{}; }

std::optional<Cp15::Callback> Cp15::CompileLoadWords(bool, bool, CoprocReg, std::optional<std::uint8_t>) {
    return std::nullopt;
}

std::optional<Cp15::Callback> Cp15::CompileStoreWords(bool, bool, CoprocReg, std::optional<std::uint8_t>) {
    return std::nullopt;
}
