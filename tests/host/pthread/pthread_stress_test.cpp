// 32 guest threads x 10 000 rounds on shared guest words: no lost update, no lost wake-up.
// Also runs under ThreadSanitizer (configure with -fsanitize=thread in the C++ and linker
// flags): the guest window lies inside its application range. It sees only host code; the
// guest's own accesses come from uninstrumented JIT code.
#include <gtest/gtest.h>

#include <vector>

#include "pthread_support.h"
#include "watchdog.h"

namespace {

using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t threads = 32;
constexpr std::uint32_t rounds = 10000;

// 1 + 2 + ... + n in 32-bit arithmetic, as the guest adds it up.
std::uint32_t sum_to(std::uint64_t n) { return static_cast<std::uint32_t>(n * (n + 1) / 2); }

struct StressCase {
    const char* function;
    Words expected;
};

TEST(PthreadStress, SharedCountersAndWakeUps) {
    const std::uint32_t items = threads / 2 * rounds;
    const StressCase stress_cases[] = {
        {"stress_mutex_counter", {threads * rounds}},
        // consumed items, their sum, the produced sum, items left
        {"stress_bounded_buffer", {items, sum_to(items), sum_to(items), 0}},
        {"stress_barrier", {1000}},
        {"stress_semaphore", {threads * rounds}},
        // guest LDREX/STREX and host atomic adds, half each, on one word
        {"stress_atomics", {threads * rounds}},
    };
    const Module& stress = *pthread_test_libraries().stress;
    for (const StressCase& c : stress_cases) {
        SCOPED_TRACE(c.function);
        Watchdog watchdog(c.function, std::chrono::seconds(120));
        EXPECT_EQ(run_guest_case(stress, c.function, c.expected.size()), c.expected);
    }
}

}  // namespace
