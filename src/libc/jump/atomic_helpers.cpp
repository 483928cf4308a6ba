/*
 * Carries out the guest's 64-bit compare-and-swap as one host atomic operation on the target
 * itself.
 */
#include "libc/jump/atomic_helpers.h"

#include <cstdint>
#include <cstring>

#include "core/hle/args.h"

void hle_kuser_cmpxchg64(Cpu& cpu) {
    std::uint64_t expected, desired;
    std::memcpy(&expected, arg_ptr(cpu, 0), 8);
    std::memcpy(&desired, arg_ptr(cpu, 1), 8);
    auto* target = arg_ptr<std::uint64_t>(cpu, 2);
    // The strong form (false) has no spurious failures, so 1 means the target differed; failure
    // overwrites only the local expected.
    bool stored = __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
    set_result(cpu, stored ? 0 : 1);
}
