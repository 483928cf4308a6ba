// libldbench: a large library for the load benchmark. 20000 exported functions, a table
// of pointers to all of them (R_ARM_ABS32 against each), a second table to the first
// half of them, and a table of their names (R_ARM_RELATIVE): 50000 relocations.
#define D0(m, p) m(p##0) m(p##1) m(p##2) m(p##3) m(p##4) m(p##5) m(p##6) m(p##7) m(p##8) m(p##9)
#define D1(m, p) D0(m, p##0) D0(m, p##1) D0(m, p##2) D0(m, p##3) D0(m, p##4) \
                 D0(m, p##5) D0(m, p##6) D0(m, p##7) D0(m, p##8) D0(m, p##9)
#define D2(m, p) D1(m, p##0) D1(m, p##1) D1(m, p##2) D1(m, p##3) D1(m, p##4) \
                 D1(m, p##5) D1(m, p##6) D1(m, p##7) D1(m, p##8) D1(m, p##9)
#define D3(m, p) D2(m, p##0) D2(m, p##1) D2(m, p##2) D2(m, p##3) D2(m, p##4) \
                 D2(m, p##5) D2(m, p##6) D2(m, p##7) D2(m, p##8) D2(m, p##9)
#define ALL(m) D3(m, f0) D3(m, f1)
#define HALF(m) D3(m, f0)

#define DEFINE(name) int name(int x) { return x + __COUNTER__; }
#define POINTER(name) name,
#define NAME(name) #name,

ALL(DEFINE)
int (*const bench_table[])(int) = {ALL(POINTER)};
int (*const bench_half[])(int) = {HALF(POINTER)};
const char* const bench_names[] = {ALL(NAME)};
