/* setjmp and longjmp from C: the three name pairs, jumps out of nested frames, and the
 * two jumps that stop the process (a buffer setjmp never filled, a jump out of a guest
 * call that a handler made). */
#include <setjmp.h>
#include <stdlib.h>

typedef unsigned int u32;

static sigjmp_buf buffer;

/* Recurses depth frames (each with stack of its own), then jumps with value. */
__attribute__((noinline)) static void jump_from(int depth, int pair, int value) {
    volatile char frame[64];
    frame[0] = (char)depth;
    if (depth == 0) {
        if (pair == 0)
            longjmp(buffer, value);
        else if (pair == 1)
            _longjmp(buffer, value);
        else
            siglongjmp(buffer, value);
    }
    jump_from(depth - 1, pair, value);
    frame[1] = 0;
}

/* pair 0: setjmp/longjmp, 1: _setjmp/_longjmp, 2: sigsetjmp/siglongjmp, jumping from
 * depth frames down. out: [0] first result, [1] second result, [2] returns seen. */
void jump_pair(int pair, int depth, int value, u32* out) {
    volatile u32 returns = 0;
    int r;
    if (pair == 0)
        r = setjmp(buffer);
    else if (pair == 1)
        r = _setjmp(buffer);
    else
        r = sigsetjmp(buffer, 1);
    out[returns] = (u32)r;
    if (++returns == 1)
        jump_from(depth, pair, value);
    out[2] = returns;
}

void jump_thumb_longjmp(long* buf, int value);

/* longjmp from ARM code, for the Thumb caller in jumps_thumb.c. */
void jump_arm_longjmp(long* buf, int value) { longjmp(buf, value); }

/* setjmp here (ARM); a Thumb function longjmps back. out: [0] first, [1] second result. */
void jump_arm_caller(int value, u32* out) {
    static jmp_buf arm_buffer;
    volatile u32 returns = 0;
    int r = setjmp(arm_buffer);
    out[returns] = (u32)r;
    if (++returns == 1)
        jump_thumb_longjmp(arm_buffer, value);
}

/* longjmp on the buffer given (which setjmp never filled). */
void jump_to(u32* buf) { longjmp((long*)buf, 1); }

static jmp_buf outside;
static int escape_compare(const void* a, const void* b) {
    (void)a;
    (void)b;
    longjmp(outside, 1);
}

/* setjmp here, then a longjmp to it from the comparator that qsort runs. */
u32 jump_out_of_qsort(void) {
    int values[2] = {2, 1};
    if (setjmp(outside) != 0)
        return 1;
    qsort(values, 2, sizeof values[0], escape_compare);
    return 0;
}
