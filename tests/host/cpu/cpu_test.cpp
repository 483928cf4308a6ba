// The Cpu binding: configuration values, processor numbers, Cp15, the helper page's
// code words, exclusive stores and the exception rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cp15.h"
#include "core/cpu/cpu.h"
#include "core/cpu/kuser.h"
#include "core/hle/hle.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "support.h"

namespace {

using Dynarmic::A32::CoprocReg;

// The prefix picks the base: "010" is octal and gives 8, while "12" is decimal. "0x1ffffffff"
// needs 33 bits; the expected 0xffffffff is both its low 32 bits and the largest 32-bit value.
TEST(CpuConfig, RavixOptParsesWithAutomaticBase) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0x3f", 0x3f}, {"010", 8}, {"12", 12}, {"0", 0}, {"0XFFFF", 0xffff}, {"0x1ffffffff", 0xffffffff},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parse_ravix_opt(text), value) << text;
}

TEST(CpuConfig, OptimizationMaskComesFromTheEnvironment) {
    // Cleared first, so that a value inherited from the shell cannot decide the default. The mask
    // must follow the environment on each call, since one process sees three different answers
    // here.
    unsetenv("RAVIX_OPT");
    EXPECT_EQ(cpu_optimization_mask(), 0xffffu);
    setenv("RAVIX_OPT", "0x3f", 1);
    EXPECT_EQ(cpu_optimization_mask(), 0x3fu);
    setenv("RAVIX_OPT", "010", 1);
    EXPECT_EQ(cpu_optimization_mask(), 8u);
    // A Cpu made with a reduced mask still runs guest code correctly.
    setenv("RAVIX_OPT", "0", 1);
    // A fresh thread has no active Cpu yet, whereas this one may hold a Cpu built under another
    // mask. The join keeps the whole call within the time the variable is "0".
    std::thread([] { EXPECT_EQ(call_guest(guest_fn("ret_pair"), nullptr, 0), 0x200000001ull); }).join();
    unsetenv("RAVIX_OPT");
}

TEST(CpuConfig, FreshCpuState) {
    Cpu cpu;
    // regs points at the JIT's own register array, so writes through r() need no copying back.
    EXPECT_EQ(cpu.regs, &cpu.jit->Regs());
    EXPECT_EQ(cpu.jit->Fpscr(), guest_initial_fpscr);
    EXPECT_EQ(cpu.tls, 0u);
    EXPECT_EQ(cpu.returned, 0);
    EXPECT_EQ(cpu.outer, nullptr);
    EXPECT_EQ(cpu.inner, nullptr);
    EXPECT_EQ(cpu.GetTicksRemaining(), 0x7fffffffffffull);
    EXPECT_EQ(cpu.GetTicksForCode(false, 0x10000000, 0), 1u);
    EXPECT_FALSE(cpu.IsReadOnlyMemory(0x10000000));
}

TEST(CpuProcessors, LiveCpusNeverShareANumber) {
    // More than 64 live Cpus: each keeps a number (monitor and slot) of its own.
    std::vector<std::unique_ptr<Cpu>> cpus;
    std::set<std::uint32_t> numbers;
    // One Cpu more than a monitor has processors. Distinct numbers cannot all fit below
    // cpu_monitor_processors, so the largest, which the sorted set holds last, must reach that
    // bound.
    for (std::uint32_t i = 0; i < cpu_monitor_processors + 1; ++i) {
        cpus.push_back(std::make_unique<Cpu>());
        EXPECT_LT(cpus.back()->processor, cpu_max_live);
        numbers.insert(cpus.back()->processor);
    }
    EXPECT_EQ(numbers.size(), cpus.size());
    EXPECT_GE(*numbers.rbegin(), cpu_monitor_processors);
    // A destroyed Cpu's number is free again; the lowest free number is taken first.
    const std::uint32_t freed = cpus[3]->processor;
    // Erasing the unique_ptr destroys the Cpu and gives its number back, which is why the number
    // was read beforehand.
    cpus.erase(cpus.begin() + 3);
    Cpu again;
    EXPECT_EQ(again.processor, freed);
}

