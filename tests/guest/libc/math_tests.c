/* libm, soft-float and classification imports called as the compiler calls them (doubles
 * in r0:r1 and r2:r3, floats and ints in single words, pointer results written at guest
 * addresses). The expected values are exact: compile-time constants or IEEE facts. */
#include <math.h>
#include <stdlib.h>

#include "harness.h"

/* Checks floating-point results mostly bit for bit, through double_bits and float_bits, so that
   -0.0 differs from 0.0 and the last bit counts. math_tests clears t_checks once and runs the five
   groups, which share that counter and otherwise do not depend on each other. The __aeabi_
   functions are called by name, because plain operators on constants could be worked out by the
   compiler. */
double __aeabi_dadd(double a, double b);
double __aeabi_dmul(double a, double b);
int __aeabi_dcmplt(double a, double b);
int __aeabi_dcmpge(double a, double b);
int __aeabi_d2iz(double d);
long long __aeabi_d2lz(double d);
unsigned long long __aeabi_d2ulz(double d);
float __aeabi_d2f(double d);
double __aeabi_f2d(float f);
double __aeabi_ul2d(unsigned long long v);

static volatile double one = 1.0;

static void pointer_results(void) {
    int e = -1;
    /* frexp gives a fraction of size 0.5 up to 1 and an exponent: 8.0 = 0.5 * 2^4. */
    check64("frexp", 0, double_bits(frexp(8.0, &e)), double_bits(0.5));
    check("frexp exponent", 0, (unsigned)e, 4);
    check64("frexp", 1, double_bits(frexp(-0.75, &e)), double_bits(-0.75));
    check("frexp exponent", 1, (unsigned)e, 0);

    /* The integral part fills exactly its 8 (or 4) bytes. */
    double d[3] = {-1.0, -1.0, -1.0};
    /* The result goes to the middle element, so a write that is too wide changes a neighbour. */
    check64("modf", 0, double_bits(modf(3.25, &d[1])), double_bits(0.25));
    check64("modf integral", 0, double_bits(d[1]), double_bits(3.0));
    /* The XOR is 0 when both neighbours match; the next check pins one of them to -1.0. */
    check64("modf neighbours", 0, double_bits(d[0]) ^ double_bits(d[2]), 0);
    check64("modf neighbour", 0, double_bits(d[0]), double_bits(-1.0));
    float f[3] = {-1.0f, -1.0f, -1.0f};
    check("modff", 0, float_bits(modff(-2.5f, &f[1])), float_bits(-0.5f));
    check("modff integral", 0, float_bits(f[1]), float_bits(-2.0f));
    /* The shift binds tighter than the OR, so the expected word is 0xBF800000 | 0x7F000000 =
       0xFF800000. */
    check("modff neighbours", 0, float_bits(f[0]) | float_bits(f[2]) << 1, float_bits(-1.0f) | float_bits(-1.0f) << 1);

    double s = -1, c = -1;
    sincos(0.5, &s, &c);
    check64("sincos sin", 0, double_bits(s), double_bits(sin(0.5)));
    check64("sincos cos", 0, double_bits(c), double_bits(cos(0.5)));
    float sf = -1, cf = -1;
    sincosf(0.0f, &sf, &cf);
    check("sincosf sin", 0, float_bits(sf), float_bits(0.0f));
    check("sincosf cos", 0, float_bits(cf), float_bits(1.0f));
}

static void shapes(void) {
    check64("ldexp", 0, double_bits(ldexp(3.0, 4)), double_bits(48.0));
    check64("ldexp", 1, double_bits(ldexp(1.0, -1074)), 1);       /* the smallest subnormal */
    /* 2^-149 is the smallest float subnormal, with only the lowest bit set. */
    check("ldexpf", 0, float_bits(ldexpf(1.0f, -149)), 1);
    check("ldexpf", 1, float_bits(ldexpf(-1.5f, 3)), float_bits(-12.0f));
    check64("pow", 0, double_bits(pow(2.0, 10.0)), double_bits(1024.0));
    check64("atan2", 0, double_bits(atan2(-0.0, 1.0)), double_bits(-0.0));
    check("hypotf", 0, float_bits(hypotf(3.0f, 4.0f)), float_bits(5.0f));
    check("atan2f", 0, float_bits(atan2f(0.0f, 1.0f)), 0);
    /* Only the exponent and the quiet bit are compared; sign and payload may vary. */
    check64("nan", 0, double_bits(nan("")) & 0x7FF8000000000000ull, 0x7FF8000000000000ull);
    check64("sqrt", 0, double_bits(sqrt(2.25)), double_bits(1.5));
    check("sqrtf", 0, float_bits(sqrtf(6.25f)), float_bits(2.5f));
    /* round takes halves away from zero, while rint and lrint below take them to the even
       neighbour. */
    check64("round", 0, double_bits(round(2.5)), double_bits(3.0));
    check64("round", 1, double_bits(round(-2.5)), double_bits(-3.0));
    check64("rint", 0, double_bits(rint(2.5)), double_bits(2.0));
    check64("floor", 0, double_bits(floor(-0.5)), double_bits(-1.0));
    check64("ceil", 0, double_bits(ceil(-0.5)), double_bits(-0.0));
    check("lrint", 0, (unsigned)lrint(2.5), 2);
    check("lrint", 1, (unsigned)lrint(-3.5), (unsigned)-4);
    check("lrintf", 0, (unsigned)lrintf(2.5f), 2);
    check64("fmax", 0, double_bits(fmax(NAN, 1.0)), double_bits(1.0));
    check64("fmin", 0, double_bits(fmin(2.0, NAN)), double_bits(2.0));
    check64("fabs", 0, double_bits(fabs(-0.0)), 0);
}

