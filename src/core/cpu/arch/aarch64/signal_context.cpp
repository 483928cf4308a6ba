/*
 * Extracts the interrupted program counter from an AArch64 signal handler's context argument.
 */
#include "core/cpu/signal_context.h"

#include <ucontext.h>

std::uintptr_t signal_context_pc(const void* ucontext) {
    return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(ucontext)->uc_mcontext.pc);
}
