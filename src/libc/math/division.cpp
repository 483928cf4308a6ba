// The EABI integer-division helpers. No host divide ever sees a zero divisor or the one
// overflowing quotient (the minimum divided by -1, which traps on x86-64): a zero divisor
// answers 0 (the divmod forms also answer a remainder) and is reported for the first five
// times in the process; the minimum divided by -1 gives the minimum with remainder 0.
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/log.h"
#include "libc/handler_sets.h"
#include "libc/math/math_rows.h"

namespace {

// Divisions by zero seen so far (the count stops soon after the fifth, so it never wraps).
std::atomic<std::int32_t> division_by_zero_reports{0};
constexpr std::int32_t reported_divisions = 5;

void division_by_zero() {
    if (division_by_zero_reports.load(std::memory_order_relaxed) >= reported_divisions)
        return;
    if (division_by_zero_reports.fetch_add(1, std::memory_order_relaxed) < reported_divisions) {
        log_info("guest integer division by zero:");
        dump_guest_state();
    }
}

template <typename U>
struct Division {
    U quotient, remainder;
};

// n / d and n % d truncating toward zero, d not 0. A signed d == -1 is a negation in
// unsigned arithmetic (the minimum stays the minimum, remainder 0).
template <typename S, typename U>
Division<U> divide(U n, U d) {
    if constexpr (std::is_signed_v<S>) {
        if (static_cast<S>(d) == -1)
            return {static_cast<U>(U{0} - n), 0};
    }
    const S sn = static_cast<S>(n), sd = static_cast<S>(d);
    return {static_cast<U>(sn / sd), static_cast<U>(sn % sd)};
}

std::uint64_t pair(Cpu& cpu, int i) { return cpu.r(i) | static_cast<std::uint64_t>(cpu.r(i + 1)) << 32; }
void set_pair(Cpu& cpu, int i, std::uint64_t v) {
    cpu.r(i) = static_cast<std::uint32_t>(v);
    cpu.r(i + 1) = static_cast<std::uint32_t>(v >> 32);
}

// __aeabi_idiv, __aeabi_uidiv: r0 = r0 / r1.
template <typename S>
void h_div32(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        cpu.r(0) = 0;
        return;
    }
    cpu.r(0) = divide<S>(n, d).quotient;
}

// __aeabi_idivmod, __aeabi_uidivmod: r0 = quotient, r1 = remainder (the dividend for /0).
template <typename S>
void h_divmod32(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    const Division<std::uint32_t> q = d != 0 ? divide<S>(n, d) : Division<std::uint32_t>{0, n};
    if (d == 0) [[unlikely]]
        division_by_zero();
    cpu.r(0) = q.quotient;
    cpu.r(1) = q.remainder;
}

// __aeabi_ldivmod, __aeabi_uldivmod: r0:r1 = quotient, r2:r3 = remainder. For /0 the
// signed form answers the dividend as remainder, the unsigned form 0.
template <typename S>
void h_divmod64(Cpu& cpu) {
    const std::uint64_t n = pair(cpu, 0), d = pair(cpu, 2);
    const Division<std::uint64_t> q =
        d != 0 ? divide<S>(n, d) : Division<std::uint64_t>{0, std::is_signed_v<S> ? n : 0};
    if (d == 0) [[unlikely]]
        division_by_zero();
    set_pair(cpu, 0, q.quotient);
    set_pair(cpu, 2, q.remainder);
}

const HandlerRow division_rows[] = {
    {"__aeabi_idiv", h_div32<std::int32_t>},         {"__aeabi_uidiv", h_div32<std::uint32_t>},
    {"__aeabi_idivmod", h_divmod32<std::int32_t>},   {"__aeabi_uidivmod", h_divmod32<std::uint32_t>},
    {"__aeabi_ldivmod", h_divmod64<std::int64_t>},   {"__aeabi_uldivmod", h_divmod64<std::uint64_t>},
};

}  // namespace

void register_division_handlers() { register_rows(division_rows); }
