// The interpreter against the JIT: every instruction of a table runs from the same start
// states (three register fills, all sixteen NZCV combinations) as one JIT step and on the
// interpreter, which must leave identical registers, flags and memory. The same table
// runs through the interpreter's main loop, and with every instruction stepped.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/cpu/guest_code.h"
#include "core/interp/interp.h"
#include "core/interp/interp_exec.h"
#include "core/memory/memory.h"
#include "hle_support.h"

namespace {

// Flag states (bit k: NZCV = k) a case runs with.
constexpr std::uint16_t all_flags = 0xFFFF;
// Bit k stands for NZCV value k, and Z is bit 2 of k, so bits 4-7 and 12-15 are set. The strne
// case needs this mask: its base r1 holds 1, 3 or 0x40000000 in the fills, none of them in the
// data page, so the store may be tried only where NE fails.
constexpr std::uint16_t flags_with_z = 0xF0F0;     // Z set
// Bits 0-7 are the values of k below 8, where N is clear. The ldrmi case loads through r0, which
// holds 0, 7 or 0xFFFFFFFF, so its condition has to fail in each start state it gets.
constexpr std::uint16_t flags_without_n = 0x00FF;  // N clear
// RRX shifts the carry into bit 31 of the offset. With C clear, r9 = 8 becomes an offset of 4 and
// the load stays in the data page; with C set the offset would be 0x80000004, far outside it.
constexpr std::uint16_t flags_without_c = 0x3333;  // C clear

// One table row: a label for failure messages, the instruction words, and the flag states it may
// start in. A row of several words must be straight-line code, because the executor run takes the
// words by index and does not follow a branch.
struct Case {
    const char* text;
    // Must fit its slot together with the return trap: seven words at most in 32 bytes. The tables
    // use up to three.
    std::vector<std::uint32_t> code;
    // Rows that leave this out run in all sixteen flag states. A narrower mask is for accesses
    // whose address is usable only in some of them.
    std::uint16_t flags = all_flags;
};

// Instructions the interpreter executes itself.
const Case executed[] = {
    // arithmetic with carries and overflows
    {"adds r0, r2, r1", {0xE0920001}},
    {"adds r0, r4, r1", {0xE0940001}},
    {"adds r0, r3, r3", {0xE0930003}},
    {"subs r0, r0, r1", {0xE0500001}},
    {"subs r0, r3, r1", {0xE0530001}},
    {"subs r0, r1, r1", {0xE0510001}},
    {"adcs r0, r4, r0", {0xE0B40000}},
    {"adcs r0, r2, r1", {0xE0B20001}},
    {"adc r0, r11, r4", {0xE0AB0004}},
    {"sbcs r0, r0, r1", {0xE0D00001}},
    {"sbcs r0, r3, r4", {0xE0D30004}},
    {"sbc r0, r11, r2", {0xE0CB0002}},
    {"rsbs r0, r1, #0", {0xE2710000}},
    {"rsbs r0, r3, r2", {0xE0730002}},
    {"rsb r0, r11, r11, lsl #3", {0xE06B018B}},
    {"rscs r0, r1, r2", {0xE0F10002}},
    {"rscs r0, r4, r3", {0xE0F40003}},
    {"rsc r0, r1, r11", {0xE0E1000B}},
    {"cmp r2, r3", {0xE1520003}},
    {"cmp r1, r1", {0xE1510001}},
    {"cmn r4, r1", {0xE1740001}},
    {"cmn r2, r2", {0xE1720002}},
    {"tst r11, #0xFF000000", {0xE31B04FF}},
    {"teq r4, r4", {0xE1340004}},
    {"teq r3, #0x80000000", {0xE3330102}},
    // logical, immediate carry-out
    {"ands r0, r11, r4, lsl #4", {0xE01B0204}},
    {"eors r0, r11, r4, ror #1", {0xE03B00E4}},
    {"orrs r0, r0, r3", {0xE1900003}},
    {"bics r0, r4, r11, lsr #32", {0xE1D4002B}},
    {"mvns r0, r1", {0xE1F00001}},
    {"movs r0, #0xFF000000", {0xE3B004FF}},
    {"movs r0, #255", {0xE3B000FF}},
    {"movs r0, #0x3FC", {0xE3B00FFF}},
    {"mov r0, #0x3FC", {0xE3A00FFF}},
    {"movs r0, r11, rrx", {0xE1B0006B}},
    {"movs r0, r1, rrx", {0xE1B00061}},
    {"movs r0, r3, rrx", {0xE1B00063}},
    // immediate shifts
    {"movs r0, r11, lsl #1", {0xE1B0008B}},
    {"movs r0, r3, lsl #1", {0xE1B00083}},
    {"movs r0, r4, lsl #31", {0xE1B00F84}},
    {"movs r0, r11, lsr #1", {0xE1B000AB}},
    {"movs r0, r3, lsr #31", {0xE1B00FA3}},
    {"movs r0, r3, lsr #32", {0xE1B00023}},
    {"movs r0, r11, asr #1", {0xE1B000CB}},
    {"movs r0, r3, asr #31", {0xE1B00FC3}},
    {"movs r0, r3, asr #32", {0xE1B00043}},
    {"movs r0, r2, asr #32", {0xE1B00042}},
    {"movs r0, r11, ror #1", {0xE1B000EB}},
    {"movs r0, r1, ror #1", {0xE1B000E1}},
    {"movs r0, r11, ror #31", {0xE1B00FEB}},
    {"movs r0, r3, lsl #0", {0xE1B00003}},
    {"adds r0, r1, r11, lsr #16", {0xE091082B}},
    {"subs r0, r11, r3, asr #4", {0xE05B0243}},
    // register shifts (amounts 0, 1, 8, 31, 32, 33, 255 and low bytes of larger values)
    {"movs r0, r3, lsl r0", {0xE1B00013}},
    {"movs r0, r3, lsl r1", {0xE1B00113}},
    {"movs r0, r11, lsl r9", {0xE1B0091B}},
    {"movs r0, r3, lsl r7", {0xE1B00713}},
    {"movs r0, r1, lsl r5", {0xE1B00511}},
    {"movs r0, r3, lsl r6", {0xE1B00613}},
    {"movs r0, r1, lsl r12", {0xE1B00C11}},
    {"movs r0, r3, lsr r0", {0xE1B00033}},
    {"movs r0, r3, lsr r1", {0xE1B00133}},
    {"movs r0, r11, lsr r9", {0xE1B0093B}},
    {"movs r0, r3, lsr r7", {0xE1B00733}},
    {"movs r0, r3, lsr r5", {0xE1B00533}},
    {"movs r0, r3, lsr r6", {0xE1B00633}},
    {"movs r0, r3, lsr r12", {0xE1B00C33}},
    {"movs r0, r3, asr r0", {0xE1B00053}},
    {"movs r0, r3, asr r1", {0xE1B00153}},
    {"movs r0, r11, asr r9", {0xE1B0095B}},
    {"movs r0, r3, asr r7", {0xE1B00753}},
    {"movs r0, r3, asr r5", {0xE1B00553}},
    {"movs r0, r3, asr r6", {0xE1B00653}},
    {"movs r0, r4, asr r12", {0xE1B00C54}},
    {"movs r0, r3, ror r0", {0xE1B00073}},
    {"movs r0, r11, ror r1", {0xE1B0017B}},
    {"movs r0, r11, ror r9", {0xE1B0097B}},
    {"movs r0, r3, ror r7", {0xE1B00773}},
    {"movs r0, r3, ror r5", {0xE1B00573}},
    {"movs r0, r11, ror r6", {0xE1B0067B}},
    {"movs r0, r11, ror r12", {0xE1B00C7B}},
    {"adds r0, r1, r11, lsl r9", {0xE091091B}},
    {"rsbs r0, r2, r4, lsr r5", {0xE0720534}},
    {"ands r0, r4, r11, ror r7", {0xE014077B}},
    // pc as an operand
    {"add r0, pc, #4", {0xE28F0004}},
    {"mov r0, pc", {0xE1A0000F}},
    {"add r0, r1, pc, lsl #2", {0xE081010F}},
    // conditions
    {"addeq r0, r0, #1", {0x02800001}},
    {"addne r0, r0, #1", {0x12800001}},
    {"addhs r0, r0, #1", {0x22800001}},
    {"addlo r0, r0, #1", {0x32800001}},
    {"addmi r0, r0, #1", {0x42800001}},
    {"addpl r0, r0, #1", {0x52800001}},
    {"addvs r0, r0, #1", {0x62800001}},
    {"addvc r0, r0, #1", {0x72800001}},
    {"addhi r0, r0, #1", {0x82800001}},
    {"addls r0, r0, #1", {0x92800001}},
    {"addge r0, r0, #1", {0xA2800001}},
    {"addlt r0, r0, #1", {0xB2800001}},
    {"addgt r0, r0, #1", {0xC2800001}},
    {"addle r0, r0, #1", {0xD2800001}},
    {"addal r0, r0, #1", {0xE2800001}},
    {"strne r0, [r1]", {0x15810000}, flags_with_z},
    {"ldrmi r0, [r0]", {0x45900000}, flags_without_n},
    // moves, status register, count leading zeros
    {"movw r0, #0xBEEF", {0xE30B0EEF}},
    {"movt r11, #0xCAFE", {0xE34CBAFE}},
    {"movw r4, #0", {0xE3004000}},
    {"mrs r0, apsr", {0xE10F0000}},
    {"msr APSR_nzcvq, r11", {0xE128F00B}},
    {"msr APSR_nzcvq, r4", {0xE128F004}},
    {"msr APSR_nzcvq, r3", {0xE128F003}},
    {"clz r0, r11", {0xE16F0F1B}},
    {"clz r0, r0", {0xE16F0F10}},
    {"clz r0, r4", {0xE16F0F14}},
    {"clz r0, r1", {0xE16F0F11}},
    // multiplies
    {"mul r0, r11, r4", {0xE000049B}},
    {"muls r0, r11, r2", {0xE010029B}},
    {"muls r0, r0, r4", {0xE0100490}},
    {"mla r0, r11, r2, r1", {0xE020129B}},
    {"mlas r0, r1, r4, r4", {0xE0304491}},
    {"mls r0, r11, r2, r4", {0xE060429B}},
    {"umull r0, r1, r4, r4", {0xE0810494}},
    {"umulls r0, r1, r11, r2", {0xE091029B}},
    {"umulls r0, r1, r0, r11", {0xE0910B90}},
    {"umlal r0, r1, r11, r4", {0xE0A1049B}},
    {"umlals r0, r1, r4, r4", {0xE0B10494}},
    {"smull r0, r1, r3, r4", {0xE0C10493}},
    {"smulls r0, r1, r3, r3", {0xE0D10393}},
    {"smlal r0, r1, r4, r4", {0xE0E10494}},
    {"smlals r0, r1, r3, r2", {0xE0F10293}},
    // divides
    {"sdiv r0, r11, r9", {0xE710F91B}},
    {"sdiv r0, r3, r4", {0xE710F413}},
    {"sdiv r0, r11, r0", {0xE710F01B}},
    {"sdiv r0, r10, r9", {0xE710F91A}},
    {"udiv r0, r4, r9", {0xE730F914}},
    {"udiv r0, r11, r0", {0xE730F01B}},
    {"udiv r0, r3, r10", {0xE730FA13}},
    // swaps and exclusives
    {"swp r0, r11, [r8]", {0xE108009B}},
    {"swpb r0, r4, [r8]", {0xE1480094}},
    {"ldrex r0, [r8]; strex r1, r11, [r8]", {0xE1980F9F, 0xE1881F9B}},
    {"strex r1, r11, [r8]", {0xE1881F9B}},
    {"ldrex r0, [r8]; clrex; strex r1, r11, [r8]", {0xE1980F9F, 0xF57FF01F, 0xE1881F9B}},
    {"ldrex r0, [r8]; add r8, r8, #4; strex r1, r11, [r8]", {0xE1980F9F, 0xE2888004, 0xE1881F9B}},
    {"ldrexb r0, [r8]; strexb r1, r4, [r8]", {0xE1D80F9F, 0xE1C81F94}},
    {"ldrexh r0, [r8]; strexh r1, r11, [r8]", {0xE1F80F9F, 0xE1E81F9B}},
    {"ldrexd r2, r3, [r8]; strexd r0, r10, r11, [r8]", {0xE1B82F9F, 0xE1A80F9A}},
    {"strexd r0, r10, r11, [r8]", {0xE1A80F9A}},
    {"ldrex r0, [r8]; str r1, [r8]; strex r1, r11, [r8]", {0xE1980F9F, 0xE5881000, 0xE1881F9B}},
    // word and byte loads and stores, every addressing mode
    {"ldr r0, [r8]", {0xE5980000}},
    {"ldr r0, [r8, #4]", {0xE5980004}},
    {"ldr r0, [r8, #-4]", {0xE5180004}},
    {"ldr r0, [r8, #4]!", {0xE5B80004}},
    {"ldr r0, [r8, #-12]!", {0xE538000C}},
    {"ldr r0, [r8], #4", {0xE4980004}},
    {"ldr r0, [r8], #-4", {0xE4180004}},
    {"ldr r0, [r8, r9]", {0xE7980009}},
    {"ldr r0, [r8, -r9]", {0xE7180009}},
    {"ldr r0, [r8, r9]!", {0xE7B80009}},
    {"ldr r0, [r8, -r9]!", {0xE7380009}},
    {"ldr r0, [r8], r9", {0xE6980009}},
    {"ldr r0, [r8], -r9", {0xE6180009}},
    {"ldr r0, [r8, r9, lsl #2]!", {0xE7B80109}},
    {"ldr r0, [r8], r9, asr #1", {0xE69800C9}},
    {"ldr r0, [r8, -r9, lsr #2]", {0xE7180129}},
    {"ldr r0, [r8, r9, rrx]", {0xE7980069}, flags_without_c},
    {"ldr r8, [r8, #4]", {0xE5988004}},
    {"ldr r0, [pc, #-4]", {0xE51F0004}},
    {"ldr r0, [r8, #1]", {0xE5980001}},
    {"ldrb r0, [r8, #3]", {0xE5D80003}},
    {"ldrb r0, [r8], #1", {0xE4D80001}},
    {"ldrb r0, [r8, -r9]!", {0xE7780009}},
    {"ldrb r0, [r8, r9, lsl #3]", {0xE7D80189}},
    {"str r11, [r8]", {0xE588B000}},
    {"str r11, [r8, #-8]", {0xE508B008}},
    {"str r11, [r8, #8]!", {0xE5A8B008}},
    {"str r11, [r8], r9", {0xE688B009}},
    {"str r11, [r8], -r9, lsl #1", {0xE608B089}},
    {"str r4, [r8, #2]", {0xE5884002}},
    {"str pc, [r8]", {0xE588F000}},
    {"strb r11, [r8, #1]!", {0xE5E8B001}},
    {"strb r4, [r8], #-3", {0xE4484003}},
    {"strb r11, [r8, r9]", {0xE7C8B009}},
    {"ldr pc, [r8]", {0xE598F000}},
    {"ldr pc, [r8, #4]", {0xE598F004}},
    {"ldr pc, [r8], #4", {0xE498F004}},
    // halfword, signed and doubleword loads and stores
    {"ldrh r0, [r8, #2]", {0xE1D800B2}},
    {"ldrh r0, [r8, -r9]!", {0xE13800B9}},
    {"ldrh r0, [r8], #6", {0xE0D800B6}},
    {"ldrh r0, [r8, #1]", {0xE1D800B1}},
    {"ldrsh r0, [r8, #6]", {0xE1D800F6}},
    {"ldrsh r0, [r8, r9]", {0xE19800F9}},
    {"ldrsb r0, [r8, #7]", {0xE1D800D7}},
    {"ldrsb r0, [r8], #-1", {0xE05800D1}},
    {"ldrsb r0, [r8, -r9]!", {0xE13800D9}},
    {"strh r11, [r8, #2]", {0xE1C8B0B2}},
    {"strh r4, [r8], r9", {0xE08840B9}},
    {"strh r11, [r8, #-6]!", {0xE168B0B6}},
    {"ldrd r2, r3, [r8, #8]", {0xE1C820D8}},
    {"ldrd r2, r3, [r8, #-8]!", {0xE16820D8}},
    {"ldrd r2, r3, [r8], r9", {0xE08820D9}},
    {"ldrd r2, r3, [r8, -r9]", {0xE10820D9}},
    {"strd r10, r11, [r8, #16]", {0xE1C8A1F0}},
    {"strd r10, r11, [r8, -r9]!", {0xE128A0F9}},
    {"strd r2, r3, [r8], #-8", {0xE04820F8}},
    // load and store multiple
    {"stmia r8, {r0-r3}", {0xE888000F}},
    {"stmia r8!, {r0, r4, r11}", {0xE8A80811}},
    {"stmib r8, {r1, r2}", {0xE9880006}},
    {"stmib r8!, {r0, r4, r11}", {0xE9A80811}},
    {"stmda r8, {r1, r2, r3}", {0xE808000E}},
    {"stmda r8!, {r0, lr}", {0xE8284001}},
    {"stmdb r8, {r0-r7, r9-r12, lr}", {0xE9085EFF}},
    {"stmdb r8!, {r0-r7, r9-r12, lr}", {0xE9285EFF}},
    {"stm r8, {pc}", {0xE8888000}},
    {"stmia r8, {r8, r9}", {0xE8880300}},
    {"ldmia r8, {r0-r3}", {0xE898000F}},
    {"ldmia r8!, {r0, r1}", {0xE8B80003}},
    {"ldmib r8, {r2-r4}", {0xE998001C}},
    {"ldmib r8!, {r0, r1, r2}", {0xE9B80007}},
    {"ldmda r8, {r2-r4}", {0xE818001C}},
    {"ldmda r8!, {r0, r12}", {0xE8381001}},
    {"ldmdb r8, {r0-r7, r9-r12, lr}", {0xE9185EFF}},
    {"ldmdb r8!, {r0, r1, r2}", {0xE9380007}},
    {"ldm r8!, {r9, r10}", {0xE8B80600}},
    {"ldmia r8, {r0, pc}", {0xE8988001}},
    {"ldmib r8, {pc}", {0xE9988000}},
    // extends, reversals, bit fields
    {"sxtb r0, r11", {0xE6AF007B}},
    {"sxtb r0, r4, ror #8", {0xE6AF0474}},
    {"sxth r0, r3, ror #16", {0xE6BF0873}},
    {"sxth r0, r11, ror #24", {0xE6BF0C7B}},
    {"uxtb r0, r11, ror #24", {0xE6EF0C7B}},
    {"uxth r0, r4", {0xE6FF0074}},
    {"uxth r0, r11, ror #8", {0xE6FF047B}},
    {"sxtab r0, r1, r11", {0xE6A1007B}},
    {"sxtah r0, r4, r11, ror #8", {0xE6B4047B}},
    {"uxtab r0, r11, r4, ror #16", {0xE6EB0874}},
    {"uxtah r0, r1, r3", {0xE6F10073}},
    {"rev r0, r11", {0xE6BF0F3B}},
    {"rev16 r0, r11", {0xE6BF0FBB}},
    {"revsh r0, r11", {0xE6FF0FBB}},
    {"revsh r0, r4", {0xE6FF0FB4}},
    {"sbfx r0, r11, #4, #8", {0xE7A7025B}},
    {"sbfx r0, r3, #0, #32", {0xE7BF0053}},
    {"sbfx r0, r11, #3, #1", {0xE7A001DB}},
    {"ubfx r0, r11, #28, #4", {0xE7E30E5B}},
    {"ubfx r0, r4, #31, #1", {0xE7E00FD4}},
    {"ubfx r0, r11, #0, #32", {0xE7FF005B}},
    {"bfi r0, r11, #8, #12", {0xE7D3041B}},
    {"bfi r4, r1, #31, #1", {0xE7DF4F91}},
    {"bfi r11, r4, #0, #32", {0xE7DFB014}},
    {"bfc r4, #4, #8", {0xE7CB421F}},
    {"bfc r11, #0, #32", {0xE7DFB01F}},
    // branches and calls
    {"b #8", {0xEA000002}},
    {"b #-16", {0xEAFFFFFC}},
    {"b #-8", {0xEAFFFFFE}},
    {"beq #-8", {0x0AFFFFFE}},
    {"bl #16", {0xEB000004}},
    {"bl #-64", {0xEBFFFFF0}},
    {"blx r11", {0xE12FFF3B}},
    {"blx r1", {0xE12FFF31}},
    {"bx r11", {0xE12FFF1B}},
    {"bx r1", {0xE12FFF11}},
    {"blx #16", {0xFA000004}},
    {"blx #18", {0xFB000004}},
    {"mov pc, r11", {0xE1A0F00B}},
    {"mov pc, r1", {0xE1A0F001}},
    {"add pc, r8, #0", {0xE288F000}},
    // coprocessor 15, barriers, hints, preloads
    {"mrc p15, 0, r0, c13, c0, 3", {0xEE1D0F70}},
    {"mcr p15, 0, r0, c7, c10, 5", {0xEE070FBA}},
    {"mcr p15, 0, r0, c7, c5, 4", {0xEE070F95}},
    {"dmb ish", {0xF57FF05B}},
    {"dsb sy", {0xF57FF04F}},
    {"isb sy", {0xF57FF06F}},
    {"clrex", {0xF57FF01F}},
    {"pld [r8]", {0xF5D8F000}},
    {"pld [r8, #-4]", {0xF558F004}},
    {"pld [r8, r9]", {0xF7D8F009}},
    {"pld [r8, -r9, lsl #2]", {0xF758F109}},
    {"nop", {0xE320F000}},
    {"yield", {0xE320F001}},
    {"sev", {0xE320F004}},
    {"wfe", {0xE320F002}},
};

// Instructions it hands to a JIT step (the JIT runs them in user mode).
const Case stepped[] = {
    {"vadd.f32 s0, s1, s2", {0xEE300A81}},
    {"vmov.f32 s0, #1.0", {0xEEB70A00}},
    {"qadd r0, r1, r2", {0xE1020051}},
    {"smulbb r0, r1, r11", {0xE1600B81}},
    {"umaal r0, r1, r11, r4", {0xE041049B}},
    {"sxtb16 r0, r11", {0xE68F007B}},
    {"uadd8 r0, r1, r11", {0xE6510F9B}},
    {"ssat r0, #8, r11", {0xE6A7001B}},
    {"pkhbt r0, r1, r11, lsl #8", {0xE681041B}},
    {"msr APSR_nzcvq, #0xf0000000", {0xE328F20F}},
};

// Encodings handed over whose JIT behaviour in user mode is no part of the comparison.
const Case stepped_only[] = {
    {"mrs r0, spsr", {0xE14F0000}},
    {"movs pc, lr", {0xE1B0F00E}},
    {"ldm r8, {r0, r1}^", {0xE8D80003}},
    {"stm r8, {}", {0xE8880000}},
    {"mls with S", {0xE0703291}},
    {"bfi with msb below lsb", {0xE7C20411}},
    {"sbfx past bit 31", {0xE7A70E51}},
    {"add r0, r1, r2, lsl pc", {0xE0810F12}},
    {"add pc, r1, r2, lsl r3", {0xE081F312}},
    {"adds pc, r1, r2", {0xE091F002}},
    {"mul pc, r1, r2", {0xE00F0291}},
    {"ldrb pc, [r8]", {0xE5D8F000}},
    {"mrc p15, 0, pc, c13, c0, 3", {0xEE1DFF70}},
};

// Eight words: up to seven of the case and the return trap. The code area of 0x10000 bytes gives
// 2048 slots, so a table may not grow beyond that many rows.
constexpr std::uint32_t slot = 32;           // bytes of code per case
// The whole page is refilled before a run and copied after it, so its size is also a cost paid
// several times for each start state.
constexpr std::uint32_t data_size = 0x1000;  // the page the memory cases use
// Put in cpu->tls before any case runs. The mrc case reads c13, c0, 3, the ARM user read-only
// thread ID register, and a distinctive value there shows up plainly in r0 if the two engines
// differ.
constexpr std::uint32_t tls_value = 0xABCD0123;

// The state compared after a run: core registers with the pc in r[15], flags and Thumb bit in
// cpsr, and a copy of the data page. VFP registers are not part of it, so for the vadd and vmov
// rows the comparison covers the core state.
struct Machine {
    GuestRegs r{};
    std::uint32_t cpsr = 0;
    std::vector<std::uint8_t> data;
};

// Both engines work on the same cpu->regs and the same data page. Each run therefore begins with
// start and ends with a snapshot by value; a result kept by reference would be overwritten by the
// next run. The normal path is each_start, which places the code, then on_jit for the reference,
// then on_executor or on_loop, then compare.
class Differential : public testing::Test {
protected:
    // Runs once for the suite, and test_hle_init comes before the Cpu and the page allocations.
    // Tests share these objects, so a test may not rely on register or memory contents left by
    // another.
    static void SetUpTestSuite() {
        test_hle_init();
        cpu = new Cpu;
        cpu->tls = tls_value;
        data = guest_alloc_pages(data_size);
        code = guest_alloc_pages(0x10000);
        // Registers the whole area at once, so the slots that place fills later already lie in a
        // known code range.
        guest_code_add(code, 0x10000);
    }

