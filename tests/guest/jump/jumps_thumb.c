/* Thumb halves of the mixed-state jumps: a Thumb setjmp caller that an ARM function jumps
 * back to, and a Thumb function that jumps back to an ARM setjmp caller. */
#include <setjmp.h>

typedef unsigned int u32;

void jump_arm_longjmp(long* buf, int value);

static jmp_buf thumb_buffer;

/* setjmp here (Thumb); the ARM function longjmps back. out: [0] first, [1] second result. */
void jump_thumb_caller(int value, u32* out) {
    volatile u32 returns = 0;
    int r = setjmp(thumb_buffer);
    out[returns] = (u32)r;
    if (++returns == 1)
        jump_arm_longjmp(thumb_buffer, value);
}

void jump_thumb_longjmp(long* buf, int value) { longjmp(buf, value); }
