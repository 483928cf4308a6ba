/* Built with the stack protector: writing past a local buffer reaches the canary, and the
 * function's epilogue calls __stack_chk_fail. */
#include <string.h>

int libc_smash_stack(int length) {
    volatile char buffer[8];
    memset((char*)buffer, 'A', (size_t)length);
    return buffer[0];
}
