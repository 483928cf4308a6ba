/* qsort with guest comparators. Each sort returns the number of comparator calls. */
#include <setjmp.h>
#include <stdlib.h>

typedef unsigned int u32;

static volatile u32 calls;

static int compare_int(const void* a, const void* b) {
    int x = *(const int*)a, y = *(const int*)b;
    ++calls;
    return (x > y) - (x < y);
}

static int compare_difference(const void* a, const void* b) {
    ++calls;
    return *(const int*)a - *(const int*)b;
}

/* 24-byte records, ordered by key only. */
struct record {
    int key;
    u32 sequence;
    u32 payload[4];
};

static int compare_key(const void* a, const void* b) {
    const struct record* x = a;
    const struct record* y = b;
    ++calls;
    return (x->key > y->key) - (x->key < y->key);
}

u32 sort_ints(int* values, u32 count) {
    calls = 0;
    qsort(values, count, sizeof *values, compare_int);
    return calls;
}

u32 sort_by_difference(int* values, u32 count) {
    calls = 0;
    qsort(values, count, sizeof *values, compare_difference);
    return calls;
}

u32 sort_records(struct record* records, u32 count) {
    calls = 0;
    qsort(records, count, sizeof *records, compare_key);
    return calls;
}

/* The size is given: a count whose product with it wraps 32 bits. */
u32 sort_sized(int* values, u32 count, u32 size) {
    calls = 0;
    qsort(values, count, size, compare_int);
    return calls;
}

/* What the comparator sees while qsort runs on array[0..count) (count <= 64). */
static const int* watched;
static u32 watched_count;
static int snapshot[64];
static u32 lowest, highest, inside_array, array_changed;

static int compare_watching(const void* a, const void* b) {
    u32 pa = (u32)a, pb = (u32)b;
    u32 start = (u32)watched, end = (u32)(watched + watched_count);
    if ((pa >= start && pa < end) || (pb >= start && pb < end))
        ++inside_array;
    for (u32 i = 0; i < watched_count; ++i)
        if (watched[i] != snapshot[i])
            ++array_changed;
    if (pa < lowest)
        lowest = pa;
    if (pb < lowest)
        lowest = pb;
    if (pa > highest)
        highest = pa;
    if (pb > highest)
        highest = pb;
    return compare_int(a, b);
}

/* out: [0] calls, [1] addresses inside the array, [2] changes of the array seen during
 * the sort, [3] lowest and [4] highest address the comparator got. */
void sort_watched(int* values, u32 count, u32* out) {
    watched = values;
    watched_count = count;
    for (u32 i = 0; i < count; ++i)
        snapshot[i] = values[i];
    lowest = ~0u;
    highest = inside_array = array_changed = calls = 0;
    qsort(values, count, sizeof *values, compare_watching);
    out[0] = calls;
    out[1] = inside_array;
    out[2] = array_changed;
    out[3] = lowest;
    out[4] = highest;
}

/* A comparator that sorts a small array of its own (a nested qsort) and jumps within its
 * own call (setjmp and longjmp at one depth) before it answers. */
static u32 inner_wrong;

static int compare_nesting(const void* a, const void* b) {
    int inner[5] = {5, 3, 4, 1, 2};
    jmp_buf here;
    volatile int jumped = 0;
    qsort(inner, 5, sizeof inner[0], compare_int);
    for (int i = 0; i < 5; ++i)
        if (inner[i] != i + 1)
            ++inner_wrong;
    if (setjmp(here) == 0)
        longjmp(here, 3);
    else
        jumped = 1;
    if (!jumped)
        ++inner_wrong;
    return compare_int(a, b);
}

/* r0: faults seen by the nesting comparator (0 when all went right). */
u32 sort_nesting(int* values, u32 count) {
    inner_wrong = 0;
    qsort(values, count, sizeof *values, compare_nesting);
    return inner_wrong;
}
