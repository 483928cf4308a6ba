/* The printf family against the host's own snprintf of the same values: every case is
 * formatted by sprintf (arguments from r2), snprintf (from r3) and vsnprintf (a guest
 * va_list), and each result is compared with the host's text of the same format. Cases
 * with a `want` text are where this runtime's answer is its own (no host equivalent);
 * `cut` cases are one conversion whose text is cut at 511 bytes, compared with the host's
 * first 511 bytes. */
#include <android/log.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "harness.h"

enum { K_NONE, K_INT, K_LL, K_DBL, K_STR, K_INT_INT, K_INT_STR, K_INT_LL, K_INT_INT_DBL, K_INT_DBL, K_WSTR, K_PTR, K_INT_PTR };

/* Read by the host at these offsets (t_host_format). */
struct fmt_values {
    int i0, i1;
    long long ll;
    double d;
    const char* s;
    int pad;
};

/* The host's snprintf of the format with the values of the kind; its result. */
int t_host_format(char* out, unsigned size, const char* format, int kind, const struct fmt_values* v);

struct fmt_case {
    const char* format;
    int kind;
    struct fmt_values v;
    const char* want;   /* null: the host's text */
    int cut;            /* the host's text is its first 511 bytes */
};

/* A pointer argument in the `s` field. */
#define PTR(v) {.s = (const char*)(v)}
#define INT_PTR(n, v) {.i0 = (n), .s = (const char*)(v)}

static const unsigned wide_text[] = {72, 233, 0};

