// Math imports done with the host's own floating-point operations instead of a libm call:
// square root, the roundings, absolute value, maxNum/minNum and isnan. They set no errno
// (this unit is built without math errno) and compute in the host's IEEE mode.
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/hle/hle_forward.h"
#include "libc/handler_sets.h"
#include "libc/math/math_rows.h"

namespace {

constexpr std::uint64_t sign64 = 1ull << 63;
constexpr std::uint32_t sign32 = 1u << 31;

constexpr auto sqrt_op = +[](double x) { return std::sqrt(x); };
constexpr auto sqrtf_op = +[](float x) { return std::sqrt(x); };
constexpr auto floor_op = +[](double x) { return std::floor(x); };
constexpr auto floorf_op = +[](float x) { return std::floor(x); };
constexpr auto ceil_op = +[](double x) { return std::ceil(x); };
constexpr auto ceilf_op = +[](float x) { return std::ceil(x); };
constexpr auto trunc_op = +[](double x) { return std::trunc(x); };
constexpr auto truncf_op = +[](float x) { return std::trunc(x); };
constexpr auto round_op = +[](double x) { return std::round(x); };
constexpr auto roundf_op = +[](float x) { return std::round(x); };
constexpr auto rint_op = +[](double x) { return std::rint(x); };
constexpr auto rintf_op = +[](float x) { return std::rint(x); };
// The guest's long is 32 bits: the low word of the saturated 64-bit conversion.
constexpr auto lrint_op = +[](double x) -> std::int32_t {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(saturate_to_i64(std::rint(x))));
};
constexpr auto lrintf_op = +[](float x) -> std::int32_t {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(saturate_to_i64(std::rint(x))));
};

// Sign-bit operations on the bit patterns: no arithmetic, so no mode applies.
constexpr auto fabs_op = +[](double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~sign64); };
constexpr auto fabsf_op = +[](float x) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & ~sign32); };
constexpr auto isnan_op = +[](double x) -> int {
    return (std::bit_cast<std::uint64_t>(x) & ~sign64) > 0x7FF0000000000000ull;
};

// maxNum / minNum: a single NaN operand gives the other one; between -0 and +0 the maximum
// is +0 and the minimum -0 (host instructions and libraries differ there).
constexpr auto fmax_op = +[](double a, double b) {
    if (std::isnan(a))
        return b;
    if (std::isnan(b) || a > b)
        return a;
    if (a == b)
        return std::signbit(a) ? b : a;
    return b;
};
constexpr auto fmin_op = +[](double a, double b) {
    if (std::isnan(a))
        return b;
    if (std::isnan(b) || a < b)
        return a;
    if (a == b)
        return std::signbit(a) ? a : b;
    return b;
};

const HandlerRow libc_rows[] = {
    {"sqrt", forward_ieee<sqrt_op>},   {"sqrtf", forward_ieee<sqrtf_op>}, {"floor", forward_ieee<floor_op>},
    {"floorf", forward_ieee<floorf_op>}, {"ceil", forward_ieee<ceil_op>},   {"ceilf", forward_ieee<ceilf_op>},
    {"rint", forward_ieee<rint_op>},   {"lrintf", forward_ieee<lrintf_op>},
};

const HandlerRow misc_rows[] = {
    {"round", forward_ieee<round_op>},
    {"roundf", forward_ieee<roundf_op>},
    {"fabs", forward<fabs_op>},
};

const HandlerRow extras_rows[] = {
    {"trunc", forward_ieee<trunc_op>}, {"truncf", forward_ieee<truncf_op>}, {"rintf", forward_ieee<rintf_op>},
    {"lrint", forward_ieee<lrint_op>}, {"fabsf", forward<fabsf_op>},        {"fmax", forward_ieee<fmax_op>},
    {"fmin", forward_ieee<fmin_op>},   {"isnan", forward<isnan_op>},
};

}  // namespace

void register_inline_math_handlers() { register_rows(libc_rows); }
void register_inline_math_misc() { register_rows(misc_rows); }
void register_inline_math_extras() { register_rows(extras_rows); }
