// Guest code on the JIT: a compute loop and a memory loop (guest instructions per
// second), exclusive increments, the cost of one call of an empty guest function (with
// the least such a call can cost on this JIT beside it), and of translating a small
// block again.
#include <benchmark/benchmark.h>
#include <dynarmic/interface/A32/a32.h>
#include <dynarmic/interface/A32/config.h>

#include <array>
#include <cfenv>

#include "core/cpu/call_guest.h"
#include "core/cpu/guest_code.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "support.h"

namespace {

// Guest instructions per round of each loop (see tests/guest/cpu/code.S).
constexpr double compute_round = 5;          // add, eor, add, subs, bne
constexpr double memory_round = 64 * 6 + 4;  // 64 x (ldr, add, add, str, subs, bne) + 4
constexpr double exclusive_round = 7;        // ldrex, add, strex, cmp, bne, subs, bne

void run(benchmark::State& state, const char* fn, std::uint32_t a0, std::uint32_t a1, double per_round,
         double rounds) {
    const std::uint32_t args[] = {a0, a1};
    const GuestAddr f = guest_fn(fn);
    call_guest(f, args, 2);  // translate once
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 2));
    state.counters["guest_ips"] =
        benchmark::Counter(per_round * rounds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GuestCompute(benchmark::State& state) {
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "compute_loop", rounds, 0, compute_round, rounds);
}
BENCHMARK(BM_GuestCompute)->Arg(1000000);

// The same loop compiled natively, for comparison.
void BM_NativeCompute(benchmark::State& state) {
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    for (auto _ : state) {
        std::uint32_t r1 = 0, r2 = 1;
        for (std::uint32_t r0 = rounds; r0 != 0; --r0) {
            r1 += r2;
            r2 ^= r1 << 3;
            r2 += r0;
            benchmark::DoNotOptimize(r2);
        }
        benchmark::DoNotOptimize(r1);
    }
}
BENCHMARK(BM_NativeCompute)->Arg(1000000);

void BM_GuestMemory(benchmark::State& state) {
    test_heap_init();
    const GuestAddr buffer = guest_memalign(64, 256);
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "memory_loop", buffer, rounds, memory_round, rounds);
    guest_free(buffer);
}
BENCHMARK(BM_GuestMemory)->Arg(10000);

void BM_GuestExclusiveIncrement(benchmark::State& state) {
    test_heap_init();
    const GuestAddr counter = guest_memalign(8, 8);
    const auto rounds = static_cast<std::uint32_t>(state.range(0));
    run(state, "atomic_add_loop", counter, rounds, exclusive_round, rounds);
    guest_free(counter);
}
BENCHMARK(BM_GuestExclusiveIncrement)->Arg(100000);

void BM_CallGuestEmpty(benchmark::State& state) {
    const GuestAddr f = guest_fn("nothing");
    call_guest(f, nullptr, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, nullptr, 0));
}
BENCHMARK(BM_CallGuestEmpty);

void BM_CallGuestSixArguments(benchmark::State& state) {
    const GuestAddr f = guest_fn("sum6");
    const std::uint32_t args[] = {1, 2, 3, 4, 5, 6};
    call_guest(f, args, 6);
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(f, args, 6));
}
BENCHMARK(BM_CallGuestSixArguments);

// A bare JIT instance, none of the runtime: two words of code, "bx lr" at 0 and the
// return trap's SVC at 4, and callbacks that do nothing but halt at the SVC.
class BareCallbacks final : public Dynarmic::A32::UserCallbacks {
public:
    Dynarmic::A32::Jit* jit = nullptr;
    std::optional<std::uint32_t> MemoryReadCode(Dynarmic::A32::VAddr a) override {
        return a < 8 ? std::optional<std::uint32_t>(code[a / 4]) : std::nullopt;
    }
    std::uint8_t MemoryRead8(Dynarmic::A32::VAddr) override { return 0; }
    std::uint16_t MemoryRead16(Dynarmic::A32::VAddr) override { return 0; }
    std::uint32_t MemoryRead32(Dynarmic::A32::VAddr) override { return 0; }
    std::uint64_t MemoryRead64(Dynarmic::A32::VAddr) override { return 0; }
    void MemoryWrite8(Dynarmic::A32::VAddr, std::uint8_t) override {}
    void MemoryWrite16(Dynarmic::A32::VAddr, std::uint16_t) override {}
    void MemoryWrite32(Dynarmic::A32::VAddr, std::uint32_t) override {}
    void MemoryWrite64(Dynarmic::A32::VAddr, std::uint64_t) override {}
    void InterpreterFallback(Dynarmic::A32::VAddr, std::size_t) override {}
    void CallSVC(std::uint32_t) override { jit->HaltExecution(Dynarmic::HaltReason::UserDefined1); }
    void ExceptionRaised(Dynarmic::A32::VAddr, Dynarmic::A32::Exception) override {}
    void AddTicks(std::uint64_t) override {}
    std::uint64_t GetTicksRemaining() override { return 0x7fffffffffff; }

private:
    static constexpr std::array<std::uint32_t, 2> code = {0xE12FFF1E, 0xEFFFFFFF};
};

// One Run of the bare instance into "bx lr" and back through the SVC, with the CPSR
// read, set and put back as a call does: the floor of BM_CallGuestEmpty on this JIT.
void BM_BareJitRoundTrip(benchmark::State& state) {
    BareCallbacks callbacks;
    Dynarmic::A32::UserConfig config;
    config.callbacks = &callbacks;
    config.arch_version = Dynarmic::A32::ArchVersion::v7;
    config.enable_cycle_counting = false;
    Dynarmic::A32::Jit jit(config);
    callbacks.jit = &jit;
    jit.SetFpscr(0x03000000);
    std::feclearexcept(FE_ALL_EXCEPT);  // the host's flags as the guest's: no flag changes
    for (auto _ : state) {
        auto& r = jit.Regs();
        r[13] = 0x1000;
        r[14] = 4;
        r[15] = 0;
        const std::uint32_t cpsr = jit.Cpsr();
        jit.SetCpsr(0x10);
        benchmark::DoNotOptimize(jit.Run());
        jit.SetCpsr(cpsr);
    }
}
BENCHMARK(BM_BareJitRoundTrip);

// Translation: the loop's code is invalidated before every call, so each call translates
// it again; the guest-code fetch check runs here, once per fetched word, and never on
// translated code (BM_GuestCompute).
void BM_TranslateComputeLoop(benchmark::State& state) {
    const GuestAddr f = guest_fn("compute_loop");
    const std::uint32_t args[] = {1, 0};
    for (auto _ : state) {
        invalidate_guest_code(f & ~1u, 64);
        benchmark::DoNotOptimize(call_guest(f, args, 2));
    }
}
BENCHMARK(BM_TranslateComputeLoop);

// The fetch check alone.
void BM_GuestCodeContains(benchmark::State& state) {
    const GuestAddr f = guest_fn("compute_loop");
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_code_contains(f));
}
BENCHMARK(BM_GuestCodeContains);

}  // namespace

BENCHMARK_MAIN();
