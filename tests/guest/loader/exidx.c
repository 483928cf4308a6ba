// References to the unwinder's exidx bounds. The linker would define __exidx_start and
// __exidx_end itself, so the names here differ in one letter; the tests patch the built
// library's string table to the real names to get dynamic references (and its exidx
// program header away for a library without one).
typedef unsigned int u32;

extern char __exidx_xtart[];
extern char __exidx_xnd[];

u32 exidx_start(void) { return (u32)__exidx_xtart; }
u32 exidx_end(void) { return (u32)__exidx_xnd; }
