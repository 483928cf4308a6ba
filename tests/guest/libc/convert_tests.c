/* Number conversions: bases, overflow with errno, end pointers; narrow and wide. */
#include <errno.h>
#include <locale.h>
#include <stdlib.h>
#include <wchar.h>

#include "harness.h"

long long strtoll_l(const char* s, char** endptr, int base, locale_t locale);
unsigned long long strtoull_l(const char* s, char** endptr, int base, locale_t locale);
long double strtold_l(const char* s, char** endptr, locale_t locale);
long long strtoimax(const char* s, char** endptr, int base);
unsigned long long strtoumax(const char* s, char** endptr, int base);

#define NO_END 0xFFFFu

/* One integer conversion case: text, base, value, errno, end offset. */
struct int_case {
    /* One layout serves all four tables. The value is a bit pattern, which the 32-bit checks cut
       to its low word. The end is an offset in characters from the start of the text, and stays 0
       when nothing was converted, even if blanks or a sign came first. */
    const char* text;
    int base;
    unsigned long long value;
    int err;
    unsigned end;
};

/* The guest's long has 32 bits, so results clamp to 0x7FFFFFFF or 0x80000000 with ERANGE, and the
   end still lies behind all the digits. With "0x" only the zero counts, so the end is 1. "078" in
   base 0 is octal and stops at the 8, giving 7. Bases 1 and 37 are outside 2 to 36 and give
   EINVAL. */
static const struct int_case strtol_cases[] = {
    {"2147483647", 10, 0x7FFFFFFF, 0, 10},
    {"4294967296", 10, 0x7FFFFFFF, ERANGE, 10},
    {"-2147483649", 10, 0x80000000, ERANGE, 11},
    {"-2147483648", 10, 0x80000000, 0, 11},
    {"99999999999999999999", 10, 0x7FFFFFFF, ERANGE, 20},
    {"-99999999999999999999", 10, 0x80000000, ERANGE, 21},
    {"  -42xyz", 10, (unsigned)-42, 0, 5},
    {"\t\n+17 ", 10, 17, 0, 5},
    {"0x1F", 16, 31, 0, 4},
    {"0x1F", 0, 31, 0, 4},
    {"0X1f", 0, 31, 0, 4},
    {"0x", 16, 0, 0, 1},
    {"077", 0, 63, 0, 3},
    {"078", 0, 7, 0, 2},
    {"089", 10, 89, 0, 3},
    {"zZ", 36, 35 * 36 + 35, 0, 2},
    {"1010102", 2, 42, 0, 6},
    {"", 10, 0, 0, 0},
    {"junk", 10, 0, 0, 0},
    {"-", 10, 0, 0, 0},
    {"12", 1, 0, EINVAL, 0},
    {"12", 37, 0, EINVAL, 0},
    {"3,14", 10, 3, 0, 1},
};

/* A minus sign negates modulo 2^32 and is no error by itself: "-1" gives 0xFFFFFFFF and
   "-4294967295" gives 1. ERANGE depends on the magnitude alone, so "-4294967296" clamps to
   0xFFFFFFFF. */
static const struct int_case strtoul_cases[] = {
    {"4294967295", 10, 0xFFFFFFFF, 0, 10},
    {"4294967296", 10, 0xFFFFFFFF, ERANGE, 10},
    {"-1", 10, 0xFFFFFFFF, 0, 2},
    {"-4294967295", 10, 1, 0, 11},
    {"-4294967296", 10, 0xFFFFFFFF, ERANGE, 11},
    {"99999999999999999999", 10, 0xFFFFFFFF, ERANGE, 20},
    {" -0", 10, 0, 0, 3},
    {"0xFFFFFFFF", 0, 0xFFFFFFFF, 0, 10},
    {"0x100000000", 0, 0xFFFFFFFF, ERANGE, 11},
    {"junk", 0, 0, 0, 0},
    {"7", 99, 0, EINVAL, 0},
};

