// Math, soft-float, classification, random and integer-division handlers, called from
// guest code: the guest's own calls (libctest's math and division tables, ARM and Thumb,
// through imports and through libctestdiv's own helper copies hooked to the handlers) and
// host-made argument words run through each import's thunk on the JIT, where the guest's
// flush-to-zero mode is in force.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/hle/hle.h"
#include "core/loader/loader.h"
#include "core/memory/memory.h"
#include "cpu_guest_code.h"
#include "hle_support.h"
#include "libc_guest.h"
#include "support.h"

namespace {

using Words = std::vector<std::uint32_t>;

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }
double dbl(std::uint64_t b) { return std::bit_cast<double>(b); }
float flt(std::uint32_t b) { return std::bit_cast<float>(b); }

// Argument words: a double or 64-bit value as its (low, high) pair, a float as its bits.
void put(Words& w, double d) {
    w.push_back(static_cast<std::uint32_t>(bits(d)));
    w.push_back(static_cast<std::uint32_t>(bits(d) >> 32));
}
void put(Words& w, float f) { w.push_back(bits(f)); }
void put(Words& w, int i) { w.push_back(static_cast<std::uint32_t>(i)); }
void put(Words& w, unsigned long long v) {
    w.push_back(static_cast<std::uint32_t>(v));
    w.push_back(static_cast<std::uint32_t>(v >> 32));
}
template <typename... T>
Words words(T... v) {
    Words w;
    (put(w, v), ...);
    return w;
}

std::uint32_t& guest_errno() { return *host_ptr<std::uint32_t>(guest_errno_location()); }

// Runs the import's thunk with the words in r0-r3 (unused ones hold marker values), and
// returns r0 | r1 << 32. The guest errno word is cleared first.
std::uint64_t call_import(const char* name, Words w) {
    libc_test_module();
    const GuestAddr thunk = hle_resolve(name);
    EXPECT_NE(thunk, 0u) << name;
    while (w.size() < 4)
        w.push_back(0x5EED0000u + static_cast<std::uint32_t>(w.size()));
    guest_errno() = 0;
    return call_guest(thunk, w.data(), 4);
}

// A value as the messages show it: doubles and floats in hexadecimal notation.
std::string text(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}
std::string text(int v) { return std::to_string(v); }

const double inf = std::numeric_limits<double>::infinity();
const float inff = std::numeric_limits<float>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();
const float qnanf = std::numeric_limits<float>::quiet_NaN();
const double tiny = dbl(1);                      // the smallest subnormal
const double big_subnormal = dbl(0x000FFFFFFFFFFFFFull);
const float tinyf = flt(1);

const double doubles[] = {0.0, -0.0, tiny, -big_subnormal, 1e-310, 0.5, -0.75, 1.0, 2.5, -3.0, 10.0,
                          100.0, 1e300, -1e300, inf, -inf, qnan, M_PI};
const double pair_doubles[] = {0.0, -0.0, tiny, 0.5, -2.0, 3.0, 1e300, inf, qnan};
const float floats[] = {0.0f, -0.0f, tinyf, 1e-40f, 0.5f, -0.75f, 1.0f, 2.5f, 10.0f, 1e30f, inff, -inff, qnanf,
                        3.14159f};
const float pair_floats[] = {0.0f, -0.0f, tinyf, 0.5f, -2.0f, 3.0f, 1e30f, inff, qnanf};
const int exponents[] = {-2000, -1074, -149, -1, 0, 3, 1023, 2000};

// The guest's answer and errno against the host function's, bit for bit.
template <typename R, typename Host, typename... A>
void expect_host_result(const char* name, Host host, A... args) {
    errno = 0;
    const R want = host(args...);
    const int want_errno = errno;
    const std::uint64_t got = call_import(name, words(args...));
    std::string what = name;
    ((what += " " + text(args)), ...);
    if constexpr (std::is_same_v<R, double>)
        EXPECT_EQ(got, bits(want)) << what;
    else
        EXPECT_EQ(static_cast<std::uint32_t>(got), bits(want)) << what;
    EXPECT_EQ(guest_errno(), static_cast<std::uint32_t>(want_errno)) << what << " errno";
}

struct D1 { const char* name; double (*host)(double); };
struct D2 { const char* name; double (*host)(double, double); };
struct F1 { const char* name; float (*host)(float); };
struct F2 { const char* name; float (*host)(float, float); };

