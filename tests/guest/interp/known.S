// libinterpknown: one ARM initializer whose interpreted run is known instruction by
// instruction (a 3-pass loop, one VFP instruction, one call of Thumb code), then one
// Thumb initializer.
    .syntax unified
    .fpu vfpv3-d16
    .text

    .arm
    .globl known_init
    .type known_init, %function
    .balign 4
known_init:                 // 16 instructions fetched, 1 JIT step, 1 JIT call
    push {r4, lr}
    mov r4, #3
1:  subs r4, r4, #1
    bne 1b
    vmov.f32 s0, #1.0       // VFP: a JIT step
    adr r0, known_thumb
    orr r0, r0, #1
    blx r0                  // Thumb: a JIT call
    ldr r1, .Lresult
2:  add r1, pc, r1
    str r0, [r1]
    pop {r4, pc}
    .balign 4
.Lresult:
    .word .Lresult_word - (2b + 8)

    .thumb
    .globl known_thumb
    .type known_thumb, %function
    .balign 4
    .thumb_func
known_thumb:
    movs r0, #42
    bx lr

    .globl thumb_init
    .type thumb_init, %function
    .balign 4
    .thumb_func
thumb_init:
    ldr r1, .Lran
3:  add r1, pc
    movs r0, #7
    str r0, [r1]
    bx lr
    .balign 4
.Lran:
    .word .Lran_word - (3b + 4)

    .data
    .globl known_result
    .balign 4
known_result:
.Lresult_word:
    .word 0
    .globl thumb_init_ran
thumb_init_ran:
.Lran_word:
    .word 0

    .section .init_array, "aw"
    .balign 4
    .word known_init
    .word thumb_init