    // Register fills: edge values for arithmetic and shifts; r8 points into the data page.
    static GuestRegs fill(int which) {
        // Beyond the edge values, r10 is the negative of r9 in each fill (8 and 0xFFFFFFF8), for
        // signed division and exclusive stores. r8 lies at least 0x100 bytes into the page, which
        // leaves room for negative offsets: stmdb of 13 registers writes 52 bytes below it. r15 is
        // a placeholder that start replaces.
        const GuestAddr d = data;
        switch (which) {
        case 0:
            // Signed limits: r2 + r1 is 0x7FFFFFFF + 1 and sets N and V, r4 + r1 wraps to 0 and
            // sets Z and C, and r3 / r4 is the signed quotient that does not fit. r0 = 0 makes the
            // divisions by r0 divide by zero. r7, r5 and r6 are shift amounts just below, at and
            // above 32.
            return {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 32, 33, 31, d + 0x100, 8, 0xFFFFFFF8, 0x12345678, 255,
                    d + 0x800, 0x10203040, 0};
        case 1:
            // Register shifts use only the low byte of the amount. Here r5 = 256 counts as 0,
            // which leaves the value and the carry alone, and r6 = 0x1F1 counts as 0xF1 = 241,
            // which is past 32. r12 = 0 is a plain zero amount.
            return {7, 3, 0x80000001, 0x7FFFFFFE, 0xFFFFFFFE, 256, 0x1F1, 1, d + 0x200, 12, 0xFFFFFFF4, 0xF00FF00F, 0,
                    d + 0x900, 0x55AA55AA, 0};
        default:
            // r3 + r3 is 0xC0000000 twice: the result 0x80000000 sets N and C but not V. Shift
            // amounts here are r5 = 1, r6 = 0, r7 = 255 and r12 = 32, so a shift by r6 must keep
            // the carry from the start state.
            return {0xFFFFFFFF, 0x40000000, 0, 0xC0000000, 0x80000000, 1, 0, 0xFF, d + 0x300, 4, 0xFFFFFFFC, 0xFFFF,
                    0x20, d + 0xA00, 0xFFFFFFFF, 0};
        }
    }

