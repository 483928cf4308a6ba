// libinterpbench: start-up work of many static initializers: 100 initializers, each
// making 100 short calls of functions that nothing else calls (10000 calls in all, no
// loops), as a game's static constructors do.
#define D0(m, p) m(p##0) m(p##1) m(p##2) m(p##3) m(p##4) m(p##5) m(p##6) m(p##7) m(p##8) m(p##9)
#define D1(m, p) D0(m, p##0) D0(m, p##1) D0(m, p##2) D0(m, p##3) D0(m, p##4) \
                 D0(m, p##5) D0(m, p##6) D0(m, p##7) D0(m, p##8) D0(m, p##9)
#define E0(m, p) m(p##0) m(p##1) m(p##2) m(p##3) m(p##4) m(p##5) m(p##6) m(p##7) m(p##8) m(p##9)
#define E1(m, p) E0(m, p##0) E0(m, p##1) E0(m, p##2) E0(m, p##3) E0(m, p##4) \
                 E0(m, p##5) E0(m, p##6) E0(m, p##7) E0(m, p##8) E0(m, p##9)

volatile unsigned bench_sink;  // volatile: the compiler cannot run the initializers itself

#define FN(name) \
    __attribute__((noinline)) static unsigned name(unsigned x) { return (x ^ (x << 3)) + __COUNTER__; }
#define CALL(name) a = name(a);
#define GROUP(p)                                           \
    E1(FN, p)                                              \
    __attribute__((constructor)) static void init_##p(void) { \
        unsigned a = bench_sink;                           \
        E1(CALL, p)                                        \
        bench_sink = a;                                    \
    }

D1(GROUP, f)