#define D1_ROW(f) {#f, [](double x) { return f(x); }}
#define D2_ROW(f) {#f, [](double x, double y) { return f(x, y); }}
#define F1_ROW(f) {#f, [](float x) { return f(x); }}
#define F2_ROW(f) {#f, [](float x, float y) { return f(x, y); }}

const D1 d1_rows[] = {D1_ROW(sin),   D1_ROW(cos),   D1_ROW(tan),   D1_ROW(acos),  D1_ROW(atan),  D1_ROW(exp),
                      D1_ROW(log),   D1_ROW(log10), D1_ROW(asin),  D1_ROW(cosh),  D1_ROW(sinh),  D1_ROW(tanh),
                      D1_ROW(acosh), D1_ROW(asinh), D1_ROW(atanh), D1_ROW(cbrt),  D1_ROW(expm1), D1_ROW(log1p),
                      D1_ROW(log2),  D1_ROW(exp2)};
const D2 d2_rows[] = {D2_ROW(atan2), D2_ROW(pow), D2_ROW(fmod), D2_ROW(hypot)};
const F1 f1_rows[] = {F1_ROW(sinf), F1_ROW(cosf), F1_ROW(acosf), F1_ROW(log10f), F1_ROW(tanf), F1_ROW(asinf),
                      F1_ROW(atanf), F1_ROW(expf), F1_ROW(logf), F1_ROW(cbrtf), F1_ROW(log2f)};
const F2 f2_rows[] = {F2_ROW(atan2f), F2_ROW(powf), F2_ROW(fmodf), F2_ROW(hypotf)};

// Every row with every value (one argument) or every pair of values (two arguments).
template <typename T, typename Rows, typename Values>
void expect_rows(const Rows& rows, const Values& values) {
    for (const auto& r : rows)
        for (T x : values) {
            if constexpr (requires { r.host(x); })
                expect_host_result<T>(r.name, r.host, x);
            else
                for (T y : values)
                    expect_host_result<T>(r.name, r.host, x, y);
        }
}

TEST(LibcMath, LibmForwardsGiveTheHostResultBitForBit) {
    expect_rows<double>(d1_rows, doubles);
    expect_rows<double>(d2_rows, pair_doubles);
    expect_rows<float>(f1_rows, floats);
    expect_rows<float>(f2_rows, pair_floats);
    for (double x : doubles)
        for (int e : exponents) {
            expect_host_result<double>("ldexp", [](double v, int n) { return std::ldexp(v, n); }, x, e);
            expect_host_result<double>("scalbn", [](double v, int n) { return std::scalbn(v, n); }, x, e);
        }
    for (float x : floats)
        for (int e : exponents)
            expect_host_result<float>("ldexpf", [](float v, int n) { return std::ldexp(v, n); }, x, e);
}

// Calls name with args and then the guest addresses of stored.size() result slots of a
// block filled with a marker; checks the result registers (r0:r1 for a double, r0 for a
// float; for a void function r0:r1 keep the argument), each stored value and that every
// other byte of the block keeps the marker.
template <typename R, typename T>
void expect_stored(const char* name, Words args, R want, std::vector<T> stored, const std::string& what) {
    constexpr std::uint32_t block = 32, slot = 12;
    const GuestAddr base = guest_malloc(block);
    std::memset(host_ptr<std::uint8_t>(base), 0xA5, block);
    for (std::size_t n = 0; n < stored.size(); ++n)
        args.push_back(base + 4 + slot * static_cast<std::uint32_t>(n));
    const std::uint64_t got = call_import(name, args);
    if constexpr (std::is_same_v<R, float>)
        EXPECT_EQ(static_cast<std::uint32_t>(got), bits(want)) << name << " " << what;
    else
        EXPECT_EQ(got, bits(want)) << name << " " << what;
    const auto* p = host_ptr<std::uint8_t>(base);
    for (std::size_t n = 0; n < stored.size(); ++n)
        EXPECT_EQ(std::memcmp(p + 4 + slot * n, &stored[n], sizeof(T)), 0) << name << " " << what << " result " << n;
    for (std::uint32_t i = 0; i < block; ++i) {
        const std::uint32_t in_slot = (i - 4) % slot, slot_index = (i - 4) / slot;
        if (i < 4 || slot_index >= stored.size() || in_slot >= sizeof(T)) {
            EXPECT_EQ(p[i], 0xA5) << name << " " << what << " byte " << i;
        }
    }
    guest_free(base);
}