    // Neighbouring bytes differ (11, 48, 85, ...), and because 37 is odd the pattern runs through
    // all 256 byte values before it repeats. A load from an address a few bytes off, or with the
    // wrong width, therefore gives a different value.
    static void reset_memory() {
        auto* p = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(data));
        for (std::uint32_t i = 0; i < data_size; ++i)
            p[i] = static_cast<std::uint8_t>(i * 37 + 11);
        // Words at r8 and r8 + 4 of each fill: an aligned and an odd branch target.
        for (std::uint32_t at : {0x100u, 0x200u, 0x300u}) {
            // For fill 0 these are 0x10203140 and 0x20304151. Loading the first into pc stays in
            // ARM state; bit 0 of the second selects Thumb, so ldr pc, [r8, #4] ends at 0x20304150
            // with T set. The cases stop once the pc is loaded, so no code is needed at either
            // address.
            const std::uint32_t even = 0x10203040 + at, odd = 0x20304051 + at;
            std::memcpy(p + at, &even, 4);
            std::memcpy(p + at + 4, &odd, 4);
        }
    }

    // Returns a copy, which stays valid when the page is refilled for the next run.
    static std::vector<std::uint8_t> memory() {
        const auto* p = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(data));
        return {p, p + data_size};
    }

    // Copies a case's code to its slot, followed by the return trap.
    static GuestAddr place(const Case& c, std::size_t index) {
        // Rows are numbered from 0 in each table, so different tables reuse the same slots.
        const GuestAddr at = code + static_cast<GuestAddr>(index) * slot;
        std::vector<std::uint32_t> words = c.code;
        // SVC with all 24 immediate bits set is the return trap. The main loop stops on it; the
        // JIT reference and the executor run a fixed number of instructions and do not reach it.
        words.push_back(0xEFFFFFFF);
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(at)), words.data(), 4 * words.size());
        // The slot may have held another table's row that the JIT has already translated. Without
        // this the JIT could run the old code while the interpreter reads the new words.
        cpu->jit->InvalidateCacheRange(at, slot);
        return at;
    }

    // Sets up the same state for either engine. The exclusive monitor has to be cleared as well: a
    // reservation left by an earlier ldrex row could let a lone strex succeed and make the result
    // depend on the order of the rows. The pc is written after the fill, which puts 0 in r15.
    static void start(GuestAddr at, int which, unsigned nzcv) {
        reset_memory();
        cpu->jit->ClearExclusiveState();
        *cpu->regs = fill(which);
        (*cpu->regs)[15] = at;
        // 0x10 is user mode in ARM state, with T, Q and GE clear. For nzcv = 6 the value is
        // 0x60000010, that is Z and C set.
        cpu->jit->SetCpsr(nzcv << 28 | 0x10);
    }

    // Takes cpsr as an argument because the flags live in the JIT or in the InterpState, depending
    // on which engine ran, while the registers are in cpu->regs for both.
    static Machine snapshot(std::uint32_t cpsr) { return {*cpu->regs, cpsr, memory()}; }

    // The reference: one JIT step per instruction.
    static Machine on_jit(const Case& c, GuestAddr at, int which, unsigned nzcv) {
        // One step for each word of the case. A failed condition also uses up a step, so the count
        // holds for conditional instructions too.
        start(at, which, nzcv);
        for (std::size_t i = 0; i < c.code.size(); ++i)
            cpu->jit->Step();
        return snapshot(cpu->jit->Cpsr());
    }

    // The executor alone; calls and runs are taken as the architecture would (lr, pc, T).
    static Machine on_executor(const Case& c, GuestAddr at, int which, unsigned nzcv, std::string& failure) {
        // The InterpState made below points at cpu->regs, so the executor writes the registers
        // that start has just filled and snapshot reads them back. Flags and pc are kept in the
        // state itself and have to be carried in and out separately.
        start(at, which, nzcv);
        InterpState s;
        s.cpu = cpu;
        s.regs = cpu->regs;
        s.pc = at;
        // Read back from the JIT, so both engines start from the CPSR value the JIT really holds.
        interp_set_cpsr(s, cpu->jit->Cpsr());
        for (std::size_t i = 0; i < c.code.size(); ++i) {
            // The word comes from the table by index, not from memory at s.pc. The executor moves
            // s.pc itself, except for the outcomes handled below.
            const InterpOutcome o = interp_execute(s, c.code[i]);
            switch (o.action) {
            // The executor reports a call without entering it, so the test does the architectural
            // part: s.pc is still the address of the call, lr becomes the following instruction
            // and pc the target. For a bl at address at, lr is at + 4, as after one JIT step.
            case InterpAction::call:
            case InterpAction::jit_call:
                s.r(14) = s.pc + 4;
                s.pc = o.target;
                break;
            // A row of this table must be executed by the interpreter itself. The text makes the
            // string compared with "" non-empty, so a hand-over fails the test even if the
            // registers happen to match.
            case InterpAction::jit_step:
            case InterpAction::svc:
                failure = "handed over";
                break;
            default:
                break;
            }
        }
        // s.pc carries the Thumb state in bit 0, while the JIT keeps it in CPSR bit 5. An s.pc of
        // 0x20304151 is therefore recorded as r15 = 0x20304150 with 0x20 added to cpsr.
        s.r(15) = s.pc & ~1u;
        return snapshot(interp_cpsr(s) | ((s.pc & 1) ? 0x20u : 0u));
    }

    // The interpreter's main loop up to the return trap after the case.
    static Machine on_loop(GuestAddr at, int which, unsigned nzcv, InterpCounts& counts) {
        // Takes no Case, since the loop fetches the words that place wrote at this address. It may
        // be used only for code that gets to its trap.
        start(at, which, nzcv);
        InterpState s;
        s.cpu = cpu;
        s.regs = cpu->regs;
        s.pc = at;
        interp_set_cpsr(s, cpu->jit->Cpsr());
        // Returns at the trap with s.pc on the trap's own address. That equals the JIT's pc after
        // the last instruction of the case, at + 4 * words, so the two pcs can be compared
        // directly.
        interp_run(s, counts);
        s.r(15) = s.pc;
        return snapshot(interp_cpsr(s));
    }

    // Returns an empty string when the states are equal, otherwise one entry for each difference,
    // with the expected value on the left. Callers compare the result with "", so the failure
    // message is the list itself.
    static std::string compare(const Machine& want, const Machine& got) {
        std::string out;
        char line[96];
        for (int i = 0; i < 16; ++i)
            if (want.r[i] != got.r[i]) {
                std::snprintf(line, sizeof line, " r%d %08x != %08x;", i, want.r[i], got.r[i]);
                out += line;
            }
        if (want.cpsr != got.cpsr) {
            std::snprintf(line, sizeof line, " cpsr %08x != %08x;", want.cpsr, got.cpsr);
            out += line;
        }
        // Stops at the first differing byte. One wrong word store would otherwise add up to four
        // entries, and a misplaced stm far more.
        for (std::uint32_t i = 0; i < data_size; ++i)
            if (want.data[i] != got.data[i]) {
                std::snprintf(line, sizeof line, " data+%x %02x != %02x;", i, want.data[i], got.data[i]);
                out += line;
                break;
            }
        return out;
    }

    // Runs fn(case, at, fill, nzcv) over every start state of every case of the table.
    template <typename Table, typename Fn>
    static void each_start(const Table& table, Fn&& fn) {
        // Doubles as the slot number. It advances for each row, whatever its flag mask, so no two
        // rows of a table share a slot.
        std::size_t index = 0;
        for (const Case& c : table) {
            // Written once for all start states of a row: start restores the data page, not the
            // code.
            const GuestAddr at = place(c, index++);
            // A row with all_flags gets 3 x 16 = 48 starts; one with an eight-bit mask such as
            // flags_with_z gets 24. The mask is shifted by nzcv before its lowest bit is tested.
            for (int which = 0; which < 3; ++which)
                for (unsigned nzcv = 0; nzcv < 16; ++nzcv)
                    if (c.flags >> nzcv & 1)
                        fn(c, at, which, nzcv);
        }
    }

    // Prints nzcv as a decimal number, so 6 means Z and C set and 9 means N and V.
    static std::string where(const Case& c, int which, unsigned nzcv) {
        return std::string(c.text) + " (fill " + std::to_string(which) + ", nzcv " + std::to_string(nzcv) + "):";
    }

    // Null until SetUpTestSuite has run, like the two addresses below, so the helpers work only
    // inside a test of this fixture.
    static inline Cpu* cpu = nullptr;
    static inline GuestAddr data = 0;
    static inline GuestAddr code = 0;
};

