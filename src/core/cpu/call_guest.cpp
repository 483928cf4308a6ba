#include "core/cpu/call_guest.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "core/cpu/cpu.h"
#include "core/cpu/fault_handler.h"
#include "core/cpu/guest_code.h"
#include "core/cpu/jit_counters.h"
#include "core/cpu/jit_fp.h"
#include "core/keep_errno.h"
#include "core/memory/guest_stack.h"
#include "core/memory/memory.h"

namespace {

constexpr std::uint32_t guest_stack_size = 0x100000;
constexpr std::uint32_t return_trap_instruction = 0xEFFFFFFF;  // SVC #0xFFFFFF

thread_local Cpu* root_cpu = nullptr;
thread_local Cpu* current = nullptr;
thread_local GuestAddr stack_top = 0;

// Cpu chains and stacks released by threads that run no more guest code.
struct Context {
    Cpu* root;
    GuestAddr stack_top;
};
std::mutex pool_mutex;
std::vector<Context>* pool = new std::vector<Context>;  // never destroyed

// Made with the thread's root Cpu: at thread exit no Cpu of the thread can run again,
// so their processor numbers go back for reuse (the Cpus themselves stay).
struct ChainRetirer {
    ~ChainRetirer() {
        for (Cpu* c = root_cpu; c; c = c->inner)
            cpu_retire(*c);
    }
};

Cpu& thread_root() {
    if (!root_cpu) [[unlikely]] {
        static thread_local ChainRetirer retirer;
        (void)retirer;
        {
            std::lock_guard<std::mutex> lock(pool_mutex);
            if (!pool->empty()) {
                root_cpu = pool->back().root;
                if (stack_top == 0)
                    stack_top = pool->back().stack_top;
                pool->pop_back();
            }
        }
        // A pooled chain missed every invalidation made while it sat in the pool (they
        // reach only the calling thread's chain): start it with no translated code.
        for (Cpu* c = root_cpu; c; c = c->inner)
            cpu_clear_code(*c);
        if (!root_cpu)
            root_cpu = new Cpu;
    }
    return *root_cpu;
}

GuestAddr thread_stack_top() {
    if (stack_top == 0) [[unlikely]]
        stack_top = guest_stack_alloc(guest_stack_size) + guest_stack_size - 16;
    return stack_top;
}

void store_word(GuestAddr a, std::uint32_t v) {
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(a)), &v, 4);
}

// guest_call_begin and guest_call_end, inline for call_guest.
inline GuestCall begin_call() {
    Cpu& root = thread_root();
    GuestCall call;
    call.previous = current;
    if (call.previous) {
        call.cpu = call.previous->inner;
        if (!call.cpu) {
            call.cpu = new Cpu;
            call.cpu->outer = call.previous;
            call.previous->inner = call.cpu;
        }
        call.cpu->tls = call.previous->tls;
        call.sp = ((*call.previous->regs)[13] & ~7u) - 256;
    } else {
        call.cpu = &root;
        call.sp = thread_stack_top();
    }
    current = call.cpu;
    call.saved = *call.cpu->regs;
    call.saved_cpsr = call.cpu->jit->Cpsr();
    return call;
}

inline std::uint64_t end_call(const GuestCall& call) {
    GuestRegs& r = *call.cpu->regs;
    const std::uint64_t result = r[0] | static_cast<std::uint64_t>(r[1]) << 32;
    r = call.saved;
    call.cpu->jit->SetCpsr(call.saved_cpsr);
    current = call.previous;
    return result;
}

}  // namespace

GuestAddr return_trap_address() {
    static const GuestAddr trap = [] {
        const GuestAddr page = guest_alloc_pages(0x1000);
        store_word(page, return_trap_instruction);
        guest_code_add(page, 4);
        return page;
    }();
    return trap;
}

Cpu* current_cpu() { return current; }

Cpu& active_cpu() { return current ? *current : thread_root(); }

GuestCall guest_call_begin() { return begin_call(); }

std::uint64_t guest_call_end(const GuestCall& call) { return end_call(call); }

std::uint64_t call_guest(GuestAddr address, const std::uint32_t* args, int count) {
    const GuestAddr trap = return_trap_address();
    const GuestCall call = begin_call();
    Cpu* const p = call.cpu;
    GuestAddr sp = call.sp;
    GuestRegs& r = *p->regs;

    if (count > 4)
        sp -= 4 * static_cast<std::uint32_t>(count) - 16;
    sp &= ~7u;
    for (int i = 0; i < count && i < 4; ++i)
        r[i] = args[i];
    for (int i = 4; i < count; ++i)
        store_word(sp + 4 * static_cast<std::uint32_t>(i - 4), args[i]);
    r[13] = sp;
    r[14] = trap;
    r[15] = address & ~1u;
    p->jit->SetCpsr((address & 1) ? 0x30 : 0x10);

    // Guest code run for a handler does not change that handler's errno: the handlers
    // it calls have reported theirs to the guest already.
    KeepErrno keep_errno;
    // The guest code is no part of a handler that called it: its faults are its own.
    RunningHandler no_handler(nullptr);
    guest_run_to_return(*p);
    return end_call(call);
}

void guest_run_to_return(Cpu& cpu) {
    jit_fp_enter(cpu.fpscr_seen);
    // The JIT can stop for other reasons (a pending invalidation): run it again.
    cpu.returned = 0;
    do {
        cpu.jit->Run();
        jit_counters_translation_over();
    } while (!cpu.returned);
}

GuestStackRange guest_stack_range() {
    thread_root();
    return {thread_stack_top() + 16 - guest_stack_size, guest_stack_size};
}

void guest_thread_release_context() {
    if (!root_cpu || current)
        return;
    for (Cpu* c = root_cpu; c; c = c->inner) {
        c->tls = 0;
        cpu_clear_reservation(*c);
        c->jit->SetFpscr(guest_initial_fpscr);  // the next thread starts with the default modes
        c->fpscr_seen = guest_initial_fpscr;
    }
    {
        std::lock_guard<std::mutex> lock(pool_mutex);
        pool->push_back({root_cpu, stack_top});
    }
    root_cpu = nullptr;
    stack_top = 0;
}

void set_guest_tls(std::uint32_t value) {
    for (Cpu* c = &active_cpu(); c; c = c->inner)
        c->tls = value;
}

void invalidate_guest_code(std::uint32_t start, std::uint32_t length) {
    // From the root through every nesting level: an idle inner Cpu runs again at the
    // next nested call and must not keep stale code of the range.
    Cpu* c = &active_cpu();
    while (c->outer)
        c = c->outer;
    for (; c; c = c->inner)
        cpu_invalidate_code(*c, start, length);
}

std::uint32_t* cpu_ext_regs(Cpu& cpu) { return cpu.jit->ExtRegs().data(); }
