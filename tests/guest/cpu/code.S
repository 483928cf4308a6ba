// Guest functions for the Cpu tests. Every function is self-contained (no relocations),
// so a plain copy of the image into guest memory runs.
    .syntax unified
    .fpu vfpv3-d16
    .text

.macro arm_fn name
    .arm
    .globl \name
    .hidden \name
    .type \name, %function
    .balign 4
\name:
.endm

.macro thumb_fn name
    .thumb
    .globl \name
    .hidden \name
    .type \name, %function
    .balign 4
    .thumb_func
\name:
.endm

// ---- results, arguments, registers --------------------------------------------------
arm_fn nothing              // returns r1:r0 as they were
    bx lr

arm_fn ret_pair
    mov r0, #1
    mov r1, #2
    bx lr

arm_fn ret_const            // patched by the invalidation test
    mov r0, #1
    mov r1, #0
    bx lr

arm_fn sum4
    add r0, r0, r1
    add r0, r0, r2
    add r0, r0, r3
    mov r1, #0
    bx lr

arm_fn sum6                 // r0 + r1 + r2 + r3 + [sp] + [sp + 4]
    add r0, r0, r1
    add r0, r0, r2
    add r0, r0, r3
    ldr r12, [sp]
    add r0, r0, r12
    ldr r12, [sp, #4]
    add r0, r0, r12
    mov r1, #0
    bx lr

arm_fn probe_sp             // r0 = sp at entry, r1 = [sp]
    ldr r1, [sp]
    mov r0, sp
    bx lr

arm_fn clobber              // changes r0-r12, sp and the flags
    mov r0, #0x10
    mov r1, #0x11
    mov r2, #0x12
    mov r3, #0x13
    mov r4, #0x14
    mov r5, #0x15
    mov r6, #0x16
    mov r7, #0x17
    mov r8, #0x18
    mov r9, #0x19
    mov r10, #0x1a
    mov r11, #0x1b
    mov r12, #0x1c
    subs r0, r0, #0x10      // Z and C set
    sub sp, sp, #64
    bx lr

arm_fn arm_pc               // r0 = own address + 8 (ARM pc)
    mov r0, pc
    mov r1, #0
    bx lr

thumb_fn thumb_pc           // r0 = own address + 4 (Thumb pc)
    mov r0, pc
    movs r1, #0
    bx lr

arm_fn call_address         // calls r0 with r1, r2, r3 as its r0, r1, r2
    push {r4, lr}
    mov r4, r0
    mov r0, r1
    mov r1, r2
    mov r2, r3
    blx r4
    pop {r4, pc}

thumb_fn call_address_thumb // the same, in Thumb
    push {r4, lr}
    mov r4, r0
    mov r0, r1
    mov r1, r2
    mov r2, r3
    blx r4
    pop {r4, pc}

arm_fn nest                 // calls the thunk r0 with r1 (depth) and r2 = sp
    push {r4, lr}
    mov r2, sp
    blx r0
    pop {r4, pc}

arm_fn read_tls
    mrc p15, 0, r0, c13, c0, 3
    mov r1, #0
    bx lr

arm_fn set_d8               // d8 = r1:r0
    vmov d8, r0, r1
    bx lr

arm_fn jump_to
    bx r0

// ---- memory -------------------------------------------------------------------------
arm_fn read8
    ldrb r0, [r0]
    mov r1, #0
    bx lr

arm_fn read16
    ldrh r0, [r0]
    mov r1, #0
    bx lr

arm_fn read32
    ldr r0, [r0]
    mov r1, #0
    bx lr

arm_fn read64
    ldrd r0, r1, [r0]
    bx lr

arm_fn write8
    strb r1, [r0]
    bx lr

arm_fn write16
    strh r1, [r0]
    bx lr

arm_fn write32
    str r1, [r0]
    bx lr

arm_fn write64
    strd r2, r3, [r0]
    bx lr

arm_fn read_loop            // r1 (> 0) reads of the word at r0; returns the last
1:  ldr r2, [r0]
    subs r1, r1, #1
    bne 1b
    mov r0, r2
    mov r1, #0
    bx lr

arm_fn atomic_add_loop      // r1 (> 0) times: atomically [r0] += 1
1:  ldrex r2, [r0]
    add r2, r2, #1
    strex r3, r2, [r0]
    cmp r3, #0
    bne 1b
    subs r1, r1, #1
    bne 1b
    bx lr

arm_fn atomic_add64_loop    // r1 (> 0) times: atomically the doubleword [r0] += 1
    push {r4, r5}
1:  ldrexd r2, r3, [r0]
    adds r2, r2, #1
    adc r3, r3, #0
    strexd r12, r2, r3, [r0]
    cmp r12, #0
    bne 1b
    subs r1, r1, #1
    bne 1b
    pop {r4, r5}
    bx lr

arm_fn compute_loop         // r0 (> 0) rounds of integer work; returns a checksum
    mov r1, #0
    mov r2, #1
1:  add r1, r1, r2
    eor r2, r2, r1, lsl #3
    add r2, r2, r0
    subs r0, r0, #1
    bne 1b
    mov r0, r1
    mov r1, #0
    bx lr

arm_fn memory_loop          // r1 (> 0) rounds: sum and rewrite the 64 words at r0
    push {r4, lr}
    mov r3, #0
1:  mov r2, #64
    mov r12, r0
2:  ldr r4, [r12]
    add r3, r3, r4
    add r4, r4, #1
    str r4, [r12], #4
    subs r2, r2, #1
    bne 2b
    subs r1, r1, #1
    bne 1b
    mov r0, r3
    mov r1, #0
    pop {r4, pc}

// ---- faults and frames --------------------------------------------------------------
arm_fn undefined
    .word 0xE7F000F0        // UDF #0

arm_fn breakpoint
    bkpt #0

arm_fn recurse              // never returns: overflows the stack
    push {r4, lr}
    bl recurse
    pop {r4, pc}

// frames_arm (ARM) -> frames_thumb (Thumb) -> frames_mid (ARM) -> frames_leaf (ARM),
// which writes to the address in r0. Inside the JIT's memory callbacks the registers
// are those of the faulting block's start, so the innermost frames show from frames_mid.
arm_fn frames_arm
    push {r4, lr}
    mov r4, #0x44
    blx frames_thumb
    .globl frames_ret_arm
    .hidden frames_ret_arm
frames_ret_arm:
    pop {r4, pc}

thumb_fn frames_thumb
    push {r4, lr}
    movs r4, #0x55
    blx frames_mid
    .globl frames_ret_thumb
    .hidden frames_ret_thumb
frames_ret_thumb:
    pop {r4, pc}

arm_fn frames_mid
    push {r4, lr}
    mov r4, #0x66
    bl frames_leaf
    .globl frames_ret_mid
    .hidden frames_ret_mid
frames_ret_mid:
    pop {r4, pc}

arm_fn frames_leaf
    push {r4, lr}
    mov r1, #0x77
    str r1, [r0]
    pop {r4, pc}