/* The limits are those of 64 bits. "4294967296" must come through whole here, while the same text
   overflows in the strtol table. */
static const struct int_case strtoll_cases[] = {
    {"9223372036854775807", 10, 0x7FFFFFFFFFFFFFFFull, 0, 19},
    {"9223372036854775808", 10, 0x7FFFFFFFFFFFFFFFull, ERANGE, 19},
    {"-9223372036854775808", 10, 0x8000000000000000ull, 0, 20},
    {"-9223372036854775809", 10, 0x8000000000000000ull, ERANGE, 20},
    {"0x123456789abcdef", 0, 0x123456789abcdefull, 0, 17},
    {"-5", 10, (unsigned long long)-5ll, 0, 2},
    {"4294967296", 10, 0x100000000ull, 0, 10},
};

static const struct int_case strtoull_cases[] = {
    {"18446744073709551615", 10, 0xFFFFFFFFFFFFFFFFull, 0, 20},
    {"18446744073709551616", 10, 0xFFFFFFFFFFFFFFFFull, ERANGE, 20},
    {"-1", 10, 0xFFFFFFFFFFFFFFFFull, 0, 2},
    {"0x8000000000000000", 16, 0x8000000000000000ull, 0, 18},
};

/* The end must point into the text. A function that stored no end leaves the caller's start value,
   whose distance from the text cannot match the expected offset. */
static void check_end(const char* label, int i, const char* text, const char* end, unsigned want) {
    check(label, i, (unsigned)(end - text), want);
}

