/* Guest heap and memory functions, through the imports a bionic library links against. */
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <wchar.h>

#include "harness.h"

/* Operator new/delete and the ARM EABI helpers, as the compiler's own calls name them. */
void* _Znwj(unsigned size);
void* _Znaj(unsigned size);
void _ZdlPv(void* p);
void _ZdaPv(void* p);
/* The suffixes 4 and 8 promise pointers aligned to that many bytes; the plain forms promise
   nothing. */
void __aeabi_memcpy(void* dst, const void* src, size_t n);
void __aeabi_memcpy4(void* dst, const void* src, size_t n);
void __aeabi_memcpy8(void* dst, const void* src, size_t n);
void __aeabi_memmove(void* dst, const void* src, size_t n);
void __aeabi_memmove4(void* dst, const void* src, size_t n);
void __aeabi_memmove8(void* dst, const void* src, size_t n);
void __aeabi_memset(void* dst, size_t n, int c);
void __aeabi_memset4(void* dst, size_t n, int c);
void __aeabi_memset8(void* dst, size_t n, int c);
void __aeabi_memclr(void* dst, size_t n);
void __aeabi_memclr4(void* dst, size_t n);
void __aeabi_memclr8(void* dst, size_t n);

/* Calls a void EABI helper as compiled code does and returns r0 as the call left it:
 * the handlers of void functions write no register. */
static unsigned r0_after_memclr(void* dst, unsigned n) {
    /* Binding the variables to r0 and r1 puts the arguments where the call expects them and lets
       r0 be read back afterwards. */
    register unsigned r0 __asm__("r0") = (unsigned)dst;
    register unsigned r1 __asm__("r1") = n;
    /* r0 and r1 are in-out operands because the call may change them; the clobber list names the
       other registers a call may change, and lr, which bl overwrites. */
    __asm__ volatile("bl __aeabi_memclr" : "+r"(r0), "+r"(r1) : : "r2", "r3", "r12", "lr", "memory", "cc");
    return r0;
}
static unsigned r0_after_memcpy(void* dst, const void* src, unsigned n) {
    register unsigned r0 __asm__("r0") = (unsigned)dst;
    register unsigned r1 __asm__("r1") = (unsigned)src;
    register unsigned r2 __asm__("r2") = n;
    /* With three arguments r2 is an in-out operand here, not a clobber. */
    __asm__ volatile("bl __aeabi_memcpy" : "+r"(r0), "+r"(r1), "+r"(r2) : : "r3", "r12", "lr", "memory", "cc");
    return r0;
}

int libc_test_heap(void) {
    t_checks = 0;
    unsigned char* p = malloc(100);
    check("malloc", 0, p != 0, 1);
    memset(p, 0x5a, 100);
    p = realloc(p, 5000);
    check("realloc", 0, p != 0, 1);
    /* Only the first 100 bytes have known content after the growth, so both ends of that range are
       read. */
    check("realloc keeps", 0, p[0] == 0x5a && p[99] == 0x5a, 1);
    free(p);

    unsigned* z = calloc(64, 4);
    unsigned nonzero = 0;
    for (int i = 0; i < 64; ++i)
        nonzero |= z[i];
    check("calloc zero", 0, z != 0 && nonzero == 0, 1);
    free(z);
    /* 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits; the call must refuse it. */
    check("calloc overflow", 0, (unsigned)calloc(0x10000, 0x10000), 0);
    /* A zero-byte request must still give a non-null pointer. */
    check("calloc zero count", 0, calloc(0, 8) != 0, 1);

    static const unsigned aligns[] = {8, 16, 64, 256, 4096};
    for (unsigned i = 0; i < COUNT(aligns); ++i) {
        void* a = memalign(aligns[i], 24);
        /* Each alignment is a power of two, so subtracting 1 masks the low bits: for 64, the
           address and 0x3F must give 0. */
        check("memalign", (int)i, a != 0 && ((unsigned)a & (aligns[i] - 1)) == 0, 1);
        free(a);
    }
    char* d = strdup("duplicate me");
    check_str("strdup", 0, d, "duplicate me");
    free(d);

    int* n = _Znwj(40);
    /* 40 bytes hold ten ints, so n[9] is the last. */
    n[9] = 9;
    check("operator new", 0, n != 0 && n[9] == 9, 1);
    _ZdlPv(n);
    n = _Znaj(400);
    check("operator new[]", 0, n != 0, 1);
    _ZdaPv(n);
    /* free on null does nothing, so returning is the whole test. */
    free(0);
    return t_checks;
}

