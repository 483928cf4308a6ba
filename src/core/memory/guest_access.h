// Guest memory as the JIT's fast path sees it: through the alias view of the guest
// window (so the helper page's data words read as they do for the JIT, and a bad
// address faults in the alias range). Shared by the Cpu callbacks and the interpreter.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/memory/guest_window.h"
#include "core/types.h"

namespace guest_access {

inline std::uint8_t* base() {
    static std::uint8_t* const alias = guest_alias_base();
    return alias;
}

// Guest memory is shared with other threads, whose exclusive stores are host atomics on
// the same words: aligned accesses are relaxed atomics (plain loads and stores on both
// hosts), unaligned ones are copied bytewise.
template <typename T>
T load(GuestAddr a) {
    if ((a & (sizeof(T) - 1)) == 0) [[likely]]
        return __atomic_load_n(reinterpret_cast<T*>(base() + a), __ATOMIC_RELAXED);
    T v;
    std::memcpy(&v, base() + a, sizeof v);
    return v;
}

template <typename T>
void store(GuestAddr a, T v) {
    if ((a & (sizeof(T) - 1)) == 0) [[likely]] {
        __atomic_store_n(reinterpret_cast<T*>(base() + a), v, __ATOMIC_RELAXED);
        return;
    }
    std::memcpy(base() + a, &v, sizeof v);
}

// One sequentially consistent compare-and-exchange: true when memory held expected.
template <typename T>
bool compare_exchange(GuestAddr a, T value, T expected) {
    return __atomic_compare_exchange_n(reinterpret_cast<T*>(base() + a), &expected, value, false, __ATOMIC_SEQ_CST,
                                       __ATOMIC_SEQ_CST);
}

// One sequentially consistent exchange; returns the old value.
template <typename T>
T exchange(GuestAddr a, T value) {
    return __atomic_exchange_n(reinterpret_cast<T*>(base() + a), value, __ATOMIC_SEQ_CST);
}

}  // namespace guest_access
