/* Benchmark loops: memcpy, strlen and memcmp through the imports (the handlers), and the
 * same operations as portable C compiled for the guest. */
#include <stddef.h>
#include <string.h>

/* The empty asm claims to read and write memory, so the compiler can neither drop a repeated copy
   nor move a call with unchanged arguments out of its loop. */
#define BARRIER() __asm__ volatile("" ::: "memory")

unsigned bench_memcpy_hle(void* dst, const void* src, unsigned n, unsigned reps) {
    for (unsigned i = 0; i < reps; ++i) {
        memcpy(dst, src, n);
        BARRIER();
    }
    return reps;
}

unsigned bench_strlen_hle(const char* s, unsigned reps) {
    /* The sum makes every result count towards the return value; it wraps modulo 2^32. */
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += strlen(s);
        BARRIER();
    }
    return total;
}

unsigned bench_memcmp_hle(const void* a, const void* b, unsigned n, unsigned reps) {
    int total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += memcmp(a, b, n);
        BARRIER();
    }
    return (unsigned)total;
}

/* Word-at-a-time when both pointers are aligned, else bytes. */
__attribute__((noinline)) static void* c_memcpy(void* dst, const void* src, size_t n) {
    unsigned char* d = dst;
    const unsigned char* s = src;
    /* The OR has its low two bits clear only if both addresses are multiples of 4: 0x1000 and
       0x1002 give 2, so that pair is copied bytewise. */
    if ((((unsigned)d | (unsigned)s) & 3) == 0) {
        for (; n >= 16; n -= 16, d += 16, s += 16) {
            ((unsigned*)d)[0] = ((const unsigned*)s)[0];
            ((unsigned*)d)[1] = ((const unsigned*)s)[1];
            ((unsigned*)d)[2] = ((const unsigned*)s)[2];
            ((unsigned*)d)[3] = ((const unsigned*)s)[3];
        }
        /* At most three words remain here. For n = 30, one 16-byte block is followed by three
           words and then two single bytes. */
        for (; n >= 4; n -= 4, d += 4, s += 4)
            *(unsigned*)d = *(const unsigned*)s;
    }
    while (n--)
        *d++ = *s++;
    return dst;
}

__attribute__((noinline)) static size_t c_strlen(const char* s) {
    const char* p = s;
    while (*p)
        ++p;
    return (size_t)(p - s);
}

__attribute__((noinline)) static int c_memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* x = a;
    const unsigned char* y = b;
    if ((((unsigned)x | (unsigned)y) & 3) == 0) {
        /* The loop stops in front of the first differing word without consuming it. The byte loop
           then finds the differing byte, because comparing little-endian words by value would give
           the last byte the most weight. */
        for (; n >= 4 && *(const unsigned*)x == *(const unsigned*)y; n -= 4, x += 4, y += 4) {
        }
    }
    /* This also handles unaligned input and the tail. Bytes are compared as unsigned, so 0x80
       ranks above 0x7F. */
    for (; n; --n, ++x, ++y)
        if (*x != *y)
            return *x - *y;
    return 0;
}

unsigned bench_memcpy_c(void* dst, const void* src, unsigned n, unsigned reps) {
    for (unsigned i = 0; i < reps; ++i) {
        c_memcpy(dst, src, n);
        BARRIER();
    }
    return reps;
}

unsigned bench_strlen_c(const char* s, unsigned reps) {
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += c_strlen(s);
        BARRIER();
    }
    return total;
}

unsigned bench_memcmp_c(const void* a, const void* b, unsigned n, unsigned reps) {
    int total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += c_memcmp(a, b, n);
        BARRIER();
    }
    return (unsigned)total;
}
