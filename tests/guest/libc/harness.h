/* The test-only imports of the host test harness, and the check helpers of the guest
 * test functions. Each test function returns the number of checks it made. */
#ifndef RAVIX_GUEST_LIBC_HARNESS_H
#define RAVIX_GUEST_LIBC_HARNESS_H

void t_check(const char* label, int index, unsigned got, unsigned want);
void t_check64(const char* label, int index, unsigned long long got, unsigned long long want);
void t_check_str(const char* label, int index, const char* got, const char* want);
void t_check_mem(const char* label, int index, const void* got, const void* want, unsigned n);

extern int t_checks;

static inline void check(const char* label, int index, unsigned got, unsigned want) {
    ++t_checks;
    t_check(label, index, got, want);
}
static inline void check64(const char* label, int index, unsigned long long got, unsigned long long want) {
    ++t_checks;
    t_check64(label, index, got, want);
}
static inline void check_str(const char* label, int index, const char* got, const char* want) {
    ++t_checks;
    t_check_str(label, index, got, want);
}
static inline void check_mem(const char* label, int index, const void* got, const void* want, unsigned n) {
    ++t_checks;
    t_check_mem(label, index, got, want, n);
}
/* The sign of a comparison result: -1, 0 or 1. */
static inline int sign_of(int v) { return (v > 0) - (v < 0); }

static inline unsigned long long double_bits(double d) {
    union { double d; unsigned long long u; } v;
    v.d = d;
    return v.u;
}
static inline unsigned float_bits(float f) {
    union { float f; unsigned u; } v;
    v.f = f;
    return v.u;
}

#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

#endif