TEST(LibcMath, PointerResultsAreWrittenAtTheGuestAddresses) {
    libc_test_module();
    for (double x : doubles) {
        const std::string what = text(x);
        int e = 0;
        const double fraction = std::frexp(x, &e);
        expect_stored("frexp", words(x), fraction, std::vector<std::int32_t>{e}, what);
        double integral = 0;
        const double part = std::modf(x, &integral);
        expect_stored("modf", words(x), part, std::vector<double>{integral}, what);
        double s = 0, c = 0;
        sincos(x, &s, &c);
        expect_stored("sincos", words(x), x, std::vector<double>{s, c}, what);
    }
    for (float x : floats) {
        const std::string what = text(x);
        float integral = 0;
        const float part = std::modf(x, &integral);
        expect_stored("modff", words(x), part, std::vector<float>{integral}, what);
        float s = 0, c = 0;
        sincosf(x, &s, &c);
        expect_stored("sincosf", words(x), x, std::vector<float>{s, c}, what);
    }
    for (const char* tag : {"", "0x15", "nonsense"}) {
        const GuestAddr text = guest_strdup(tag);
        EXPECT_EQ(call_import("nan", {text}), bits(std::nan(tag))) << tag;
        guest_free(text);
    }
}

// A handler's answer for argument words; a one-word result leaves r1 as it was. A NaN
// result is checked as a NaN only: the host's default NaN differs between x86-64 and AArch64.
struct Case {
    const char* name;
    Words args;
    std::uint64_t want;
    bool wide;  // result in r0:r1
};
Case d(const char* name, Words args, double want) { return {name, std::move(args), bits(want), true}; }
Case f(const char* name, Words args, float want) { return {name, std::move(args), bits(want), false}; }
Case i(const char* name, Words args, std::uint32_t want) { return {name, std::move(args), want, false}; }
Case l(const char* name, Words args, std::uint64_t want) { return {name, std::move(args), want, true}; }

void expect_cases(const std::vector<Case>& cases) {
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        const std::uint64_t got = call_import(c.name, c.args);
        const std::string what = std::string(c.name) + " case " + std::to_string(n);
        const bool double_nan = c.wide && std::isnan(dbl(c.want)) && std::string(c.name).find("ul") == std::string::npos;
        if (double_nan) {
            EXPECT_TRUE(std::isnan(dbl(got))) << what << std::hex << " got 0x" << got;
        } else if (c.wide) {
            EXPECT_EQ(got, c.want) << what << std::hex << " got 0x" << got;
        } else {
            const auto r0 = static_cast<std::uint32_t>(got);
            if (c.want == bits(qnanf))
                EXPECT_TRUE(std::isnan(flt(r0))) << what << std::hex << " got 0x" << r0;
            else
                EXPECT_EQ(r0, c.want) << what << std::hex << " got 0x" << r0;
            const std::uint32_t r1 = c.args.size() > 1 ? c.args[1] : 0x5EED0001u;
            EXPECT_EQ(static_cast<std::uint32_t>(got >> 32), r1) << what << ": r1 changed";
        }
        EXPECT_EQ(guest_errno(), 0u) << what << ": errno set";
    }
}