static void soft_float(void) {
    check64("dadd", 0, double_bits(__aeabi_dadd(0.1, 0.2)), double_bits(0.1 + 0.2));
    /* Flushing subnormals to zero would give 0 here instead of bit pattern 2. */
    check64("dadd subnormal", 0, double_bits(__aeabi_dadd(ldexp(1.0, -1074), ldexp(1.0, -1074))), 2);
    check64("dmul", 0, double_bits(__aeabi_dmul(1e-160, 1e-160)), double_bits(1e-160 * 1e-160));
    /* A comparison with NaN is false both ways, so dcmpge cannot be computed as the negation of
       dcmplt. */
    check("dcmplt NaN", 0, (unsigned)__aeabi_dcmplt(NAN, one), 0);
    check("dcmpge NaN", 0, (unsigned)__aeabi_dcmpge(one, NAN), 0);
    check("dcmplt subnormal", 0, (unsigned)__aeabi_dcmplt(0.0, ldexp(1.0, -1074)), 1);
    /* 3e9 is above 2^31 - 1 and clamps to it; a plain C cast would be undefined for such values. */
    check("d2iz", 0, (unsigned)__aeabi_d2iz(3e9), 0x7FFFFFFFu);
    check("d2iz", 1, (unsigned)__aeabi_d2iz(-3e9), 0x80000000u);
    check("d2iz", 2, (unsigned)__aeabi_d2iz(NAN), 0);
    check("d2iz", 3, (unsigned)__aeabi_d2iz(-7.9), (unsigned)-7);
    /* -1e19 lies below -2^63, about -9.22e18, and clamps to the minimum. */
    check64("d2lz", 0, (unsigned long long)__aeabi_d2lz(-1e19), 0x8000000000000000ull);
    check64("d2ulz", 0, __aeabi_d2ulz(-1.0), 0);
    /* 1.8e19 is above 2^63 but below 2^64, so a conversion through a signed 64-bit value would not
       do. */
    check64("d2ulz", 1, __aeabi_d2ulz(1.8e19), 18000000000000000000ull);
    check("d2f", 0, float_bits(__aeabi_d2f(1e300)), float_bits(INFINITY));
    check64("f2d", 0, double_bits(__aeabi_f2d(ldexpf(1.0f, -149))), double_bits(ldexp(1.0, -149)));
    /* 2^64 - 1 needs 64 bits, more than the 53 of a double, and rounds up to 2^64. */
    check64("ul2d", 0, double_bits(__aeabi_ul2d(0xFFFFFFFFFFFFFFFFull)), double_bits(18446744073709551616.0));
}

static void classification(void) {
    check("__fpclassifyd -0", 0, (unsigned)__fpclassifyd(-0.0), 0x10);
    check("__fpclassifyd subnormal", 0, (unsigned)__fpclassifyd(ldexp(1.0, -1030)), 0x08);
    check("__fpclassifyf subnormal", 0, (unsigned)__fpclassifyf(ldexpf(1.0f, -149)), 0x08);
    check("__fpclassifyf normal", 0, (unsigned)__fpclassifyf(ldexpf(1.0f, -126)), 0x04);
    /* The answer must be exactly 1 for minus infinity, not -1 or some other nonzero value. */
    check("__isinf -inf", 0, (unsigned)__isinf(-INFINITY), 1);
    check("__isnanf", 0, (unsigned)__isnanf(NAN), 1);
    check("__signbit -0", 0, (unsigned)__signbit(-0.0), 1);
}

/* Checks repeatability and range only; no particular sequence of numbers is required. */
static void random_numbers(void) {
    srand(11);
    const int a = rand();
    srand(11);
    check("rand repeats after srand", 0, (unsigned)rand(), (unsigned)a);
    srand48(-5);
    const long b = lrand48();
    srand48(-5);
    check("lrand48 repeats after srand48", 0, (unsigned)lrand48(), (unsigned)b);
    unsigned high = 0;
    for (int i = 0; i < 1000; ++i)
        high |= (unsigned)lrand48() & 0x80000000u;
    check("lrand48 bit 31", 0, high, 0);
}

int math_tests(void) {
    t_checks = 0;
    pointer_results();
    shapes();
    soft_float();
    classification();
    random_numbers();
    return t_checks;
}