int libc_test_convert(void) {
    t_checks = 0;
    for (unsigned i = 0; i < COUNT(strtol_cases); ++i) {
        const struct int_case* c = &strtol_cases[i];
        /* The start value is neither null nor inside the text, so a missing store shows up in the
           end check, also for the rows that expect offset 0. */
        char* end = (char*)1;
        /* A successful conversion leaves errno as it was, so an ERANGE from the row before would
           otherwise be read again. */
        errno = 0;
        long v = strtol(c->text, &end, c->base);
        /* errno is copied before the check calls, so nothing they do can change the value under
           test. */
        int e = errno;
        check("strtol", (int)i, (unsigned)v, (unsigned)c->value);
        check("strtol errno", (int)i, (unsigned)e, (unsigned)c->err);
        check_end("strtol end", (int)i, c->text, end, c->end);
    }
    /* No end pointer: nothing is stored. */
    errno = 0;
    check("strtol no endptr", 0, (unsigned)strtol("123", 0, 10), 123);

    for (unsigned i = 0; i < COUNT(strtoul_cases); ++i) {
        const struct int_case* c = &strtoul_cases[i];
        char* end = 0;
        errno = 0;
        unsigned long v = strtoul(c->text, &end, c->base);
        int e = errno;
        check("strtoul", (int)i, (unsigned)v, (unsigned)c->value);
        check("strtoul errno", (int)i, (unsigned)e, (unsigned)c->err);
        check_end("strtoul end", (int)i, c->text, end, c->end);
    }
    for (unsigned i = 0; i < COUNT(strtoll_cases); ++i) {
        const struct int_case* c = &strtoll_cases[i];
        /* Each of the three functions gets an end pointer of its own, so none can pass on what
           another one stored. */
        char *end = 0, *end2 = 0, *end3 = 0;
        errno = 0;
        long long v = strtoll(c->text, &end, c->base);
        int e = errno;
        check64("strtoll", (int)i, (unsigned long long)v, c->value);
        check("strtoll errno", (int)i, (unsigned)e, (unsigned)c->err);
        check_end("strtoll end", (int)i, c->text, end, c->end);
        check64("strtoimax", (int)i, (unsigned long long)strtoimax(c->text, &end2, c->base), c->value);
        check_end("strtoimax end", (int)i, c->text, end2, c->end);
        /* The locale argument is 0 in every _l call of these tests, and the results must equal
           those of the plain functions. */
        check64("strtoll_l", (int)i, (unsigned long long)strtoll_l(c->text, &end3, c->base, 0), c->value);
        check_end("strtoll_l end", (int)i, c->text, end3, c->end);
    }
    for (unsigned i = 0; i < COUNT(strtoull_cases); ++i) {
        const struct int_case* c = &strtoull_cases[i];
        char *end = 0, *end2 = 0;
        errno = 0;
        unsigned long long v = strtoull(c->text, &end, c->base);
        int e = errno;
        check64("strtoull", (int)i, v, c->value);
        check("strtoull errno", (int)i, (unsigned)e, (unsigned)c->err);
        check_end("strtoull end", (int)i, c->text, end, c->end);
        check64("strtoumax", (int)i, strtoumax(c->text, &end2, c->base), c->value);
        /* The null end pointer is part of the case: only the value is compared. */
        check64("strtoull_l", (int)i, strtoull_l(c->text, 0, c->base, 0), c->value);
    }

    check("atoi", 0, (unsigned)atoi("  -123abc"), (unsigned)-123);
    check("atoi junk", 0, (unsigned)atoi("x1"), 0);
    check("atol", 0, (unsigned)atol("2147483647"), 0x7FFFFFFF);
    /* 4294967297 is 2^32 + 1, and the expected result is its low word, 1. strtol would clamp the
       same text to 0x7FFFFFFF. */
    check("atol wraps", 0, (unsigned)atol("4294967297"), 1);
    /* The value needs more than 32 bits, so a result passed through a 32-bit long would fail. */
    check64("atoll", 0, (unsigned long long)atoll("-9000000000"), (unsigned long long)-9000000000ll);

    /* Floating point: the decimal point is '.', whatever the host process's locale. */
    static const struct {
        /* "3,14" ends at the comma with 3.0. "1e400" overflows to infinity and "1e-400" underflows
           to zero, both with ERANGE, whereas the text "inf" is a valid infinity without an error.
           "0x1p4" is hexadecimal with a binary exponent: 1 * 2^4 = 16. */
        const char* text;
        double value;
        int err;
        unsigned end;
    } dbl[] = {
        {"3.14", 3.14, 0, 4},     {"3,14", 3.0, 0, 1},        {"  -0.5x", -0.5, 0, 6},
        {"1e400", __builtin_inf(), ERANGE, 5}, {"0x1p4", 16.0, 0, 5},   {"1.5e3", 1500.0, 0, 5},
        {"inf", __builtin_inf(), 0, 3},     {"", 0.0, 0, 0},            {"1e-400", 0.0, ERANGE, 6},
    };
    for (unsigned i = 0; i < COUNT(dbl); ++i) {
        char* end = 0;
        errno = 0;
        double v = strtod(dbl[i].text, &end);
        int e = errno;
        /* Comparing bit patterns is stricter than ==, which treats 0.0 and -0.0 as equal. */
        check64("strtod", (int)i, double_bits(v), double_bits(dbl[i].value));
        check("strtod errno", (int)i, (unsigned)e, (unsigned)dbl[i].err);
        check_end("strtod end", (int)i, dbl[i].text, end, dbl[i].end);
        /* The reset keeps the strtold end check from passing on the pointer strtod left behind. */
        end = 0;
        /* The long double is narrowed to double, since the table holds its reference values as
           doubles. */
        check64("strtold", (int)i, double_bits((double)strtold(dbl[i].text, &end)), double_bits(dbl[i].value));
        check_end("strtold end", (int)i, dbl[i].text, end, dbl[i].end);
        check64("strtold_l", (int)i, double_bits((double)strtold_l(dbl[i].text, 0, 0)), double_bits(dbl[i].value));
    }
    static const struct {
        /* "1e50" fits a double but not a float, so strtof must report the overflow by float
           limits. */
        const char* text;
        float value;
        int err;
        unsigned end;
    } flt[] = {{"2.5", 2.5f, 0, 3}, {"1e50", __builtin_inff(), ERANGE, 4}, {"0,75", 0.0f, 0, 1}, {"-7.25e1", -72.5f, 0, 7}};
    for (unsigned i = 0; i < COUNT(flt); ++i) {
        char* end = 0;
        errno = 0;
        float v = strtof(flt[i].text, &end);
        int e = errno;
        check("strtof", (int)i, float_bits(v), float_bits(flt[i].value));
        check("strtof errno", (int)i, (unsigned)e, (unsigned)flt[i].err);
        check_end("strtof end", (int)i, flt[i].text, end, flt[i].end);
    }
    check64("atof", 0, double_bits(atof("2.75")), double_bits(2.75));
    check64("atof comma", 0, double_bits(atof("2,75")), double_bits(2.0));
    return t_checks;
}