TEST(CpuProcessors, AThreadsNumbersAreReusedAfterItEnded) {
    // cpu_max_live is no valid number, so the ASSERT_LT below fails if the thread never stored
    // one.
    std::uint32_t number = cpu_max_live;
    std::thread([&] {
        call_guest(guest_fn("nothing"), nullptr, 0);
        number = active_cpu().processor;
    }).join();
    ASSERT_LT(number, cpu_max_live);
    // The thread's Cpu is gone once join returns. Its number was the lowest free one when taken,
    // so the next Cpu gets it again.
    Cpu next;
    EXPECT_EQ(next.processor, number);
}

TEST(Cp15, AnswersTlsReadAndBarriers) {
    std::uint32_t tls = 0;
    Cp15 cp(&tls);
    // This is mrc p15, 0, rX, c13, c0, 3. The answer is a pointer to the TLS word itself, so
    // translated code loads the current value without a callback.
    auto get = cp.CompileGetOneWord(false, 0, CoprocReg::C13, CoprocReg::C0, 3);
    ASSERT_TRUE(std::holds_alternative<std::uint32_t*>(get));
    EXPECT_EQ(std::get<std::uint32_t*>(get), &tls);
    // The first four rows each differ from the accepted read in a single field; the last is a
    // barrier's encoding used as a read.
    const std::tuple<bool, unsigned, CoprocReg, CoprocReg, unsigned> not_tls[] = {
        {true, 0, CoprocReg::C13, CoprocReg::C0, 3},
        {false, 1, CoprocReg::C13, CoprocReg::C0, 3},
        {false, 0, CoprocReg::C13, CoprocReg::C0, 2},
        {false, 0, CoprocReg::C13, CoprocReg::C1, 3},
        {false, 0, CoprocReg::C7, CoprocReg::C10, 5},
    };
    // Everything else compiles to the call that raises the undefined-instruction exception.
    const auto raises = [](const Cp15::Callback* cb) {
        // Barriers also compile to a callback, but with a null user_arg. A non-null user_arg is
        // what tells the raising callback apart.
        return cb && cb->function != nullptr && cb->user_arg.has_value() && *cb->user_arg != nullptr;
    };
    const auto undefined = [&](const auto& answer) {
        // Some Compile functions return an optional callback and others a variant, so the check is
        // chosen by whether has_value() exists. For a variant holding something else get_if gives
        // null, which raises() rejects.
        if constexpr (requires { answer.has_value(); })
            return answer.has_value() && raises(&*answer);
        else
            return raises(std::get_if<Cp15::Callback>(&answer));
    };
    for (const auto& [two, opc1, crn, crm, opc2] : not_tls)
        EXPECT_TRUE(undefined(cp.CompileGetOneWord(two, opc1, crn, crm, opc2)));

    // In this order: DMB, DSB and ISB in their CP15 forms.
    for (auto [crm, opc2] : {std::pair{CoprocReg::C10, 5u}, {CoprocReg::C10, 4u}, {CoprocReg::C5, 4u}}) {
        auto send = cp.CompileSendOneWord(false, 0, CoprocReg::C7, crm, opc2);
        ASSERT_TRUE(std::holds_alternative<Cp15::Callback>(send));
        const auto& cb = std::get<Cp15::Callback>(send);
        ASSERT_TRUE(cb.user_arg.has_value());
        EXPECT_EQ(*cb.user_arg, nullptr);
        // Called with a null first argument, so the barrier callback must not use it.
        EXPECT_EQ(cb.function(nullptr, 1, 2), 0u);
    }
    EXPECT_TRUE(undefined(cp.CompileSendOneWord(true, 0, CoprocReg::C7, CoprocReg::C10, 5)));
    EXPECT_TRUE(undefined(cp.CompileSendOneWord(false, 1, CoprocReg::C7, CoprocReg::C10, 5)));
    // A write to the TLS register: the guest may read the word but not set it.
    EXPECT_TRUE(undefined(cp.CompileSendOneWord(false, 0, CoprocReg::C13, CoprocReg::C0, 3)));
    EXPECT_TRUE(undefined(cp.CompileInternalOperation(false, 0, CoprocReg::C0, CoprocReg::C0, CoprocReg::C0, 0)));
    EXPECT_TRUE(undefined(cp.CompileSendTwoWords(false, 0, CoprocReg::C2)));
    EXPECT_TRUE(undefined(cp.CompileGetTwoWords(false, 0, CoprocReg::C14)));
    EXPECT_TRUE(undefined(cp.CompileLoadWords(false, false, CoprocReg::C0, std::nullopt)));
    EXPECT_TRUE(undefined(cp.CompileStoreWords(false, false, CoprocReg::C0, std::nullopt)));
}

