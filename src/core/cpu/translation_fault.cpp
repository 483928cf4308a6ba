// dynarmic 6.4.5's ASSERT, ASSERT_MSG, ASSERT_FALSE and UNREACHABLE (mcl's) print the
// failed expression to stderr and call std::terminate: the terminate handler is where
// every one of them arrives, whichever part of the library it is in.
#include "core/cpu/translation_fault.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "core/cpu/call_guest.h"
#include "core/cpu/cpu.h"
#include "core/cpu/cpu_hooks.h"
#include "core/cpu/jit_counters.h"
#include "core/log.h"

namespace {

std::terminate_handler previous = nullptr;

[[noreturn]] void on_terminate() {
    std::uint32_t pc = 0;
    Cpu* cpu = current_cpu();
    if (cpu && jit_counters_translating(pc)) {
        std::fputc('\n', stderr);  // after the assertion's text, which ends without one
        // While the JIT translates, the pc register holds the block's first instruction;
        // pc is the last one translated (the one that failed, when its decode failed).
        log_info("JIT failed on the guest block at %08x, translated up to %08x", cpu->r(15), pc);
        cpu->r(15) = pc;
        dump_cpu_state(*cpu);
        GuestImage image;
        const bool in_image = guest_image_at(pc, image);
        log_fatal("JIT cannot translate guest code at pc=%08x (%s+%x) lr=%08x", pc, in_image ? image.name : "?",
                  in_image ? pc - image.bias : 0, cpu->r(14));
    }
    if (previous)
        previous();
    std::abort();
}

}  // namespace

void translation_fault_install() {
    static std::once_flag once;
    std::call_once(once, [] { previous = std::set_terminate(on_terminate); });
}