static const struct fmt_case cases[] = {
    {"plain text", K_NONE},
    {"%%", K_NONE},
    {"a%%b%%", K_NONE},
    {"%d", K_INT, {.i0 = -42}},
    {"%i", K_INT, {.i0 = 0xdeadbeef}},
    {"%u", K_INT, {.i0 = 0xdeadbeef}},
    {"%x", K_INT, {.i0 = 0xdeadbeef}},
    {"%X", K_INT, {.i0 = 0xdeadbeef}},
    {"%o", K_INT, {.i0 = 0xdeadbeef}},
    {"%u", K_INT, {.i0 = -1}},
    {"%#x", K_INT, {.i0 = 255}},
    {"%#o", K_INT, {.i0 = 8}},
    {"%+d % d", K_INT_INT, {.i0 = 5, .i1 = 6}},
    {"%08d|", K_INT, {.i0 = -17}},
    {"%-8d|", K_INT, {.i0 = -17}},
    {"%8.3d|", K_INT, {.i0 = -17}},
    {"%ld", K_INT, {.i0 = -1}, "-1"},
    {"%lu", K_INT, {.i0 = -1}, "4294967295"},
    {"%zu %td", K_INT_INT, {.i0 = -1, .i1 = -7}, "4294967295 -7"},
    {"%hd", K_INT, {.i0 = 70000}},
    {"%hhd", K_INT, {.i0 = 300}},
    {"%hhu", K_INT, {.i0 = -1}},
    {"%hx", K_INT, {.i0 = -1}},
    {"%c", K_INT, {.i0 = 'Z'}},
    {"[%5c]", K_INT, {.i0 = 'q'}},
    {"%*d", K_INT_INT, {.i0 = -5, .i1 = 42}},
    {"%*d|", K_INT_INT, {.i0 = 6, .i1 = 42}},
    {"%.*d", K_INT_INT, {.i0 = 4, .i1 = 7}},
    {"%.*d", K_INT_INT, {.i0 = -3, .i1 = 7}},
    {"%.*s", K_INT_STR, {.i0 = -1, .s = "whole string"}},
    {"%.*s", K_INT_STR, {.i0 = 3, .s = "whole string"}},
    {"%lld", K_LL, {.ll = 1099511627776LL}},
    {"%lld", K_LL, {.ll = -9223372036854775807LL - 1}},
    {"%llu", K_LL, {.ll = -1LL}},
    {"%llx", K_LL, {.ll = -1LL}},
    {"%jd", K_LL, {.ll = 1LL << 40}},
    {"%qd", K_LL, {.ll = -(1LL << 33)}},
    {"%Ld", K_LL, {.ll = 1LL << 35}},
    {"%d %lld", K_INT_LL, {.i0 = 3, .ll = 0x123456789abcdefLL}},
    {"%e", K_DBL, {.d = 3.14159265358979}},
    {"%f", K_DBL, {.d = -2.5}},
    {"%g", K_DBL, {.d = 1e-10}},
    {"%G", K_DBL, {.d = 1e300}},
    {"%a", K_DBL, {.d = 1.0}},
    {"%A", K_DBL, {.d = -0.1}},
    {"%-08.3f|", K_DBL, {.d = 2.71828}},
    {"%08.3f", K_DBL, {.d = -2.71828}},
    {"%+.0e", K_DBL, {.d = 12345.678}},
    {"%#g", K_DBL, {.d = 2.0}},
    {"%f", K_DBL, {.d = 1.0 / 0.0}},
    {"%f", K_DBL, {.d = -0.0}},
    {"%g", K_DBL, {.d = 4.9406564584124654e-324}},
    {"%Lf", K_DBL, {.d = 0.5}, "0.500000"},
    {"%d %f", K_INT_DBL, {.i0 = 9, .d = 0.25}},
    {"%d %d %f", K_INT_INT_DBL, {.i0 = 1, .i1 = 2, .d = 1.5}},
    {"%s", K_STR, {.s = "ok"}},
    {"%10s|", K_STR, {.s = "ok"}},
    {"%-10s|", K_STR, {.s = "ok"}},
    {"%.2s", K_STR, {.s = "okay"}},
    {"%s", K_STR, {.s = ""}},
    {"%s", K_STR, {.s = 0}, "(null)"},
    {"%.2s", K_STR, {.s = 0}, "(n"},
    {"[%8s]", K_STR, {.s = 0}, "[  (null)]"},
    {"%ls", K_WSTR, {.s = (const char*)wide_text}, "H?"},
    {"%ls", K_WSTR, {.s = 0}, "(null)"},
    {"a%cb", K_INT, {.i0 = 0}, "ab"},
    {"%p", K_PTR, PTR(0x1000)},
    {"%p", K_PTR, PTR(0), "0x0"},
    {"%10p|", K_PTR, PTR(0x1000)},
    {"%-10p|", K_PTR, PTR(0x1000)},
    {"%90p|", K_PTR, PTR(0xdeadbeef)},
    {"%-90p|", K_PTR, PTR(0xdeadbeef)},
    {"%*p|", K_INT_PTR, INT_PTR(12, 0xabc)},
    {"%*p|", K_INT_PTR, INT_PTR(-12, 0xabc)},
    {"%3p|", K_PTR, PTR(0x12345)},
    {"%010p|", K_PTR, PTR(0x1f)},
    {"%-010p|", K_PTR, PTR(0x1f)},
    {"%.6p|", K_PTR, PTR(0x1f)},
    {"%12.6p|", K_PTR, PTR(0x1f)},
    {"%012.6p|", K_PTR, PTR(0x1f)},
    {"%8p|", K_PTR, PTR(0), "     0x0|"},
    {"%-6p|", K_PTR, PTR(0), "0x0   |"},
    {"%+p", K_PTR, PTR(0x10), "0x10"},
    {"% 6p|", K_PTR, PTR(0x10), "  0x10|"},
    {"%#p", K_PTR, PTR(0x10), "0x10"},
    {"%'p", K_PTR, PTR(0x10), "0x10"},
    {"%3000p", K_PTR, PTR(0x10), .cut = 1},
    {"%-3000p", K_PTR, PTR(0x10), .cut = 1},
    {"%1$d", K_INT, {.i0 = 7}, "%$d"},
    {"%y%C", K_INT, {.i0 = 7}, "%y%C"},
    {"%-%", K_NONE, {}, "%%"},
    {"end %", K_NONE, {}, "end "},
    {"end %-08.", K_NONE, {}, "end "},
    {"%600d", K_INT, {.i0 = 1},
     "                                                                                "
     "                                                                                "
     "                                                                                "
     "                                                                                "
     "                                                                                "
     "                                                                                "
     "                               "},
    /* Widths and precisions beyond what the host is given as they are. */
    {"%3000d", K_INT, {.i0 = -5}, .cut = 1},
    {"%-3000d", K_INT, {.i0 = -5}, .cut = 1},
    {"%03000d", K_INT, {.i0 = -5}, .cut = 1},
    {"%.3000d", K_INT, {.i0 = -5}, .cut = 1},
    {"%4300.4000d", K_INT, {.i0 = 7}, .cut = 1},
    {"%-4300.4000x", K_INT, {.i0 = 0xbeef}, .cut = 1},
    {"%#.3000o", K_INT, {.i0 = 8}, .cut = 1},
    {"%+.3000lld", K_LL, {.ll = 1LL << 40}, .cut = 1},
    {"% 2500.2100hd", K_INT, {.i0 = 70000}, .cut = 1},
    {"%3000c", K_INT, {.i0 = 'q'}, .cut = 1},
    {"%-3000c", K_INT, {.i0 = 'q'}, .cut = 1},
    {"%.3000c", K_INT, {.i0 = 'q'}, .cut = 1},
    {"%.3000f", K_DBL, {.d = 1.0 / 3.0}, .cut = 1},
    {"%3000.2500f", K_DBL, {.d = 1.0 / 3.0}, .cut = 1},
    {"%.5000e", K_DBL, {.d = 4.9406564584124654e-324}, .cut = 1},
    {"%-4000.3000E", K_DBL, {.d = -1.25e300}, .cut = 1},
    {"%#.3000g", K_DBL, {.d = 1e-300}, .cut = 1},
    {"%#.3000G", K_DBL, {.d = 123.5}, .cut = 1},
    {"%.3000g", K_DBL, {.d = 1.0 / 3.0}, .cut = 1},
    {"%.3000a", K_DBL, {.d = -0.1}, .cut = 1},
    {"%04000f", K_DBL, {.d = -1.5}, .cut = 1},
    {"%3000.2600f", K_DBL, {.d = 0.0 / 0.0}, .cut = 1},
    {"%-2600.2600F", K_DBL, {.d = -1.0 / 0.0}, .cut = 1},
    {"%2600.2600e", K_DBL, {.d = 1.0 / 0.0}, .cut = 1},
};

