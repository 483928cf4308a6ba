// Handler tables of the math units: one row per guest import name.
#pragma once
#include <cstdint>
#include <limits>
#include <span>

#include "core/hle/hle.h"

struct HandlerRow {
    const char* name;
    HleHandler handler;
};

inline void register_rows(std::span<const HandlerRow> rows) {
    for (const HandlerRow& row : rows)
        hle_register(row.name, row.handler);
}

// Host libm signatures by argument shape (the C++ headers overload the C names).
using d_d = double (*)(double);
using dd_d = double (*)(double, double);
using di_d = double (*)(double, int);
using f_f = float (*)(float);
using ff_f = float (*)(float, float);
using fi_f = float (*)(float, int);

// Conversion toward zero to a signed 64-bit integer: out-of-range values give the nearest
// limit and NaN gives 0, the same on every host.
inline std::int64_t saturate_to_i64(double d) {
    if (d != d)
        return 0;
    if (d >= 0x1p63)
        return std::numeric_limits<std::int64_t>::max();
    if (d < -0x1p63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}
