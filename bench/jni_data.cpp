// Guest array and id functions against the host's own JNI: Get/Release of a 64 KB int
// array as elements, as a region and as a critical array, and GetMethodID/GetFieldID with
// 1 000 ids already in the tables (known ids are found by hash, so the cost does not grow
// with the tables, which the intern benchmark shows over 10 to 10 000 entries).
#include <benchmark/benchmark.h>
#include <jni.h>

#include <vector>

#include "core/cpu/call_guest.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "jni/guest_env.h"
#include "jni/tables/handles.h"
#include "jni/tables/ids.h"
#include "bench_jvm.h"
#include "ratio_reporter.h"

namespace {

// Each JNI operation is timed twice, once on the host's JNIEnv and once as a guest loop entered
// through call_guest, and main prints the ratio of each pair. setup() builds the shared state on
// first use, and the benchmarks reach it before their timed loops. Guest benchmarks pass their
// round count as an argument, so one call covers all the rounds of an iteration. The id tables
// only grow during a run, so the order in which benchmarks run decides how full they are.
constexpr jsize array_length = 16384;  // 64 KB of ints
constexpr std::uint32_t rounds = 100;
constexpr std::uint32_t id_rounds = 1000;
constexpr std::size_t ids_made = 1000;

// Built once and kept until the process ends. The array and class are held as global references,
// and each has a handle made from that reference, which is what guest code is given instead of the
// host pointer.
struct Setup {
    JNIEnv* env = nullptr;
    jintArray array = nullptr;
    JniHandle array_handle = 0;
    jclass data = nullptr;
    JniHandle data_handle = 0;
    GuestAddr buffer = 0;
};

// Upper bound for the n of make_ids, whose block has one half for method ids and one for field
// ids. A larger Arg on the intern benchmark needs a larger value here.
constexpr std::size_t most_ids = 100000;

// Fills the tables up to n made-up method and field ids, distinct from every real one
// (addresses inside a block of ours); returns the last method id made.
jmethodID make_ids(std::size_t n) {
    // Only the addresses serve as ids; the bytes are not read here. The block is static and is not
    // resized, so no address is reused: made = 5 gives method id &block[5] and field id
    // &block[100005].
    static std::vector<char> block(2 * most_ids);
    // Kept across calls, so a call adds only what is missing: after the 1000 of setup(),
    // make_ids(10000) adds 9000, and repeating it adds none.
    static std::size_t made = 0;
    for (; made < n; ++made) {
        jni_intern_method_id(reinterpret_cast<jmethodID>(&block[made]), "()V", false);
        jni_intern_field_id(reinterpret_cast<jfieldID>(&block[most_ids + made]), "I");
    }
    // This is the last id made so far, not the nth: with 10000 made, make_ids(1000) still returns
    // &block[9999]. At least one id must exist, which setup() ensures.
    return reinterpret_cast<jmethodID>(&block[made - 1]);
}

Setup& setup() {
    static Setup s = [] {
        Setup r;
        r.env = bench_jvm_env("bench_jni_data");
        // NewIntArray returns a local reference, tied to the current native frame; the global one
        // stays valid for every later benchmark.
        r.array = static_cast<jintArray>(r.env->NewGlobalRef(r.env->NewIntArray(array_length)));
        r.array_handle = jni_make_handle(r.array, true, false);
        r.data = static_cast<jclass>(r.env->NewGlobalRef(r.env->FindClass("ravixtest/Data")));
        r.data_handle = jni_make_handle(r.data, true, false);
        // 4 * 16384 = 65536 bytes of guest memory, the guest's counterpart of the host vector in
        // BM_Region_HostJni. It stays allocated for the whole run.
        r.buffer = guest_malloc(4 * array_length);
        make_ids(ids_made);
        return r;
    }();
    return s;
}

// The library multiplies n by the iteration count, divides by the time and inverts, which gives
// time per round: an iteration of 50 us with n = 100 shows 0.5 us.
void per_round(benchmark::State& state, double n) {
    state.counters["per_round"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Takes words by value because the env goes in front: {handle, 100} becomes {env, handle, 100}.
// The copy and the symbol lookup happen on each call, so they are part of the guest times, spread
// over the rounds of that call.
std::uint64_t guest_loop(const char* name, std::vector<std::uint32_t> words) {
    static_cast<void>(setup());
    words.insert(words.begin(), jni_guest_env());
    return call_guest(module_find_symbol(name), words.data(), static_cast<int>(words.size()));
}

void BM_Elements_HostJni(benchmark::State& state) {
    Setup& s = setup();
    jint sum = 0;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < rounds; ++i) {
            jint* e = s.env->GetIntArrayElements(s.array, nullptr);
            // Reading one element makes the result count as used. The index stays inside the
            // array: i runs from 0 to 99 here, and the mask would cap it at 1023.
            sum += e[i & 1023];
            // Mode 0 copies the elements back if the VM handed out a copy, and frees that copy. A
            // copying VM therefore pays for two copies in each round.
            s.env->ReleaseIntArrayElements(s.array, e, 0);
        }
    benchmark::DoNotOptimize(sum);
    per_round(state, rounds);
}
BENCHMARK(BM_Elements_HostJni);

void BM_Elements_Guest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_loop("t_bench_elements", {s.array_handle, rounds}));
    per_round(state, rounds);
}
BENCHMARK(BM_Elements_Guest);

