/* Benchmark loop: qsort of ints with a guest comparator. */
#include <stdlib.h>

static int compare_int(const void* a, const void* b) {
    int x = *(const int*)a, y = *(const int*)b;
    return (x > y) - (x < y);
}

void bench_qsort_ints(int* values, unsigned count) { qsort(values, count, sizeof *values, compare_int); }
