/* Wide strings, multibyte conversions (UTF-8) and wcsftime. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "harness.h"

/* Tests wide strings, conversions between UTF-8 and 32-bit wide characters, and wcsftime with a
   hand-built record. struct tm is defined here, so its field order must match what wcsftime reads.
   The three tests go from wide strings through single characters to whole strings with source
   pointers that advance. Each zeroes t_checks and returns it, and errno is cleared before the
   calls whose errno is checked. */
struct tm {
    int tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
    long tm_gmtoff;
    const char* tm_zone;
};

int libc_test_wide_strings(void) {
    t_checks = 0;
    check("wcslen", 0, wcslen(L"wide\x20AC"), 5);
    check("wcslen empty", 0, wcslen(L""), 0);
    check("wcscoll", 0, (unsigned)sign_of(wcscoll(L"abc", L"abd")), (unsigned)-1);
    check("wcscoll equal", 0, (unsigned)wcscoll(L"\x20AC", L"\x20AC"), 0);
    /* Characters compare by code value, so the euro sign, 0x20AC, sorts after 'z'. */
    check("wcscoll high", 0, (unsigned)sign_of(wcscoll(L"\x20AC", L"z")), 1);

    static const struct {
        const wchar_t* src;
        unsigned n;
        unsigned ret;
        wchar_t want[4];
    } xfrm[] = {
        {L"ab", 4, 2, {'a', 'b', 0, 0}}, {L"abcdef", 3, 6, {'a', 'b', 0, 'x'}},
        {L"abc", 0, 3, {'x', 'x', 'x', 'x'}}, {L"abc", 3, 3, {'a', 'b', 0, 'x'}},
    };
    for (unsigned i = 0; i < COUNT(xfrm); ++i) {
        /* The 'x' fill shows where wcsxfrm stops. "ab" with n = 4 is padded with zeros, while
           "abcdef" with n = 3 stores two characters and a terminator and leaves the last slot
           alone. */
        wchar_t b[4] = {'x', 'x', 'x', 'x'};
        check("wcsxfrm", (int)i, wcsxfrm(b, xfrm[i].src, xfrm[i].n), xfrm[i].ret);
        check_mem("wcsxfrm bytes", (int)i, b, xfrm[i].want, sizeof b);
    }

    /* 29 February 2024, a Thursday. The day of the year counts from 0, so 59 prints as 060 with
       %j, and -3600 seconds prints as -0100. */
    struct tm t = {30, 45, 13, 29, 1, 124, 4, 59, 0, -3600, "XYZ"};
    wchar_t out[64];
    unsigned n = wcsftime(out, 64, L"%Y-%m-%d %H:%M:%S %a %j %z", &t);
    check("wcsftime", 0, n, 33);
    /* 34 characters are the 33 counted by wcsftime plus the terminator. */
    check_mem("wcsftime text", 0, out, L"2024-02-29 13:45:30 Thu 060 -0100", 34 * sizeof(wchar_t));
    check("wcsftime too small", 0, wcsftime(out, 5, L"%Y-%m-%d", &t), 0);
    /* -1 is expected although 64 slots would easily hold "5". */
    check("swprintf", 0, (unsigned)swprintf(out, 64, L"%d", 5), (unsigned)-1);
    return t_checks;
}

