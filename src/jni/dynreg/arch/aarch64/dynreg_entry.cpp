// dynreg on AArch64 (AAPCS64): stub code, common entry and its register save layout.
//
// Stub (32 bytes): LDR X16, [PC, #16] (the record); LDR X17, [PC, #20] (the entry);
// BR X17; NOP; then the record's and the entry's addresses. Only x16 and x17 change.
//
// Entry frame (160 bytes): sp+0 x29/x30, sp+16 x0..x7 (xs), sp+80 d0..d7 (ds), sp+144
// the result pair. Stack arguments start at the stack pointer found on entry (sp+160).
#include "jni/dynreg/dynreg_arch.h"

const unsigned dynreg_int_arg_regs = 8;

// Little-endian instruction words.
alignas(4) const std::uint8_t dynreg_stub_code[16] = {
    0x90, 0x00, 0x00, 0x58,  // LDR X16, [PC, #16]
    0xB1, 0x00, 0x00, 0x58,  // LDR X17, [PC, #20]
    0x20, 0x02, 0x1F, 0xD6,  // BR X17
    0x1F, 0x20, 0x03, 0xD5,  // NOP
};

asm(R"(
    .text
    .p2align 4
    .globl dynreg_entry
    .hidden dynreg_entry
    .type dynreg_entry, %function
dynreg_entry:
    .cfi_startproc
    stp x29, x30, [sp, #-160]!
    .cfi_def_cfa_offset 160
    .cfi_offset x29, -160
    .cfi_offset x30, -152
    mov x29, sp
    stp x0, x1, [sp, #16]
    stp x2, x3, [sp, #32]
    stp x4, x5, [sp, #48]
    stp x6, x7, [sp, #64]
    stp d0, d1, [sp, #80]
    stp d2, d3, [sp, #96]
    stp d4, d5, [sp, #112]
    stp d6, d7, [sp, #128]
    mov x0, x16
    add x1, sp, #16
    add x2, sp, #80
    add x3, sp, #160
    add x4, sp, #144
    bl dynreg_marshal
    ldr x0, [sp, #144]
    ldr d0, [sp, #152]
    ldp x29, x30, [sp], #160
    .cfi_def_cfa_offset 0
    .cfi_restore x29
    .cfi_restore x30
    ret
    .cfi_endproc
    .size dynreg_entry, .-dynreg_entry
)");
