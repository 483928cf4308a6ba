// The EABI double-precision helpers that 32-bit ARM code calls without VFP, and the
// classification helpers of the guest's C library. Arithmetic, comparisons and the
// conversions that can round run in the host's IEEE mode; the integer conversions saturate
// explicitly (nearest limit, NaN gives 0), so x86-64 and AArch64 give the same answers;
// classification reads the bit patterns and answers with the guest's FP_* codes.
#include <bit>
#include <cstdint>
#include <limits>

#include "core/hle/hle_forward.h"
#include "libc/handler_sets.h"
#include "libc/math/math_rows.h"

namespace {

constexpr auto dadd = +[](double a, double b) { return a + b; };
constexpr auto dsub = +[](double a, double b) { return a - b; };
constexpr auto dmul = +[](double a, double b) { return a * b; };
constexpr auto ddiv = +[](double a, double b) { return a / b; };
// Every comparison with a NaN is false.
constexpr auto dcmpeq = +[](double a, double b) -> int { return a == b; };
constexpr auto dcmplt = +[](double a, double b) -> int { return a < b; };
constexpr auto dcmple = +[](double a, double b) -> int { return a <= b; };
constexpr auto dcmpgt = +[](double a, double b) -> int { return a > b; };
constexpr auto dcmpge = +[](double a, double b) -> int { return a >= b; };

constexpr auto d2f = +[](double d) { return static_cast<float>(d); };
constexpr auto f2d = +[](float f) { return static_cast<double>(f); };
constexpr auto d2iz = +[](double d) -> std::int32_t {
    if (d != d)
        return 0;
    if (d >= 0x1p31)
        return std::numeric_limits<std::int32_t>::max();
    if (d <= -0x1p31)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
};
constexpr auto d2lz = +[](double d) -> long long { return saturate_to_i64(d); };
constexpr auto d2ulz = +[](double d) -> unsigned long long {
    if (!(d > -1.0))  // NaN and values that truncate below 0
        return 0;
    if (d >= 0x1p64)
        return std::numeric_limits<unsigned long long>::max();
    return static_cast<unsigned long long>(d);
};
constexpr auto i2d = +[](std::int32_t v) { return static_cast<double>(v); };
constexpr auto ui2d = +[](std::uint32_t v) { return static_cast<double>(v); };
constexpr auto ul2d = +[](unsigned long long v) { return static_cast<double>(v); };
constexpr auto ul2f = +[](unsigned long long v) { return static_cast<float>(v); };

// The guest C library's classification codes.
constexpr int fp_infinite = 0x01;
constexpr int fp_nan = 0x02;
constexpr int fp_normal = 0x04;
constexpr int fp_subnormal = 0x08;
constexpr int fp_zero = 0x10;

// Exponent field and magnitude of the bit pattern (sign removed), for both widths.
struct Bits {
    std::uint64_t magnitude;
    std::uint64_t infinity;       // the magnitude of an infinity
    std::uint64_t smallest_normal;
};
Bits bits_of(double d) { return {std::bit_cast<std::uint64_t>(d) << 1 >> 1, 0x7FF0000000000000ull, 1ull << 52}; }
Bits bits_of(float f) { return {std::bit_cast<std::uint32_t>(f) & 0x7FFFFFFFu, 0x7F800000u, 1u << 23}; }

// Zero, NaN, infinity, then the subnormal bound: each value gets exactly one code.
template <typename T>
int classify(T v) {
    const Bits b = bits_of(v);
    if (b.magnitude == 0)
        return fp_zero;
    if (b.magnitude > b.infinity)
        return fp_nan;
    if (b.magnitude == b.infinity)
        return fp_infinite;
    return b.magnitude < b.smallest_normal ? fp_subnormal : fp_normal;
}

constexpr auto fpclassifyd = +[](double d) { return classify(d); };
constexpr auto fpclassifyf = +[](float f) { return classify(f); };
constexpr auto isinf_d = +[](double d) -> int { return classify(d) == fp_infinite; };
constexpr auto isinf_f = +[](float f) -> int { return classify(f) == fp_infinite; };
constexpr auto isnan_d = +[](double d) -> int { return classify(d) == fp_nan; };
constexpr auto isnan_f = +[](float f) -> int { return classify(f) == fp_nan; };
constexpr auto isfinite_d = +[](double d) -> int {
    const int c = classify(d);
    return c != fp_infinite && c != fp_nan;
};
constexpr auto signbit_d = +[](double d) -> int { return static_cast<int>(std::bit_cast<std::uint64_t>(d) >> 63); };
constexpr auto signbit_f = +[](float f) -> int { return static_cast<int>(std::bit_cast<std::uint32_t>(f) >> 31); };

const HandlerRow soft_float_rows[] = {
    {"__aeabi_d2f", forward_ieee<d2f>},       {"__aeabi_f2d", forward_ieee<f2d>},
    {"__aeabi_d2iz", forward<d2iz>},          {"__aeabi_d2lz", forward<d2lz>},
    {"__aeabi_d2ulz", forward<d2ulz>},        {"__aeabi_i2d", forward<i2d>},
    {"__aeabi_ui2d", forward<ui2d>},          {"__aeabi_ul2d", forward_ieee<ul2d>},
    {"__aeabi_ul2f", forward_ieee<ul2f>},     {"__aeabi_dadd", forward_ieee<dadd>},
    {"__aeabi_dsub", forward_ieee<dsub>},     {"__aeabi_dmul", forward_ieee<dmul>},
    {"__aeabi_ddiv", forward_ieee<ddiv>},     {"__aeabi_dcmpeq", forward_ieee<dcmpeq>},
    {"__aeabi_dcmplt", forward_ieee<dcmplt>}, {"__aeabi_dcmple", forward_ieee<dcmple>},
    {"__aeabi_dcmpgt", forward_ieee<dcmpgt>}, {"__aeabi_dcmpge", forward_ieee<dcmpge>},
};

const HandlerRow classify_rows[] = {
    {"__fpclassifyd", forward<fpclassifyd>}, {"__fpclassifyf", forward<fpclassifyf>},
    {"__fpclassify", forward<fpclassifyd>},  {"__isinf", forward<isinf_d>},
    {"__isinff", forward<isinf_f>},          {"__isnan", forward<isnan_d>},
    {"__isnanf", forward<isnan_f>},          {"__isfinite", forward<isfinite_d>},
    {"__signbit", forward<signbit_d>},       {"__signbitf", forward<signbit_f>},
};

}  // namespace

void register_soft_float_handlers() { register_rows(soft_float_rows); }
void register_classify_misc() { register_rows(classify_rows); }