TEST(Cp15, GuestBarriersRunAndTlsReadsTheWord) {
    // DMB through CP15 (mcr p15, 0, r0, c7, c10, 5) then TPIDRURO, hand-encoded.
    test_heap_init();
    // The third word is bx lr. The TLS read targets r0, which is the low word of call_guest's
    // result.
    const GuestAddr code = guest_arm_words({0xEE070FBA, 0xEE1D0F70, 0xE12FFF1E});
    set_guest_tls(0x12345678);
    EXPECT_EQ(static_cast<std::uint32_t>(call_guest(code, nullptr, 0)), 0x12345678u);
}

TEST(KernelHelpers, CodeWords) {
    // Unaligned addresses yield the word containing them, as 0fa6 does for 0fa4. The words from
    // 0fc0 form a compare-and-exchange loop: a failed strexeq leaves 1 in r3, teqeq then sets Z,
    // and the branch at 0fd0 goes to 0fd0 + 8 - 24 = 0fc0. The final rsbs returns 0 on success and
    // non-zero on a mismatch.
    const std::pair<GuestAddr, std::uint32_t> cases[] = {
        {0xffff0f60, 0xE51FF004}, {0xffff0fa0, 0xF57FF05B}, {0xffff0fa4, 0xE12FFF1E}, {0xffff0fa6, 0xE12FFF1E},
        {0xffff0fc0, 0xE1923F9F}, {0xffff0fc2, 0xE1923F9F}, {0xffff0fc4, 0xE0533000}, {0xffff0fc8, 0x01823F91},
        {0xffff0fcc, 0x03330001}, {0xffff0fd0, 0x0AFFFFFA}, {0xffff0fd4, 0xE2730000}, {0xffff0fd8, 0xE12FFF1E},
        {0xffff0fdb, 0xE12FFF1E}, {0xffff0fe0, 0xEE1D0F70}, {0xffff0fe4, 0xE12FFF1E}, {0xffff0fe7, 0xE12FFF1E},
    };
    Cpu& cpu = active_cpu();
    for (const auto& [address, word] : cases)
        EXPECT_EQ(cpu.MemoryReadCode(address), word) << std::hex << address;
}

TEST(KernelHelpers, UnknownHelperAddressesLogAndAreUndefined) {
    Cpu& cpu = active_cpu();
    // 0fa8, 0fdc and 0fe8 lie directly behind the last word of a helper, which pins down where
    // each one ends.
    for (GuestAddr a : {0xffff0ffcu, 0xffff0f58u, 0xffff0000u, 0xffff0fdcu, 0xffff0fa8u, 0xffff0fe8u}) {
        std::optional<std::uint32_t> word;
        const std::string log = capture_stderr([&] { word = cpu.MemoryReadCode(a); });
        EXPECT_EQ(word, guest_undefined_filler);
        char expected[64];
        std::snprintf(expected, sizeof expected, "kuser: unknown helper %08x\n", a);
        EXPECT_NE(log.find(expected), std::string::npos) << log;
    }
}

TEST(ExclusiveStores, CompareAndExchangeOfEachWidth) {
    test_heap_init();
    Cpu& cpu = active_cpu();
    const GuestAddr a = guest_memalign(8, 8);
    auto& word = *host_ptr<std::uint64_t>(a);
    word = 0x1122334455667788ull;
    // Arguments are address, new value, expected value. The low word is 0x55667788, so expecting
    // ...89 must fail and leave memory untouched.
    EXPECT_FALSE(cpu.MemoryWriteExclusive32(a, 1, 0x55667789));
    EXPECT_EQ(word, 0x1122334455667788ull);
    EXPECT_TRUE(cpu.MemoryWriteExclusive32(a, 0xdeadbeef, 0x55667788));
    EXPECT_EQ(word, 0x11223344deadbeefull);
    EXPECT_FALSE(cpu.MemoryWriteExclusive8(a, 0, 0xee));
    EXPECT_TRUE(cpu.MemoryWriteExclusive8(a, 0x01, 0xef));
    // a + 2 is the upper half of the low word. After the byte store that word is 0xdeadbe01, so
    // 0xdead matches and 0xbeef does not; the result is 0x0202be01.
    EXPECT_FALSE(cpu.MemoryWriteExclusive16(a + 2, 0, 0xbeef));
    EXPECT_TRUE(cpu.MemoryWriteExclusive16(a + 2, 0x0202, 0xdead));
    EXPECT_EQ(word, 0x112233440202be01ull);
    EXPECT_FALSE(cpu.MemoryWriteExclusive64(a, 0, 0x112233440202be00ull));
    EXPECT_TRUE(cpu.MemoryWriteExclusive64(a, 7, 0x112233440202be01ull));
    EXPECT_EQ(word, 7u);
}