// A round copies the whole array out and back in, 128 KB in total. The buffer is allocated before
// the loop, so its allocation is not timed.
void BM_Region_HostJni(benchmark::State& state) {
    Setup& s = setup();
    std::vector<jint> buffer(array_length);
    for (auto _ : state)
        for (std::uint32_t i = 0; i < rounds; ++i) {
            s.env->GetIntArrayRegion(s.array, 0, array_length, buffer.data());
            s.env->SetIntArrayRegion(s.array, 0, array_length, buffer.data());
        }
    benchmark::DoNotOptimize(buffer.data());
    per_round(state, rounds);
}
BENCHMARK(BM_Region_HostJni);

void BM_Region_Guest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_loop("t_bench_region", {s.array_handle, s.buffer, rounds}));
    per_round(state, rounds);
}
BENCHMARK(BM_Region_Guest);

void BM_Critical_HostJni(benchmark::State& state) {
    Setup& s = setup();
    jint sum = 0;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < rounds; ++i) {
            // Until the matching release, no other JNI call may be made and the thread must not
            // block, so only a plain read stands between the two.
            auto* e = static_cast<jint*>(s.env->GetPrimitiveArrayCritical(s.array, nullptr));
            sum += e[i & 1023];
            s.env->ReleasePrimitiveArrayCritical(s.array, e, 0);
        }
    benchmark::DoNotOptimize(sum);
    per_round(state, rounds);
}
BENCHMARK(BM_Critical_HostJni);

void BM_Critical_Guest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_loop("t_bench_critical", {s.array_handle, rounds}));
    per_round(state, rounds);
}
BENCHMARK(BM_Critical_Guest);

void BM_GetMethodID_HostJni(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        for (std::uint32_t i = 0; i < id_rounds; ++i)
            benchmark::DoNotOptimize(s.env->GetMethodID(s.data, "<init>", "()V"));
    per_round(state, id_rounds);
}
BENCHMARK(BM_GetMethodID_HostJni);

// The guest loop is the one BM_GetFieldID_Guest uses; the word after the class handle is 0 here
// and 1 there.
void BM_GetMethodID_Guest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_loop("t_bench_member_id", {s.data_handle, 0, id_rounds}));
    per_round(state, id_rounds);
}
BENCHMARK(BM_GetMethodID_Guest);

void BM_GetFieldID_HostJni(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        for (std::uint32_t i = 0; i < id_rounds; ++i)
            benchmark::DoNotOptimize(s.env->GetFieldID(s.data, "i", "I"));
    per_round(state, id_rounds);
}
BENCHMARK(BM_GetFieldID_HostJni);

void BM_GetFieldID_Guest(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(guest_loop("t_bench_member_id", {s.data_handle, 1, id_rounds}));
    per_round(state, id_rounds);
}
BENCHMARK(BM_GetFieldID_Guest);

// jni_intern_method_id of the last id made, with state.range(0) ids in the tables (at
// least the 1 000 of the set-up).
void BM_InternKnownMethodId(benchmark::State& state) {
    setup();
    // Filling the tables happens before the timed loop. For Arg(1000) nothing is added, since
    // setup() has already made that many.
    const jmethodID last = make_ids(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(jni_intern_method_id(last, "()V", false));
}
// Keep the sizes ascending, and this benchmark after the others: ids are not removed, so a size of
// 1000 run after 100000 would measure the full tables.
BENCHMARK(BM_InternKnownMethodId)->Arg(1000)->Arg(10000)->Arg(most_ids);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered ones exactly. A pair with a missing side, for example
    // under a filter, is left out without a message.
    reporter.print_ratios({{"BM_Elements_Guest", "BM_Elements_HostJni"},
                           {"BM_Region_Guest", "BM_Region_HostJni"},
                           {"BM_Critical_Guest", "BM_Critical_HostJni"},
                           {"BM_GetMethodID_Guest", "BM_GetMethodID_HostJni"},
                           {"BM_GetFieldID_Guest", "BM_GetFieldID_HostJni"}});
    benchmark::Shutdown();
    return 0;
}