TEST_F(Differential, ExecutorMatchesOneJitStep) {
    each_start(executed, [](const Case& c, GuestAddr at, int which, unsigned nzcv) {
        // The reference runs first and is kept by value; the executor run then resets the shared
        // registers and memory and overwrites them.
        const Machine want = on_jit(c, at, which, nzcv);
        std::string failure;
        const Machine got = on_executor(c, at, which, nzcv, failure);
        // Adds the differences after a possible hand-over note, so one message shows both.
        failure += compare(want, got);
        EXPECT_EQ(failure, "") << where(c, which, nzcv);
    });
}

// Straight-line cases (those that end at their trap) through the main loop, interpreted
// and with every instruction stepped; the handed-over ones are exactly one JIT step each.
TEST_F(Differential, MainLoopMatchesTheJitAndSoDoesStepAll) {
    for (const bool step_all : {false, true}) {
        // A process-wide switch read by interp_run, so it is set before the first start state of
        // the pass and put back at the end of the test.
        interp_set_step_all(step_all);
        std::size_t compared = 0;
        each_start(executed, [&](const Case& c, GuestAddr at, int which, unsigned nzcv) {
            const Machine want = on_jit(c, at, which, nzcv);
            // Skips starts where the JIT left the straight line or ended in Thumb state, because
            // they never get to the trap. This is decided for each start: beq #-8 branches to
            // itself with Z set and is skipped, but falls through to the trap with Z clear and is
            // compared.
            if (want.r[15] != at + 4 * c.code.size() || (want.cpsr & 0x20))
                return;
            ++compared;
            // Made anew for each start, so the totals below belong to a single run of the loop.
            InterpCounts counts;
            const Machine got = on_loop(at, which, nzcv, counts);
            EXPECT_EQ(compare(want, got), "") << where(c, which, nzcv) << " step_all " << step_all;
            // The extra fetch is the trap. A case of two words, such as ldrex and strex, counts 3
            // fetched, and with step_all 2 stepped: the trap itself is not stepped.
            EXPECT_EQ(counts.fetched, c.code.size() + 1) << where(c, which, nzcv);
            EXPECT_EQ(counts.stepped, step_all ? c.code.size() : 0u) << where(c, which, nzcv);
        });
        // Guards against a filter that drops nearly everything and lets the test pass without
        // comparing. At 48 starts a row, 3000 is the work of about 63 rows, and it has to be
        // passed in each of the two modes.
        EXPECT_GT(compared, 3000u);
        // These rows are one word long, so the expected count is 1 in both modes: with step_all
        // off the executor hands the instruction over, with it on the loop steps it anyway.
        each_start(stepped, [&](const Case& c, GuestAddr at, int which, unsigned nzcv) {
            const Machine want = on_jit(c, at, which, nzcv);
            InterpCounts counts;
            const Machine got = on_loop(at, which, nzcv, counts);
            EXPECT_EQ(compare(want, got), "") << where(c, which, nzcv);
            EXPECT_EQ(counts.stepped, 1u) << where(c, which, nzcv);
        });
    }
    // Later tests in the process would otherwise run with every instruction stepped.
    interp_set_step_all(false);
}

