// Process and signal handlers: a guest that ends the process or fails an assertion stops
// it with a fatal line; signals are never installed or delivered, exit hooks never run,
// no process is created; scheduling answers are fixed.
#include <sched.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/cpu/call_guest.h"
#include "core/hle/args.h"
#include "core/hle/fixed_answers.h"
#include "core/hle/hle.h"
#include "core/hle/hle_forward.h"
#include "core/log.h"
#include "libc/handler_sets.h"

namespace {

// The 32-bit ARM sigaction record: handler, mask, flags, restorer.
constexpr std::uint32_t guest_sigaction_size = 16;
// Words of the guest pthread attribute record.
constexpr std::uint32_t attr_stack_base = 4;
// Both are byte offsets, added directly to the record's guest address, not word indexes.
constexpr std::uint32_t attr_stack_size = 8;

// A guest string argument for a log line; a null one prints as glibc prints it.
const char* text_arg(Cpu& cpu, int i) {
    // The replacement matters because the result goes to a %s conversion, where a null pointer is
    // undefined behaviour.
    const char* s = arg_ptr<const char>(cpu, i);
    return s ? s : "(null)";
}

// memcpy keeps the store valid for a guest address that is not 4-byte aligned.
void store_word(GuestAddr a, std::uint32_t v) { std::memcpy(guest_ptr(a), &v, sizeof v); }
void store_word_at(GuestAddr a, GuestAddr from) { std::memcpy(guest_ptr(a), guest_ptr(from), 4); }

// The handlers marked noreturn set no result; they rely on log_fatal not coming back.
[[noreturn]] void h_abort(Cpu&) { log_fatal("guest called abort()"); }
[[noreturn]] void h_exit(Cpu& cpu) { log_fatal("guest called exit(%d)", arg_int(cpu, 0)); }
[[noreturn]] void h__exit(Cpu& cpu) { log_fatal("guest called _exit(%d)", arg_int(cpu, 0)); }
// The guest passes file, line, function, expression; the log line puts the expression first, hence
// the argument order 3, 0, 1, 2.
[[noreturn]] void h_assert2(Cpu& cpu) {
    log_fatal("guest assertion failed: %s at %s:%d (%s)", text_arg(cpu, 3), text_arg(cpu, 0), arg_int(cpu, 1),
              text_arg(cpu, 2));
}
// This form has no function argument, so the expression is argument 2 instead of 3.
[[noreturn]] void h_assert(Cpu& cpu) {
    log_fatal("guest assertion failed: %s at %s:%d", text_arg(cpu, 2), text_arg(cpu, 0), arg_int(cpu, 1));
}
[[noreturn]] void h_pure_virtual(Cpu&) { log_fatal("pure virtual call"); }
[[noreturn]] void h_stack_chk_fail(Cpu&) { log_fatal("guest stack smashing detected"); }

void h_kill(Cpu& cpu) {
    log_info("guest kill(%d, %d) ignored", arg_int(cpu, 0), arg_int(cpu, 1));
    set_result(cpu, 0);
}

// The guest carries on after the call, even for a signal that would normally end it, so the
// register dump is the lasting trace of where it was raised.
void h_raise(Cpu& cpu) {
    log_info("guest raise(%d) ignored", arg_int(cpu, 0));
    dump_cpu_state(cpu);
    set_result(cpu, 0);
}

// The new action is not read; the old one reads as all zero (SIG_DFL).
void h_sigaction(Cpu& cpu) {
    // The old-action pointer is optional, and nothing is written when it is null. The signal
    // number is not looked at, so every signal gets the same answer.
    if (const GuestAddr old = arg_word(cpu, 2))
        std::memset(guest_ptr(old), 0, guest_sigaction_size);
    set_result(cpu, 0);
}

// Priority 0 agrees with the fixed minimum and maximum, which are both 0.
void h_sched_getparam(Cpu& cpu) {
    if (const GuestAddr param = arg_word(cpu, 1))
        store_word(param, 0);
    set_result(cpu, 0);
}

void h_pthread_getschedparam(Cpu& cpu) {
    // Argument 1 receives the policy and argument 2 the first word of the parameters; each is
    // skipped on its own when null.
    for (int i : {1, 2})
        if (const GuestAddr out = arg_word(cpu, i))
            store_word(out, 0);
    set_result(cpu, 0);
}

void h_pthread_attr_getstack(Cpu& cpu) {
    const GuestAddr attr = arg_word(cpu, 0);
    // With the record at 0x1000, the base is read from 0x1004 and the size from 0x1008. Unlike the
    // scheduling getters, this has no null test: all three arguments must be accessible guest
    // addresses.
    store_word_at(arg_word(cpu, 1), attr + attr_stack_base);
    store_word_at(arg_word(cpu, 2), attr + attr_stack_size);
    set_result(cpu, 0);
}

void h_pthread_attr_getstacksize(Cpu& cpu) {
    store_word_at(arg_word(cpu, 1), arg_word(cpu, 0) + attr_stack_size);
    set_result(cpu, 0);
}

}  // namespace

