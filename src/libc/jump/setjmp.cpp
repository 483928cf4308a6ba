// setjmp and longjmp on the guest's own registers. The guest reaches both through a thunk
// (SVC #n; BX LR), so a handler that rewrites sp and lr decides where the guest goes on:
// longjmp loads the registers setjmp saved, and the thunk's BX LR returns from the
// setjmp call a second time.
#include <cstdint>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/hle.h"
#include "core/log.h"
#include "libc/handler_sets.h"

namespace {

// The guest jmp_buf (the guest's buffer is larger; the words after these are not touched).
constexpr std::uint32_t jmp_buf_tag = 0x534A4D50;
constexpr int jb_tag = 0;
constexpr int jb_core = 1;        // r4-r11, sp, lr
constexpr int jb_core_count = 10;
constexpr int jb_ext = 11;        // S16-S31: d8-d15, low word first
constexpr int jb_ext_count = 16;
constexpr int jb_depth = 27;      // the Cpu nesting depth of the setjmp call
constexpr int jb_words = 28;
constexpr int ext_first = 16;     // S16 is the low word of d8

// Guest calls that handlers make (call_guest) nest one Cpu deeper each; a jump between
// depths would skip the host frames of the nested calls.
std::uint32_t cpu_depth(const Cpu& cpu) {
    std::uint32_t depth = 0;
    for (const Cpu* c = cpu.outer; c; c = c->outer)
        ++depth;
    return depth;
}

void h_setjmp(Cpu& cpu) {
    std::uint32_t words[jb_words];
    words[jb_tag] = jmp_buf_tag;
    for (int i = 0; i < 8; ++i)
        words[jb_core + i] = cpu.r(4 + i);
    words[jb_core + 8] = cpu.r(13);
    words[jb_core + 9] = cpu.r(14);
    std::memcpy(words + jb_ext, cpu_ext_regs(cpu) + ext_first, 4 * jb_ext_count);
    words[jb_depth] = cpu_depth(cpu);
    std::memcpy(arg_ptr(cpu, 0), words, sizeof words);
    set_result(cpu, 0);
}

void h_longjmp(Cpu& cpu) {
    const GuestAddr buffer = arg_word(cpu, 0);
    std::uint32_t words[jb_words];
    std::memcpy(words, guest_ptr(buffer), sizeof words);
    if (words[jb_tag] != jmp_buf_tag)
        log_fatal("longjmp: bad jmp_buf %08x", buffer);
    const std::uint32_t depth = cpu_depth(cpu);
    if (words[jb_depth] != depth)
        log_fatal("longjmp: jmp_buf %08x was set at call depth %u, longjmp at depth %u", buffer, words[jb_depth],
                  depth);
    for (int i = 0; i < 8; ++i)
        cpu.r(4 + i) = words[jb_core + i];
    cpu.r(13) = words[jb_core + 8];
    cpu.r(14) = words[jb_core + 9];
    std::memcpy(cpu_ext_regs(cpu) + ext_first, words + jb_ext, 4 * jb_ext_count);
    const std::uint32_t value = arg_word(cpu, 1);
    set_result(cpu, value != 0 ? value : 1);
}

}  // namespace

void register_jump_extras() {
    hle_register("setjmp", h_setjmp);
    hle_register("_setjmp", h_setjmp);
    hle_register("sigsetjmp", h_setjmp);
    hle_register("longjmp", h_longjmp);
    hle_register("_longjmp", h_longjmp);
    hle_register("siglongjmp", h_longjmp);
}
