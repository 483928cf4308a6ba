#include "core/cpu/cp15.h"

#include <map>
#include <mutex>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/cpu/guest_code.h"
#include "core/log.h"

using Dynarmic::A32::CoprocReg;

namespace {

std::uint64_t ignore_operation(void*, std::uint32_t, std::uint32_t) { return 0; }

// What the JIT asks a coprocessor about, packed: kind, coprocessor number, "2" form and
// the kind's fields. The same key comes from an instruction's encoding (Thumb
// coprocessor encodings are the ARM ones with 111T in place of the condition).
enum class Access : std::uint64_t { cdp = 1, mcr, mrc, mcrr, mrrc, ldc, stc };

std::uint64_t access_key(Access kind, unsigned coprocessor, bool two, unsigned a = 0, unsigned b = 0, unsigned c = 0,
                         unsigned d = 0, unsigned e = 0) {
    return static_cast<std::uint64_t>(kind) << 40 | static_cast<std::uint64_t>(coprocessor) << 36 |
           static_cast<std::uint64_t>(two) << 35 | static_cast<std::uint64_t>(a & 0xF) << 16 |
           static_cast<std::uint64_t>(b & 0xF) << 12 | static_cast<std::uint64_t>(c & 0xF) << 8 |
           static_cast<std::uint64_t>(d & 0xF) << 4 | (e & 0xF);
}

unsigned bits(std::uint32_t v, unsigned hi, unsigned lo) { return (v >> lo) & ((1u << (hi - lo + 1)) - 1); }

std::uint64_t instruction_key(std::uint32_t w) {
    const unsigned cp = bits(w, 11, 8);
    const bool two = bits(w, 31, 28) == 0xF;
    if (bits(w, 27, 24) == 0xE) {
        if (!bits(w, 4, 4))
            return access_key(Access::cdp, cp, two, bits(w, 23, 20), bits(w, 15, 12), bits(w, 19, 16), bits(w, 3, 0),
                              bits(w, 7, 5));
        return access_key(bits(w, 20, 20) ? Access::mrc : Access::mcr, cp, two, bits(w, 23, 21), bits(w, 19, 16),
                          bits(w, 3, 0), bits(w, 7, 5));
    }
    if (bits(w, 27, 21) == 0x62)
        return access_key(bits(w, 20, 20) ? Access::mrrc : Access::mcrr, cp, two, bits(w, 7, 4), bits(w, 3, 0));
    return access_key(bits(w, 20, 20) ? Access::ldc : Access::stc, cp, two, bits(w, 22, 22), bits(w, 15, 12));
}

unsigned reg(CoprocReg r) { return static_cast<unsigned>(r); }

// An undefined coprocessor instruction of translated code; lives as long as the process,
// since translated code may call it at any time. pc 0: not found again (then the pc
// register tells where the guest is).
struct UndefinedCoprocessorAccess {
    GuestAddr pc;
    std::uint32_t instruction;
};

// Coprocessor instructions translated on this thread whose code is not emitted yet.
struct Pending {
    std::uint64_t key;
    UndefinedCoprocessorAccess where;
};
constexpr std::size_t most_pending = 64;
thread_local std::vector<Pending>* pending = nullptr;

std::uint16_t half_word(GuestAddr a) { return *reinterpret_cast<const std::uint16_t*>(static_cast<std::uintptr_t>(a)); }
std::uint32_t word(GuestAddr a) { return *reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(a)); }

// Takes the oldest pending instruction with this key and every older one (instructions
// the JIT translated and then left to the next block); none -> pc 0.
UndefinedCoprocessorAccess take_pending(std::uint64_t key) {
    if (pending)
        for (std::size_t i = 0; i < pending->size(); ++i)
            if ((*pending)[i].key == key) {
                const UndefinedCoprocessorAccess found = (*pending)[i].where;
                pending->erase(pending->begin(), pending->begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return found;
            }
    return {0, 0};
}

[[noreturn]] std::uint64_t raise_undefined(void* user_arg, std::uint32_t, std::uint32_t) {
    const auto& access = *static_cast<const UndefinedCoprocessorAccess*>(user_arg);
    Cpu& c = active_cpu();
    const GuestAddr pc = access.pc ? access.pc : c.r(15);
    log_info("guest undefined instruction %08x at pc=%08x (coprocessor p%u)", access.instruction, pc,
             bits(access.instruction, 11, 8));
    guest_exception(c, pc, 0);
}

// The answer for an access that has no register behind it: a call that raises the
// undefined-instruction exception. One record per instruction address.
Dynarmic::A32::Coprocessor::Callback undefined(std::uint64_t key) {
    static std::mutex mutex;
    static auto* records = new std::map<GuestAddr, UndefinedCoprocessorAccess*>;
    UndefinedCoprocessorAccess found = take_pending(key);
    if (!found.pc)
        found.instruction = static_cast<std::uint32_t>(key >> 36 & 0xF) << 8;  // the number, for the line
    std::lock_guard<std::mutex> lock(mutex);
    auto& record = (*records)[found.pc];
    if (!record)
        record = new UndefinedCoprocessorAccess(found);
    else
        *record = found;
    return {raise_undefined, std::optional<void*>{record}};
}

}  // namespace

