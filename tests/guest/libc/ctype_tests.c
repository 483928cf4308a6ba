/* Character classes (ASCII only) for every byte, the class and case tables read through
 * relocations, wide classes, wctype and btowc/wctob. */
#include <ctype.h>
#include <wctype.h>

#include "harness.h"

struct range {
    /* Both ends are inclusive, so a single character is written with lo equal to hi. */
    int lo, hi;
};
/* The reference classes, one list of ranges each, in the order of the mask bits. */
static const struct range r_alnum[] = {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}};
static const struct range r_alpha[] = {{'A', 'Z'}, {'a', 'z'}};
static const struct range r_blank[] = {{9, 9}, {32, 32}};
static const struct range r_cntrl[] = {{0, 31}, {127, 127}};
static const struct range r_digit[] = {{'0', '9'}};
static const struct range r_graph[] = {{33, 126}};
static const struct range r_lower[] = {{'a', 'z'}};
static const struct range r_print[] = {{32, 126}};
/* These are the gaps that digits and letters leave in 33 to 126, so punct and alnum together make
   up graph. */
static const struct range r_punct[] = {{33, 47}, {58, 64}, {91, 96}, {123, 126}};
static const struct range r_space[] = {{9, 13}, {32, 32}};
static const struct range r_upper[] = {{'A', 'Z'}};
static const struct range r_xdigit[] = {{'0', '9'}, {'A', 'F'}, {'a', 'f'}};

/* The row number is the bit number in every class mask. The enum, wide_fns and the list of names
   follow the same order, so a row can only be moved or added in all of them together. */
static const struct {
    const struct range* ranges;
    unsigned count;
    int (*fn)(int);
} classes[] = {
    {r_alnum, COUNT(r_alnum), isalnum}, {r_alpha, COUNT(r_alpha), isalpha}, {r_blank, COUNT(r_blank), isblank},
    {r_cntrl, COUNT(r_cntrl), iscntrl}, {r_digit, COUNT(r_digit), isdigit}, {r_graph, COUNT(r_graph), isgraph},
    {r_lower, COUNT(r_lower), islower}, {r_print, COUNT(r_print), isprint}, {r_punct, COUNT(r_punct), ispunct},
    {r_space, COUNT(r_space), isspace}, {r_upper, COUNT(r_upper), isupper}, {r_xdigit, COUNT(r_xdigit), isxdigit},
};
/* The values serve both as indexes into classes and as shift counts. */
enum { ALNUM, ALPHA, BLANK, CNTRL, DIGIT, GRAPH, LOWER, PRINT, PUNCT, SPACE, UPPER, XDIGIT };

/* No range starts below 0 or ends above 127, so EOF and values from 128 up belong to no class. */
static int in_class(int k, int c) {
    for (unsigned i = 0; i < classes[k].count; ++i)
        if (c >= classes[k].ranges[i].lo && c <= classes[k].ranges[i].hi)
            return 1;
    return 0;
}

/* For 'A' the bits 0, 1, 5, 7, 10 and 11 are set (alnum, alpha, graph, print, upper, xdigit),
   which makes 0xCA3. */
static unsigned want_mask(int c) {
    unsigned m = 0;
    for (int k = 0; k < (int)COUNT(classes); ++k)
        m |= (unsigned)in_class(k, c) << k;
    return m;
}

/* The bits of the _ctype_ table for c, from the reference classes. */
static unsigned want_ctype_bits(int c) {
    unsigned b = 0;
    if (in_class(UPPER, c))
        b |= _CTYPE_U;
    if (in_class(LOWER, c))
        b |= _CTYPE_L;
    if (in_class(DIGIT, c))
        b |= _CTYPE_N;
    if (in_class(SPACE, c))
        b |= _CTYPE_S;
    if (in_class(PUNCT, c))
        b |= _CTYPE_P;
    if (in_class(CNTRL, c))
        b |= _CTYPE_C;
    /* Only the hex letters get this bit. A digit is also in XDIGIT but carries just the digit bit,
       as the expected 0x04 for '0' shows. */
    if (in_class(XDIGIT, c) && in_class(ALPHA, c))
        b |= _CTYPE_X;
    /* The table marks the space alone, so this cannot use the BLANK class, which also holds the
       tab. */
    if (c == ' ')
        b |= _CTYPE_B;
    return b;
}

