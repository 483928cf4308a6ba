// Java-to-guest native round trips in a real JVM, against the same functions as plain
// host JNI natives: int f(int) and long f(long, double, Object). The JVM is created in
// this process; libravixstub.so is loaded from the dynreg JVM test directory, so the
// runtime boots as in the patched package and binds libdynreg_arm32.so's natives.
#include <dlfcn.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ratio_reporter.h"

namespace {

// Passed to the Java method as its argument and multiplied into the item count, so the per-call
// figures hold only if the Java loop makes this many native calls.
constexpr int calls_per_iteration = 1000;

const char* java_home() {
    const char* home = std::getenv("RAVIX_BENCH_JAVA_HOME");
    return home ? home : "/usr/lib/jvm/java-17-openjdk-amd64";
}

// Set by start_jvm and used by the benchmarks. A JNIEnv belongs to one thread, and bench_class is
// a local reference of that thread, so the benchmarks must run on the thread that created the JVM.
JNIEnv* env = nullptr;
jclass bench_class = nullptr;

jint host_inc(JNIEnv*, jclass, jint x) { return x + 1; }
// The double is truncated and a non-null object adds one: a = 10, d = 2.9 and an object give 10 +
// 2 + 1 = 13.
jlong host_mixed(JNIEnv*, jclass, jlong a, jdouble d, jobject o) { return a + static_cast<jint>(d) + (o != nullptr); }

// Prints a pending Java exception as well, if there is one; env is still null when the failure
// comes before the JVM exists.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_dynreg_calls: %s\n", what);
    if (env && env->ExceptionCheck())
        env->ExceptionDescribe();
    std::exit(1);
}

// The order matters: the JVM first, then the stub, so the guest natives are bound before the
// benchmark class is looked up and run.
void start_jvm() {
    const std::string lib = std::string(java_home()) + "/lib/server/libjvm.so";
    void* jvm = dlopen(lib.c_str(), RTLD_NOW);
    if (!jvm)
        fail("cannot load libjvm.so");
    using Create = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<Create>(dlsym(jvm, "JNI_CreateJavaVM"));
    std::string classpath = std::string("-Djava.class.path=") + RAVIX_BINARY_DIR + "/jvm/classes";
    // The heap option asks HotSpot to put the Java heap at 4 GB or above, which keeps it out of
    // the 32-bit address range that guest addresses use.
    JavaVMOption options[] = {{const_cast<char*>(classpath.c_str()), nullptr},
                              {const_cast<char*>("-XX:HeapBaseMinAddress=4g"), nullptr}};
    // The 2 is the number of options and must follow the array. JNI_FALSE makes an unrecognized
    // option fail the creation instead of being ignored.
    JavaVMInitArgs args{JNI_VERSION_1_6, 2, options, JNI_FALSE};
    JavaVM* vm = nullptr;
    if (!create || create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        fail("cannot create the JVM");

    // System.load(stub): the runtime boots on this thread.
    const std::string stub = std::string(RAVIX_BINARY_DIR) + "/jvm/dynreg/libravixstub.so";
    if (access(stub.c_str(), R_OK) != 0)
        fail("no jvm/dynreg/libravixstub.so: build the jvm_dynreg target first");
    jclass system = env->FindClass("java/lang/System");
    jmethodID load = env->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V");
    // System.load reports failure by throwing, so the pending exception has to be checked before
    // further JNI calls are made.
    env->CallStaticVoidMethod(system, load, env->NewStringUTF(stub.c_str()));
    if (env->ExceptionCheck())
        fail("System.load of the stub failed");

    jclass host = env->FindClass("ravixtest/HostNatives");
    // Each name and signature must match a native method declared in the class, or RegisterNatives
    // fails. "(JDLjava/lang/Object;)J" takes a long, a double and an object and returns a long, as
    // host_mixed does.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("inc"), const_cast<char*>("(I)I"), reinterpret_cast<void*>(&host_inc)},
        {const_cast<char*>("mixed"), const_cast<char*>("(JDLjava/lang/Object;)J"), reinterpret_cast<void*>(&host_mixed)},
    };
    if (!host || env->RegisterNatives(host, methods, 2) != 0)
        fail("cannot register the host natives");
    bench_class = env->FindClass("ravixtest/DynregBench");
    if (!bench_class)
        fail("no ravixtest/DynregBench");
}

// Enters Java once per iteration and lets the loop there make the native calls, so the cost of the
// outer JNI call is spread over calls_per_iteration of them.
void run_loop(benchmark::State& state, const char* method, const char* sig) {
    jmethodID id = env->GetStaticMethodID(bench_class, method, sig);
    // The last character of the signature is the return type: "(I)J" selects CallStaticLongMethod
    // and "(I)I" CallStaticIntMethod. The Call variant has to agree with the method's return type.
    const bool wide = sig[std::strlen(sig) - 1] == 'J';
    for (auto _ : state) {
        if (wide)
            benchmark::DoNotOptimize(env->CallStaticLongMethod(bench_class, id, calls_per_iteration));
        else
            benchmark::DoNotOptimize(env->CallStaticIntMethod(bench_class, id, calls_per_iteration));
    }
    if (env->ExceptionCheck())
        fail(method);
    state.SetItemsProcessed(state.iterations() * calls_per_iteration);
    // The inverted rate is seconds per call: 10 iterations are 10000 calls, and in 1 ms that gives
    // 100 ns.
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * calls_per_iteration,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IntInt_Guest(benchmark::State& state) { run_loop(state, "guestInc", "(I)I"); }
void BM_IntInt_HostJni(benchmark::State& state) { run_loop(state, "hostInc", "(I)I"); }
void BM_LongDoubleObject_Guest(benchmark::State& state) { run_loop(state, "guestMixed", "(I)J"); }
void BM_LongDoubleObject_HostJni(benchmark::State& state) { run_loop(state, "hostMixed", "(I)J"); }

}  // namespace

BENCHMARK(BM_IntInt_Guest);
BENCHMARK(BM_IntInt_HostJni);
BENCHMARK(BM_LongDoubleObject_Guest);
BENCHMARK(BM_LongDoubleObject_HostJni);

int main(int argc, char** argv) {
    // The runtime's fault handler lives beside the JVM's through the JVM's signal
    // chaining library, which must be preloaded: run again with it.
    const std::string jsig = std::string(java_home()) + "/lib/libjsig.so";
    const char* preload = std::getenv("LD_PRELOAD");
    // The dynamic linker reads LD_PRELOAD only when a program starts, so setting it needs a new
    // exec. In the second run the variable names libjsig.so, which ends the cycle.
    if (!preload || !std::strstr(preload, "libjsig.so")) {
        setenv("LD_PRELOAD", jsig.c_str(), 1);
        // This comes before benchmark::Initialize, which removes the flags it knows from argv, so
        // the new process still gets the full command line. execv returns only on failure.
        execv("/proc/self/exe", argv);
        fail("cannot re-run with libjsig.so preloaded");
    }
    benchmark::Initialize(&argc, argv);
    start_jvm();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios({{"BM_IntInt_Guest", "BM_IntInt_HostJni"},
                           {"BM_LongDoubleObject_Guest", "BM_LongDoubleObject_HostJni"}});
    return 0;
}
