/* Narrow string functions, strtok, strerror and the fortify variants. */
#include <errno.h>
#include <string.h>
#include <strings.h>

#include "harness.h"

/* Checks the guest's byte-string functions against tables of inputs and expected results,
   including returned pointers, bytes past the written part and return values for cut copies.
   Destination buffers are filled with 'x' where it matters which bytes a call leaves alone.
   libc_test_string and libc_test_strtok zero t_checks and return it. The last two functions expose
   one strtok scan in separate calls, so start must run before next. Pointers are compared as
   32-bit unsigned values. */
size_t __strlen_chk(const char* s, size_t s_size);
char* __strchr_chk(const char* s, int c, size_t s_size);
char* __strcpy_chk(char* dst, const char* src, size_t dst_size);
void* __memcpy_chk(void* dst, const void* src, size_t n, size_t dst_size);
void* __memmove_chk(void* dst, const void* src, size_t n, size_t dst_size);
void* __memset_chk(void* dst, int c, size_t n, size_t dst_size);

int libc_test_string(void) {
    t_checks = 0;
    /* The "\x80" byte checks that a value above 127 counts as an ordinary character and does not
       end the string. */
    static const char* const lengths[] = {"", "a", "hello", "with\x80high", "0123456789abcdef"};
    static const unsigned want_len[] = {0, 1, 5, 9, 16};
    for (unsigned i = 0; i < COUNT(lengths); ++i) {
        check("strlen", (int)i, strlen(lengths[i]), want_len[i]);
        check("__strlen_chk", (int)i, __strlen_chk(lengths[i], 100), want_len[i]);
        /* strnlen stops at its limit, so "hello" gives 4 while "a" still gives 1. */
        check("strnlen", (int)i, strnlen(lengths[i], 4), want_len[i] < 4 ? want_len[i] : 4);
    }

    static const struct {
        const char* a;
        const char* b;
        /* n applies to the two bounded comparisons. With "abc" and "abd", n = 2 stops before the
           difference and gives 0, while the unbounded calls give -1. */
        unsigned n;
        int cmp, ncmp, casecmp, ncasecmp;
    } cmps[] = {
        {"abc", "abc", 3, 0, 0, 0, 0},       {"abc", "abd", 2, -1, 0, -1, 0},
        {"abc", "ab", 3, 1, 1, 1, 1},        {"ABC", "abc", 3, -1, -1, 0, 0},
        {"Hello", "hellO", 5, -1, -1, 0, 0}, {"\xc4", "\xe4", 1, -1, -1, -1, -1},
        {"", "a", 1, -1, -1, -1, -1},        {"zeta", "ZETA!", 4, 1, 1, -1, 0},
    };
    for (unsigned i = 0; i < COUNT(cmps); ++i) {
        /* The standard fixes only the sign of a comparison result, so sign_of reduces it before
           the check. */
        check("strcmp", (int)i, (unsigned)sign_of(strcmp(cmps[i].a, cmps[i].b)), (unsigned)cmps[i].cmp);
        /* strcoll is held to strcmp's column: collation here is plain byte order. */
        check("strcoll", (int)i, (unsigned)sign_of(strcoll(cmps[i].a, cmps[i].b)), (unsigned)cmps[i].cmp);
        check("strncmp", (int)i, (unsigned)sign_of(strncmp(cmps[i].a, cmps[i].b, cmps[i].n)), (unsigned)cmps[i].ncmp);
        /* Folding covers ASCII letters only. "\xc4" and "\xe4" would be a case pair in Latin-1 but
           must still differ. "zeta" sorts before "ZETA!" once case is ignored, because it is
           shorter. */
        check("strcasecmp", (int)i, (unsigned)sign_of(strcasecmp(cmps[i].a, cmps[i].b)), (unsigned)cmps[i].casecmp);
        check("strncasecmp", (int)i, (unsigned)sign_of(strncasecmp(cmps[i].a, cmps[i].b, cmps[i].n)),
              (unsigned)cmps[i].ncasecmp);
    }

    /* strncpy pads with zeros up to n and does not terminate a source of n or more. */
    static const struct {
        const char* src;
        unsigned n;
        const char* want; /* 8 bytes of the buffer afterwards */
    } ncpy[] = {
        {"abc", 6, "abc\0\0\0xx"}, {"abcdef", 3, "abcxxxxx"}, {"abc", 3, "abcxxxxx"},
        {"", 4, "\0\0\0\0xxxx"},   {"abc", 0, "xxxxxxxx"},   {"ab", 8, "ab\0\0\0\0\0\0"},
    };
    for (unsigned i = 0; i < COUNT(ncpy); ++i) {
        char buf[8];
        /* The 'x' fill separates zeros written as padding from bytes never touched: "abc" with n =
           6 leaves three zeros and then "xx". */
        memset(buf, 'x', 8);
        check("strncpy result", (int)i, (unsigned)strncpy(buf, ncpy[i].src, ncpy[i].n), (unsigned)buf);
        check_mem("strncpy", (int)i, buf, ncpy[i].want, 8);
    }

    char buf[32];
    check("strcpy", 0, (unsigned)strcpy(buf, "abc"), (unsigned)buf);
    check("strcat", 0, (unsigned)strcat(buf, "def"), (unsigned)buf);
    check_str("strcat text", 0, buf, "abcdef");
    /* Only two characters of "ghijk" are appended, followed by a terminator, giving "abcdefgh". */
    check("strncat", 0, (unsigned)strncat(buf, "ghijk", 2), (unsigned)buf);
    check_str("strncat text", 0, buf, "abcdefgh");
    check("__strcpy_chk", 0, (unsigned)__strcpy_chk(buf, "fortified", sizeof buf), (unsigned)buf);
    check_str("__strcpy_chk text", 0, buf, "fortified");
    /* stpcpy returns the address of the terminator it wrote, not the start of the buffer: buf + 3
       for "stp", and buf itself for an empty source. */
    char* end = stpcpy(buf, "stp");
    check("stpcpy", 0, (unsigned)end, (unsigned)(buf + 3));
    check("stpcpy nul", 0, (unsigned char)*end, 0);
    end = stpcpy(buf, "");
    check("stpcpy empty", 0, (unsigned)end, (unsigned)buf);

    /* strlcpy: copies at most size - 1 and terminates; returns strlen(src). */
    static const struct {
        const char* src;
        unsigned size;
        unsigned ret;
        const char* want; /* 6 bytes */
    } lcpy[] = {
        {"abcde", 4, 5, "abc\0xx"}, {"abcde", 0, 5, "xxxxxx"}, {"abcde", 1, 5, "\0xxxxx"},
        {"ab", 6, 2, "ab\0xxx"},    {"abcde", 6, 5, "abcde\0"},
    };
    for (unsigned i = 0; i < COUNT(lcpy); ++i) {
        char b[6];
        memset(b, 'x', 6);
        /* A return value of size or more tells the caller that the copy was cut: 5 against a size
           of 4. A size of 0 must write nothing, not even a terminator. */
        check("strlcpy", (int)i, strlcpy(b, lcpy[i].src, lcpy[i].size), lcpy[i].ret);
        check_mem("strlcpy bytes", (int)i, b, lcpy[i].want, 6);
    }

    /* strxfrm: the string itself, zero-padded to n, cut at n - 1. */
    static const struct {
        const char* src;
        unsigned n;
        unsigned ret;
        const char* want; /* 6 bytes */
    } xfrm[] = {
        {"abc", 6, 3, "abc\0\0\0"}, {"abcdef", 4, 6, "abc\0xx"}, {"abc", 0, 3, "xxxxxx"},
        {"abc", 3, 3, "ab\0xxx"},
    };
    for (unsigned i = 0; i < COUNT(xfrm); ++i) {
        char b[6];
        memset(b, 'x', 6);
        /* The result is the full source length even when the output is cut, so "abcdef" with n = 4
           returns 6 and stores "abc" with its terminator. */
        check("strxfrm", (int)i, strxfrm(b, xfrm[i].src, xfrm[i].n), xfrm[i].ret);
        check_mem("strxfrm bytes", (int)i, b, xfrm[i].want, 6);
    }

    /* The offsets below count from 0: the slashes are at 0, 4 and 8, "lib" starts at 5 and again
       at 9, and the terminator is at 18. */
    static const char path[] = "/usr/lib/libfoo.so";
    check("strchr", 0, (unsigned)strchr(path, 'l'), (unsigned)(path + 5));
    check("strchr nul", 0, (unsigned)strchr(path, 0), (unsigned)(path + 18));
    check("strchr missing", 0, (unsigned)strchr(path, 'z'), 0);
    /* strchr converts its argument to char, so the added 0x100 drops out and the first slash is
       found. */
    check("strchr int", 0, (unsigned)strchr(path, '/' + 0x100), (unsigned)path);
    check("__strchr_chk", 0, (unsigned)__strchr_chk(path, 'f', sizeof path), (unsigned)(path + 12));
    check("strrchr", 0, (unsigned)strrchr(path, '/'), (unsigned)(path + 8));
    check("strrchr missing", 0, (unsigned)strrchr(path, 'q'), 0);
    check("strstr", 0, (unsigned)strstr(path, "lib"), (unsigned)(path + 5));
    check("strstr empty", 0, (unsigned)strstr(path, ""), (unsigned)path);
    check("strstr missing", 0, (unsigned)strstr(path, "libz"), 0);
    /* strpbrk returns the earliest match in the path, not the first character of the set: 'b' at 7
       comes before '.' at 15. */
    check("strpbrk", 0, (unsigned)strpbrk(path, ".b"), (unsigned)(path + 7));
    check("strpbrk missing", 0, (unsigned)strpbrk(path, "XYZ"), 0);
    check("strspn", 0, strspn("aabbcx", "abc"), 5);
    check("strcspn", 0, strcspn("hello, world", " ,"), 5);
    /* An empty reject set stops nothing, so the span is the whole string. */
    check("strcspn none", 0, strcspn("hello", ""), 5);

    /* offset is where the result must point inside the argument itself: just after the last slash.
       With a trailing slash that is the terminator, so "/usr/lib/" gives an empty name at 9. */
    static const struct {
        const char* path;
        unsigned offset;
    } bases[] = {{"/usr/lib/libfoo.so", 9}, {"libfoo.so", 0}, {"/usr/lib/", 9}, {"/", 1}, {"", 0}, {"a//b", 3}};
    for (unsigned i = 0; i < COUNT(bases); ++i)
        check("basename", (int)i, (unsigned)basename(bases[i].path), (unsigned)(bases[i].path + bases[i].offset));

    check_str("strerror", 0, strerror(ENOENT), "No such file or directory");
    char* first = strerror(EINVAL);
    check_str("strerror EINVAL", 0, first, "Invalid argument");
    /* strerror reuses one buffer. After this call the older pointer reads as the ERANGE text, so a
       caller who needs both messages must copy the first. */
    check("strerror buffer", 0, (unsigned)strerror(ERANGE), (unsigned)first);
    check_str("strerror shared", 0, first, "Numerical result out of range");
    check_str("strerror unknown", 0, strerror(9999), "Unknown error 9999");
    char eb[8];
    memset(eb, 'x', 8);
    /* A message that does not fit is cut and terminated, and the call still returns 0: seven
       characters and a zero in eight bytes. */
    check("strerror_r", 0, (unsigned)strerror_r(ENOENT, eb, 8), 0);
    check_mem("strerror_r cut", 0, eb, "No such\0", 8);
    memset(eb, 'x', 8);
    check("strerror_r 1", 0, (unsigned)strerror_r(ENOENT, eb, 1), 0);
    check_mem("strerror_r 1 bytes", 0, eb, "\0xxxxxxx", 8);
    /* With size 0 nothing may be stored, so eb[0] keeps the zero left by the previous call. */
    check("strerror_r 0", 0, (unsigned)strerror_r(ENOENT, eb, 0), 0);
    check("strerror_r 0 bytes", 0, (unsigned char)eb[0], 0);
    char* sig = strsignal(11);
    check_str("strsignal", 0, sig, "signal");
    /* Different signal numbers give the same pointer and the same fixed text. */
    check("strsignal same", 0, (unsigned)strsignal(2), (unsigned)sig);

    char mb[8] = "abcdefg";
    /* The last argument, 1, is smaller than the byte count in all three calls, yet the full
       operation is expected. "abcdefg" becomes "XYcdefg", then "XXYcefg" by the overlapping move,
       then "XXYce--". */
    check("__memcpy_chk", 0, (unsigned)__memcpy_chk(mb, "XY", 2, 1), (unsigned)mb);
    check("__memmove_chk", 0, (unsigned)__memmove_chk(mb + 1, mb, 3, 1), (unsigned)(mb + 1));
    check("__memset_chk", 0, (unsigned)__memset_chk(mb + 5, '-', 2, 1), (unsigned)(mb + 5));
    check_str("fortify memory", 0, mb, "XXYce--");
    return t_checks;
}