TEST(LibcMath, InlineOperationsAreExact) {
    const double t = tiny;
    expect_cases({
        d("sqrt", words(2.25), 1.5), d("sqrt", words(tiny), dbl(0x1E60000000000000ull)) /* 2^-537 */,
        d("sqrt", words(-1.0), qnan), d("sqrt", words(-0.0), -0.0), f("sqrtf", words(6.25f), 2.5f),
        f("sqrtf", words(-4.0f), qnanf),
        d("floor", words(-0.5), -1.0), d("floor", words(-t), -1.0), d("floor", words(2.0), 2.0),
        f("floorf", words(-tinyf), -1.0f), d("ceil", words(-0.5), -0.0), d("ceil", words(t), 1.0),
        f("ceilf", words(1.25f), 2.0f), d("trunc", words(-1.5), -1.0), d("trunc", words(-t), -0.0),
        f("truncf", words(2.75f), 2.0f),
        d("round", words(2.5), 3.0), d("round", words(-2.5), -3.0), d("round", words(0.49999999999999994), 0.0),
        f("roundf", words(-0.5f), -1.0f),
        d("rint", words(2.5), 2.0), d("rint", words(3.5), 4.0), d("rint", words(-2.5), -2.0),
        d("rint", words(-t), -0.0), f("rintf", words(0.5f), 0.0f), f("rintf", words(1.5f), 2.0f),
        i("lrint", words(2.5), 2), i("lrint", words(-2.5), static_cast<std::uint32_t>(-2)),
        i("lrint", words(-3.5), static_cast<std::uint32_t>(-4)), i("lrint", words(1e30), 0xFFFFFFFFu),
        i("lrint", words(-1e30), 0), i("lrint", words(qnan), 0), i("lrint", words(4294967301.0), 5),
        i("lrintf", words(2.5f), 2), i("lrintf", words(-1e20f), 0), i("lrintf", words(qnanf), 0),
        d("fabs", words(-0.0), 0.0), d("fabs", words(-inf), inf), l("fabs", words(dbl(0xFFF8000000000123ull)), 0x7FF8000000000123ull),
        f("fabsf", words(-2.5f), 2.5f), i("fabsf", {0xFFC00001u}, 0x7FC00001u),
        d("fmax", words(qnan, 1.0), 1.0), d("fmax", words(1.0, qnan), 1.0), d("fmax", words(qnan, qnan), qnan),
        d("fmax", words(-0.0, 0.0), 0.0), d("fmax", words(0.0, -0.0), 0.0), d("fmax", words(-t, 0.0), 0.0),
        d("fmax", words(0.0, t), t), d("fmin", words(qnan, 1.0), 1.0), d("fmin", words(-2.0, qnan), -2.0),
        d("fmin", words(0.0, -0.0), -0.0), d("fmin", words(-0.0, 0.0), -0.0), d("fmin", words(t, 0.0), 0.0),
        i("isnan", words(qnan), 1), i("isnan", words(-qnan), 1), i("isnan", words(dbl(0x7FF0000000000001ull)), 1),
        i("isnan", words(inf), 0), i("isnan", words(0.0), 0),
    });
}

