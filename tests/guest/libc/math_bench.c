/* Benchmark loops of the math and division handlers: one import per iteration
 * (__aeabi_idiv, __aeabi_dadd, sin), and a libm-heavy loop. */
#include <math.h>

#define BARRIER() __asm__ volatile("" ::: "memory")

double __aeabi_dadd(double a, double b);

int bench_idiv(int n, int d, unsigned reps) {
    int total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += n / d;
        ++n;
        BARRIER();
    }
    return total;
}

double bench_dadd(unsigned reps) {
    double total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total = __aeabi_dadd(total, 0.25);
        BARRIER();
    }
    return total;
}

double bench_sin(unsigned reps) {
    double total = 0, x = 0.5;
    for (unsigned i = 0; i < reps; ++i) {
        total += sin(x);
        x += 1e-3;
        BARRIER();
    }
    return total;
}

/* The loop that bench/libc_math.cpp also runs as host code. */
double bench_libm_loop(unsigned count) {
    double total = 0;
    for (unsigned i = 0; i < count; ++i) {
        const double x = i * 1e-6 + 0.5;
        total += sin(x) + cos(x) + sqrt(x) + pow(x, 1.5) + floor(x * 10.0);
    }
    return total;
}