/* strtok keeps one position for the whole process. */
int libc_test_strtok(void) {
    t_checks = 0;
    char s[] = "  a,b";
    check_str("strtok 1", 0, strtok(s, " ,"), "a");
    /* Leading delimiters are skipped and the comma is consumed, so the second token starts at
       index 4, the 'b'. */
    check("strtok 1 at", 0, (unsigned)strtok(0, " ,"), (unsigned)(s + 4));
    check("strtok end", 0, (unsigned)strtok(0, " ,"), 0);
    check("strtok after end", 0, (unsigned)strtok(0, " ,"), 0);

    char d[] = " ,, ";
    check("strtok delimiters only", 0, (unsigned)strtok(d, " ,"), 0);
    /* A scan that found no token must also leave nothing to continue from, neither d nor the
       earlier string. */
    check("strtok cleared", 0, (unsigned)strtok(0, " ,"), 0);

    char t[] = "one two  three";
    static const char* const want[] = {"one", "two", "three"};
    char* tok = strtok(t, " ");
    for (unsigned i = 0; i < COUNT(want); ++i) {
        check_str("strtok words", (int)i, tok, want[i]);
        /* Fetched after the check, so tok is null once the three words are used up. */
        tok = strtok(0, " ");
    }
    check("strtok words end", 0, (unsigned)tok, 0);
    /* strtok overwrites just the delimiter that ends a token. Of the two spaces after "two", the
       first becomes zero and the second stays. */
    check_mem("strtok writes", 0, t, "one\0two\0 three", 15);

    /* Changing delimiters in mid-scan. */
    char u[] = "k=v;x=y";
    check_str("strtok key", 0, strtok(u, "="), "k");
    check_str("strtok value", 0, strtok(0, ";"), "v");
    check_str("strtok next", 0, strtok(0, "="), "x");
    /* An empty delimiter set matches nothing, so the rest of the string comes back as one token. */
    check_str("strtok last", 0, strtok(0, ""), "y");
    return t_checks;
}

/* One scan started by the host, continued from here: the position is process-wide. */
char strtok_shared[] = "left right";
/* The scan replaces the space in strtok_shared with a terminator, so a second start would find
   only "left". */
const char* libc_strtok_start(void) { return strtok(strtok_shared, " "); }
const char* libc_strtok_next(void) { return strtok(0, " "); }
