/* Benchmark loops of the stdio handlers: snprintf of a mixed format, fgetc over a stream
 * and fwrite of 4 KB blocks. */
#include <stdio.h>

#define BARRIER() __asm__ volatile("" ::: "memory")

unsigned bench_snprintf_hle(char* buf, unsigned reps) {
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += (unsigned)snprintf(buf, 128, "id=%d count=%u hex=%x value=%.3f name=%s", (int)i, reps, 0xbeefu,
                                    3.14159, "player");
        BARRIER();
    }
    return total;
}

/* Reads the stream from its start to its end; the number of bytes read. */
unsigned bench_fgetc_hle(FILE* f) {
    rewind(f);
    unsigned n = 0;
    while (fgetc(f) != EOF)
        ++n;
    return n;
}

unsigned bench_fwrite_hle(FILE* f, const void* block, unsigned reps) {
    rewind(f);
    unsigned n = 0;
    for (unsigned i = 0; i < reps; ++i)
        n += (unsigned)fwrite(block, 1, 4096, f);
    return n;
}
