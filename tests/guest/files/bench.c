/* Benchmark loops of the file handlers: 4 KB reads and writes at a fixed offset, and
 * stat of one path. */
#include <sys/stat.h>
#include <unistd.h>


#define BARRIER() __asm__ volatile("" ::: "memory")

unsigned bench_write(int fd, const void* block, unsigned size, unsigned reps) {
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        lseek(fd, 0, SEEK_SET);
        total += write(fd, block, size);
        BARRIER();
    }
    return total;
}

unsigned bench_read(int fd, void* block, unsigned size, unsigned reps) {
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        lseek(fd, 0, SEEK_SET);
        total += read(fd, block, size);
        BARRIER();
    }
    return total;
}

unsigned bench_stat(const char* path, unsigned reps) {
    struct stat st;
    unsigned total = 0;
    for (unsigned i = 0; i < reps; ++i) {
        total += stat(path, &st) == 0;
        BARRIER();
    }
    return total;
}