void coprocessor_translating(bool is_thumb, GuestAddr pc) {
    if (!guest_code_contains(pc))
        return;  // the helper page and the thunks hold no undefined coprocessor instruction
    std::uint32_t instruction;
    if (is_thumb) {
        const std::uint16_t first = half_word(pc);
        if ((first >> 11) < 0x1D || !guest_code_contains(pc + 2))
            return;
        instruction = static_cast<std::uint32_t>(first) << 16 | half_word(pc + 2);
    } else {
        instruction = word(pc);
    }
    if (!is_coprocessor_instruction(is_thumb, instruction))
        return;
    if (!pending)
        pending = new std::vector<Pending>;
    // An instruction the last block left to this one is translated twice.
    if (!pending->empty() && pending->back().where.pc == pc)
        return;
    if (pending->size() == most_pending)
        pending->erase(pending->begin());
    pending->push_back({instruction_key(instruction), {pc, instruction}});
}

bool is_coprocessor_instruction(bool is_thumb, std::uint32_t instruction) {
    const unsigned coprocessor = bits(instruction, 11, 8);
    const bool vfp = coprocessor == 10 || coprocessor == 11;
    if (is_thumb) {
        // 111x 11 op: coprocessor space, but for op 11 (Advanced SIMD data processing).
        const std::uint32_t first = instruction >> 16;
        if ((first & 0xEC00) != 0xEC00 || (first & 0x0300) == 0x0300)
            return false;
        // On 10 and 11, VFP, but for the "2" forms other than CDP2 (whose space holds
        // VFP instructions too): those go to the coprocessor.
        return !vfp || ((first & 0x1000) && ((first & 0x0F00) != 0x0E00 || bits(instruction, 4, 4)));
    }
    if (vfp)
        return false;
    // cccc 1110 (CDP, MCR, MRC) and cccc 110x (LDC, STC, MCRR, MRRC), cccc = 1111 too.
    return bits(instruction, 27, 24) == 0xE || bits(instruction, 27, 25) == 0x6;
}

// TPIDRURO and the c7 operations; every other access is undefined.
Cp15::CallbackOrAccessOneWord Cp15::CompileSendOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg CRm,
                                                       unsigned opc2) {
    // c7: DMB/DSB/ISB and cache maintenance; nothing to do on the host.
    if (!two && opc1 == 0 && CRn == CoprocReg::C7) {
        take_pending(access_key(Access::mcr, 15, two, opc1, reg(CRn), reg(CRm), opc2));
        return Callback{ignore_operation, std::optional<void*>{nullptr}};
    }
    return AbsentCoprocessor::CompileSendOneWord(two, opc1, CRn, CRm, opc2);
}

Cp15::CallbackOrAccessOneWord Cp15::CompileGetOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg CRm,
                                                      unsigned opc2) {
    // MRC p15, 0, Rt, c13, c0, 3: TPIDRURO.
    if (!two && opc1 == 0 && CRn == CoprocReg::C13 && CRm == CoprocReg::C0 && opc2 == 3) {
        take_pending(access_key(Access::mrc, 15, two, opc1, reg(CRn), reg(CRm), opc2));
        return tls;
    }
    return AbsentCoprocessor::CompileGetOneWord(two, opc1, CRn, CRm, opc2);
}

using Absent = AbsentCoprocessor;

std::optional<Absent::Callback> Absent::CompileInternalOperation(bool two, unsigned opc1, CoprocReg CRd, CoprocReg CRn,
                                                                 CoprocReg CRm, unsigned opc2) {
    return undefined(access_key(Access::cdp, number, two, opc1, reg(CRd), reg(CRn), reg(CRm), opc2));
}
Absent::CallbackOrAccessOneWord Absent::CompileSendOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg CRm,
                                                           unsigned opc2) {
    return undefined(access_key(Access::mcr, number, two, opc1, reg(CRn), reg(CRm), opc2));
}
Absent::CallbackOrAccessTwoWords Absent::CompileSendTwoWords(bool two, unsigned opc, CoprocReg CRm) {
    return undefined(access_key(Access::mcrr, number, two, opc, reg(CRm)));
}
Absent::CallbackOrAccessOneWord Absent::CompileGetOneWord(bool two, unsigned opc1, CoprocReg CRn, CoprocReg CRm,
                                                          unsigned opc2) {
    return undefined(access_key(Access::mrc, number, two, opc1, reg(CRn), reg(CRm), opc2));
}
Absent::CallbackOrAccessTwoWords Absent::CompileGetTwoWords(bool two, unsigned opc, CoprocReg CRm) {
    return undefined(access_key(Access::mrrc, number, two, opc, reg(CRm)));
}
std::optional<Absent::Callback> Absent::CompileLoadWords(bool two, bool long_transfer, CoprocReg CRd,
                                                         std::optional<std::uint8_t>) {
    return undefined(access_key(Access::ldc, number, two, long_transfer, reg(CRd)));
}
std::optional<Absent::Callback> Absent::CompileStoreWords(bool two, bool long_transfer, CoprocReg CRd,
                                                          std::optional<std::uint8_t>) {
    return undefined(access_key(Access::stc, number, two, long_transfer, reg(CRd)));
}

std::shared_ptr<AbsentCoprocessor> absent_coprocessor(unsigned number) {
    static const auto all = [] {
        std::array<std::shared_ptr<AbsentCoprocessor>, 15> a;
        for (unsigned i = 0; i < a.size(); ++i)
            a[i] = std::make_shared<AbsentCoprocessor>(i);
        return a;
    }();
    return all.at(number);
}