// A hand-over is correct only if the executor has touched nothing, since the JIT then runs the
// same instruction from the same state. A base register already written back, for example, would
// be changed twice.
TEST_F(Differential, HandedOverInstructionsChangeNothing) {
    auto check = [](const Case& c, GuestAddr at, int which, unsigned nzcv) {
        start(at, which, nzcv);
        // Has to be a copy: s.regs points at the same registers, and comparing them with
        // themselves would hide a change.
        const GuestRegs before = *cpu->regs;
        InterpState s;
        s.cpu = cpu;
        s.regs = cpu->regs;
        s.pc = at;
        interp_set_cpsr(s, nzcv << 28 | 0x10);
        EXPECT_EQ(interp_execute(s, c.code[0]).action, InterpAction::jit_step) << where(c, which, nzcv);
        // The pc must stay on the instruction, because that is where the JIT step has to start.
        EXPECT_EQ(s.pc, at);
        EXPECT_EQ(interp_cpsr(s), nzcv << 28 | 0x10);
        EXPECT_TRUE(*cpu->regs == before) << where(c, which, nzcv);
        // Saved before the page is refilled. The fresh pattern then serves as the expected
        // contents, so no second copy is needed up front.
        const std::vector<std::uint8_t> after = memory();
        reset_memory();
        EXPECT_TRUE(after == memory()) << where(c, which, nzcv);
    };
    each_start(stepped, check);
    // These rows appear in this test alone. It never runs them on the JIT, so what the JIT would
    // do with them does not matter.
    each_start(stepped_only, check);
}

}  // namespace

