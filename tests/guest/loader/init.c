// libldinit: ten initializers of different lengths, for the profiling report.
static volatile unsigned sink;
static void spin(unsigned n) {
    for (unsigned i = 0; i < n; ++i)
        sink += i;
}
#define INIT(k) \
    __attribute__((constructor)) static void init_##k(void) { spin(20000u * (k)); }
INIT(1) INIT(2) INIT(3) INIT(4) INIT(5) INIT(6) INIT(7) INIT(8) INIT(9) INIT(10)
unsigned init_sink(void) { return sink; }