TEST(LibcMath, SoftFloatHelpers) {
    const double t = tiny;
    std::vector<Case> cases = {
        // Comparisons: NaN gives 0 everywhere; subnormals are not zero.
        i("__aeabi_dcmpeq", words(t, 0.0), 0), i("__aeabi_dcmpeq", words(-0.0, 0.0), 1),
        i("__aeabi_dcmpeq", words(qnan, qnan), 0), i("__aeabi_dcmplt", words(0.0, t), 1),
        i("__aeabi_dcmplt", words(qnan, 1.0), 0), i("__aeabi_dcmplt", words(1.0, qnan), 0),
        i("__aeabi_dcmple", words(-0.0, 0.0), 1), i("__aeabi_dcmple", words(qnan, inf), 0),
        i("__aeabi_dcmpgt", words(t, 0.0), 1), i("__aeabi_dcmpgt", words(inf, qnan), 0),
        i("__aeabi_dcmpge", words(1.0, qnan), 0), i("__aeabi_dcmpge", words(-inf, -inf), 1),
        // Conversions saturate to the nearest limit; NaN gives 0.
        i("__aeabi_d2iz", words(3e9), 0x7FFFFFFFu), i("__aeabi_d2iz", words(-3e9), 0x80000000u),
        i("__aeabi_d2iz", words(qnan), 0), i("__aeabi_d2iz", words(-qnan), 0), i("__aeabi_d2iz", words(inf), 0x7FFFFFFFu),
        i("__aeabi_d2iz", words(-inf), 0x80000000u), i("__aeabi_d2iz", words(-7.9), static_cast<std::uint32_t>(-7)),
        i("__aeabi_d2iz", words(2147483647.9), 0x7FFFFFFFu), i("__aeabi_d2iz", words(-2147483648.9), 0x80000000u),
        i("__aeabi_d2iz", words(-t), 0),
        l("__aeabi_d2lz", words(1e19), 0x7FFFFFFFFFFFFFFFull), l("__aeabi_d2lz", words(-1e19), 0x8000000000000000ull),
        l("__aeabi_d2lz", words(-0x1p63), 0x8000000000000000ull), l("__aeabi_d2lz", words(qnan), 0),
        l("__aeabi_d2lz", words(-inf), 0x8000000000000000ull), l("__aeabi_d2lz", words(-12345.75), static_cast<std::uint64_t>(-12345)),
        l("__aeabi_d2lz", words(0x1p62 + 0x1p10), (1ull << 62) + 1024),
        l("__aeabi_d2ulz", words(-1.0), 0), l("__aeabi_d2ulz", words(-0.5), 0), l("__aeabi_d2ulz", words(-inf), 0),
        l("__aeabi_d2ulz", words(qnan), 0), l("__aeabi_d2ulz", words(1.8e19), 18000000000000000000ull),
        l("__aeabi_d2ulz", words(2e19), ~0ull), l("__aeabi_d2ulz", words(inf), ~0ull),
        f("__aeabi_d2f", words(1e300), inff), f("__aeabi_d2f", words(-1e300), -inff), f("__aeabi_d2f", words(1e-50), 0.0f),
        f("__aeabi_d2f", words(0x1p-149), tinyf), f("__aeabi_d2f", words(0x1p-150 + 0x1p-170), tinyf),
        f("__aeabi_d2f", words(1.0 + 0x1p-24), 1.0f) /* tie to even */, f("__aeabi_d2f", words(qnan), qnanf),
        d("__aeabi_f2d", words(tinyf), 0x1p-149), d("__aeabi_f2d", words(-inff), -inf), d("__aeabi_f2d", words(0.1f), 0.1f),
        d("__aeabi_i2d", words(-1), -1.0), d("__aeabi_i2d", {0x80000000u}, -2147483648.0),
        d("__aeabi_ui2d", {0xFFFFFFFFu}, 4294967295.0),
        d("__aeabi_ul2d", words(~0ull), 0x1p64), d("__aeabi_ul2d", words((1ull << 53) + 1), 0x1p53),
        d("__aeabi_ul2d", words((1ull << 53) + 3), 0x1p53 + 4), d("__aeabi_ul2d", words(0ull), 0.0),
        f("__aeabi_ul2f", words(~0ull), 0x1p64f), f("__aeabi_ul2f", words((1ull << 24) + 1), 0x1p24f),
        f("__aeabi_ul2f", words((1ull << 24) + 3), 0x1p24f + 4), f("__aeabi_ul2f", words((1ull << 40) + 1), 0x1p40f),
    };
    // Arithmetic: the host's IEEE result, subnormal operands and results included.
    const double operands[][2] = {{0.1, 0.2}, {t, t}, {0x1p-1022, -t}, {1e-160, 1e-160}, {1e308, 1e308},
                                  {1.0, 0.0}, {0.0, 0.0}, {-0.0, 0.0}, {inf, -inf}, {qnan, 1.0}, {3.0, -7.0}};
    for (const auto& [a, b] : operands) {
        cases.push_back(d("__aeabi_dadd", words(a, b), a + b));
        cases.push_back(d("__aeabi_dsub", words(a, b), a - b));
        cases.push_back(d("__aeabi_dmul", words(a, b), a * b));
        cases.push_back(d("__aeabi_ddiv", words(a, b), a / b));
    }
    expect_cases(cases);
}

TEST(LibcMath, ClassificationUsesTheGuestCodes) {
    constexpr std::uint32_t infinite = 0x01, nan_code = 0x02, normal = 0x04, subnormal = 0x08, zero = 0x10;
    std::vector<Case> cases = {
        i("__fpclassifyd", words(0.0), zero), i("__fpclassifyd", words(-0.0), zero),
        i("__fpclassifyd", words(qnan), nan_code), i("__fpclassifyd", words(dbl(0xFFF0000000000001ull)), nan_code),
        i("__fpclassifyd", words(inf), infinite), i("__fpclassifyd", words(-inf), infinite),
        i("__fpclassifyd", words(tiny), subnormal), i("__fpclassifyd", words(-big_subnormal), subnormal),
        i("__fpclassifyd", words(0x1p-1022), normal), i("__fpclassifyd", words(-1.0), normal),
        i("__fpclassifyd", words(1e308), normal), i("__fpclassify", words(tiny), subnormal),
        i("__fpclassify", words(-0.0), zero),
        i("__fpclassifyf", {0x00000001u}, subnormal), i("__fpclassifyf", {0x807FFFFFu}, subnormal),
        i("__fpclassifyf", {0x00800000u}, normal), i("__fpclassifyf", {0x80000000u}, zero),
        i("__fpclassifyf", {0x7F800000u}, infinite), i("__fpclassifyf", {0xFF800001u}, nan_code),
        i("__isinf", words(-inf), 1), i("__isinf", words(inf), 1), i("__isinf", words(qnan), 0),
        i("__isinf", words(1e308), 0), i("__isinff", {0xFF800000u}, 1), i("__isinff", {0x7FC00000u}, 0),
        i("__isnan", words(qnan), 1), i("__isnan", words(-qnan), 1), i("__isnan", words(inf), 0),
        i("__isnanf", {0x7F800001u}, 1), i("__isnanf", {0x7F800000u}, 0),
        i("__isfinite", words(inf), 0), i("__isfinite", words(qnan), 0), i("__isfinite", words(tiny), 1),
        i("__isfinite", words(-0.0), 1), i("__isfinite", words(-1e308), 1),
        i("__signbit", words(-0.0), 1), i("__signbit", words(0.0), 0), i("__signbit", words(-qnan), 1),
        i("__signbit", words(-tiny), 1), i("__signbitf", {0x80000000u}, 1), i("__signbitf", {0x7FC00000u}, 0),
    };
    expect_cases(cases);
}

