/* sscanf and vsscanf: stored widths, widths of fields, sets, %n, suppression, and the
 * formats the engine refuses. */
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "harness.h"

static int scan_va_list(const char* s, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = vsscanf(s, format, ap);
    va_end(ap);
    return r;
}

/* One conversion into the middle of a 16-byte area of 0xee: the count and the bytes. */
struct store_case {
    const char* input;
    const char* format;
    int count;
    unsigned width;               /* bytes stored */
    unsigned char want[8];        /* their little-endian value */
};

static const struct store_case stores[] = {
    {"12", "%ld", 1, 4, {12}},
    {"-1", "%d", 1, 4, {0xff, 0xff, 0xff, 0xff}},
    {"300", "%hhd", 1, 1, {44}},
    {"70000", "%hd", 1, 2, {0x70, 0x11}},
    {"4294967295", "%zu", 1, 4, {0xff, 0xff, 0xff, 0xff}},
    {"-2", "%td", 1, 4, {0xfe, 0xff, 0xff, 0xff}},
    {"1099511627776", "%Ld", 1, 8, {0, 0, 0, 0, 0, 1}},
    {"1099511627776", "%jd", 1, 8, {0, 0, 0, 0, 0, 1}},
    {"-1", "%lld", 1, 8, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
    {"ff", "%qx", 1, 8, {0xff}},
    {"3.5", "%lf", 1, 8, {0, 0, 0, 0, 0, 0, 0x0c, 0x40}},
    {"3.5", "%Lf", 1, 8, {0, 0, 0, 0, 0, 0, 0x0c, 0x40}},
    {"3.5", "%f", 1, 4, {0, 0, 0x60, 0x40}},
    {"0x12345678", "%p", 1, 4, {0x78, 0x56, 0x34, 0x12}},
    {"deadbeef", "%p", 1, 4, {0xef, 0xbe, 0xad, 0xde}},
    {"12345", "%3d", 1, 4, {123}},
    {"abcdef", "%3c", 1, 3, {'a', 'b', 'c'}},
    {"hello world", "%s", 1, 6, {'h', 'e', 'l', 'l', 'o', 0}},
    {"hello", "%2s", 1, 3, {'h', 'e', 0}},
    {"aabbcx", "%[a-c]", 1, 6, {'a', 'a', 'b', 'b', 'c', 0}},
    {"]]x", "%[]]", 1, 3, {']', ']', 0}},
    {"xyz", "%[^z]", 1, 3, {'x', 'y', 0}},
    {"abc", "abc%n", 0, 4, {3}},
    {"abc", "abc%hhn", 0, 1, {3}},
    {"", "%d", -1, 0, {0}},
    {"x", "%d", 0, 0, {0}},
};

int stdio_scan_stores(void) {
    t_checks = 0;
    for (unsigned i = 0; i < COUNT(stores); ++i) {
        const struct store_case* c = &stores[i];
        for (int form = 0; form < 2; ++form) {
            unsigned char area[16] __attribute__((aligned(8)));
            memset(area, 0xee, sizeof area);
            int r = form == 0 ? sscanf(c->input, c->format, area + 8) : scan_va_list(c->input, c->format, area + 8);
            unsigned char want[16];
            memset(want, 0xee, sizeof want);
            memcpy(want + 8, c->want, c->width);
            check(form == 0 ? "sscanf count" : "vsscanf count", (int)i, (unsigned)r, (unsigned)c->count);
            check_mem(form == 0 ? "sscanf store" : "vsscanf store", (int)i, area, want, sizeof area);
        }
    }
    return t_checks;
}

int stdio_scan_forms(void) {
    t_checks = 0;
    long l = 0;
    double d = 0;
    check("%ld %lf", 0, (unsigned)sscanf("12 3.5", "%ld %lf", &l, &d), 2);
    check("%ld", 0, (unsigned)l, 12);
    check64("%lf", 0, double_bits(d), double_bits(3.5));

    int a = -1, b = -1;
    check("%*d %d", 0, (unsigned)sscanf("5 6", "%*d %d", &a, &b), 1);
    check("%*d %d value", 0, (unsigned)a, 6);
    check("%*d %d second pointer unused", 0, (unsigned)b, (unsigned)-1);

    char word[8];
    int n = -1;
    check("%%", 0, (unsigned)sscanf("100% done", "%d%% %4s%n", &a, word, &n), 2);
    check("%% int", 0, (unsigned)a, 100);
    check_str("%% word", 0, word, "done");
    check("%% n", 0, (unsigned)n, 9);

    /* Stack and register arguments in the same call: six pointers. */
    int v[6] = {0};
    check("six", 0, (unsigned)sscanf("1 2 3 4 5 6", "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 6);
    for (int i = 0; i < 6; ++i)
        check("six value", i, (unsigned)v[i], (unsigned)i + 1);

    /* 24 conversions are the most the engine passes. */
    int w[25];
    memset(w, 0, sizeof w);
    const char* in24 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25";
    int r = sscanf(in24, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &w[0], &w[1],
                   &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8], &w[9], &w[10], &w[11], &w[12], &w[13], &w[14],
                   &w[15], &w[16], &w[17], &w[18], &w[19], &w[20], &w[21], &w[22], &w[23]);
    check("24 conversions", 0, (unsigned)r, 24);
    check("24th value", 0, (unsigned)w[23], 24);
    return t_checks;
}

/* Refused formats: -1 and nothing stored. */
int stdio_scan_refusals(void) {
    t_checks = 0;
    int w[25];
    char* allocated = (char*)0x1234;
    static const char* formats[] = {
        "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d",
        "%ms",
        "%m[a-z]",
        "%5ms",
        "%1$d",
    };
    for (unsigned i = 0; i < COUNT(formats); ++i) {
        memset(w, 0, sizeof w);
        int r = i == 0 ? sscanf("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25", formats[i],
                                &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8], &w[9], &w[10], &w[11],
                                &w[12], &w[13], &w[14], &w[15], &w[16], &w[17], &w[18], &w[19], &w[20], &w[21],
                                &w[22], &w[23], &w[24])
                       : i == 4 ? sscanf("7", formats[i], &w[0]) : sscanf("abc", formats[i], &allocated);
        check("refused", (int)i, (unsigned)r, (unsigned)-1);
        check("nothing stored", (int)i, (unsigned)w[0], 0);
    }
    check("no allocation", 0, (unsigned)allocated, 0x1234);
    return t_checks;
}
