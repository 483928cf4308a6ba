// dynreg on x86-64 System V: stub code, common entry and its register save layout.
//
// Stub (32 bytes): mov r11, [rip+9] (the record at offset 16); jmp [rip+11] (the entry
// at offset 24); int3 padding. r11 is the scratch register the convention leaves to
// veneers; no argument register and not the stack are touched.
//
// Entry frame (rbp-based, 128 bytes below the saved rbp): rsp+0 rdi..r9 (xs[0..5]),
// rsp+48 xmm0..xmm7 (ds[0..7]), rsp+112 the result pair. Stack arguments start above
// the return address, at rbp+16, in 8-byte slots.
#include "jni/dynreg/dynreg_arch.h"

const unsigned dynreg_int_arg_regs = 6;

const std::uint8_t dynreg_stub_code[16] = {
    0x4C, 0x8B, 0x1D, 0x09, 0x00, 0x00, 0x00,  // mov r11, [rip+9]
    0xFF, 0x25, 0x0B, 0x00, 0x00, 0x00,        // jmp [rip+11]
    0xCC, 0xCC, 0xCC,                          // int3
};

asm(R"(
    .text
    .p2align 4
    .globl dynreg_entry
    .hidden dynreg_entry
    .type dynreg_entry, @function
dynreg_entry:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    subq $128, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %xmm0, 48(%rsp)
    movq %xmm1, 56(%rsp)
    movq %xmm2, 64(%rsp)
    movq %xmm3, 72(%rsp)
    movq %xmm4, 80(%rsp)
    movq %xmm5, 88(%rsp)
    movq %xmm6, 96(%rsp)
    movq %xmm7, 104(%rsp)
    movq %r11, %rdi
    movq %rsp, %rsi
    leaq 48(%rsp), %rdx
    leaq 16(%rbp), %rcx
    leaq 112(%rsp), %r8
    call dynreg_marshal
    movq 112(%rsp), %rax
    movq 120(%rsp), %xmm0
    leave
    .cfi_def_cfa %rsp, 8
    ret
    .cfi_endproc
    .size dynreg_entry, .-dynreg_entry
)");
