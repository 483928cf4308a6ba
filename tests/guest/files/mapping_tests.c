/* Mapping handlers from guest code: mmap as fresh guest pages filled from the file. */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "../libc/harness.h"

void* map_anonymous(unsigned length) {
    return mmap(0, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}
void* map_with_fd(unsigned length, int flags, int fd, long offset) {
    return mmap(0, length, PROT_READ | PROT_WRITE, flags, fd, offset);
}
int unmap(void* addr, unsigned length) { return munmap(addr, length); }
int protect(void* addr, unsigned length, int prot) { return mprotect(addr, length, prot); }

/* Guest reads and writes of guest memory (translated code on the JIT). */
unsigned sum_words(const unsigned* p, unsigned count) {
    unsigned sum = 0;
    for (unsigned i = 0; i < count; ++i)
        sum += p[i];
    return sum;
}
void fill_words(unsigned* p, unsigned count, unsigned value) {
    for (unsigned i = 0; i < count; ++i)
        p[i] = value + i;
}

/* Number of bytes of p[0..n) that differ from what is expected: file bytes (i * 3 + 1)
 * for i < file_len, zero beyond. */
static unsigned mismatches(const unsigned char* p, unsigned n, unsigned file_len) {
    unsigned bad = 0;
    for (unsigned i = 0; i < n; ++i)
        bad += p[i] != (i < file_len ? (unsigned char)(i * 3 + 1) : 0);
    return bad;
}

/* small: a 100-byte file (byte i is i * 3 + 1); pages: a file of five pages, page k
 * filled with k + 1. */
int mmap_tests(int small, int pages) {
    t_checks = 0;
    unsigned char* p = mmap(0, 5000, PROT_READ, MAP_PRIVATE, small, 0);
    check("mmap file", 0, p != MAP_FAILED, 1);
    check("mmap file page aligned", 0, (unsigned)p % 4096, 0);
    check("mmap file content", 0, mismatches(p, 8192, 100), 0);
    /* Writes stay in the guest's copy; the file keeps its bytes. */
    p[0] = 0xEE;
    unsigned char byte = 0;
    check("file unchanged", 0, (unsigned)pread64(small, &byte, 1, 0), 1);
    check("file unchanged", 1, byte, 1);
    check("munmap", 0, (unsigned)munmap(p, 5000), 0);

    unsigned char* q = mmap(0, 4096, PROT_READ, MAP_SHARED, small, 40);
    check("mmap offset", 0, q[0], (unsigned char)(40 * 3 + 1));
    check("mmap offset past the file", 0, q[60], 0);
    check("munmap", 1, (unsigned)munmap(q, 4096), 0);

    struct { const char* name; unsigned char* block; unsigned char want; } offsets[3];
    offsets[0].name = "mmap offset 8192";
    offsets[0].block = mmap(0, 4096, PROT_READ, MAP_PRIVATE, pages, 8192);
    offsets[0].want = 3;
    offsets[1].name = "__mmap2 page 3";
    offsets[1].block = __mmap2(0, 4096, PROT_READ, MAP_PRIVATE, pages, 3);
    offsets[1].want = 4;
    offsets[2].name = "mmap64 offset 4096";
    offsets[2].block = mmap64(0, 4096, PROT_READ, MAP_PRIVATE, pages, 4096ll);
    offsets[2].want = 2;
    for (int i = 0; i < 3; ++i) {
        unsigned bad = 0;
        for (unsigned j = 0; j < 4096; ++j)
            bad += offsets[i].block[j] != offsets[i].want;
        check(offsets[i].name, 0, bad, 0);
        check(offsets[i].name, 1, (unsigned)munmap(offsets[i].block, 4096), 0);
    }
    /* A read beyond the end of the file leaves the pages zero. */
    unsigned char* beyond = mmap64(0, 4096, PROT_READ, MAP_PRIVATE, pages, 0x100000000ll);
    check("mmap64 beyond the file", 0, mismatches(beyond, 4096, 0), 0);

    unsigned char* anon = map_anonymous(3 * 4096 + 1);
    check("anonymous", 0, mismatches(anon, 4 * 4096, 0), 0);
    unsigned char* fixed = mmap((void*)0x40000000, 4096, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    check("fixed ignored", 0, fixed != MAP_FAILED, 1);
    check("fixed ignored content", 0, mismatches(fixed, 4096, 0), 0);
    unsigned char* bad_fd = mmap(0, 4096, PROT_READ, MAP_PRIVATE, 9999, 0);
    check("bad fd reads nothing", 0, mismatches(bad_fd, 4096, 0), 0);

    errno = 0;
    check("mmap zero length", 0, (unsigned)mmap(0, 0, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0),
          (unsigned)MAP_FAILED);
    check("mmap zero length", 1, (unsigned)errno, EINVAL);
    errno = 0;
    check("mmap wrapping length", 0, (unsigned)mmap(0, 0xFFFFF001u, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0),
          (unsigned)MAP_FAILED);
    check("mmap wrapping length", 1, (unsigned)errno, ENOMEM);

    /* munmap answers 0 for what mmap did not hand out and leaves it alone. */
    unsigned* heap = malloc(8192);
    heap[0] = 77;
    check("munmap heap", 0, (unsigned)munmap((void*)((unsigned)heap & ~4095u), 8192), 0);
    heap[1] = 78;
    check("heap still there", 0, heap[0] + heap[1], 155);
    free(heap);
    check("munmap never mapped", 0, (unsigned)munmap((void*)0x0FFF0000, 4096), 0);
    check("munmap unaligned", 0, (unsigned)munmap(anon + 1, 4096), 0);
    check("unaligned left alone", 0, anon[4096 * 3], 0);
    check("mprotect", 0, (unsigned)mprotect(anon, 4096, PROT_READ), 0);
    anon[0] = 5;   /* the host protection did not change */
    check("mprotect keeps host protection", 0, anon[0], 5);
    check("munmap anon", 0, (unsigned)munmap(anon, 4 * 4096), 0);
    munmap(fixed, 4096);
    munmap(bad_fd, 4096);
    munmap(beyond, 4096);
    return t_checks;
}

/* mmap with MAP_ANONYMOUS and fd 0, which holds data: the pages are zero, and nothing
 * was read from fd 0. */
int anonymous_fd0_tests(void) {
    t_checks = 0;
    unsigned char* p = mmap(0, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, 0, 0);
    check("anonymous fd 0", 0, mismatches(p, 4096, 0), 0);
    char c = 0;
    check("fd 0 not read", 0, (unsigned)read(0, &c, 1), 1);
    check("fd 0 not read", 1, (unsigned)c, 'D');
    munmap(p, 4096);
    return t_checks;
}