int libc_test_memory(void) {
    t_checks = 0;
    /* memmove within one buffer, both directions and full overlap. */
    static const struct {
        int dst, src, n;
        const char* want;
    } moves[] = {
        {2, 0, 5, "ababcdehij"}, {0, 2, 5, "cdefgfghij"}, {0, 0, 10, "abcdefghij"},
        {1, 0, 9, "aabcdefghi"}, {0, 1, 9, "bcdefghijj"}, {5, 0, 0, "abcdefghij"},
    };
    /* Each function gets a fresh buffer in every row. In row 0 five bytes move up by 2; a plain
       forward copy would reread moved bytes and give "abababahij". */
    for (unsigned i = 0; i < COUNT(moves); ++i) {
        char buf[11] = "abcdefghij";
        char* r = memmove(buf + moves[i].dst, buf + moves[i].src, moves[i].n);
        check("memmove result", (int)i, (unsigned)r, (unsigned)(buf + moves[i].dst));
        check_mem("memmove", (int)i, buf, moves[i].want, 10);
        char buf2[11] = "abcdefghij";
        /* bcopy takes the source first. */
        bcopy(buf2 + moves[i].src, buf2 + moves[i].dst, moves[i].n);
        check_mem("bcopy", (int)i, buf2, moves[i].want, 10);
        char buf3[11] = "abcdefghij";
        __aeabi_memmove(buf3 + moves[i].dst, buf3 + moves[i].src, moves[i].n);
        check_mem("__aeabi_memmove", (int)i, buf3, moves[i].want, 10);
    }

    char dst[16];
    /* The dots around the copy show a byte written next to it. */
    memset(dst, '.', sizeof dst);
    check("memcpy result", 0, (unsigned)memcpy(dst + 1, "hello", 5), (unsigned)(dst + 1));
    check_mem("memcpy", 0, dst, ".hello..", 8);
    /* Only the low byte of 0x141 counts, 0x41 or 'A'. */
    check("memset result", 0, (unsigned)memset(dst, 0x141, 3), (unsigned)dst);
    check_mem("memset low byte", 0, dst, "AAAllo..", 8);

    static const struct {
        const char* a;
        const char* b;
        unsigned n;
        int sign;
    } cmps[] = {
        {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1}, {"abc", "abd", 2, 0},
        {"\x80", "\x7f", 1, 1}, {"same", "same", 5, 0}, {"x", "y", 0, 0},
    };
    /* C defines only the sign of the result, so sign_of reduces it; "\x80" must rank above "\x7f"
       because bytes compare as unsigned. */
    for (unsigned i = 0; i < COUNT(cmps); ++i)
        check("memcmp", (int)i, (unsigned)sign_of(memcmp(cmps[i].a, cmps[i].b, cmps[i].n)), (unsigned)cmps[i].sign);

    static const char hay[] = "needle in a haystack";
    check("memchr found", 0, (unsigned)memchr(hay, 'a', sizeof hay), (unsigned)(hay + 10));
    /* memchr converts the value to unsigned char, so 'h' + 256 finds 'h' at 12. */
    check("memchr high byte", 0, (unsigned)memchr(hay, 'h' + 256, sizeof hay), (unsigned)(hay + 12));
    /* The first 'y' is at 14, outside the 10 bytes searched. */
    check("memchr limit", 0, (unsigned)memchr(hay, 'y', 10), 0);
    check("memchr nul", 0, (unsigned)memchr(hay, 0, sizeof hay), (unsigned)(hay + 20));
    check("memmem found", 0, (unsigned)memmem(hay, 20, "hay", 3), (unsigned)(hay + 12));
    check("memmem missing", 0, (unsigned)memmem(hay, 20, "hey", 3), 0);
    check("memmem empty", 0, (unsigned)memmem(hay, 20, "", 0), (unsigned)hay);

    /* EABI helpers: no result, length before value for memset. */
    unsigned words[4] = {0, 0, 0, 0};
    __aeabi_memset(words, 4, 0x41);
    check("__aeabi_memset", 0, words[0], 0x41414141);
    check("__aeabi_memset len", 0, words[1], 0);
    __aeabi_memset4(words, 8, 0x42);
    __aeabi_memset8(words + 2, 4, 0x43);
    check("__aeabi_memset4", 0, words[1], 0x42424242);
    check("__aeabi_memset8", 0, words[2], 0x43434343);
    /* Two bytes are cleared, and on a little-endian guest these are the low half of the word. */
    __aeabi_memclr(words, 2);
    check("__aeabi_memclr", 0, words[0], 0x42420000);
    __aeabi_memclr4(words, 4);
    __aeabi_memclr8(words + 2, 8);
    check("__aeabi_memclr4", 0, words[0], 0);
    check("__aeabi_memclr8", 0, words[2] | words[3], 0);
    unsigned long long src64[2] = {0x1122334455667788ull, 0x99aabbccddeeff00ull};
    unsigned long long dst64[2] = {0, 0};
    /* The three lowest bytes, 88 77 66 in memory, form 0x667788. */
    __aeabi_memcpy(dst64, src64, 3);
    check64("__aeabi_memcpy", 0, dst64[0], 0x667788ull);
    __aeabi_memcpy4(dst64, src64, 8);
    check64("__aeabi_memcpy4", 0, dst64[0], src64[0]);
    __aeabi_memcpy8(dst64, src64, 16);
    check64("__aeabi_memcpy8", 0, dst64[1], src64[1]);
    /* Copies the upper half of dst64[0], 0x11223344, over the lower half. */
    __aeabi_memmove4(dst64, (char*)dst64 + 4, 4);
    __aeabi_memmove8(dst64 + 1, src64, 8);
    check64("__aeabi_memmove4", 0, dst64[0], 0x1122334411223344ull);
    check64("__aeabi_memmove8", 0, dst64[1], src64[0]);
    /* This memclr leaves dst64[0] at 0, so the last check of the group sees the bytes of the
       memcpy. */
    check("void handler keeps r0", 0, r0_after_memclr(dst64, 8), (unsigned)dst64);
    check("void handler keeps r0", 1, r0_after_memcpy(dst64, src64, 8), (unsigned)dst64);
    check64("__aeabi_memcpy via asm", 0, dst64[0], src64[0]);

    /* wmem*: 32-bit characters. */
    wchar_t w[8] = {1, 2, 3, 4, 5, 6, 7, 0x10FFFF};
    wchar_t wd[8];
    check("wmemcpy result", 0, (unsigned)wmemcpy(wd, w, 8), (unsigned)wd);
    check_mem("wmemcpy", 0, wd, w, sizeof w);
    /* Six characters move up by one over themselves; slot 7 lies past them and keeps 0x10FFFF. */
    check("wmemmove result", 0, (unsigned)wmemmove(wd + 1, wd, 6), (unsigned)(wd + 1));
    static const wchar_t moved[8] = {1, 1, 2, 3, 4, 5, 6, 0x10FFFF};
    check_mem("wmemmove", 0, wd, moved, sizeof moved);
    check("wmemset result", 0, (unsigned)wmemset(wd, 0x20AC, 3), (unsigned)wd);
    /* wd[3] still holds 3 from the move, so the fill stopped after three slots. */
    check("wmemset", 0, wd[0] == 0x20AC && wd[2] == 0x20AC && wd[3] == 3, 1);
    check("wmemcmp equal", 0, (unsigned)wmemcmp(w, w, 8), 0);
    /* At index 1 w holds 2 and moved holds 1, so the sign is positive. */
    check("wmemcmp less", 0, (unsigned)sign_of(wmemcmp(w, moved, 3)), 1);
    check("wmemchr", 0, (unsigned)wmemchr(w, 0x10FFFF, 8), (unsigned)(w + 7));
    check("wmemchr missing", 0, (unsigned)wmemchr(w, 9, 8), 0);
    return t_checks;
}
