/* A call with chosen registers and stack words, for the host tests of single JNI slots:
   block = {function, r0, r1, r2, r3, n (even), n stack words}. Returns the callee's r0
   and r1 as they came back. */
__attribute__((naked)) unsigned long long t_trampoline(const unsigned* block) {
    __asm__ volatile(
        "push {r4, r5, r6, r7, r11, lr}\n"
        "mov r4, r0\n"
        "ldr r5, [r4, #20]\n"
        "sub sp, sp, r5, lsl #2\n"
        "add r12, r4, #24\n"
        "mov r6, #0\n"
        "1:\n"
        "cmp r6, r5\n"
        "bge 2f\n"
        "ldr r7, [r12, r6, lsl #2]\n"
        "str r7, [sp, r6, lsl #2]\n"
        "add r6, r6, #1\n"
        "b 1b\n"
        "2:\n"
        "ldr r12, [r4]\n"
        "ldr r0, [r4, #4]\n"
        "ldr r1, [r4, #8]\n"
        "ldr r2, [r4, #12]\n"
        "ldr r3, [r4, #16]\n"
        "blx r12\n"
        "add sp, sp, r5, lsl #2\n"
        "pop {r4, r5, r6, r7, r11, pc}\n");
}
