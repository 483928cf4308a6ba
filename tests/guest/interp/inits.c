// libinterpinit: initializers with real work (loops, calls, recursion, jump tables,
// function pointers, atomics, 64-bit and floating-point arithmetic, imports and calls of
// Thumb code). Everything they compute lands in this image, so its hash after the
// initializers tells whether two ways of running them agree.
#include <stdlib.h>
#include <string.h>

#include "inits.h"

unsigned crc_table[256];
unsigned crc_of_text;
unsigned fib_values[24];
unsigned long long wide[16];
int signed_mix[32];
float float_mix[16];
double double_mix[8];
char text_copy[96];
unsigned text_lengths[8];
unsigned hot_calls;
unsigned atomic_count;
unsigned switch_mix[40];
unsigned thumb_results[8];
long parsed[4];
unsigned sorted[48];
unsigned bit_mix[24];

static const char* const words[8] = {"alpha", "be", "gamma delta", "", "epsilon-zeta", "eta", "theta iota kappa", "x"};

static unsigned crc32_update(unsigned crc, const unsigned char* p, unsigned n) {
    crc = ~crc;
    while (n--)
        crc = crc_table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

__attribute__((constructor(101))) static void init_crc_table(void) {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[i] = c;
    }
}

__attribute__((noinline)) static unsigned fib(unsigned n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

__attribute__((constructor(102))) static void init_fib(void) {
    for (unsigned i = 0; i < 24; ++i)
        fib_values[i] = fib(i % 16);
}

__attribute__((constructor(103))) static void init_text(void) {
    unsigned at = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned n = (unsigned)strlen(words[i]);
        text_lengths[i] = n;
        char* block = malloc(n + 2);
        memcpy(block, words[i], n + 1);
        block[n] = i & 1 ? '|' : ';';
        block[n + 1] = 0;
        if (at + n + 1 < sizeof text_copy) {
            strcpy(text_copy + at, block);
            at += n + 1;
        }
        free(block);
    }
    crc_of_text = crc32_update(0, (const unsigned char*)text_copy, (unsigned)strlen(text_copy));
    parsed[0] = strtol("-12345", 0, 10);
    parsed[1] = strtol("7fffABCD", 0, 16);
    parsed[2] = atoi("  42xyz");
    parsed[3] = (long)strcmp(words[0], words[2]);
}

__attribute__((constructor(104))) static void init_wide(void) {
    unsigned long long x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 16; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        wide[i] = x * (unsigned long long)(i + 3) + ((unsigned long long)(unsigned)i << 40);
    }
    int s = -7;
    for (int i = 0; i < 32; ++i) {
        s = s * -3 + (i << (i & 7)) - (s >> 3);
        signed_mix[i] = (long long)s * (i - 16) >> 5 ^ (s < 0 ? -i : i);
    }
}

__attribute__((noinline)) static float poly(float x) { return ((0.5f * x - 1.25f) * x + 3.0f) * x - 0.125f; }

__attribute__((constructor(105))) static void init_float(void) {
    for (int i = 0; i < 16; ++i)
        float_mix[i] = poly((float)i / 4.0f - 1.5f);
    double d = 1.0;
    for (int i = 0; i < 8; ++i) {
        d = d * 1.5 + 1.0 / (double)(i + 1);
        double_mix[i] = d;
    }
}

__attribute__((noinline)) static unsigned bump(unsigned x) { return x * 3 + 1; }

__attribute__((constructor(106))) static void init_hot(void) {
    unsigned acc = 0;
    for (unsigned i = 0; i < 1000; ++i)  // a hot call and a hot loop
        acc = bump(acc) ^ i;
    hot_calls = acc;
    for (int i = 0; i < 100; ++i)
        __sync_fetch_and_add(&atomic_count, (unsigned)i);
    unsigned expected = atomic_count;
    __atomic_compare_exchange_n(&atomic_count, &expected, expected + 5, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

__attribute__((noinline)) static unsigned pick(unsigned k, unsigned x) {
    switch (k) {
    case 0: return x + 1;
    case 1: return x ^ 0x5A5A;
    case 2: return x << 3;
    case 3: return x >> 2;
    case 4: return ~x;
    case 5: return x * 7;
    case 6: return x - 100;
    case 7: return (x & 0xFF) | 0x1000;
    case 8: return x | 0x80000000u;
    default: return 0;
    }
}

static unsigned twice(unsigned x) { return 2 * x; }
static unsigned thrice(unsigned x) { return 3 * x; }
static unsigned (*const table[2])(unsigned) = {twice, thrice};

__attribute__((constructor(107))) static void init_switch(void) {
    unsigned x = 12345;
    for (unsigned i = 0; i < 40; ++i) {
        x = pick(i % 10, x) + table[i & 1](i);
        switch_mix[i] = x;
    }
    for (unsigned i = 0; i < 8; ++i)
        thumb_results[i] = thumb_mix(i, crc_table[i * 31]);
}

__attribute__((constructor(108))) static void init_sort(void) {
    unsigned v = 0xC0FFEE;
    for (int i = 0; i < 48; ++i) {
        v = v * 1103515245u + 12345u;
        sorted[i] = v >> 8;
    }
    for (int i = 1; i < 48; ++i) {  // insertion sort
        unsigned key = sorted[i];
        int j = i - 1;
        while (j >= 0 && sorted[j] > key) {
            sorted[j + 1] = sorted[j];
            --j;
        }
        sorted[j + 1] = key;
    }
    for (unsigned i = 0; i < 24; ++i) {
        const unsigned w = sorted[i] ^ (sorted[47 - i] << 7);
        bit_mix[i] = (unsigned)__builtin_clz(w | 1) + (__builtin_bswap32(w) >> (i & 15)) + ((w >> 5) & 0x3FF) +
                     (unsigned)__builtin_popcount(w);
    }
}
