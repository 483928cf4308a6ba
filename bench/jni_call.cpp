// Guest-to-Java method calls: the round trip of a guest CallStaticIntMethod of a Java
// static int -> int method, against a plain host JNI call of the same method and the
// host calls a guest call makes (the A form, then the exception check), and the cost of
// a guest JNIEnv call that stays on the host (GetVersion).
#include <benchmark/benchmark.h>
#include <jni.h>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "jni/guest_env.h"
#include "jni/tables/handles.h"
#include "jni/tables/host_env.h"
#include "jni/tables/ids.h"
#include "runtime/runtime.h"
#include "bench_jvm.h"

namespace {

constexpr std::uint32_t calls_per_round = 1000;

struct Setup {
    JNIEnv* env = nullptr;
    jclass target = nullptr;
    jmethodID inc = nullptr;
    JniHandle target_handle = 0;
    std::uint32_t inc_id = 0;
};

// An in-process JVM with the test classes, then the runtime booted on the guest test
// libraries beside the JVM test runtime.
Setup& setup() {
    static Setup s = [] {
        Setup r;
        r.env = bench_jvm_env("bench_jni_call");
        r.target = static_cast<jclass>(r.env->NewGlobalRef(r.env->FindClass("ravixtest/Target")));
        r.inc = r.env->GetStaticMethodID(r.target, "inc", "(I)I");
        r.target_handle = jni_make_handle(r.target, true, false);
        r.inc_id = jni_intern_method_id(r.inc, "(I)I", true);
        return r;
    }();
    return s;
}

void per_call(benchmark::State& state, double calls) {
    state.counters["per_call"] =
        benchmark::Counter(calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HostJniCallStaticInt(benchmark::State& state) {
    Setup& s = setup();
    jint v = 0;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < calls_per_round; ++i)
            v = s.env->CallStaticIntMethod(s.target, s.inc, v);
    benchmark::DoNotOptimize(v);
    per_call(state, calls_per_round);
}
BENCHMARK(BM_HostJniCallStaticInt);

void BM_HostJniCallStaticIntAChecked(benchmark::State& state) {
    Setup& s = setup();
    jvalue arg[1];
    jint v = 0;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < calls_per_round; ++i) {
            arg[0].i = v;
            v = s.env->CallStaticIntMethodA(s.target, s.inc, arg);
            if (s.env->ExceptionCheck())
                s.env->ExceptionClear();
        }
    benchmark::DoNotOptimize(v);
    per_call(state, calls_per_round);
}
BENCHMARK(BM_HostJniCallStaticIntAChecked);

void BM_GuestCallStaticInt(benchmark::State& state) {
    Setup& s = setup();
    const GuestAddr loop = module_find_symbol("t_bench_inc");
    const std::uint32_t words[] = {jni_guest_env(), s.target_handle, s.inc_id, calls_per_round};
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(loop, words, 4));
    per_call(state, calls_per_round);
}
BENCHMARK(BM_GuestCallStaticInt);

void BM_GuestGetVersion(benchmark::State& state) {
    setup();
    const GuestAddr loop = module_find_symbol("t_bench_version");
    const std::uint32_t words[] = {jni_guest_env(), calls_per_round};
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(loop, words, 2));
    per_call(state, calls_per_round);
}
BENCHMARK(BM_GuestGetVersion);

}  // namespace

BENCHMARK_MAIN();