int libc_test_ctype(void) {
    t_checks = 0;
    /* -1 (EOF), every byte, and values beyond a byte. */
    for (int c = -1; c <= 256; ++c) {
        /* The class functions may return any nonzero value for yes, so each result is reduced to 0
           or 1 before it is shifted to its bit. */
        unsigned got = 0;
        for (int k = 0; k < (int)COUNT(classes); ++k)
            got |= (unsigned)(classes[k].fn(c) != 0) << k;
        check("class mask", c, got, want_mask(c));
        int lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
        int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
        check("tolower", c, (unsigned)tolower(c), (unsigned)lower);
        check("toupper", c, (unsigned)toupper(c), (unsigned)upper);
    }
    /* The low bytes of 0x141 and 0x80000041 are 'A', and that of 0x161 is 'a'. Code that looked at
       the low byte alone would take them for letters; the test expects no class and an unchanged
       value. */
    static const int beyond[] = {-2, 0x141, 0x161, 0x7fffffff, (int)0x80000041};
    for (unsigned i = 0; i < COUNT(beyond); ++i) {
        unsigned got = 0;
        for (int k = 0; k < (int)COUNT(classes); ++k)
            got |= (unsigned)(classes[k].fn(beyond[i]) != 0) << k;
        check("class mask beyond", (int)i, got, 0);
        check("toupper beyond", (int)i, (unsigned)toupper(beyond[i]), (unsigned)beyond[i]);
    }
    check("isalpha 0xC1", 0, (unsigned)isalpha(0xC1), 0);
    check("toupper EOF", 0, (unsigned)toupper(-1), (unsigned)-1);
    check("tolower Z", 0, (unsigned)tolower('Z'), 'z');
    return t_checks;
}