#define CALL_KIND(r, c, CALL)                                         \
    switch ((c)->kind) {                                              \
    case K_NONE: r = CALL((c)->format); break;                        \
    case K_INT: r = CALL((c)->format, (c)->v.i0); break;              \
    case K_LL: r = CALL((c)->format, (c)->v.ll); break;               \
    case K_DBL: r = CALL((c)->format, (c)->v.d); break;               \
    case K_STR: case K_WSTR: case K_PTR: r = CALL((c)->format, (c)->v.s); break; \
    case K_INT_PTR: r = CALL((c)->format, (c)->v.i0, (c)->v.s); break; \
    case K_INT_INT: r = CALL((c)->format, (c)->v.i0, (c)->v.i1); break; \
    case K_INT_STR: r = CALL((c)->format, (c)->v.i0, (c)->v.s); break; \
    case K_INT_LL: r = CALL((c)->format, (c)->v.i0, (c)->v.ll); break; \
    case K_INT_INT_DBL: r = CALL((c)->format, (c)->v.i0, (c)->v.i1, (c)->v.d); break; \
    case K_INT_DBL: r = CALL((c)->format, (c)->v.i0, (c)->v.d); break; \
    default: r = -100; break;                                         \
    }

static char out[1024];

static int through_va_list(char* buf, unsigned size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = vsnprintf(buf, size, format, ap);
    va_end(ap);
    return r;
}

#define SPRINTF(...) sprintf(out, __VA_ARGS__)
#define SNPRINTF(...) snprintf(out, sizeof out, __VA_ARGS__)
#define VSNPRINTF(...) through_va_list(out, sizeof out, __VA_ARGS__)

static void check_result(const char* form, int index, int r, const char* want) {
    check_str(form, index, out, want);
    check(form, index, (unsigned)r, (unsigned)strlen(want));
}

int stdio_format_tests(void) {
    t_checks = 0;
    char host[1024];
    for (unsigned i = 0; i < COUNT(cases); ++i) {
        const struct fmt_case* c = &cases[i];
        const char* want = c->want;
        if (!want) {
            int n = t_host_format(host, c->cut ? 512 : sizeof host, c->format, c->kind, &c->v);
            unsigned kept = c->cut && n > 511 ? 511 : (unsigned)n;
            check("host length", (int)i, (unsigned)strlen(host), kept);
            want = host;
        }
        int r;
        memset(out, 0x55, sizeof out);
        CALL_KIND(r, c, SPRINTF);
        check_result("sprintf", (int)i, r, want);
        memset(out, 0x55, sizeof out);
        CALL_KIND(r, c, SNPRINTF);
        check_result("snprintf", (int)i, r, want);
        memset(out, 0x55, sizeof out);
        CALL_KIND(r, c, VSNPRINTF);
        check_result("vsnprintf", (int)i, r, want);
    }
    return t_checks;
}

/* A va_list that starts 8-aligned: "%d %lld" reads the int at P and the 64-bit value at
 * P + 8, stepping over the word between. */
int stdio_va_list_alignment(void) {
    t_checks = 0;
    static unsigned long long storage[3];
    unsigned* words = (unsigned*)storage;
    words[0] = 7;
    words[1] = 0xdeadbeef;
    words[2] = 0x89abcdef;
    words[3] = 0x01234567;
    va_list ap;
    void* p = words;
    memcpy(&ap, &p, sizeof p);
    int r = vsnprintf(out, sizeof out, "%d %lld", ap);
    check_str("aligned va_list", 0, out, "7 81985529216486895");
    check("aligned va_list length", 0, (unsigned)r, 19);
    /* The handler leaves the va_list word as it was. */
    check("va_list unchanged", 0, *(unsigned*)&ap, (unsigned)words);
    return t_checks;
}