namespace {

// The documented edge cases, checked on the executor alone against their stated results.
TEST(InterpExecutor, EdgeCases) {
    // Needed here because this test has no fixture and may be run by itself.
    test_hle_init();
    Cpu cpu;
    GuestRegs regs{};
    // Expected results are written out, so this test does not depend on the JIT being right. In
    // the first sdiv row, -2^31 / -1 would be 2^31, which does not fit; the result wraps to
    // 0x80000000. Division by zero gives 0 and raises nothing, and none of the divisions touches
    // the flags.
    const struct {
        const char* text;
        std::uint32_t insn;
        std::uint32_t a, b;        // r1, r2 before
        std::uint32_t r0;          // r0 after
        std::uint32_t nzcv_after;  // flags after (start: all clear)
    } cases[] = {
        {"adds r0, r1, r2", 0xE0910002, 0x7FFFFFFF, 1, 0x80000000, 0x9},  // N, V
        {"subs r0, r1, r2", 0xE0510002, 0, 1, 0xFFFFFFFF, 0x8},           // N, C clear
        {"sdiv r0, r1, r2", 0xE710F211, 0x80000000, 0xFFFFFFFF, 0x80000000, 0},
        {"udiv r0, r1, r2", 0xE730F211, 1234, 0, 0, 0},
        {"sdiv r0, r1, r2", 0xE710F211, 7, 0, 0, 0},
        {"movs r0, r1, lsl r2 (32)", 0xE1B00211, 1, 32, 0, 0x6},           // Z, C = bit 0
        {"movs r0, r1, lsr r2 (33)", 0xE1B00231, 0x80000000, 33, 0, 0x4},  // Z, C clear
        {"addeq r0, r1, r2 (Z clear)", 0x00810002, 5, 6, 0xAAAAAAAA, 0},
    };
    for (const auto& c : cases) {
        regs = {};
        // A marker that shows whether r0 was written. The addeq row expects it back unchanged,
        // while the rows whose result is 0 prove that a write took place.
        regs[0] = 0xAAAAAAAA;
        regs[1] = c.a;
        regs[2] = c.b;
        InterpState s;
        s.cpu = &cpu;
        s.regs = &regs;
        // Just a number here: the instruction is passed as an argument, nothing is fetched from
        // this address, and no row reads pc.
        s.pc = 0x20000000;
        // Holds for the addeq row too: an instruction whose condition fails still counts as done
        // and moves the pc on by 4.
        EXPECT_EQ(interp_execute(s, c.insn).action, InterpAction::next) << c.text;
        EXPECT_EQ(s.pc, 0x20000004u) << c.text;
        EXPECT_EQ(regs[0], c.r0) << c.text;
        // The flags sit in the top four bits above user mode: 0 - 1 expects 0x8 << 28 | 0x10 =
        // 0x80000010, with C clear because the subtraction borrowed.
        EXPECT_EQ(interp_cpsr(s), c.nzcv_after << 28 | 0x10) << c.text;
    }
    // STREX without a LDREX of the same address: status 1, nothing stored; after one: 0.
    const GuestAddr word = guest_arm_words({0x11223344});
    // Guest addresses are used directly as host addresses, so the test can look at the stored word
    // without going through the interpreter.
    auto* p = reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(word));
    regs = {};
    regs[1] = 0x55;
    regs[2] = word;
    // One state serves all three instructions, because the reservation made by ldrex is kept in it
    // and has to last until the strex.
    InterpState s;
    s.cpu = &cpu;
    s.regs = &regs;
    s.pc = 0x20000000;
    interp_execute(s, 0xE1820F91);  // strex r0, r1, [r2]
    // r0 started at 0, so the 1 shows that the status was written and not just left over; the
    // later 0 shows the same for the strex that succeeds.
    EXPECT_EQ(regs[0], 1u);
    EXPECT_EQ(*p, 0x11223344u);
    interp_execute(s, 0xE1923F9F);  // ldrex r3, [r2]
    EXPECT_EQ(regs[3], 0x11223344u);
    interp_execute(s, 0xE1820F91);  // strex r0, r1, [r2]
    EXPECT_EQ(regs[0], 0u);
    EXPECT_EQ(*p, 0x55u);
    // A successful strex uses up the reservation, so a second one without a new ldrex would fail
    // again.
    EXPECT_FALSE(s.monitor);
}

}  // namespace
