/* Entry of the static 32-bit ARM workload program (no C library): runs the workload
   the number of times given as its argument and writes the checksum in hex. */
#include "workload.h"

static long sys3(long number, long a, long b, long c) {
    register long r0 __asm__("r0") = a;
    register long r1 __asm__("r1") = b;
    register long r2 __asm__("r2") = c;
    register long r7 __asm__("r7") = number;
    __asm__ volatile("svc #0" : "+r"(r0) : "r"(r1), "r"(r2), "r"(r7) : "memory");
    return r0;
}

static uint32_t parse(const char* s) {
    uint32_t v = 0;
    while (s && *s >= '0' && *s <= '9')
        v = v * 10 + (uint32_t)(*s++ - '0');
    return v;
}

void workload_main(long* sp) {
    const long argc = sp[0];
    char** argv = (char**)(sp + 1);
    const uint32_t crc = workload_run(argc > 1 ? parse(argv[1]) : 1);
    char out[10];
    for (int i = 0; i < 8; ++i)
        out[i] = "0123456789abcdef"[(crc >> (28 - 4 * i)) & 15];
    out[8] = '\n';
    sys3(4, 1, (long)out, 9);  /* write */
    sys3(1, 0, 0, 0);          /* exit */
}

__asm__(".globl _start\n_start:\n  mov r0, sp\n  bl workload_main\n  b .\n");
