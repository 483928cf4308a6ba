// The EABI integer-division helpers. No host divide ever sees a zero divisor or the one
// overflowing quotient (the minimum divided by -1, which traps on x86-64): a zero divisor
// answers 0 (the divmod forms also answer a remainder) and is reported for the first five
// times in the process; the minimum divided by -1 gives the minimum with remainder 0.
#include <atomic>
#include <cstdint>

#include "core/call_guest.h"
#include "core/cpu.h"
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

// Signed division truncating toward zero, with d == -1 done as a negation in unsigned
// arithmetic (the minimum stays the minimum); d is not 0.
template <typename S, typename U>
Division<U> divide_signed(U n, U d) {
    if (static_cast<S>(d) == -1)
        return {static_cast<U>(U{0} - n), 0};
    const S sn = static_cast<S>(n), sd = static_cast<S>(d);
    return {static_cast<U>(sn / sd), static_cast<U>(sn % sd)};
}

std::uint64_t pair(Cpu& cpu, int i) { return cpu.r(i) | static_cast<std::uint64_t>(cpu.r(i + 1)) << 32; }
void set_pair(Cpu& cpu, int i, std::uint64_t v) {
    cpu.r(i) = static_cast<std::uint32_t>(v);
    cpu.r(i + 1) = static_cast<std::uint32_t>(v >> 32);
}

void h_idiv(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        cpu.r(0) = 0;
        return;
    }
    cpu.r(0) = divide_signed<std::int32_t>(n, d).quotient;
}

void h_uidiv(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        cpu.r(0) = 0;
        return;
    }
    cpu.r(0) = n / d;
}

void h_idivmod(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        cpu.r(0) = 0;
        cpu.r(1) = n;
        return;
    }
    const Division<std::uint32_t> q = divide_signed<std::int32_t>(n, d);
    cpu.r(0) = q.quotient;
    cpu.r(1) = q.remainder;
}

void h_uidivmod(Cpu& cpu) {
    const std::uint32_t n = cpu.r(0), d = cpu.r(1);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        cpu.r(0) = 0;
        cpu.r(1) = n;
        return;
    }
    cpu.r(0) = n / d;
    cpu.r(1) = n % d;
}

void h_ldivmod(Cpu& cpu) {
    const std::uint64_t n = pair(cpu, 0), d = pair(cpu, 2);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        set_pair(cpu, 0, 0);
        set_pair(cpu, 2, n);
        return;
    }
    const Division<std::uint64_t> q = divide_signed<std::int64_t>(n, d);
    set_pair(cpu, 0, q.quotient);
    set_pair(cpu, 2, q.remainder);
}

// The unsigned 64-bit form answers a zero remainder, not the dividend.
void h_uldivmod(Cpu& cpu) {
    const std::uint64_t n = pair(cpu, 0), d = pair(cpu, 2);
    if (d == 0) [[unlikely]] {
        division_by_zero();
        set_pair(cpu, 0, 0);
        set_pair(cpu, 2, 0);
        return;
    }
    set_pair(cpu, 0, n / d);
    set_pair(cpu, 2, n % d);
}

const HandlerRow division_rows[] = {
    {"__aeabi_idiv", h_idiv},         {"__aeabi_uidiv", h_uidiv},       {"__aeabi_idivmod", h_idivmod},
    {"__aeabi_uidivmod", h_uidivmod}, {"__aeabi_ldivmod", h_ldivmod},   {"__aeabi_uldivmod", h_uldivmod},
};

}  // namespace

void register_division_handlers() { register_rows(division_rows); }