TEST(Exceptions, HintsAreSkipped) {
    Cpu& cpu = active_cpu();
    const std::uint32_t cpsr = cpu.jit->Cpsr();
    using E = Dynarmic::A32::Exception;
    for (E e : {E::SendEvent, E::SendEventLocal, E::WaitForInterrupt, E::WaitForEvent, E::Yield, E::PreloadData,
                E::PreloadDataWithIntentToWrite, E::PreloadInstruction}) {
        // 0x30 is user mode with the Thumb bit, so the pc moves on by 2; 0x10 below is ARM state
        // and moves it by 4.
        cpu.jit->SetCpsr(0x30);
        cpu.ExceptionRaised(0x10000100, e);
        EXPECT_EQ(cpu.r(15), 0x10000102u);
        cpu.jit->SetCpsr(0x10);
        cpu.ExceptionRaised(0x10000100, e);
        EXPECT_EQ(cpu.r(15), 0x10000104u);
    }
    // The active Cpu is shared with later tests on this thread, so its state is put back.
    cpu.jit->SetCpsr(cpsr);
}

TEST(ExceptionsDeathTest, OthersAreFatal) {
    const std::pair<const char*, int> cases[] = {{"undefined", 0}, {"breakpoint", 8}};
    for (const auto& [fn, number] : cases) {
        const GuestAddr pc = guest_fn(fn);
        char expected[128];
        // The parentheses and plus are escaped because EXPECT_DEATH takes a regex. lr is the
        // return trap, since the failing function was entered straight from call_guest.
        std::snprintf(expected, sizeof expected, "guest exception %d at pc=%08x \\(libcpu_code.so\\+%x\\) lr=%08x",
                      number, pc, pc - guest_code_base(), return_trap_address());
        EXPECT_DEATH(call_guest(pc, nullptr, 0), expected) << fn;
    }
    // Outside every module: "?" and 0; the crash dump comes first.
    const GuestAddr outside = guest_arm_words({0xE7F000F0});
    char expected[128];
    std::snprintf(expected, sizeof expected, "  pc %08x\n.*guest exception 0 at pc=%08x \\(\\?\\+0\\) lr=%08x", outside,
                  outside, return_trap_address());
    EXPECT_DEATH(call_guest(outside, nullptr, 0), expected);
}

TEST(CpuDeathTest, InterpreterFallbackIsFatal) {
    test_heap_init();
    const GuestAddr a = guest_malloc(4);
    *host_ptr(a) = 0xE1234567;
    char expected[96];
    // The message includes the word found at pc, so the address must be readable guest memory.
    std::snprintf(expected, sizeof expected, "InterpreterFallback pc=%08x n=3 insn=e1234567", a);
    EXPECT_DEATH(active_cpu().InterpreterFallback(a, 3), expected);
}

TEST(CpuSvc, ReturnTrapSetsReturnedAndHalts) {
    Cpu cpu;
    cpu.CallSVC(return_trap_svc);
    EXPECT_EQ(cpu.returned, 1);
}

Cpu* svc_cpu = nullptr;
// Keeps the address of the Cpu it was given, so the test can tell which one the dispatcher passed
// on.
void record_svc(Cpu& cpu) { svc_cpu = &cpu; }

TEST(CpuSvc, OtherNumbersGoToTheDispatcher) {
    guest_fn("nothing");  // heap and registry up
    const GuestAddr thunk = hle_thunk("test_cpu_record_svc", record_svc);
    // An ARM SVC holds its number in the low 24 bits; the mask drops the condition and opcode, so
    // 0xEF000123 would give 0x123.
    const std::uint32_t number = *host_ptr(thunk) & 0xFFFFFF;  // the thunk's SVC #number
    ASSERT_NE(number, return_trap_svc);
    Cpu cpu;
    cpu.CallSVC(number);
    EXPECT_EQ(svc_cpu, &cpu);
    // An ordinary handler leaves returned at 0; the return trap is what sets it.
    EXPECT_EQ(cpu.returned, 0);
}

}  // namespace
