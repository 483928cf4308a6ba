// An uncontended lock/unlock pair: the guest's pthread_mutex_lock + unlock (guest code on
// the JIT calling the handlers) against the host's own pair.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include "core/cpu/call_guest.h"
#include "pthread_support.h"

namespace {

constexpr std::uint32_t pairs_per_call = 1000;

void BM_GuestMutexLockUnlock(benchmark::State& state) {
    const GuestAddr fn = pthread_test_function(*pthread_test_libraries().bench, "bench_lock_unlock");
    for (auto _ : state)
        benchmark::DoNotOptimize(call_guest(fn, &pairs_per_call, 1));
    state.SetItemsProcessed(state.iterations() * pairs_per_call);
}

void BM_HostMutexLockUnlock(benchmark::State& state) {
    static pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    for (auto _ : state)
        for (std::uint32_t i = 0; i < pairs_per_call; ++i) {
            pthread_mutex_lock(&m);
            pthread_mutex_unlock(&m);
            benchmark::ClobberMemory();
        }
    state.SetItemsProcessed(state.iterations() * pairs_per_call);
}

}  // namespace

BENCHMARK(BM_GuestMutexLockUnlock);
BENCHMARK(BM_HostMutexLockUnlock);
BENCHMARK_MAIN();
