// jump_regs_arm / jump_regs_thumb (buf, out, value): fills r4-r11 and d8-d15 with fixed
// patterns, calls setjmp(buf), then overwrites every one of them, moves sp and calls
// longjmp(buf, value). After the second return from setjmp it stores what the registers
// hold. out: [0] first result, [1] second result, [2-9] r4-r11, [10] sp after the jump,
// [11] sp at the first return, [12-27] d8-d15 (low word first).
    .syntax unified
    .fpu vfpv3-d16
    .text
#ifdef __thumb__
    .thumb
    .globl jump_regs_thumb
    .type jump_regs_thumb, %function
    .balign 4
    .thumb_func
jump_regs_thumb:
#else
    .arm
    .globl jump_regs_arm
    .type jump_regs_arm, %function
    .balign 4
jump_regs_arm:
#endif
    push {r3-r11, lr}
    vpush {d8-d15}
    sub sp, sp, #16
    str r0, [sp]            // buf
    str r1, [sp, #4]        // out
    str r2, [sp, #8]        // value
    movw r4, #0x0004
    movt r4, #0x4a4a
    movw r5, #0x0005
    movt r5, #0x5a5a
    movw r6, #0x0006
    movt r6, #0x6a6a
    movw r7, #0x0007
    movt r7, #0x7a7a
    movw r8, #0x0008
    movt r8, #0x8a8a
    movw r9, #0x0009
    movt r9, #0x9a9a
    movw r10, #0x000a
    movt r10, #0xaaaa
    movw r11, #0x000b
    movt r11, #0xbaba
    bl fill_d_regs
    ldr r0, [sp]
    bl setjmp
    cmp r0, #0
    bne 1f
    ldr r12, [sp, #4]
    str r0, [r12]
    mov r0, sp
    str r0, [r12, #44]
    mvn r4, r4
    mvn r5, r5
    mvn r6, r6
    mvn r7, r7
    mvn r8, r8
    mvn r9, r9
    mvn r10, r10
    mvn r11, r11
    bl fill_d_regs
    ldr r0, [sp]
    ldr r1, [sp, #8]
    sub sp, sp, #256
    bl longjmp
    udf #0
1:
    ldr r12, [sp, #4]
    str r0, [r12, #4]
    str r4, [r12, #8]
    str r5, [r12, #12]
    str r6, [r12, #16]
    str r7, [r12, #20]
    str r8, [r12, #24]
    str r9, [r12, #28]
    str r10, [r12, #32]
    str r11, [r12, #36]
    mov r0, sp
    str r0, [r12, #40]
    add r12, r12, #48
    vstmia r12, {d8-d15}
    add sp, sp, #16
    vpop {d8-d15}
    pop {r3-r11, pc}

// d8-d15 from r4-r11: d8 = r5:r4, d9 = r7:r6, d10 = r9:r8, d11 = r11:r10, then the same
// pairs swapped for d12-d15.
#ifdef __thumb__
    .type fill_d_regs, %function
    .thumb_func
#else
    .type fill_d_regs, %function
#endif
fill_d_regs:
    vmov d8, r4, r5
    vmov d9, r6, r7
    vmov d10, r8, r9
    vmov d11, r10, r11
    vmov d12, r5, r4
    vmov d13, r7, r6
    vmov d14, r9, r8
    vmov d15, r11, r10
    bx lr