int libc_test_ctype_tables(void) {
    t_checks = 0;
    /* Entry 0 stands for EOF (-1), so character c is at index 1 + c. The unsigned view keeps
       entries with the top bit set, such as 0x88 for the space, from being sign-extended. */
    const unsigned char* table = (const unsigned char*)_ctype_;
    check("_ctype_ EOF", 0, table[0], 0);
    for (int c = 0; c < 256; ++c)
        check("_ctype_", c, table[1 + c], want_ctype_bits(c));
    static const struct {
        int c;
        /* Literal values check the table independently of the _CTYPE_ macros and the reference
           ranges. The tab's 0x28 is the control bit 0x20 plus the space bit 0x08. */
        unsigned bits;
    } spots[] = {{'A', 0x41}, {'a', 0x42}, {'0', 0x04}, {' ', 0x88}, {'\t', 0x28}, {'!', 0x10}, {0x7f, 0x20}, {0x80, 0}, {0xff, 0}};
    for (unsigned i = 0; i < COUNT(spots); ++i)
        check("_ctype_ spot", spots[i].c, table[1 + spots[i].c], spots[i].bits);

    /* EOF maps to itself in both case tables, again at index 0. */
    check("_tolower_tab_ EOF", 0, (unsigned)_tolower_tab_[0], (unsigned)-1);
    check("_toupper_tab_ EOF", 0, (unsigned)_toupper_tab_[0], (unsigned)-1);
    for (int c = 0; c < 256; ++c) {
        check("_tolower_tab_", c, (unsigned)_tolower_tab_[1 + c], (unsigned)(c >= 'A' && c <= 'Z' ? c + 32 : c));
        check("_toupper_tab_", c, (unsigned)_toupper_tab_[1 + c], (unsigned)(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    check("_tolower_tab_ 0xC0", 0, (unsigned)_tolower_tab_[1 + 0xC0], 0xC0);
    check("_toupper_tab_ [", 0, (unsigned)_toupper_tab_[1 + '['], '[');
    return t_checks;
}

/* Same order as classes, so the enum names the bits of both masks. */
static int (*const wide_fns[])(wint_t) = {iswalnum, iswalpha, iswblank, iswcntrl, iswdigit, iswgraph,
                                          iswlower, iswprint, iswpunct, iswspace, iswupper, iswxdigit};

int libc_test_wctype(void) {
    t_checks = 0;
#define B(k) (1u << (k))
    static const struct {
        /* Unlike the byte functions, the wide ones know characters beyond ASCII: 0xE9 is a
           lowercase letter whose uppercase is 0xC9. 0x3000 is blank and printable but not graph.
           WEOF is in no class and maps to itself. */
        wint_t wc;
        unsigned mask;
        wint_t upper, lower;
    } wide[] = {
        {'A', B(ALNUM) | B(ALPHA) | B(GRAPH) | B(PRINT) | B(UPPER) | B(XDIGIT), 'A', 'a'},
        {'5', B(ALNUM) | B(DIGIT) | B(GRAPH) | B(PRINT) | B(XDIGIT), '5', '5'},
        {0xE9, B(ALNUM) | B(ALPHA) | B(GRAPH) | B(LOWER) | B(PRINT), 0xC9, 0xE9},
        {0xC9, B(ALNUM) | B(ALPHA) | B(GRAPH) | B(PRINT) | B(UPPER), 0xC9, 0xE9},
        {0x3A3, B(ALNUM) | B(ALPHA) | B(GRAPH) | B(PRINT) | B(UPPER), 0x3A3, 0x3C3},
        {0x3000, B(BLANK) | B(PRINT) | B(SPACE), 0x3000, 0x3000},
        {0x20AC, B(GRAPH) | B(PRINT) | B(PUNCT), 0x20AC, 0x20AC},
        {0x7F, B(CNTRL), 0x7F, 0x7F},
        {WEOF, 0, WEOF, WEOF},
    };
#undef B
    for (unsigned i = 0; i < COUNT(wide); ++i) {
        unsigned got = 0, via_wctype = 0;
        for (int k = 0; k < (int)COUNT(wide_fns); ++k) {
            got |= (unsigned)(wide_fns[k](wide[i].wc) != 0) << k;
            /* Class handles count from 1, so handle k + 1 belongs to bit k, and this mask must
               equal the one from the direct calls. */
            via_wctype |= (unsigned)(iswctype(wide[i].wc, k + 1) != 0) << k;
        }
        check("wide class mask", (int)i, got, wide[i].mask);
        check("iswctype mask", (int)i, via_wctype, wide[i].mask);
        check("towupper", (int)i, towupper(wide[i].wc), wide[i].upper);
        check("towlower", (int)i, towlower(wide[i].wc), wide[i].lower);
    }
    static const char* const names[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                                        "lower", "print", "punct", "space", "upper", "xdigit"};
    for (unsigned i = 0; i < COUNT(names); ++i)
        check("wctype", (int)i, (unsigned)wctype(names[i]), i + 1);
    /* Names must match in full and in case: neither a prefix such as "alph" nor the longer
       "alphabet" is accepted. */
    static const char* const not_names[] = {"Alpha", "", "alphabet", "XDIGIT", "alph"};
    for (unsigned i = 0; i < COUNT(not_names); ++i)
        check("wctype unknown", (int)i, (unsigned)wctype(not_names[i]), 0);
    /* Valid handles are 1 to 12. The values just outside and -1 must answer 0 for a letter that is
       in several classes. */
    check("iswctype 13", 0, (unsigned)iswctype('a', 13), 0);
    check("iswctype 0", 0, (unsigned)iswctype('a', 0), 0);
    check("iswctype -1", 0, (unsigned)iswctype('a', -1), 0);
    check("iswctype alpha", 0, (unsigned)iswctype('a', wctype("alpha")) != 0, 1);

    static const struct {
        /* Only 0 to 127 convert. 0x141 must give WEOF instead of being cut to its low byte 'A'. */
        int c;
        unsigned want;
    } b2w[] = {{65, 65}, {0, 0}, {127, 127}, {128, WEOF}, {200, WEOF}, {-1, WEOF}, {0x141, WEOF}};
    for (unsigned i = 0; i < COUNT(b2w); ++i)
        check("btowc", (int)i, btowc(b2w[i].c), b2w[i].want);
    static const struct {
        /* 0xE9 is a letter to the wide classes but has no single-byte form here, so the result is
           -1. */
        wint_t wc;
        int want;
    } w2b[] = {{65, 65}, {0, 0}, {127, 127}, {128, -1}, {0xE9, -1}, {WEOF, -1}};
    for (unsigned i = 0; i < COUNT(w2b); ++i)
        check("wctob", (int)i, (unsigned)wctob(w2b[i].wc), (unsigned)w2b[i].want);
    return t_checks;
}