int libc_test_wide_convert(void) {
    t_checks = 0;
    static const struct {
        /* Offsets count wide characters, not bytes. In "  0x7f!" two blanks and four characters
           are consumed, so the end is 6. */
        const wchar_t* text;
        int base;
        unsigned value;
        int err;
        unsigned end;
    } wl[] = {
        {L"2147483647", 10, 0x7FFFFFFF, 0, 10},   {L"2147483648", 10, 0x7FFFFFFF, ERANGE, 10},
        {L"-2147483649", 10, 0x80000000, ERANGE, 11}, {L"  0x7f!", 0, 127, 0, 6},
        {L"", 10, 0, 0, 0},
    };
    for (unsigned i = 0; i < COUNT(wl); ++i) {
        wchar_t* end = 0;
        errno = 0;
        long v = wcstol(wl[i].text, &end, wl[i].base);
        int e = errno;
        check("wcstol", (int)i, (unsigned)v, wl[i].value);
        check("wcstol errno", (int)i, (unsigned)e, (unsigned)wl[i].err);
        check("wcstol end", (int)i, (unsigned)(end - wl[i].text), wl[i].end);
    }
    static const struct {
        /* As in the narrow table, a minus sign wraps modulo 2^32: "-2" gives 0xFFFFFFFE with no
           error. */
        const wchar_t* text;
        unsigned value;
        int err;
    } wul[] = {{L"4294967295", 0xFFFFFFFF, 0}, {L"4294967296", 0xFFFFFFFF, ERANGE}, {L"-1", 0xFFFFFFFF, 0}, {L"-2", 0xFFFFFFFE, 0}};
    for (unsigned i = 0; i < COUNT(wul); ++i) {
        errno = 0;
        unsigned long v = wcstoul(wul[i].text, 0, 10);
        int e = errno;
        check("wcstoul", (int)i, (unsigned)v, wul[i].value);
        check("wcstoul errno", (int)i, (unsigned)e, (unsigned)wul[i].err);
    }
    wchar_t* end = 0;
    errno = 0;
    /* The text is one below the 64-bit minimum, so the result clamps to that minimum and errno
       becomes ERANGE. */
    long long ll = wcstoll(L"-9223372036854775809", &end, 10);
    int e = errno;
    check64("wcstoll", 0, (unsigned long long)ll, 0x8000000000000000ull);
    check("wcstoll errno", 0, (unsigned)e, ERANGE);
    check64("wcstoull", 0, wcstoull(L"0x123456789", &end, 16), 0x123456789ull);
    /* Reads the character at the end pointer: the terminator there means the whole text was
       consumed. */
    check("wcstoull end", 0, (unsigned)(*end), 0);
    const wchar_t* d = L"2.5e-3,1";
    check64("wcstod", 0, double_bits(wcstod(d, &end)), double_bits(2.5e-3));
    /* The exponent belongs to the number, so the six characters of "2.5e-3" are consumed and the
       comma stops the scan. */
    check("wcstod end", 0, (unsigned)(end - d), 6);
    const wchar_t* f = L"1,5";
    check("wcstof", 0, float_bits(wcstof(f, &end)), float_bits(1.0f));
    check("wcstof end", 0, (unsigned)(end - f), 1);
    return t_checks;
}