TEST(LibcMath, RandomNumbersUseTheHostStates) {
    call_import("srand", {7});
    const auto guest_rand = static_cast<std::uint32_t>(call_import("rand", {}));
    srand(7);
    EXPECT_EQ(guest_rand, static_cast<std::uint32_t>(rand()));
    call_import("srand48", {static_cast<std::uint32_t>(-5)});
    const auto guest_lrand = static_cast<std::uint32_t>(call_import("lrand48", {}));
    srand48(-5);
    EXPECT_EQ(guest_lrand, static_cast<std::uint32_t>(lrand48()));
    for (int n = 0; n < 1000; ++n)
        EXPECT_EQ(call_import("lrand48", {}) & 0x80000000u, 0u);
}

TEST(LibcMath, GuestCallsOfTheMathImports) {
    run_guest_checks("math_tests");
}

// Guest functions of the division tables, in both instruction sets.
const char* const division_tables[] = {"arm_division_tests", "thumb_division_tests"};
const char* const division_by_zero_tables[] = {"arm_division_by_zero_tests", "thumb_division_by_zero_tests"};
const char* const division_helpers[] = {"__aeabi_idiv",     "__aeabi_uidiv",   "__aeabi_idivmod",
                                        "__aeabi_uidivmod", "__aeabi_ldivmod", "__aeabi_uldivmod"};

// libctestdiv, whose divisions call its own helper copies, hooked as the boot hooks them.
const Module& hooked_division_library() {
    static const Module* m = [] {
        libc_test_module();
        Module* lib = elf_load(guest_library_path("ctestdiv").c_str(), "libctestdiv.so");
        EXPECT_NE(lib, nullptr);
        if (lib) {
            for (const char* name : division_helpers)
                EXPECT_TRUE(elf_hook(*lib, name, name)) << name;
        }
        return lib;
    }();
    if (!m)
        std::abort();
    return *m;
}

TEST(LibcMath, DivisionThroughImportsAndHookedCopies) {
    for (const Module* m : {static_cast<const Module*>(&libc_test_module()), &hooked_division_library()})
        for (const char* table : division_tables)
            run_guest_checks(*m, table);
}

// Divisions by zero run in a child process: the report counter is process-wide and never
// reset, and this test process makes no other division by zero.
TEST(LibcMath, DivisionByZeroAnswersAndReportsTheFirstFive) {
    const Module& own = hooked_division_library();
    const ChildResult r = run_child([&] {
        for (const Module* m : {static_cast<const Module*>(&libc_test_module()), &own})
            for (const char* table : division_by_zero_tables)
                run_guest_checks(*m, table);
        if (testing::Test::HasFailure())
            _exit(1);
    });
    ASSERT_TRUE(r.exited && r.code == 0) << r.output;
    const std::vector<std::string> lines = log_messages(r.output);
    int reports = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n] != "guest integer division by zero:")
            continue;
        ++reports;
        // The guest dump follows: pc (the thunk) and lr (the caller in libctest).
        ASSERT_LT(n + 3, lines.size());
        EXPECT_EQ(lines[n + 1].rfind("  pc ", 0), 0u) << lines[n + 1];
        EXPECT_EQ(lines[n + 2].rfind("  lr ", 0), 0u) << lines[n + 2];
        EXPECT_NE(lines[n + 2].find("libctest.so+0x"), std::string::npos) << lines[n + 2];
        EXPECT_EQ(lines[n + 3].rfind("  r0=", 0), 0u) << lines[n + 3];
    }
    EXPECT_EQ(reports, 5) << r.output;  // 32 divisions by zero across the six helpers
}

}  // namespace