int libc_test_multibyte(void) {
    t_checks = 0;
    /* mbrtowc: bytes, n, result, character, errno afterwards. */
    static const struct {
        /* An invalid or incomplete sequence is not an error in this table: its first byte is
           returned as the character with length 1. So "\xE2\x82" gives 0xE2. Only n = 0 gives
           0xFFFFFFFE, that is (size_t)-2, and leaves the character unwritten. */
        const char* s;
        unsigned n;
        unsigned ret;
        unsigned wc;
    } mb[] = {
        {"A", 1, 1, 'A'},
        {"", 1, 0, 0},
        {"\xC3", 1, 1, 0xC3},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xC3\xA9", 1, 1, 0xC3},
        {"\xE2\x82\xAC", 3, 3, 0x20AC},
        {"\xE2\x82\xAC", 2, 1, 0xE2},
        {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
        {"\xFF", 1, 1, 0xFF},
        {"\x80x", 2, 1, 0x80},
        {"A", 0, 0xFFFFFFFE, 0x55},
    };
    for (unsigned i = 0; i < COUNT(mb); ++i) {
        wchar_t wc = 0x55;
        mbstate_t st;
        /* The state is filled with a pattern to show that mbrtowc neither depends on it nor writes
           to the bytes checked below. */
        memset(&st, 0x77, sizeof st);
        errno = 0;
        unsigned r = mbrtowc(&wc, mb[i].s, mb[i].n, &st);
        int e = errno;
        check("mbrtowc", (int)i, r, mb[i].ret);
        check("mbrtowc wc", (int)i, (unsigned)wc, mb[i].wc);
        check("mbrtowc errno", (int)i, (unsigned)e, 0);
        check("mbrtowc state untouched", (int)i, st.__seq[0] == 0x77 && st.__seq[3] == 0x77, 1);
        /* A null target and a null state must not change the returned length. */
        check("mbrtowc no pwc", (int)i, mbrtowc(0, mb[i].s, mb[i].n, 0), mb[i].ret);
        wchar_t w2 = 0x55;
        int r2 = mbtowc(&w2, mb[i].s, mb[i].n);
        /* mbtowc: n = 0 is an invalid (incomplete) sequence, taken as the first byte. */
        check("mbtowc", (int)i, (unsigned)r2, mb[i].n == 0 ? 1 : mb[i].ret);
        check("mbtowc wc", (int)i, (unsigned)w2, mb[i].n == 0 ? 'A' : mb[i].wc);
    }
    /* An incomplete sequence leaves no partial character behind in mbtowc's own state. */
    wchar_t w3 = 0;
    check("mbtowc partial", 0, (unsigned)mbtowc(&w3, "\xC3", 1), 1);
    /* Had the first call kept "\xC3", this byte would complete the pair and give 0xE9. It must
       stand alone as 0xA9. */
    check("mbtowc after partial", 0, (unsigned)mbtowc(&w3, "\xA9", 1), 1);
    check("mbtowc after partial wc", 0, (unsigned)w3, 0xA9);
    check("mbrtowc null s", 0, mbrtowc(0, 0, 5, 0), 0);
    check("mbtowc null s", 0, (unsigned)mbtowc(0, 0, 5), 0);

    static const struct {
        const char* s;
        unsigned n;
        /* mbrlen is strict where mbrtowc is lenient: an incomplete sequence gives (size_t)-2 and
           an invalid one (size_t)-1, instead of length 1. */
        unsigned ret;
    } lens[] = {{"A", 1, 1},       {"\xC3\xA9", 2, 2}, {"\xC3\xA9", 1, 0xFFFFFFFE},
                {"\xFF", 1, 0xFFFFFFFF}, {"", 1, 0},  {"A", 0, 0xFFFFFFFE}};
    for (unsigned i = 0; i < COUNT(lens); ++i)
        check("mbrlen", (int)i, mbrlen(lens[i].s, lens[i].n, 0), lens[i].ret);
    check("mbrlen null", 0, mbrlen(0, 3, 0), 0);
    errno = 0;
    mbrlen("\xFF", 1, 0);
    check("mbrlen EILSEQ", 0, (unsigned)errno, EILSEQ);

    /* wcrtomb: result and bytes. */
    static const struct {
        unsigned wc;
        /* A zero character still encodes to one byte, the terminator. */
        unsigned ret;
        const char* bytes;
    } enc[] = {{'A', 1, "A"}, {0, 1, ""}, {0xE9, 2, "\xC3\xA9"}, {0x20AC, 3, "\xE2\x82\xAC"},
               {0x1F600, 4, "\xF0\x9F\x98\x80"}};
    for (unsigned i = 0; i < COUNT(enc); ++i) {
        char out[8] = {0};
        check("wcrtomb", (int)i, wcrtomb(out, (wchar_t)enc[i].wc, 0), enc[i].ret);
        check_mem("wcrtomb bytes", (int)i, out, enc[i].bytes, enc[i].ret);
    }
    /* With no buffer the character is ignored and the result is 1, not the 3 bytes that 0x20AC
       would take. */
    check("wcrtomb null buf", 0, wcrtomb(0, 0x20AC, 0), 1);
    char out[8];
    errno = 0;
    /* 0xD800 is a surrogate, which has no UTF-8 encoding, so wcrtomb must fail. */
    unsigned bad = wcrtomb(out, (wchar_t)0xD800, 0);
    int e = errno;
    check("wcrtomb invalid", 0, bad, 0xFFFFFFFF);
    check("wcrtomb EILSEQ", 0, (unsigned)e, EILSEQ);
    return t_checks;
}

int libc_test_mbstrings(void) {
    t_checks = 0;
    /* The literal is split after "\x9F" because the following 'e' is a hex digit and would extend
       the escape. The text has 18 bytes and 11 characters. */
    static const char text[] = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 1\xF0\x9F\x98\x80!";
    static const wchar_t wide[] = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC, ' ', '1', 0x1F600, '!', 0};

    /* Round trip: multibyte -> wide -> multibyte. */
    const char* src = text;
    wchar_t w[32];
    /* A null target only counts, so the source pointer must stay where it was for the real
       conversion that follows. */
    check("mbsrtowcs count", 0, mbsrtowcs(0, &src, 0, 0), 11);
    check("mbsrtowcs count keeps src", 0, (unsigned)src, (unsigned)text);
    check("mbsrtowcs", 0, mbsrtowcs(w, &src, 32, 0), 11);
    /* Reaching the terminator sets the source pointer to null, which tells a finished conversion
       from one stopped by a limit. */
    check("mbsrtowcs src done", 0, (unsigned)src, 0);
    check_mem("mbsrtowcs wide", 0, w, wide, sizeof wide);
    const wchar_t* wsrc = w;
    char back[64];
    memset(back, 'x', sizeof back);
    check("wcsnrtombs", 0, wcsnrtombs(back, &wsrc, 32, sizeof back, 0), sizeof text - 1);
    check("wcsnrtombs src done", 0, (unsigned)wsrc, 0);
    /* sizeof text includes the terminator, so this also proves that wcsnrtombs stored it over the
       'x' fill. */
    check_mem("round trip", 0, back, text, sizeof text);

    /* Limits: the source pointer stops where the conversion stopped. */
    src = text;
    /* Three characters, 'G', 'r' and a two-byte one, use four bytes, so src stops at text + 4. */
    check("mbsrtowcs limited", 0, mbsrtowcs(w, &src, 3, 0), 3);
    check("mbsrtowcs limited src", 0, (unsigned)src, (unsigned)(text + 4));
    src = text;
    check("mbsnrtowcs nms", 0, mbsnrtowcs(w, &src, 4, 32, 0), 3);
    check("mbsnrtowcs nms src", 0, (unsigned)src, (unsigned)(text + 4));
    src = text;
    /* Six source bytes hold four characters, two of one byte and two of two bytes. */
    check("mbsnrtowcs count", 0, mbsnrtowcs(0, &src, 6, 0, 0), 4);
    check("mbsnrtowcs count src", 0, (unsigned)src, (unsigned)text);
    wsrc = wide;
    check("wcsnrtombs nwc", 0, wcsnrtombs(back, &wsrc, 3, sizeof back, 0), 4);
    check("wcsnrtombs nwc src", 0, (unsigned)wsrc, (unsigned)(wide + 3));
    wsrc = wide;
    check("wcsnrtombs count", 0, wcsnrtombs(0, &wsrc, 32, 0, 0), sizeof text - 1);
    wsrc = wide + 6;
    /* wide + 6 is the euro sign, which needs three bytes. With room for two, no part of it is
       written and the source does not move. */
    check("wcsnrtombs len", 0, wcsnrtombs(back, &wsrc, 32, 2, 0), 0);
    check("wcsnrtombs len src", 0, (unsigned)wsrc, (unsigned)(wide + 6));

    /* An invalid sequence: -1 with EILSEQ, the source at the bad byte. */
    static const char broken[] = "ab\xFF" "cd";
    src = broken;
    errno = 0;
    unsigned r = mbsrtowcs(w, &src, 32, 0);
    int e = errno;
    check("mbsrtowcs invalid", 0, r, 0xFFFFFFFF);
    check("mbsrtowcs EILSEQ", 0, (unsigned)e, EILSEQ);
    /* The two good characters are passed and src is left on the 0xFF at index 2, so a caller can
       find the bad byte. */
    check("mbsrtowcs invalid src", 0, (unsigned)src, (unsigned)(broken + 2));
    return t_checks;
}