/* snprintf cuts; the length is the full one. %n stores the length so far with its width. */
int stdio_format_sizes(void) {
    t_checks = 0;
    char b[8];
    memset(b, 'x', sizeof b);
    check("snprintf cut", 0, (unsigned)snprintf(b, 4, "%s", "0123456789"), 10);
    check_mem("snprintf cut bytes", 0, b, "012\0xxxx", 8);
    memset(b, 'x', sizeof b);
    check("snprintf size 0", 0, (unsigned)snprintf(b, 0, "%d", 1234567890), 10);
    check_mem("snprintf size 0 bytes", 0, b, "xxxxxxxx", 8);
    check("snprintf size 1", 0, (unsigned)snprintf(b, 1, "abc"), 3);
    check("snprintf size 1 zero", 0, (unsigned char)b[0], 0);

    static const struct {
        const char* format;
        unsigned width;
    } counts[] = {{"abc%hhn", 1}, {"abc%hn", 2}, {"abc%n", 4}, {"abc%ln", 4}, {"abc%lln", 8}, {"abc%jn", 8}};
    for (unsigned i = 0; i < COUNT(counts); ++i) {
        unsigned char store[12];
        memset(store, 0xee, sizeof store);
        int r = sprintf(out, counts[i].format, store + 2);
        unsigned char want[12];
        memset(want, 0xee, sizeof want);
        memset(want + 2, 0, counts[i].width);
        want[2] = 3;
        check("%n result", (int)i, (unsigned)r, 3);
        check_mem("%n store", (int)i, store, want, sizeof store);
    }
    /* A null %n pointer stores nothing. */
    check("%n null", 0, (unsigned)sprintf(out, "ab%n", (int*)0), 2);

    char* copy = 0;
    int n = asprintf(&copy, "%s-%d", "heap", 12);
    check("asprintf length", 0, (unsigned)n, 7);
    check_str("asprintf text", 0, copy, "heap-12");
    return t_checks;
}

/* The fortify forms with "%s" of text into a 64-byte area: which 0 is __vsprintf_chk with
 * the object size, 1 is __vsnprintf_chk with the size and the object size. */
char stdio_chk_area[64];

static int vsprintf_chk_via(unsigned object_size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = __vsprintf_chk(stdio_chk_area, 1, object_size, format, ap);
    va_end(ap);
    return r;
}

static int vsnprintf_chk_via(unsigned size, unsigned object_size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = __vsnprintf_chk(stdio_chk_area, size, 1, object_size, format, ap);
    va_end(ap);
    return r;
}

int stdio_chk_call(int which, unsigned size, unsigned object_size, const char* text) {
    memset(stdio_chk_area, 'x', sizeof stdio_chk_area);
    return which == 0 ? vsprintf_chk_via(object_size, "%s", text) : vsnprintf_chk_via(size, object_size, "%s", text);
}

/* One call of the printf family for the host's checks of large texts: form 0 snprintf,
 * 1 vsnprintf, 2 __vsnprintf_chk (the object size is the size), 3 sprintf, 4 asprintf
 * (the copy's address goes to the word at `to`), 5 fprintf to the FILE at `to`,
 * 6 __android_log_print. The value goes twice: kind 0 an int, 1 a double (lo, hi), 2 the
 * string at lo. The guest errno after the call is left in stdio_large_errno. */
int stdio_large_errno;

static int vsnprintf_chk_to(char* to, unsigned size, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int r = __vsnprintf_chk(to, size, 0, size, format, ap);
    va_end(ap);
    return r;
}

#define LARGE_CALL(r, CALL, ...)                      \
    switch (kind) {                                   \
    case 0: r = CALL(__VA_ARGS__, (int)lo, (int)lo); break; \
    case 1: r = CALL(__VA_ARGS__, d, d); break;       \
    default: r = CALL(__VA_ARGS__, s, s); break;      \
    }

int stdio_large_call(int form, const char* format, int kind, unsigned lo, unsigned hi, char* to, unsigned size) {
    unsigned long long bits = (unsigned long long)hi << 32 | lo;
    double d;
    memcpy(&d, &bits, sizeof d);
    const char* s = (const char*)lo;
    int r = -100;
    errno = 0;
    switch (form) {
    case 0: LARGE_CALL(r, snprintf, to, size, format); break;
    case 1: LARGE_CALL(r, through_va_list, to, size, format); break;
    case 2: LARGE_CALL(r, vsnprintf_chk_to, to, size, format); break;
    case 3: LARGE_CALL(r, sprintf, to, format); break;
    case 4: LARGE_CALL(r, asprintf, (char**)to, format); break;
    case 5: LARGE_CALL(r, fprintf, (FILE*)to, format); break;
    case 6: LARGE_CALL(r, __android_log_print, ANDROID_LOG_INFO, "large", format); break;
    }
    stdio_large_errno = errno;
    return r;
}