void register_process_handlers() {
    hle_register("abort", h_abort);
    hle_register("exit", h_exit);
    hle_register("raise", h_raise);
    // The result stands for the previous handler, and 0 is SIG_DFL, which matches the zeroed old
    // action from sigaction.
    hle_register("bsd_signal", answer<0>);
    hle_register("signal", answer<0>);
    // The guest is told that its hook was registered, but the function pointer is dropped;
    // __cxa_finalize therefore has nothing to run.
    hle_register("__cxa_atexit", answer<0>);
    hle_register("__aeabi_atexit", answer<0>);
    hle_register("atexit", answer<0>);
    hle_register("__cxa_finalize", do_nothing);
    hle_register("__cxa_pure_virtual", h_pure_virtual);
    hle_register("__stack_chk_fail", h_stack_chk_fail);
    hle_register("__google_potentially_blocking_region_begin", do_nothing);
    hle_register("__google_potentially_blocking_region_end", do_nothing);
}

void register_process_misc() {
    hle_register("__assert2", h_assert2);
    hle_register("__assert", h_assert);
}

void register_process_extras() {
    hle_register("fesetround", answer<0>);
    hle_register("fork", refuse<ENOSYS>);
    hle_register("execv", refuse<ENOSYS>);
    hle_register("execve", refuse<ENOSYS>);
    hle_register("execvp", refuse<ENOSYS>);
    hle_register("system", answer<-1>);
    // ECHILD fits the refused fork: the guest never gets a child to wait for.
    hle_register("waitpid", refuse<ECHILD>);
    hle_register("kill", h_kill);
    hle_register("pthread_kill", answer<0>);
    hle_register("_exit", h__exit);
    hle_register("sigaction", h_sigaction);
    hle_register("sigaltstack", answer<0>);
    hle_register("prctl", answer<0>);
    hle_register("ptrace", refuse<EPERM>);
    hle_register("__register_atfork", answer<0>);
    // For getopt_long, -1 means that no options are left, so a guest parsing loop ends at once.
    hle_register("getopt_long", answer<-1>);
    // Yielding really reaches the host scheduler, unlike the scheduling queries and setters around
    // it, which get fixed answers.
    hle_register("sched_yield", forward<sched_yield>);
    hle_register("sched_get_priority_max", answer<0>);
    hle_register("sched_get_priority_min", answer<0>);
    hle_register("sched_getparam", h_sched_getparam);
    hle_register("sched_getscheduler", answer<0>);
    hle_register("pthread_getschedparam", h_pthread_getschedparam);
    hle_register("pthread_setschedparam", answer<0>);
    hle_register("pthread_attr_getstack", h_pthread_attr_getstack);
    hle_register("pthread_attr_getstacksize", h_pthread_attr_getstacksize);
    hle_register("epoll_ctl", refuse<ENOSYS>);
    hle_register("epoll_wait", refuse<ENOSYS>);
    hle_register("eventfd", refuse<ENOSYS>);
}
